/*
 * Checks a window as it is drawn now for captions and values wider than their room, for labels
 * whose letters leave their parent or run into a sibling, and for texts too faint against their
 * background. Each check is a separate call. It walks the window and its visible descendants, and
 * each control's room comes from the same style rectangles its style paints with. The widths come
 * from mede, while textoDoRotulo and ocupado supply the boxes for the overlap test. For the
 * contrast check, areasDeTexto gathers text rectangles in window coordinates, and textosApagados
 * samples them from one grab of the window, using WCAG relative luminance.
 */
#include "TextosInteiros.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QListView>
#include <QTableView>
#include <QDir>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>

namespace testing_support {
namespace {

// The caption as drawn: the "&" of an access key is not shown.
QString semAcesso(QString texto)
{
    // "&&" is a literal ampersand, so it is parked as \x01 before single "&"s are removed and then
    // restored. For example, "Save && &Quit" becomes "Save \x01 &Quit", then "Save \x01 Quit",
    // then "Save & Quit".
    texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    texto.remove(QLatin1Char('&'));
    texto.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return texto;
}

// Names a control in a fault line by its class name, its object name and the quoted text that was
// measured.
QString nome(const QWidget *w, const QString &texto)
{
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), texto);
}

int larguraDoTexto(const QWidget *w, const QString &texto)
{
    return w->fontMetrics().horizontalAdvance(texto);
}

// The room an input's frame leaves for its text: the style's contents rectangle less the
// text margins and the two pixels the line edit keeps on each side.
int espacoDaEntrada(const QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    // A frameless edit gets a line width of 0. Otherwise the style's default frame width is used,
    // as it would be for painting.
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect conteudo = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins margens = e->textMargins();
    // For example, a 200 px contents rectangle with text margins of 3 and 3 leaves 200 - 6 - 4 =
    // 190 px.
    return conteudo.width() - margens.left() - margens.right() - 2 * 2;
}

int espacoDaLista(const QComboBox *c)
{
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.rect = c->rect();
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    opt.currentText = c->currentText();
    const QRect campo = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    // For example, an edit field 150 px wide gives 148 px for the text.
    return campo.width() - 2;
}

int espacoDoBotao(const QPushButton *b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.rect = b->rect();
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (b->isDefault())
        opt.features |= QStyleOptionButton::DefaultButton;
    const QRect conteudo = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    // The picture takes its own width plus a 4 px gap. For example, 100 px of contents with a 16
    // px icon leaves 80 px.
    const int figura = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    return conteudo.width() - figura;
}

// The room a check box or a radio button leaves for its caption beside its mark.
int espacoDaMarca(const QAbstractButton *b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.rect = b->rect();
    opt.text = b->text();
    // Radio buttons ask the style for the radio contents rectangle; check boxes ask for the check
    // box one.
    const bool radio = qobject_cast<const QRadioButton *>(b) != nullptr;
    const QRect conteudo =
        b->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
    return conteudo.width();
}

// The room a tool button's frame leaves for its caption: beside its picture, or the whole width
// under it.
int espacoDaFerramenta(const QToolButton *b)
{
    QStyleOptionToolButton opt;
    opt.initFrom(b);
    opt.rect = b->rect();
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    opt.toolButtonStyle = b->toolButtonStyle();
    opt.subControls = QStyle::SC_ToolButton;
    // An auto-raised button is measured with State_AutoRaise, so the style is asked about the flat
    // button as it appears.
    if (b->autoRaise())
        opt.state |= QStyle::State_AutoRaise;
    QRect botao = b->style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButton, b);
    const int moldura = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b);
    // The frame is taken off all four sides, so the width shrinks by twice the frame width.
    botao.adjust(moldura, moldura, -moldura, -moldura);
    // Only text beside an existing icon gives up the icon's width plus 4 px. Text under the icon,
    // or text alone, has the whole width.
    const bool aoLado = b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !b->icon().isNull();
    return botao.width() - (aoLado ? b->iconSize().width() + 4 : 0);
}

