/*
 * A date field typed through a dd/mm/yyyy mask, with a drop-down calendar that writes the picked
 * date back as if it were typed. The calendar window is built on first opening and then kept.
 * abreCalendario places it under the field. escolhe is reached from the calendar's clicks and its
 * two buttons: it sets the text, saves it through DbEdit::grava, hides the window and gives the
 * focus back. data, vazio and confere read the text back.
 */
#include "ui/CampoData.h"

#include "Formats.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>
#include <QVBoxLayout>

namespace zeltra::ui {
namespace {

// A masked field with nothing typed still holds its slashes, so emptiness is judged by the absence
// of digits.
bool semDigitos(const QString &texto)
{
    for (const QChar c : texto)
        if (c.isDigit())
            return false;
    return true;
}

// The small arrow of a drop-down, in the text's colour.
QIcon setaParaBaixo()
{
    QPixmap figura(12, 12);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(10, 4), QPointF(6, 9)}));
    return QIcon(figura);
}

} // namespace

CampoData::CampoData(QWidget *parent) : DbEdit(parent)
{
    // In a Qt mask, 9 is a required digit, and the part after ';' makes a blank the fill
    // character.
    setInputMask(QStringLiteral("99/99/9999; "));
    QAction *abre = addAction(setaParaBaixo(), QLineEdit::TrailingPosition);
    abre->setToolTip(QStringLiteral("Calendário (F4 ou Alt+Seta para baixo)"));
    connect(abre, &QAction::triggered, this, &CampoData::abreCalendario);
}

// The calendar is built when it first drops down: a window holds several date fields, and most
// are typed into.
void CampoData::montaCalendario()
{
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setFrameShape(QFrame::StyledPanel);
    popup_->setAccessibleName(QStringLiteral("Calendário"));
    calendarioWidget_ = new QCalendarWidget(popup_);
    calendarioWidget_->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendarioWidget_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto *hoje = new QPushButton(QStringLiteral("Hoje"), popup_);
    auto *limpar = new QPushButton(QStringLiteral("Limpar"), popup_);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(hoje);
    botoes->addStretch();
    botoes->addWidget(limpar);
    auto *layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(calendarioWidget_);
    layout->addLayout(botoes);

    connect(calendarioWidget_, &QCalendarWidget::activated, this, &CampoData::escolhe);
    connect(calendarioWidget_, &QCalendarWidget::clicked, this, &CampoData::escolhe);
    connect(hoje, &QPushButton::clicked, this, [this] { escolhe(QDate::currentDate()); });
    // A null date makes setData empty the text, so Limpar clears the field and grava writes an
    // empty value.
    connect(limpar, &QPushButton::clicked, this, [this] { escolhe(QDate()); });
}

// The date picked goes to the bound field as if typed.
void CampoData::escolhe(const QDate &data)
{
    setData(data);
    // grava's result is not checked: the popup closes even when the bound field refuses the date.
    grava();
    popup_->hide();
    setFocus();
}

QDate CampoData::data() const
{
    if (vazio())
        return QDate();
    return formats::parseDate(text()).value_or(QDate());
}

void CampoData::setData(const QDate &data)
{
    setText(data.isValid() ? formats::formatDate(data) : QString());
}

bool CampoData::vazio() const
{
    return semDigitos(text());
}

QString CampoData::confere() const
{
    // A partly typed date has digits but parses to no valid date, so only such a date yields the
    // message.
    if (vazio() || data().isValid())
        return QString();
    return QStringLiteral("A data \"%1\" não é válida. Use o formato dd/mm/aaaa.").arg(text());
}

void CampoData::abreCalendario()
{
    if (!isEnabled() || isReadOnly())
        return;
    if (!popup_)
        montaCalendario();
    calendarioWidget_->setSelectedDate(data().isValid() ? data() : QDate::currentDate());
    popup_->adjustSize();
    // mapToGlobal turns the field's lower left corner into screen coordinates, so the popup drops
    // just under the field.
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    calendarioWidget_->setFocus();
}

void CampoData::keyPressEvent(QKeyEvent *event)
{
    // Alt+Down opens even with other modifiers held, because only the Alt bit is tested; F4 must
    // be pressed alone.
    const bool abre = (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))
                      || (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier);
    if (abre) {
        abreCalendario();
        return;
    }
    DbEdit::keyPressEvent(event);
}

} // namespace zeltra::ui
