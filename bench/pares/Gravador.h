#pragma once

#include <QFile>
#include <QPaintDevice>
#include <QString>

#include <memory>

// A page device that keeps what is drawn on it as a list of plain drawing orders, so that
// another PDF writer can draw the very same pages: one order a line, lengths in points from
// the sheet's top-left corner, the text last on its line with "\\" and line breaks escaped.
//   P width height              a new page
//   T x y angle family bold size text   a run of text from its baseline origin (angle in degrees)
//   L x1 y1 x2 y2 width dash    a rule (dash: 0 solid, 1 dotted, 2 dashed)
//   R x y width height width fill rounded   a box (fill as #rrggbb or -, rounded 0/1)
//   I x y width height          a picture (its place only)
namespace zeltra::bench {

class GravadorDePaginas : public QPaintDevice {
public:
    // Pages of the size in millimetres drawn at `dpi` dots per inch.
    GravadorDePaginas(const QString &arquivo, double larguraMm, double alturaMm, double dpi = 1200);
    ~GravadorDePaginas() override;

    // Begins a page (the first one is begun by the first call).
    void novaPagina();
    double dotsPorMm() const { return dpi_ / 25.4; }
    qint64 ordens() const;

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metrica) const override;

private:
    double larguraMm_, alturaMm_, dpi_;
    std::unique_ptr<QPaintEngine> motor_;
};

} // namespace zeltra::bench
