/*
 * Builds the toolbar icons by painting vector figures. imBarra picks a figure function for each
 * Barra value and hands it to desenha, which paints it once for each pixmap size. Every figure is
 * written in a 32-by-32 coordinate space and uses the fixed ink, blue, paper, red and green
 * colours declared at the top.
 */
#include "Icones.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace zeltra::icones {
namespace {

const QColor kTinta(0x1F, 0x3B, 0x63);
const QColor kAzul(0x2E, 0x6F, 0xC2);
const QColor kPapel(0xFA, 0xF8, 0xF0);
const QColor kVermelho(0xC6, 0x28, 0x28);
const QColor kVerde(0x2E, 0x8B, 0x57);

QIcon desenha(const std::function<void(QPainter &)> &figura)
{
    QIcon icon;
    // Both sizes go into one icon so it can use the closer pixmap. Scaling by side/32 lets each
    // figure keep 32-unit coordinates, so at 64 every shape is doubled.
    for (int lado : {32, 64}) {
        QPixmap pix(lado, lado);
        // A new pixmap's contents are undefined and the figures cover only part of it, so it is
        // cleared to transparent first.
        pix.fill(Qt::transparent);
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(lado / 32.0, lado / 32.0);
        figura(p);
        // Painting is finished before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pix);
    }
    return icon;
}

void predio(QPainter &p)
{
    p.setPen(QPen(kTinta, 1.5));
    p.setBrush(QColor(0xD7, 0xE3, 0xF4));
    p.drawRect(QRectF(5, 6, 14, 23));
    p.setBrush(QColor(0xBF, 0xD2, 0xEE));
    p.drawRect(QRectF(19, 13, 9, 16));
    p.setBrush(kAzul);
    p.setPen(Qt::NoPen);
    for (int linha = 0; linha < 4; ++linha)
        for (int coluna = 0; coluna < 2; ++coluna)
            p.drawRect(QRectF(8 + coluna * 5.5, 9 + linha * 4.5, 3, 2.5));
    p.drawRect(QRectF(21.5, 16, 4, 2.5));
    p.drawRect(QRectF(21.5, 21, 4, 2.5));
    p.setBrush(kTinta);
    p.drawRect(QRectF(10.5, 25, 3, 4));
}

void pessoa(QPainter &p, QPointF centro, qreal escala, const QColor &cor)
{
    p.setPen(QPen(kTinta, 1.2));
    p.setBrush(cor);
    // The head is a circle of radius 4*escala whose centre sits 6*escala above the given centre.
    // The body is a closed arch whose base lies 9*escala below it, so escala 0.9 shrinks the whole
    // figure around that point.
    p.drawEllipse(centro + QPointF(0, -6 * escala), 4 * escala, 4 * escala);
    QPainterPath corpo;
    corpo.moveTo(centro + QPointF(-8 * escala, 9 * escala));
    corpo.cubicTo(centro + QPointF(-8 * escala, -1 * escala), centro + QPointF(8 * escala, -1 * escala),
                  centro + QPointF(8 * escala, 9 * escala));
    corpo.closeSubpath();
    p.drawPath(corpo);
}

void clientes(QPainter &p)
{
    // The smaller person at the back is painted first so that the front one overlaps it.
    pessoa(p, QPointF(20, 17), 0.9, QColor(0x9F, 0xC1, 0xEA));
    pessoa(p, QPointF(12, 19), 1.0, kAzul.lighter(120));
}

void documento(QPainter &p)
{
    p.setPen(QPen(kTinta, 1.4));
    p.setBrush(kPapel.darker(108));
    p.drawRoundedRect(QRectF(8, 5, 19, 23), 2, 2);
    p.setBrush(kPapel);
    p.drawRoundedRect(QRectF(5, 3, 19, 23), 2, 2);
    p.setPen(QPen(kTinta, 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(8, 8 + i * 4), QPointF(i == 2 ? 14 : 20, 8 + i * 4));
    p.setPen(Qt::NoPen);
    p.setBrush(kVermelho);
    p.drawEllipse(QPointF(18, 20.5), 4.5, 4.5);
    p.setPen(QPen(Qt::white, 1.3));
    QFont f = p.font();
    f.setPixelSize(7);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(13.5, 16, 9, 9), Qt::AlignCenter, QStringLiteral("$"));
}

void porta(QPainter &p)
{
    p.setPen(QPen(kTinta, 1.5));
    p.setBrush(QColor(0xB8, 0x86, 0x4B));
    p.drawRect(QRectF(6, 4, 13, 25));
    p.setBrush(kTinta);
    p.drawEllipse(QPointF(16, 17), 1.2, 1.2);
    p.setPen(QPen(kVermelho, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(17, 16), QPointF(28, 16));
    p.drawLine(QPointF(24, 12), QPointF(28, 16));
    p.drawLine(QPointF(24, 20), QPointF(28, 16));
}

void balao(QPainter &p)
{
    p.setPen(QPen(kTinta, 1.4));
    p.setBrush(QColor(0xD7, 0xE3, 0xF4));
    QPainterPath fundo;
    fundo.addRoundedRect(QRectF(12, 4, 17, 12), 4, 4);
    p.drawPath(fundo);
    p.setBrush(kAzul);
    QPainterPath frente;
    frente.addRoundedRect(QRectF(3, 11, 19, 13), 4, 4);
    frente.moveTo(7, 23);
    frente.lineTo(6, 29);
    frente.lineTo(13, 23.5);
    // simplified() merges the tail with the rounded rectangle into one outline, so the stroke does
    // not run across the join.
    p.drawPath(frente.simplified());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(8 + i * 4.5, 17.5), 1.3, 1.3);
}

void disco(QPainter &p, bool paraCima)
{
    p.setPen(QPen(kTinta, 1.4));
    p.setBrush(kAzul);
    p.drawRoundedRect(QRectF(4, 4, 20, 22), 2, 2);
    p.setBrush(kPapel);
    p.drawRect(QRectF(8, 4, 12, 8));
    p.setBrush(QColor(0xD0, 0xD5, 0xDD));
    p.drawRect(QRectF(8, 17, 12, 9));
    // Restaura passes true and gets a green arrow pointing up; Copia passes false and gets a red
    // arrow pointing down.
    p.setPen(QPen(paraCima ? kVerde : kVermelho, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal topo = 14, baixo = 29, x = 26;
    p.drawLine(QPointF(x, topo), QPointF(x, baixo));
    const qreal ponta = paraCima ? topo : baixo;
    // Each head stroke runs from 4 units back along the shaft to the tip. For the up arrow that is
    // y 18 to 14; for the down arrow it is 25 to 29.
    const qreal volta = paraCima ? 4 : -4;
    p.drawLine(QPointF(x - 3.5, ponta + volta), QPointF(x, ponta));
    p.drawLine(QPointF(x + 3.5, ponta + volta), QPointF(x, ponta));
}

} // namespace

QIcon imBarra(Barra figura)
{
    switch (figura) {
    case Empresa: return desenha(predio);
    case Clientes: return desenha(clientes);
    case Titulos: return desenha(documento);
    case Sair: return desenha(porta);
    case Suporte: return desenha(balao);
    case Copia: return desenha([](QPainter &p) { disco(p, false); });
    case Restaura: return desenha([](QPainter &p) { disco(p, true); });
    }
    // Reached only for a value outside the listed enumerators, and gives an empty icon.
    return QIcon();
}

} // namespace zeltra::icones
