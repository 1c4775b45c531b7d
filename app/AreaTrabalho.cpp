#include "AreaTrabalho.h"

#include <QPainter>

namespace zeltra {

AreaTrabalho::AreaTrabalho(QWidget *parent) : QMdiArea(parent) {}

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