// Where a label's letters are drawn, in its parent's coordinates: across the text's advance,
// from the top of its tallest letter to the bottom of its lowest.
QRect textoDoRotulo(const QLabel *l, const QString &texto)
{
    const QFontMetrics fm = l->fontMetrics();
    // The label's margin comes off each side of its contents rectangle.
    const QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const QRect linha = l->style()->itemTextRect(fm, area, static_cast<int>(l->alignment()), l->isEnabled(), texto);
    // tightBoundingRect is relative to the baseline, so it is moved down by the line's top plus
    // the ascent to land where the letters are painted.
    const QRect letras = fm.tightBoundingRect(texto).translated(0, linha.top() + fm.ascent());
    // The horizontal extent comes from the aligned line and the vertical extent from the letters.
    // Shifting by pos() puts the box in the parent's coordinates, the same ones that sibling
    // geometry() uses.
    return QRect(linha.left(), letras.top(), linha.width(), letras.height()).translated(l->pos());
}

// What a neighbour covers: a frameless label only its letters, any other control its whole box.
QRect ocupado(const QWidget *vizinho)
{
    const auto *l = qobject_cast<const QLabel *>(vizinho);
    // Only a frameless, single-line, plain-text label with text gets the narrow letter box.
    // Anything else counts as its full geometry.
    if (!l || l->frameShape() != QFrame::NoFrame || l->text().isEmpty() || l->wordWrap() || Qt::mightBeRichText(l->text()))
        return vizinho->geometry();
    return textoDoRotulo(l, semAcesso(l->text()));
}

// A control's text, what it needs and what it has; needs 0 when the control is not checked.
struct Medida {
    QString texto;
    // A value of 0 marks a control that is not checked; textosCortados skips any measure whose
    // needed width is 0 or less.
    int precisa = 0;
    int tem = 0;
};

Medida mede(const QWidget *w)
{
    if (const auto *l = qobject_cast<const QLabel *>(w)) {
        // Empty, word-wrapped and rich-text labels are not measured. The others compare their size
        // hint width with their current width.
        if (l->text().isEmpty() || l->wordWrap() || Qt::mightBeRichText(l->text()))
            return {};
        return {semAcesso(l->text()), l->sizeHint().width(), l->width()};
    }
    if (const auto *e = qobject_cast<const QLineEdit *>(w)) {
        // A value that is empty or only blanks is skipped. displayText is measured, so an echo
        // mode is measured as it is shown.
        if (e->displayText().trimmed().isEmpty())
            return {};
        // A line edit scrolls its text unless it leaves a pixel to spare after it.
        return {e->displayText(), larguraDoTexto(e, e->displayText()) + 1, espacoDaEntrada(e)};
    }
    if (const auto *c = qobject_cast<const QComboBox *>(w)) {
        // An editable combo is not measured here; a non-editable one compares its current text
        // with its edit field.
        if (c->isEditable() || c->currentText().isEmpty())
            return {};
        return {c->currentText(), larguraDoTexto(c, c->currentText()), espacoDaLista(c)};
    }
    if (const auto *b = qobject_cast<const QPushButton *>(w)) {
        if (b->text().isEmpty())
            return {};
        const QString texto = semAcesso(b->text());
        return {texto, larguraDoTexto(b, texto), espacoDoBotao(b)};
    }
    if (const auto *b = qobject_cast<const QToolButton *>(w)) {
        // An icon-only tool button draws no caption, so there is nothing to cut.
        if (b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        const QString texto = semAcesso(b->text());
        return {texto, larguraDoTexto(b, texto), espacoDaFerramenta(b)};
    }
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        // The static cast follows the type test above, since both classes derive from
        // QAbstractButton.
        const auto *b = static_cast<const QAbstractButton *>(w);
        if (b->text().isEmpty())
            return {};
        const QString texto = semAcesso(b->text());
        return {texto, larguraDoTexto(b, texto), espacoDaMarca(b)};
    }
    // Any other widget type returns the empty measure and is left unchecked.
    return {};
}

} // namespace

