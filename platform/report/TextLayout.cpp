#include "report/TextLayout.h"

#include "report/Fonts.h"

#include <QFontMetricsF>
#include <QImage>

#include <cmath>
#include <deque>

namespace zeltra::report {
namespace {

constexpr double kMeasureDpi = 1200.0;
constexpr double kMmPerInch = 25.4;
constexpr double kTolerance = 0.01;   // mm: measured widths carry rounding

// Texts are measured on a fine raster, never on the screen, so that every device breaks
// the lines at the same places.
const QImage &measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = static_cast<int>(std::lround(kMeasureDpi / kMmPerInch * 1000.0));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

constexpr double toMm(double dots) { return dots / kMeasureDpi * kMmPerInch; }

// The metrics of each face and size in use, made once: a report measures the same few fonts
// for every one of its rows.
const QFontMetricsF &metricsOf(const Font &font, double points)
{
    struct Medida {
        Family family;
        bool bold;
        double points;
        QFontMetricsF metrics;
    };
    static std::deque<Medida> feitas;   // its entries stay where they are as it grows
    for (const Medida &m : feitas)
        if (m.family == font.family && m.bold == font.bold && m.points == points)
            return m.metrics;
    feitas.push_back({font.family, font.bold, points, QFontMetricsF(qtFont(font, points), &measuringDevice())});
    return feitas.back().metrics;
}

int leadingBlanks(const QString &text)
{
    int n = 0;
    while (n < text.size() && text.at(n) == QLatin1Char(' '))
        ++n;
    return n;
}

QString withoutTrailingBlanks(const QString &line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
        --end;
    return line.left(end);
}

// Greedy breaking at blanks (a word wider than the line is broken between characters);
// explicit line breaks are kept. Blanks inside a line stay as they are.
std::vector<QString> breakLines(const QFontMetricsF &metrics, const QString &text, double firstWidthDots,
                                double widthDots)
{
    std::vector<QString> lines;
    const QStringList paragraphs = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        QString rest = paragraph;
        do {
            const double room = lines.empty() ? firstWidthDots : widthDots;
            if (metrics.horizontalAdvance(withoutTrailingBlanks(rest)) <= room + 0.5) {
                lines.push_back(rest);
                break;
            }
            qsizetype cut = -1;
            for (qsizetype i = 1; i < rest.size(); ++i) {
                if (rest.at(i) == QLatin1Char(' ') && rest.at(i - 1) != QLatin1Char(' ')) {
                    if (metrics.horizontalAdvance(rest.left(i)) <= room + 0.5)
                        cut = i;
                    else
                        break;
                }
            }
            if (cut < 0) {   // one word wider than the line
                cut = 1;
                while (cut < rest.size() && metrics.horizontalAdvance(rest.left(cut + 1)) <= room + 0.5)
                    ++cut;
            }
            lines.push_back(rest.left(cut));
            qsizetype next = cut;
            if (rest.at(cut) == QLatin1Char(' '))   // the blanks at a break belong to no line
                while (next < rest.size() && rest.at(next) == QLatin1Char(' '))
                    ++next;
            rest = rest.mid(next);
        } while (!rest.isEmpty());
    }
    return lines;
}

LaidText layOutAt(const TextItem &item, const QString &text, double points, double indentDots)
{
    LaidText laid;
    laid.points = points;
    laid.font = qtFont(item.font, points);
    const QFontMetricsF &metrics = metricsOf(item.font, points);
    const double along = item.rotated ? item.box.height : item.box.width;
    const double widthDots = along / kMmPerInch * kMeasureDpi;
    const QString body = text.mid(leadingBlanks(text));
    if (item.wrap)
        laid.lines = breakLines(metrics, body, widthDots - indentDots, widthDots);
    else
        laid.lines = {body};
    for (const QString &line : laid.lines)
        laid.widths.push_back(toMm(metrics.horizontalAdvance(withoutTrailingBlanks(line))));
    laid.indent = toMm(indentDots);
    laid.ascent = toMm(metrics.ascent());
    laid.height = toMm(metrics.ascent() + metrics.descent());
    laid.lineSpacing = item.linePitch > 0 ? item.linePitch : toMm(metrics.lineSpacing());
    return laid;
}

bool fits(const TextItem &item, const LaidText &laid)
{
    const double along = item.rotated ? item.box.height : item.box.width;
    const double across = item.rotated ? item.box.width : item.box.height;
    for (size_t i = 0; i < laid.widths.size(); ++i)
        if (laid.widths[i] + (i == 0 ? laid.indent : 0) > along + kTolerance)
            return false;
    // A single line is judged by its width only: the boxes are drawn as tall as their font.
    return laid.lines.size() <= 1 || laid.depth() <= across + kTolerance;
}

// Still too big at the smallest size: the lines that fit the box's depth, each cut to its width.
void cutAtTheBox(const TextItem &item, LaidText &laid)
{
    laid.clip = true;
    const double along = item.rotated ? item.box.height : item.box.width;
    const double across = item.rotated ? item.box.width : item.box.height;
    size_t lines = 1;
    while (lines < laid.lines.size() && laid.height + double(lines) * laid.lineSpacing <= across + kTolerance)
        ++lines;
    laid.lines.resize(lines);
    laid.widths.resize(lines);
    for (size_t i = 0; i < lines; ++i) {
        const double room = along - (i == 0 ? laid.indent : 0);
        QString &line = laid.lines[i];
        while (!line.isEmpty() && textWidth(laid.font, withoutTrailingBlanks(line)) > room + kTolerance)
            line.chop(1);
        laid.widths[i] = textWidth(laid.font, withoutTrailingBlanks(line));
    }
}

// A text too wide for one line at the smallest size may still fit its box on more lines: at
// the largest size that holds them.
bool wrapsInItsBox(const TextItem &item, const QString &text, double indentDots, LaidText &laid)
{
    TextItem wrapped = item;
    wrapped.wrap = true;
    for (double points = item.font.points; points >= kSmallestPoints; points -= 0.5) {
        LaidText lines = layOutAt(wrapped, text, points, indentDots);
        if (fits(wrapped, lines)) {
            laid = std::move(lines);
            return true;
        }
    }
    return false;
}

// On one line, shrinking down to the floor; then wrapped at the floor onto the lines it needs.
LaidText layOutWhole(const TextItem &item, const QString &text, double indentDots)
{
    TextItem oneLine = item;
    oneLine.wrap = false;
    double points = item.font.points;
    LaidText laid = layOutAt(oneLine, text, points, indentDots);
    while (!fits(oneLine, laid) && points > item.floor) {
        points = std::max(item.floor, points - 0.5);
        laid = layOutAt(oneLine, text, points, indentDots);
    }
    if (fits(oneLine, laid))
        return laid;
    TextItem wrapped = item;
    wrapped.wrap = true;
    return layOutAt(wrapped, text, item.floor, indentDots);
}

} // namespace

