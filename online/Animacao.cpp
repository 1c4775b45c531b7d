#include "Animacao.h"

#include <QPainter>
#include <QTimer>

namespace zeltra {
namespace {

constexpr int kPontos = 7;
constexpr int kIntervaloMs = 90;

} // namespace

Animacao::Animacao(QWidget *parent) : QWidget(parent), relogio_(new QTimer(this))
{
    connect(relogio_, &QTimer::timeout, this, [this] {
        passo_ = (passo_ + 1) % (kPontos * 2);
        update();
    });
    relogio_->start(kIntervaloMs);
}

void Animacao::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal espaco = width() / qreal(kPontos);
    const qreal raioMaior = qMin(espaco, qreal(height())) * 0.36;
    // The light goes one way and comes back.
    const int luz = passo_ < kPontos ? passo_ : 2 * kPontos - 1 - passo_;
    for (int i = 0; i < kPontos; ++i) {
        const int distancia = qAbs(i - luz);
        const qreal raio = raioMaior * (distancia == 0 ? 1.0 : distancia == 1 ? 0.75 : 0.5);
        QColor cor(0, 0, 128);
        cor.setAlpha(distancia == 0 ? 255 : distancia == 1 ? 170 : 80);
        p.setBrush(cor);
        p.drawEllipse(QPointF(espaco * (i + 0.5), height() / 2.0), raio, raio);
    }
}

} // namespace zeltra