QStringList textosCortados(QWidget *janela)
{
    QStringList faltas;
    QList<QWidget *> controles = janela->findChildren<QWidget *>();
    // The window is added in front, so a window that is itself a label or a button is measured
    // too.
    controles.prepend(janela);
    for (QWidget *w : std::as_const(controles)) {
        // Hidden descendants are skipped, but the window itself is always measured.
        if (!w->isVisibleTo(janela) && w != janela)
            continue;
        const Medida m = mede(w);
        if (m.precisa <= 0)
            continue;
        // For example, a label that needs 120 px and has 110 px adds a line ending with "needs
        // 120, has 110".
        if (m.precisa > m.tem)
            faltas << QStringLiteral("%1: needs %2, has %3").arg(nome(w, m.texto)).arg(m.precisa).arg(m.tem);
        QWidget *pai = w->parentWidget();
        // A control that is a window of its own is not placed inside its parent, so it gets no
        // edge or neighbour test.
        if (!pai || w->isWindow())
            continue;
        // A label's text must not run past its parent's edge nor into a neighbour.
        const auto *rotulo = qobject_cast<QLabel *>(w);
        if (!rotulo)
            continue;
        const QRect texto = textoDoRotulo(rotulo, m.texto);
        // right() is inclusive (left + width - 1). With a parent 300 px wide, a right edge of 300
        // is one pixel past its edge.
        if (texto.right() >= pai->width())
            faltas << QStringLiteral("%1: runs past the edge of %2").arg(nome(w, m.texto), pai->objectName());
        for (QWidget *vizinho : pai->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Only visible direct siblings in the same parent are compared.
            if (vizinho == w || !vizinho->isVisibleTo(pai) || vizinho->isWindow())
                continue;
            const QRect outro = ocupado(vizinho);
            // A frameless label sibling contributes only its letter box, so two labels whose boxes
            // overlap pass as long as their letters do not.
            if (texto.intersects(outro))
                faltas << QStringLiteral("%1: runs into %2 (text %3,%4 %5x%6; %2 %7,%8 %9x%10)")
                              .arg(nome(w, m.texto), vizinho->objectName())
                              .arg(texto.x()).arg(texto.y()).arg(texto.width()).arg(texto.height())
                              .arg(outro.x()).arg(outro.y()).arg(outro.width()).arg(outro.height());
        }
    }
    return faltas;
}

namespace {

// The room a view's cell leaves for its text: the style's margin on each side.
int margemDaCelula(const QAbstractItemView *vista)
{
    // This is the room on each side: the style's horizontal focus-frame margin plus one pixel.
    return vista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) + 1;
}

// The rows the view shows, from the first in view to the last.
std::pair<int, int> linhasNaVista(const QAbstractItemView *vista)
{
    // A view with no model or no rows returns {0, -1}, so the callers' loops run zero times.
    const int linhas = vista->model() ? vista->model()->rowCount(vista->rootIndex()) : 0;
    if (linhas == 0)
        return {0, -1};
    // The probes sit one pixel inside the viewport's top and two above its bottom. When no row
    // lies under the lower probe, as in a list shorter than the view, the last row is used.
    const QModelIndex primeira = vista->indexAt(QPoint(1, 1));
    const QModelIndex ultima = vista->indexAt(QPoint(1, vista->viewport()->height() - 2));
    return {primeira.isValid() ? primeira.row() : 0, ultima.isValid() ? ultima.row() : linhas - 1};
}

QString celula(const QAbstractItemView *vista, int linha, int coluna, const QString &texto)
{
    return QStringLiteral("%1 %2 row %3 column %4 \"%5\"")
        .arg(QString::fromLatin1(vista->metaObject()->className()), vista->objectName())
        .arg(linha)
        .arg(coluna)
        .arg(texto);
}

} // namespace

QStringList celulasCortadas(QAbstractItemView *vista)
{
    QStringList faltas;
    const QAbstractItemModel *modelo = vista->model();
    if (!modelo)
        return faltas;
    const int margem = margemDaCelula(vista);
    const auto *tabela = qobject_cast<const QTableView *>(vista);
    // A view that is not a table is checked in a single column, the list's model column.
    const int colunas = tabela ? modelo->columnCount() : 1;
    const auto [primeira, ultima] = linhasNaVista(vista);
    for (int c = 0; c < colunas; ++c) {
        if (tabela && tabela->isColumnHidden(c))
            continue;
        // A table cell has its column's width, while a list row has the whole viewport width.
        const int tem = tabela ? tabela->columnWidth(c) : vista->viewport()->width();
        for (int r = primeira; r <= ultima; ++r) {
            const QString texto = modelo->index(r, tabela ? c : qobject_cast<const QListView *>(vista)->modelColumn())
                                      .data(Qt::DisplayRole)
                                      .toString();
            // Drawn at fractional advances, inside the grid's line.
            const int precisa = static_cast<int>(std::ceil(QFontMetricsF(vista->font()).horizontalAdvance(texto))) +
                                2 * margem + (tabela && tabela->showGrid() ? 1 : 0);
            // Empty cells are never reported.
            if (!texto.isEmpty() && precisa > tem)
                faltas << QStringLiteral("%1: needs %2, has %3").arg(celula(vista, r, c, texto)).arg(precisa).arg(tem);
        }
        // Column titles are checked only for tables whose horizontal header is visible.
        if (!tabela || !tabela->horizontalHeader()->isVisible())
            continue;
        const QHeaderView *cabecalho = tabela->horizontalHeader();
        const QString titulo = modelo->headerData(c, Qt::Horizontal).toString();
        // The header margin counts on each side. The fault line gives the title row as -1.
        const int precisa = cabecalho->fontMetrics().horizontalAdvance(titulo) +
                            2 * cabecalho->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecalho);
        if (precisa > cabecalho->sectionSize(c))
            faltas << QStringLiteral("%1: title needs %2, has %3")
                          .arg(celula(vista, -1, c, titulo))
                          .arg(precisa)
                          .arg(cabecalho->sectionSize(c));
    }
    return faltas;
}