double textWidth(const QFont &font, const QString &text)
{
    return toMm(QFontMetricsF(font, &measuringDevice()).horizontalAdvance(text));
}

bool fitsOneLineAtItsSize(const TextItem &item, const QString &text)
{
    const double along = item.rotated ? item.box.height : item.box.width;
    return text.indexOf(QLatin1Char('\n')) < 0 &&
           toMm(metricsOf(item.font, item.font.points).horizontalAdvance(withoutTrailingBlanks(text))) <=
               along + kTolerance;
}

LaidText layOutText(const TextItem &item, const QString &text)
{
    const QFontMetricsF &nominal = metricsOf(item.font, item.font.points);
    const double indentDots = nominal.horizontalAdvance(text.left(leadingBlanks(text)));
    if (item.fit && item.floor > 0)
        return layOutWhole(item, text, indentDots);
    LaidText laid = layOutAt(item, text, item.font.points, indentDots);
    if (!item.fit)
        return laid;
    while (!fits(item, laid)) {
        if (laid.points <= kSmallestPoints) {
            if (!item.wrap && wrapsInItsBox(item, text, indentDots, laid))
                break;
            cutAtTheBox(item, laid);
            break;
        }
        laid = layOutAt(item, text, std::max(kSmallestPoints, laid.points - 0.5), indentDots);
    }
    return laid;
}

} // namespace zeltra::report
