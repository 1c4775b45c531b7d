#include "TextosInteiros.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolButton>

namespace testing_support {
namespace {

// The caption as drawn: the "&" of an access key is not shown.
QString semAcesso(QString texto)
{
    texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    texto.remove(QLatin1Char('&'));
    texto.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return texto;
}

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
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect conteudo = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins margens = e->textMargins();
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
    if (b->autoRaise())
        opt.state |= QStyle::State_AutoRaise;
    QRect botao = b->style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButton, b);
    const int moldura = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b);
    botao.adjust(moldura, moldura, -moldura, -moldura);
    const bool aoLado = b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !b->icon().isNull();
    return botao.width() - (aoLado ? b->iconSize().width() + 4 : 0);
}

// Where a label's letters are drawn, in its parent's coordinates: across the text's advance,
// from the top of its tallest letter to the bottom of its lowest.
QRect textoDoRotulo(const QLabel *l, const QString &texto)
{
    const QFontMetrics fm = l->fontMetrics();
    const QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const QRect linha = l->style()->itemTextRect(fm, area, static_cast<int>(l->alignment()), l->isEnabled(), texto);
    const QRect letras = fm.tightBoundingRect(texto).translated(0, linha.top() + fm.ascent());
    return QRect(linha.left(), letras.top(), linha.width(), letras.height()).translated(l->pos());
}

// What a neighbour covers: a frameless label only its letters, any other control its whole box.
QRect ocupado(const QWidget *vizinho)
{
    const auto *l = qobject_cast<const QLabel *>(vizinho);
    if (!l || l->frameShape() != QFrame::NoFrame || l->text().isEmpty() || l->wordWrap() || Qt::mightBeRichText(l->text()))
        return vizinho->geometry();
    return textoDoRotulo(l, semAcesso(l->text()));
}

// A control's text, what it needs and what it has; needs 0 when the control is not checked.
struct Medida {
    QString texto;
    int precisa = 0;
    int tem = 0;
};

Medida mede(const QWidget *w)
{
    if (const auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->text().isEmpty() || l->wordWrap() || Qt::mightBeRichText(l->text()))
            return {};
        return {semAcesso(l->text()), l->sizeHint().width(), l->width()};
    }
    if (const auto *e = qobject_cast<const QLineEdit *>(w)) {
        if (e->displayText().trimmed().isEmpty())
            return {};
        return {e->displayText(), larguraDoTexto(e, e->displayText()), espacoDaEntrada(e)};
    }
    if (const auto *c = qobject_cast<const QComboBox *>(w)) {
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
        if (b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        const QString texto = semAcesso(b->text());
        return {texto, larguraDoTexto(b, texto), espacoDaFerramenta(b)};
    }
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        const auto *b = static_cast<const QAbstractButton *>(w);
        if (b->text().isEmpty())
            return {};
        const QString texto = semAcesso(b->text());
        return {texto, larguraDoTexto(b, texto), espacoDaMarca(b)};
    }
    return {};
}

} // namespace

QStringList textosCortados(QWidget *janela)
{
    QStringList faltas;
    QList<QWidget *> controles = janela->findChildren<QWidget *>();
    controles.prepend(janela);
    for (QWidget *w : std::as_const(controles)) {
        if (!w->isVisibleTo(janela) && w != janela)
            continue;
        const Medida m = mede(w);
        if (m.precisa <= 0)
            continue;
        if (m.precisa > m.tem)
            faltas << QStringLiteral("%1: needs %2, has %3").arg(nome(w, m.texto)).arg(m.precisa).arg(m.tem);
        QWidget *pai = w->parentWidget();
        if (!pai || w->isWindow())
            continue;
        // A label's text must not run past its parent's edge nor into a neighbour.
        const auto *rotulo = qobject_cast<QLabel *>(w);
        if (!rotulo)
            continue;
        const QRect texto = textoDoRotulo(rotulo, m.texto);
        if (texto.right() >= pai->width())
            faltas << QStringLiteral("%1: runs past the edge of %2").arg(nome(w, m.texto), pai->objectName());
        for (QWidget *vizinho : pai->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (vizinho == w || !vizinho->isVisibleTo(pai) || vizinho->isWindow())
                continue;
            const QRect outro = ocupado(vizinho);
            if (texto.intersects(outro))
                faltas << QStringLiteral("%1: runs into %2 (text %3,%4 %5x%6; %2 %7,%8 %9x%10)")
                              .arg(nome(w, m.texto), vizinho->objectName())
                              .arg(texto.x()).arg(texto.y()).arg(texto.width()).arg(texto.height())
                              .arg(outro.x()).arg(outro.y()).arg(outro.width()).arg(outro.height());
        }
    }
    return faltas;
}

void guardaFoto(QWidget *janela, const QString &nomeArquivo)
{
    const QString pasta = qEnvironmentVariable("ZELTRA_SHOTS");
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    janela->grab().save(QDir(pasta).filePath(nomeArquivo + QStringLiteral(".png")));
}

} // namespace testing_support