namespace {

double luminancia(QRgb c)
{
    // Each sRGB channel is linearised around the 0.03928 threshold and then weighted. White gives
    // 1.0 and black gives 0.
    const auto canal = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * canal(qRed(c)) + 0.7152 * canal(qGreen(c)) + 0.0722 * canal(qBlue(c));
}

double contraste(QRgb a, QRgb b)
{
    const double la = luminancia(a), lb = luminancia(b);
    // The lighter colour always goes on top, so the order of the arguments does not matter. The
    // ratio runs from 1 to 21; black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Where a control draws a text, in the window's coordinates.
struct AreaDeTexto {
    QString nome;
    QRect area;
};

// Only what shows whole: a cell scrolled half out of view is looked at when it is in view.
void acrescenta(QList<AreaDeTexto> &areas, const QWidget *janela, const QWidget *w, const QString &texto,
                const QRect &area)
{
    // A blank text, an area 2 px or less on either side, or an area not wholly inside the widget
    // adds nothing.
    if (!texto.trimmed().isEmpty() && area.width() > 2 && area.height() > 2 && w->rect().contains(area))
        areas.append({nome(w, texto), QRect(w->mapTo(janela, area.topLeft()), area.size())});
}

// The cells in view and the column titles of a grid.
void celulasDaGrade(QList<AreaDeTexto> &areas, const QWidget *janela, const QTableView *grade)
{
    const QAbstractItemModel *modelo = grade->model();
    if (!modelo)
        return;
    const QHeaderView *cabecalho = grade->horizontalHeader();
    const auto [primeira, ultima] = linhasNaVista(grade);
    for (int c = 0; c < modelo->columnCount(); ++c) {
        if (grade->isColumnHidden(c))
            continue;
        if (cabecalho->isVisible()) {
            // The section is taken in header viewport coordinates, then inset 3 px on each side so
            // the sample stays inside the section.
            const QRect secao(cabecalho->sectionViewportPosition(c), 0, cabecalho->sectionSize(c), cabecalho->height());
            acrescenta(areas, janela, cabecalho->viewport(), modelo->headerData(c, Qt::Horizontal).toString(),
                       secao.adjusted(3, 3, -3, -3));
        }
        for (int r = primeira; r <= ultima; ++r) {
            const QModelIndex i = modelo->index(r, c);
            // Cells use visualRect in the grid viewport's coordinates, inset 2 px. The cells
            // covered are the ones found by linhasNaVista.
            acrescenta(areas, janela, grade->viewport(), i.data().toString(), grade->visualRect(i).adjusted(2, 2, -2, -2));
        }
    }
}

QList<AreaDeTexto> areasDeTexto(QWidget *janela)
{
    QList<AreaDeTexto> areas;
    QList<QWidget *> controles = janela->findChildren<QWidget *>();
    controles.prepend(janela);
    for (QWidget *w : std::as_const(controles)) {
        // Unlike the width check, hidden controls are skipped here, and so are child windows other
        // than the window itself.
        if (!w->isVisibleTo(janela) || (w->isWindow() && w != janela))
            continue;
        if (const auto *l = qobject_cast<QLabel *>(w)) {
            const QString texto = semAcesso(l->text());
            if (!texto.isEmpty() && !Qt::mightBeRichText(texto))
                acrescenta(areas, janela, w, texto,
                           l->wordWrap() ? l->contentsRect() : textoDoRotulo(l, texto).translated(-l->pos()));
        } else if (const auto *e = qobject_cast<QLineEdit *>(w)) {
            QStyleOptionFrame opt;
            opt.initFrom(e);
            opt.rect = e->rect();
            acrescenta(areas, janela, w, e->displayText(),
                       e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).adjusted(2, 1, -2, -1));
        } else if (const auto *c = qobject_cast<QComboBox *>(w); c && !c->isEditable()) {
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.rect = c->rect();
            acrescenta(areas, janela, w, c->currentText(),
                       c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c));
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            const auto *b = static_cast<QAbstractButton *>(w);
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.rect = b->rect();
            const bool radio = qobject_cast<QRadioButton *>(w) != nullptr;
            acrescenta(areas, janela, w, semAcesso(b->text()),
                       b->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                                                  &opt, b));
        } else if (const auto *b = qobject_cast<QPushButton *>(w)) {
            // The caption centred in the button, beside its picture.
            const QString texto = semAcesso(b->text());
            const int figura = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            const QSize tamanho = b->fontMetrics().size(Qt::TextShowMnemonic, texto);
            QRect area(QPoint(0, 0), tamanho);
            // The centre is moved right by half the picture's room. For example, with a 16 px icon
            // the room is 20 px, so the caption box shifts 10 px.
            area.moveCenter(b->rect().center() + QPoint(figura / 2, 0));
            acrescenta(areas, janela, w, texto, area);
        } else if (const auto *t = qobject_cast<QToolButton *>(w); t && t->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
            const int altura = t->fontMetrics().height();
            acrescenta(areas, janela, w, semAcesso(t->text()),
                       QRect(2, t->height() - altura - 3, t->width() - 4, altura));
        } else if (const auto *g = qobject_cast<QGroupBox *>(w)) {
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.rect = g->rect();
            opt.text = g->title();
            opt.subControls = QStyle::SC_GroupBoxLabel;
            opt.textAlignment = g->alignment();
            acrescenta(areas, janela, w, semAcesso(g->title()),
                       g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g));
        } else if (const auto *grade = qobject_cast<QTableView *>(w)) {
            // Only grids add their titles and cells. Other views and other widget types add
            // nothing.
            celulasDaGrade(areas, janela, grade);
        }
    }
    return areas;
}

} // namespace

