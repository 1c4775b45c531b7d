/*
 * Paints the program's built-in pictures: the splash screen and the main window's background mark.
 * Both call desenhaMarca, which draws a stack of three sheets into a given rectangle in the given
 * paper and stroke colours. Each picture then adds text in the interface font family from the
 * report module.
 */
#include "ImagensPadrao.h"

#include "report/Fonts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zeltra::imagens {
namespace {

// A stack of three bills with a seal: the program's mark.
void desenhaMarca(QPainter &p, const QRectF &area, const QColor &papel, const QColor &traco)
{
    // save and restore return the caller's pen, brush and render hints unchanged after the mark.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = area.width(), h = area.height();
    // Sheets are painted back to front. Sheet i = 2 is offset by 12% of the width and 16% of the
    // height and drawn with darker(116), so the front sheet i = 0 covers the others.
    for (int i = 2; i >= 0; --i) {
        const QRectF folha(area.left() + i * w * 0.06, area.top() + i * h * 0.08, w * 0.8, h * 0.62);
        p.setPen(QPen(traco, 2));
        p.setBrush(papel.darker(100 + i * 8));
        p.drawRoundedRect(folha, 6, 6);
        if (i == 0) {
            p.setPen(QPen(traco, 3, Qt::SolidLine, Qt::RoundCap));
            for (int linha = 0; linha < 3; ++linha) {
                const qreal y = folha.top() + folha.height() * (0.3 + 0.18 * linha);
                p.drawLine(QPointF(folha.left() + folha.width() * 0.1, y),
                           QPointF(folha.left() + folha.width() * (linha == 2 ? 0.45 : 0.7), y));
            }
            // The seal is a circle 38% of the sheet's height across, placed 32% of the width in
            // from the right edge and half the height up from the bottom.
            const QRectF selo(folha.right() - folha.width() * 0.32, folha.bottom() - folha.height() * 0.5,
                              folha.height() * 0.38, folha.height() * 0.38);
            p.setBrush(QColor(0xC6, 0x28, 0x28));
            p.setPen(Qt::NoPen);
            p.drawEllipse(selo);
            p.setPen(QPen(Qt::white, 2.5));
            p.drawText(selo, Qt::AlignCenter, QStringLiteral("$"));
        }
    }
    p.restore();
}

} // namespace

QPixmap splash(const QString &versao)
{
    QPixmap pix(550, 319);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fundo(0, 0, 550, 319);
    fundo.setColorAt(0, QColor(0x0D, 0x2B, 0x5E));
    fundo.setColorAt(1, QColor(0x1F, 0x6F, 0xB2));
    // The gradient covers the whole pixmap, so no fill is needed before it.
    p.fillRect(pix.rect(), fundo);
    desenhaMarca(p, QRectF(36, 70, 170, 170), QColor(0xF7, 0xF4, 0xE8), QColor(0x0D, 0x2B, 0x5E));

    p.setPen(Qt::white);
    QFont titulo(report::kInterfaceFamily, 44, QFont::Bold);
    p.setFont(titulo);
    p.drawText(QRectF(230, 80, 300, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zeltra"));
    QFont sub(report::kInterfaceFamily, 12);
    p.setFont(sub);
    p.drawText(QRectF(232, 150, 300, 60), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Duplicatas, notas promissórias e boletos"));
    p.setFont(QFont(report::kInterfaceFamily, 10));
    p.setPen(QColor(0xD0, 0xE2, 0xF5));
    p.drawText(QRectF(232, 270, 300, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Versão ") + versao);
    p.end();
    return pix;
}

QPixmap fundo()
{
    QPixmap pix(420, 300);
    // The area around the mark stays transparent so the window's own background shows through.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    desenhaMarca(p, QRectF(110, 20, 200, 200), QColor(0xFB, 0xFA, 0xF5), QColor(0x6B, 0x80, 0x9B));
    p.setPen(QColor(0x6B, 0x80, 0x9B));
    p.setFont(QFont(report::kInterfaceFamily, 30, QFont::Bold));
    p.drawText(QRectF(0, 215, 420, 60), Qt::AlignCenter, QStringLiteral("Zeltra"));
    p.end();
    return pix;
}

} // namespace zeltra::imagens
