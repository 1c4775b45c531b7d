/*
 * Defines a masked date field with a calendar popup and a Brazilian-format amount field. The date
 * field builds its calendar window in the constructor and places it below or above itself, within
 * the screen. On a pick it hides the window, writes the text, saves through DbEdit::grava and
 * emits dataEscolhida. The amount field checks each keystroke, reads its text through Money::parse
 * and reformats it when the focus leaves.
 */
#include "ui/Campos.h"

#include "Formats.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

namespace zeltra::ui {
namespace {

// A small calendar sheet: a red band with two rings over a grid of days.
QIcon iconeCalendario()
{
    QPixmap figura(16, 16);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setPen(QColor(0x50, 0x50, 0x50));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(0xC0, 0x30, 0x30));
    p.fillRect(4, 1, 1, 3, QColor(0x50, 0x50, 0x50));
    p.fillRect(11, 1, 1, 3, QColor(0x50, 0x50, 0x50));
    for (int linha = 0; linha < 3; ++linha) {
        for (int coluna = 0; coluna < 4; ++coluna)
            p.fillRect(3 + 3 * coluna, 7 + 2 * linha, 2, 1, QColor(0x50, 0x50, 0x50));
    }
    return QIcon(figura);
}

bool temAlgarismo(const QString &texto)
{
    for (QChar c : texto) {
        if (c.isDigit())
            return true;
    }
    return false;
}

} // namespace

// ---- CampoData ------------------------------------------------------------------------------

CampoData::CampoData(QWidget *parent) : DbEdit(parent)
{
    // mascaraQt keeps only the part before the first ';' and swaps 9 for Qt's optional 0. This
    // mask therefore becomes "00/00/0000; ": digits may be left out, which lets a two-digit year
    // be typed.
    setMascara(QStringLiteral("99/99/9999;1; "));
    QAction *botao = addAction(iconeCalendario(), QLineEdit::TrailingPosition);
    botao->setToolTip(QStringLiteral("Calendário (F4)"));
    connect(botao, &QAction::triggered, this, &CampoData::abreCalendario);

    // The popup is a child of the field with the Popup flag, so it closes on a click outside it
    // and is deleted with the field.
    janela_ = new QFrame(this, Qt::Popup);
    janela_->setFrameShape(QFrame::StyledPanel);
    calendario_ = new QCalendarWidget(janela_);
    calendario_->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendario_->setFirstDayOfWeek(Qt::Sunday);
    calendario_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendario_->setGridVisible(true);
    auto *hoje = new QPushButton(QStringLiteral("Hoje"), janela_);
    auto *arranjo = new QVBoxLayout(janela_);
    arranjo->setContentsMargins(2, 2, 2, 2);
    arranjo->setSpacing(2);
    arranjo->addWidget(calendario_);
    arranjo->addWidget(hoje);
    connect(calendario_, &QCalendarWidget::activated, this, &CampoData::escolhe);
    connect(calendario_, &QCalendarWidget::clicked, this, &CampoData::escolhe);
    connect(hoje, &QPushButton::clicked, this, [this] { escolhe(QDate::currentDate()); });
}

QDate CampoData::data() const
{
    if (vazio())
        return QDate();
    return formats::parseDate(text()).value_or(QDate());
}

bool CampoData::vazio() const
{
    // Empty means no digit at all; the literal slashes of the mask do not count.
    return !temAlgarismo(text());
}

void CampoData::setData(const QDate &data)
{
    setText(data.isValid() ? formats::formatDate(data) : QString());
}

void CampoData::abreCalendario()
{
    if (!isEnabled() || isReadOnly())
        return;
    const QDate atual = data();
    calendario_->setSelectedDate(atual.isValid() ? atual : QDate::currentDate());
    janela_->adjustSize();
    QPoint onde = mapToGlobal(QPoint(0, height()));
    if (const QScreen *tela = screen()) {
        const QRect area = tela->availableGeometry();
        // Opens above the field when it would run past the screen's usable bottom. Example: the
        // bottom is at 1040, the field's lower edge is at 1000 and the popup is 200 high. 1200 >
        // 1040, so the popup's top goes 200 above the field's top.
        if (onde.y() + janela_->height() > area.bottom())
            onde.setY(mapToGlobal(QPoint(0, 0)).y() - janela_->height());
        // Pulled left just far enough to keep its right edge on the screen.
        onde.setX(std::min(onde.x(), area.right() - janela_->width()));
    }
    janela_->move(onde);
    janela_->show();
    calendario_->setFocus(Qt::PopupFocusReason);
}

void CampoData::escolhe(const QDate &data)
{
    janela_->hide();
    setData(data);
    grava();
    setFocus(Qt::PopupFocusReason);
    // Emitted after grava, whatever grava's result.
    emit dataEscolhida(data);
}

void CampoData::keyPressEvent(QKeyEvent *event)
{
    // Both keys open only with exactly their own modifiers: F4 alone, and Down with Alt and
    // nothing else.
    const bool abre = (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)
                      || (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier);
    if (abre) {
        abreCalendario();
        // Accepted, so the key goes no further up to the parent widgets.
        event->accept();
        return;
    }
    DbEdit::keyPressEvent(event);
}

// ---- CampoValor -----------------------------------------------------------------------------

CampoValor::CampoValor(QWidget *parent) : QLineEdit(parent)
{
    setProperty("papel", QStringLiteral("campo"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]{0,19}(,[0-9]{0,4})?")), this));
}

std::optional<Money> CampoValor::valor() const
{
    const QString texto = text().trimmed();
    // An empty field reads as zero, not as a failed parse.
    if (texto.isEmpty())
        return Money();
    return Money::parse(texto);
}

void CampoValor::setValor(Money valor)
{
    setText(formats::formatMoney(valor, formato_));
}

void CampoValor::setFormato(const QString &formato)
{
    formato_ = formato;
}

void CampoValor::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Reformatted through formato_ only when the text is a valid amount; empty text stays empty.
    if (const std::optional<Money> v = valor(); v && !text().trimmed().isEmpty())
        setValor(*v);
}

} // namespace zeltra::ui
