#include "AreaTrabalho.h"

#include <QEvent>
#include <QPainter>

namespace zeltra {

AreaTrabalho::AreaTrabalho(QWidget *parent) : QMdiArea(parent)
{
    acompanhaAparencia();
}

// The work area takes a shade of the look's window colour: darker on light looks, lighter on dark ones.
void AreaTrabalho::acompanhaAparencia()
{
    const QColor janela = palette().color(QPalette::Window);
    setBackground(janela.lightnessF() < 0.45 ? janela.lighter(125) : janela.darker(135));
}

void AreaTrabalho::changeEvent(QEvent *event)
{
    QMdiArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        acompanhaAparencia();
}

void AreaTrabalho::setFigura(const QPixmap &figura)
{
    figura_ = figura;
    viewport()->update();
}

void AreaTrabalho::paintEvent(QPaintEvent *event)
{
    QMdiArea::paintEvent(event);
    if (figura_.isNull())
        return;
    QPainter p(viewport());
    const QRect area = viewport()->rect();
    p.drawPixmap((area.width() - figura_.width()) / 2, (area.height() - figura_.height()) / 2, figura_);
}

} // namespace zeltra