QStringList textosApagados(QWidget *janela)
{
    QStringList faltas;
    // Converting to RGB32 makes every pixel opaque, so the hash counts colours only.
    const QImage imagem = janela->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // This maps logical coordinates to image pixels. For example, an 800 px window grabbed at 1600
    // px gives a factor of 2; max(1, …) keeps a zero-width window from dividing by zero.
    const double escala = imagem.width() / double(std::max(1, janela->width()));
    for (const AreaDeTexto &a : areasDeTexto(janela)) {
        // The area is scaled and then clipped to the image, so the pixel loop never reads outside
        // it.
        const QRect area = QRect(a.area.topLeft() * escala, a.area.size() * escala).intersected(imagem.rect());
        QHash<QRgb, int> vezes;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++vezes[imagem.pixel(x, y)];
        if (vezes.size() < 2)
            continue;   // nothing drawn there: a text cut away is told by the measures
        QRgb fundo = 0;
        // The background is the colour that covers the most pixels of the area.
        int maisVezes = 0;
        for (auto it = vezes.cbegin(); it != vezes.cend(); ++it)
            if (it.value() > maisVezes) {
                fundo = it.key();
                maisVezes = it.value();
            }
        // The letter colour is the one farthest in contrast from the background, so anti-aliased
        // edge pixels do not lower the result.
        QRgb letra = fundo;
        for (auto it = vezes.cbegin(); it != vezes.cend(); ++it)
            if (contraste(it.key(), fundo) > contraste(letra, fundo))
                letra = it.key();
        // For example, #aaaaaa on white is about 2.32 and is reported, while #777777 is about 4.48
        // and passes.
        if (contraste(letra, fundo) < 3.0)
            faltas << QStringLiteral("%1: %2 on %3, contrast %4")
                          .arg(a.nome, QColor(letra).name(), QColor(fundo).name())
                          .arg(contraste(letra, fundo), 0, 'f', 2);
    }
    return faltas;
}

void guardaFoto(QWidget *janela, const QString &nomeArquivo)
{
    const QString pasta = qEnvironmentVariable("ZELTRA_SHOTS");
    // When ZELTRA_SHOTS is unset or empty, no picture is written.
    if (pasta.isEmpty())
        return;
    // mkpath also creates any missing parent folders.
    QDir().mkpath(pasta);
    janela->grab().save(QDir(pasta).filePath(nomeArquivo + QStringLiteral(".png")));
}

} // namespace testing_support
