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
    for (int lado : {32, 64}) {
        QPixmap pix(lado, lado);
        pix.fill(Qt::transparent);
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(lado / 32.0, lado / 32.0);
        figura(p);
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
    p.setPen(QPen(paraCima ? kVerde : kVermelho, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal topo = 14, baixo = 29, x = 26;
    p.drawLine(QPointF(x, topo), QPointF(x, baixo));
    const qreal ponta = paraCima ? topo : baixo;
    const qreal volta = paraCima ? 4 : -4;
    p.drawLine(QPointF(x - 3.5, ponta + volta), QPointF(x, ponta));
    p.drawLine(QPointF(x + 3.5, ponta + volta), QPointF(x, ponta));
}

void sinal(QPainter &p, bool mais, const QColor &cor)
{
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawEllipse(QPointF(16, 16), 12, 12);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 16), QPointF(22, 16));
    if (mais)
        p.drawLine(QPointF(16, 10), QPointF(16, 22));
}

void lapis(QPainter &p)
{
    p.setPen(QPen(kTinta, 1.3));
    p.setBrush(QColor(0xF2, 0xC1, 0x4E));
    QPolygonF corpo;
    corpo << QPointF(8, 21) << QPointF(21, 8) << QPointF(25, 12) << QPointF(12, 25);
    p.drawPolygon(corpo);
    p.setBrush(kPapel);
    QPolygonF ponta;
    ponta << QPointF(8, 21) << QPointF(12, 25) << QPointF(5, 28);
    p.drawPolygon(ponta);
    p.setBrush(kVermelho);
    QPolygonF borracha;
    borracha << QPointF(21, 8) << QPointF(23.5, 5.5) << QPointF(27.5, 9.5) << QPointF(25, 12);
    p.drawPolygon(borracha);
}

void lixeira(QPainter &p)
{
    p.setPen(QPen(kTinta, 1.4));
    p.setBrush(QColor(0xD0, 0xD5, 0xDD));
    p.drawRect(QRectF(9, 10, 14, 18));
    p.drawRect(QRectF(6, 6.5, 20, 3.5));
    p.drawRect(QRectF(13, 4, 6, 2.5));
    p.setPen(QPen(kVermelho, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 14), QPointF(20, 24));
    p.drawLine(QPointF(20, 14), QPointF(12, 24));
}

void lupa(QPainter &p)
{
    p.setPen(QPen(kTinta, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(27, 27));
    p.setPen(QPen(kTinta, 2));
    p.setBrush(QColor(0xD7, 0xE3, 0xF4));
    p.drawEllipse(QPointF(13, 13), 8, 8);
}

void impressora(QPainter &p)
{
    p.setPen(QPen(kTinta, 1.4));
    p.setBrush(kPapel);
    p.drawRect(QRectF(9, 4, 14, 9));
    p.setBrush(QColor(0x8A, 0x96, 0xA8));
    p.drawRoundedRect(QRectF(4, 12, 24, 11), 2, 2);
    p.setBrush(kPapel);
    p.drawRect(QRectF(9, 19, 14, 9));
    p.setPen(QPen(kTinta, 1));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 25.5), QPointF(18, 25.5));
}

void disquete(QPainter &p)
{
    p.setPen(QPen(kTinta, 1.4));
    p.setBrush(kAzul);
    p.drawRoundedRect(QRectF(5, 5, 22, 22), 2, 2);
    p.setBrush(kPapel);
    p.drawRect(QRectF(9, 5, 14, 9));
    p.setBrush(QColor(0xD0, 0xD5, 0xDD));
    p.drawRect(QRectF(9, 18, 14, 9));
    p.setBrush(kTinta);
    p.drawRect(QRectF(18, 7, 3, 5));
}

void xis(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kVermelho);
    p.drawEllipse(QPointF(16, 16), 12, 12);
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 11), QPointF(21, 21));
    p.drawLine(QPointF(21, 11), QPointF(11, 21));
}

// A triangle pointing left or right, with a bar when it goes to the end.
void seta(QPainter &p, bool direita, bool ate)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kAzul);
    const qreal ponta = direita ? 24 : 8, base = direita ? 10 : 22;
    QPolygonF tri;
    tri << QPointF(base, 7) << QPointF(ponta, 16) << QPointF(base, 25);
    p.drawPolygon(tri);
    if (ate)
        p.drawRect(QRectF(direita ? 24 : 5, 7, 3, 18));
}

void envelope(QPainter &p)
{
    p.setPen(QPen(kTinta, 1.4));
    p.setBrush(kPapel);
    p.drawRect(QRectF(4, 8, 24, 17));
    p.drawLine(QPointF(4, 8), QPointF(16, 18));
    p.drawLine(QPointF(28, 8), QPointF(16, 18));
}

} // namespace

QIcon imBotaoAtivado(Botao figura)
{
    switch (figura) {
    case Novo: return desenha([](QPainter &p) { sinal(p, true, kVerde); });
    case Altera: return desenha(lapis);
    case Exclui: return desenha(lixeira);
    case Pesquisa: return desenha(lupa);
    case Imprime: return desenha(impressora);
    case Grava: return desenha(disquete);
    case Cancela: return desenha([](QPainter &p) { sinal(p, false, kVermelho); });
    case Primeiro: return desenha([](QPainter &p) { seta(p, false, true); });
    case Ultimo: return desenha([](QPainter &p) { seta(p, true, true); });
    case Anterior: return desenha([](QPainter &p) { seta(p, false, false); });
    case Proximo: return desenha([](QPainter &p) { seta(p, true, false); });
    case Fechar: return desenha(xis);
    case Email: return desenha(envelope);
    }
    return QIcon();
}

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
    return QIcon();
}

} // namespace zeltra::icones
