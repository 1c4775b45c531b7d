/*
 * Records whatever a QPainter draws on a GravadorDePaginas as text orders in a file, one per line,
 * in the format the header describes. The device answers Qt's metric queries from its size in
 * millimetres and its dpi, and hands QPainter a MotorGravador that it owns. The engine keeps the
 * pen, brush and transform it gets from updateState, maps each shape through that transform, and
 * turns device dots into points with ptPorDot (72/dpi), so at the default 1200 dpi one dot is 0.06
 * pt. Each order written, page orders included, adds one to the counter that ordens reports.
 */
#include "Gravador.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>
#include <QTextStream>

#include <cmath>

namespace zeltra::bench {
namespace {

QString escapa(QString texto)
{
    // Backslashes are doubled before newlines become \n; doing it the other way round would double
    // the backslash that the newline escape has just added.
    return texto.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

// Sorts a family name into serif, mono or sans by substring, case-insensitively; the serif test
// runs first, so a name holding both Serif and Mono reads as serif, and any other name reads as
// sans.
QString familia(const QFont &fonte)
{
    const QString f = fonte.family();
    if (f.contains(QStringLiteral("Serif"), Qt::CaseInsensitive) || f.contains(QStringLiteral("Times"), Qt::CaseInsensitive))
        return QStringLiteral("serif");
    if (f.contains(QStringLiteral("Mono"), Qt::CaseInsensitive) || f.contains(QStringLiteral("Courier"), Qt::CaseInsensitive))
        return QStringLiteral("mono");
    return QStringLiteral("sans");
}

class MotorGravador final : public QPaintEngine {
public:
    MotorGravador(const QString &arquivo, double larguraPt, double alturaPt, double ptPorDot)
        : QPaintEngine(AllFeatures), arquivo_(arquivo), larguraPt_(larguraPt), alturaPt_(alturaPt), ptPorDot_(ptPorDot)
    {
        // Truncate empties the file, so each recorder starts from an empty file even when a
        // recording already exists at that path.
        arquivo_.open(QIODevice::WriteOnly | QIODevice::Truncate);
        saida_.setDevice(&arquivo_);
    }
    ~MotorGravador() override { saida_.flush(); }

    bool begin(QPaintDevice *) override
    {
        // Only the first begin opens a page; a later painter on the same device keeps writing to
        // the current page until novaPagina is called.
        if (!paginaAberta_)
            novaPagina();
        return true;
    }
    bool end() override
    {
        saida_.flush();
        return true;
    }
    Type type() const override { return User; }

    void novaPagina()
    {
        saida_ << "P " << larguraPt_ << ' ' << alturaPt_ << '\n';
        paginaAberta_ = true;
        // The page order counts toward ordens like any drawing order.
        ++ordens_;
    }
    qint64 ordens() const { return ordens_; }

    void updateState(const QPaintEngineState &estado) override
    {
        // Only the parts flagged dirty are copied, so the stored transform, pen and brush last
        // across calls that change only other state.
        if (estado.state() & DirtyTransform)
            matriz_ = estado.transform();
        if (estado.state() & DirtyPen)
            caneta_ = estado.pen();
        if (estado.state() & DirtyBrush)
            pincel_ = estado.brush();
    }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QPointF o = pt(p);
        // Rotation comes from the transform's first column: for a 90 degree turn, m11 = 0 and m12
        // = 1 give atan2(1, 0) = 90.
        const double angulo = std::atan2(matriz_.m12(), matriz_.m11()) * 180 / M_PI;
        const QFont f = item.font();
        const double escala = std::hypot(matriz_.m11(), matriz_.m12());
        // A pixel size is taken as dots as it stands; otherwise the point size becomes dots
        // through dpi (12 pt at 1200 dpi is 200 dots). The result is scaled by the transform and
        // turned back into points, so with no transform 200 × 0.06 gives 12 pt again.
        const double tamanho = (f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * dpi() / 72) * escala * ptPorDot_;
        saida_ << "T " << o.x() << ' ' << o.y() << ' ' << angulo << ' ' << familia(f) << ' ' << (f.bold() ? 1 : 0)
               << ' ' << tamanho << ' ' << escapa(item.text()) << '\n';
        ++ordens_;
    }

    void drawLines(const QLineF *linhas, int quantas) override
    {
        for (int i = 0; i < quantas; ++i) {
            const QPointF a = pt(linhas[i].p1()), b = pt(linhas[i].p2());
            saida_ << "L " << a.x() << ' ' << a.y() << ' ' << b.x() << ' ' << b.y() << ' ' << largura() << ' ' << traco()
                   << '\n';
            ++ordens_;
        }
    }
    // Integer lines are widened to QLineF and sent one at a time through the float overload, so
    // each one still writes one L order.
    void drawLines(const QLine *linhas, int quantas) override
    {
        for (int i = 0; i < quantas; ++i) {
            const QLineF l(linhas[i]);
            drawLines(&l, 1);
        }
    }

    void drawRects(const QRectF *caixas, int quantas) override
    {
        for (int i = 0; i < quantas; ++i)
            caixa(caixas[i], false);
    }
    void drawRects(const QRect *caixas, int quantas) override
    {
        for (int i = 0; i < quantas; ++i)
            caixa(QRectF(caixas[i]), false);
    }
    // Any path, including the polygons that drawPolygon passes on, is recorded only as its
    // bounding box and marked rounded.
    void drawPath(const QPainterPath &caminho) override { caixa(caminho.boundingRect(), true); }
    void drawPolygon(const QPointF *pontos, int quantos, PolygonDrawMode) override
    {
        QPainterPath caminho;
        caminho.addPolygon(QPolygonF(QList<QPointF>(pontos, pontos + quantos)));
        drawPath(caminho);
    }
    void drawPolygon(const QPoint *pontos, int quantos, PolygonDrawMode modo) override
    {
        QList<QPointF> p;
        for (int i = 0; i < quantos; ++i)
            p << QPointF(pontos[i]);
        drawPolygon(p.constData(), quantos, modo);
    }

    // Pictures keep only their target rectangle; no pixels are written.
    void drawPixmap(const QRectF &alvo, const QPixmap &, const QRectF &) override { figura(alvo); }
    void drawImage(const QRectF &alvo, const QImage &, const QRectF &, Qt::ImageConversionFlags) override { figura(alvo); }

private:
    double dpi() const { return 72 / ptPorDot_; }
    // Maps the point through the current transform, then turns dots into points.
    QPointF pt(const QPointF &p) const { return matriz_.map(p) * ptPorDot_; }
    double largura() const
    {
        // A pen with NoPen style gives width 0. Otherwise any width under one dot, Qt's zero
        // cosmetic width included, counts as one dot before scaling, so a zero-width pen at 1200
        // dpi with no transform gives 0.06 pt.
        return caneta_.style() == Qt::NoPen ? 0 : std::max(caneta_.widthF(), 1.0) * std::hypot(matriz_.m11(), matriz_.m12()) * ptPorDot_;
    }
    int traco() const
    {
        // Only dotted and dashed pens get their own codes; every other style, dash-dot included,
        // is written as solid (0).
        return caneta_.style() == Qt::DotLine ? 1 : caneta_.style() == Qt::DashLine ? 2 : 0;
    }
    void caixa(const QRectF &r, bool arredondada)
    {
        // mapRect returns the upright bounds of the transformed rectangle, so a rotated box is
        // recorded as the upright box that encloses it.
        const QRectF c = matriz_.mapRect(r);
        // Fill is - when there is no brush, and otherwise the brush colour as #rrggbb, which keeps
        // no alpha.
        const QString fundo = pincel_.style() == Qt::NoBrush ? QStringLiteral("-") : pincel_.color().name();
        saida_ << "R " << c.x() * ptPorDot_ << ' ' << c.y() * ptPorDot_ << ' ' << c.width() * ptPorDot_ << ' '
               << c.height() * ptPorDot_ << ' ' << largura() << ' ' << fundo << ' ' << (arredondada ? 1 : 0) << '\n';
        ++ordens_;
    }
    void figura(const QRectF &r)
    {
        const QRectF c = matriz_.mapRect(r);
        saida_ << "I " << c.x() * ptPorDot_ << ' ' << c.y() * ptPorDot_ << ' ' << c.width() * ptPorDot_ << ' '
               << c.height() * ptPorDot_ << '\n';
        ++ordens_;
    }

    QFile arquivo_;
    QTextStream saida_;
    double larguraPt_, alturaPt_, ptPorDot_;
    QTransform matriz_;
    QPen caneta_;
    QBrush pincel_;
    bool paginaAberta_ = false;
    qint64 ordens_ = 0;
};

// Points per millimetre are 72 per inch over 25.4 mm per inch, so a 210 mm width becomes about
// 595.3 pt.
constexpr double kPtPorMm = 72 / 25.4;

} // namespace

// The engine and metric both work from the same dpi, so the pixel sizes that painters see and the
// point sizes in the orders describe the same page.
GravadorDePaginas::GravadorDePaginas(const QString &arquivo, double larguraMm, double alturaMm, double dpi)
    : larguraMm_(larguraMm), alturaMm_(alturaMm), dpi_(dpi),
      motor_(std::make_unique<MotorGravador>(arquivo, larguraMm * kPtPorMm, alturaMm * kPtPorMm, 72 / dpi))
{
}

GravadorDePaginas::~GravadorDePaginas() = default;

void GravadorDePaginas::novaPagina()
{
    // The cast holds because the constructor is the only place motor_ is set, and it always sets a
    // MotorGravador.
    static_cast<MotorGravador *>(motor_.get())->novaPagina();
}

qint64 GravadorDePaginas::ordens() const
{
    return static_cast<MotorGravador *>(motor_.get())->ordens();
}

QPaintEngine *GravadorDePaginas::paintEngine() const
{
    return motor_.get();
}

int GravadorDePaginas::metric(PaintDeviceMetric metrica) const
{
    const double porMm = dpi_ / 25.4;
    switch (metrica) {
    case PdmWidth:
        // Dots are millimetres times dots per millimetre, rounded: 210 mm at 1200 dpi is 210 ×
        // 47.24, about 9921 dots.
        return qRound(larguraMm_ * porMm);
    case PdmHeight:
        return qRound(alturaMm_ * porMm);
    case PdmWidthMM:
        return qRound(larguraMm_);
    case PdmHeightMM:
        return qRound(alturaMm_);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return qRound(dpi_);
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    default:
        // Any metric not listed here answers 0.
        return 0;
    }
}

} // namespace zeltra::bench
