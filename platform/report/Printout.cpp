#include "report/Printout.h"

#include "FileReplace.h"
#include "report/Barras.h"
#include "report/Fonts.h"
#include "report/TextLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryFile>

#include <algorithm>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zeltra::report {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kLineWidthMm = 0.75 / 72.0 * kMmPerInch;   // 0.75 pt
constexpr double kCornerMm = 1.5;

// Where band items are drawn: the band's origin on the sheet and the device's dots per mm.
struct Origin {
    double x, y, k;
    QPointF at(double left, double top) const { return {(x + left) * k, (y + top) * k}; }
    QRectF box(const Box &b) const { return {at(b.left, b.top), QSizeF(b.width * k, b.height * k)}; }
};

QPen linePen(double k, Qt::PenStyle style = Qt::SolidLine)
{
    return QPen(Qt::black, kLineWidthMm * k, style, Qt::FlatCap, Qt::MiterJoin);
}

Qt::PenStyle penStyle(LineStyle style)
{
    return style == LineStyle::Dotted ? Qt::DotLine : style == LineStyle::Dashed ? Qt::DashLine : Qt::SolidLine;
}

const char *pictureFormat(const QByteArray &bytes)
{
    if (bytes.startsWith("BM"))
        return "BMP";
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return "JPEG";
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return "PNG";
    return nullptr;
}

// Qt's PDF engine gathers each page's drawing orders in a buffer of its own, grown as they are
// written and freed when the page is done. glibc hands the freed top of its heap back to the
// system at once and maps it again for the next page: the page faults, the copies and the
// calls to the system took a third of the writing. While pages are written the heap keeps
// what it frees; once they are written it gives back what it no longer uses.
class HeapKeptWhileWriting {
public:
#if defined(__GLIBC__)
    HeapKeptWhileWriting()
    {
        mallopt(M_MMAP_THRESHOLD, kWhileWriting);
        mallopt(M_TRIM_THRESHOLD, kWhileWriting);
    }
    ~HeapKeptWhileWriting()
    {
        mallopt(M_MMAP_THRESHOLD, kDefaultThreshold);
        mallopt(M_TRIM_THRESHOLD, 2 * kDefaultThreshold);
        malloc_trim(0);
    }

private:
    static constexpr int kWhileWriting = 64 << 20;
    static constexpr int kDefaultThreshold = 128 << 10;   // glibc's own
#endif
};

// Draws the items of a page, handing the painter only the changes of pen, brush, font and
// transformation that change what is drawn: a PDF writes every change into the page, and
// the same line or text drawn with its state saved and restored around it costs the file
// (and its writing) several times what it draws.
class PageDrawer {
public:
    PageDrawer(QPainter &painter, double k) : painter_(painter), base_(painter.worldTransform()), k_(k) {}

    double dotsPerMm() const { return k_; }

    void text(const TextItem &item, const QString &text, const Origin &origin, double scale = 1)
    {
        if (text.isEmpty())
            return;
        TextItem sized = item;
        sized.font.points *= scale;
        const LaidText laid = layOutText(sized, text);
        const double along = item.rotated ? item.box.height : item.box.width;
        usePen(textPen());
        useBrush(Qt::NoBrush);   // text takes its colour from the pen
        useFont(laid);
        // The text's own frame: x along its lines, y down across them, from the box's top-left
        // corner (for rotated text, the box's bottom-left corner, reading upwards). Its glyphs
        // are placed from that corner, so that they fall on the same points on every device.
        const QPointF corner = origin.at(item.box.left, item.rotated ? item.box.bottom() : item.box.top);
        QTransform frame = QTransform(base_).translate(corner.x(), corner.y());
        if (item.rotated)
            frame.rotate(-90);
        useTransform(frame);
        for (size_t i = 0; i < laid.lines.size(); ++i) {
            const double indent = i == 0 ? laid.indent : 0;
            const double free = along - indent - laid.widths[i];
            const double x = indent + (item.align == Align::Left ? 0 : item.align == Align::Center ? free / 2 : free);
            const double baseline = laid.ascent + static_cast<double>(i) * laid.lineSpacing;
            painter_.drawText(QPointF(x * k_, baseline * k_), laid.lines[i]);
        }
    }

    void picture(const PictureItem &item, const QByteArray &bytes, const Origin &origin)
    {
        const char *format = pictureFormat(bytes);
        if (!format)
            return;
        const QImage image = QImage::fromData(bytes, format);
        if (image.isNull())
            return;
        QRectF target = origin.box(item.box);
        if (item.keepAspect) {
            const QSizeF fitted = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        }
        useTransform(base_);
        painter_.save();
        painter_.setRenderHint(QPainter::SmoothPixmapTransform);
        painter_.drawImage(target, image);
        painter_.restore();
    }

    void rect(const RectItem &item, const Origin &origin)
    {
        usePen(item.border ? linePen(k_) : QPen(Qt::NoPen));
        useBrush(item.fill);
        useTransform(base_);
        const QRectF box = origin.box(item.box);
        if (item.rounded)
            painter_.drawRoundedRect(box, kCornerMm * k_, kCornerMm * k_);
        else
            painter_.drawRect(box);
    }

    // Dark shapes with no outline and no smoothing, so that neighbours meet without a seam.
    void darkShapes(const std::vector<QRectF> &shapes)
    {
        usePen(QPen(Qt::NoPen));
        useBrush(Qt::black);
        useTransform(base_);
        painter_.save();
        painter_.setRenderHint(QPainter::Antialiasing, false);
        for (const QRectF &shape : shapes)
            painter_.drawRect(shape);
        painter_.restore();
    }

    // Rules of one style drawn together, as one path.
    void lines(const std::vector<QLineF> &rules, LineStyle style)
    {
        if (rules.empty())
            return;
        usePen(linePen(k_, penStyle(style)));
        useTransform(base_);
        painter_.drawLines(rules.data(), static_cast<int>(rules.size()));
    }

private:
    const QPen &textPen()
    {
        static const QPen pen(Qt::black);
        return pen;
    }

    void usePen(const QPen &pen)
    {
        if (!pen_ || *pen_ != pen) {
            painter_.setPen(pen);
            pen_ = pen;
        }
    }

    void useBrush(const QBrush &brush)
    {
        if (!brush_ || *brush_ != brush) {
            painter_.setBrush(brush);
            brush_ = brush;
        }
    }

    void useFont(const LaidText &laid)
    {
        if (!font_ || *font_ != laid.font) {
            painter_.setFont(laid.font);
            font_ = laid.font;
        }
    }

    void useTransform(const QTransform &transform)
    {
        if (transform_ != transform) {
            painter_.setWorldTransform(transform);
            transform_ = transform;
        }
    }

    QPainter &painter_;
    const QTransform base_;
    const double k_;
    QTransform transform_ = base_;
    std::optional<QPen> pen_;
    std::optional<QBrush> brush_;
    std::optional<QFont> font_;
};

// The rule a line item draws, on the sheet.
QLineF rule(const LineItem &item, const Origin &origin)
{
    const Box &b = item.box;
    switch (item.edge) {
    case Edge::Left:
        return {origin.at(b.left, b.top), origin.at(b.left, b.bottom())};
    case Edge::Right:
        return {origin.at(b.right(), b.top), origin.at(b.right(), b.bottom())};
    case Edge::Top:
        break;
    }
    return {origin.at(b.left, b.top), origin.at(b.right(), b.top)};
}

std::vector<QRectF> barcodeShapes(const BarcodeItem &item, const QString &digits, const Origin &origin)
{
    const double bars = item.box.width - 2 * item.quietZone;
    std::vector<QRectF> shapes;
    for (const Faixa &bar : barrasI25(digits, bars))
        shapes.push_back(origin.box({item.box.left + item.quietZone + bar.inicio, item.box.top, bar.largura, item.box.height}));
    return shapes;
}

std::vector<QRectF> qrShapes(const QrItem &item, const QString &text, const Origin &origin)
{
    constexpr int kQuietModules = 4;
    const ModulosQr qr = modulosQr(text);
    if (qr.lado == 0)
        return {};
    const double side = std::min(item.box.width, item.box.height);
    const double module = side / (qr.lado + 2 * kQuietModules);
    const double left = item.box.left + (item.box.width - side) / 2 + kQuietModules * module;
    const double top = item.box.top + (item.box.height - side) / 2 + kQuietModules * module;
    std::vector<QRectF> shapes;
    for (size_t row = 0; row < qr.linhas.size(); ++row)
        for (const Faixa &run : qr.linhas[row])
            shapes.push_back(origin.box({left + run.inicio * module, top + double(row) * module, run.largura * module, module}));
    return shapes;
}

void drawList(PageDrawer &drawer, const Document &document, const ListItem &list, const Origin &origin)
{
    Source *rows = document.source(list.source);
    const int count = rows ? rows->count() : 0;
    const double scale = list.maxRows > 0 && count > list.maxRows ? double(list.maxRows) / count : 1.0;
    for (int row = 0; row < count; ++row) {
        const Origin rowOrigin{origin.x + list.region.left,
                               origin.y + list.region.top + list.firstRow + row * list.pitch * scale, origin.k};
        for (const TextItem &item : list.rowItems) {
            TextItem scaled = item;
            scaled.box.top *= scale;
            scaled.box.height *= scale;
            const QString text = item.content.kind == Content::Kind::Field
                                     ? displayText(rows->value(row, item.content.text), item)
                                     : item.content.text;
            drawer.text(scaled, text, rowOrigin, scale);
        }
    }
}

// The band's items; `pageCount` 0 while it is not yet known.
void drawBand(PageDrawer &drawer, const Document &document, const PlacedBand &placed, int pageNumber, int pageCount)
{
    const Origin origin{document.report.marginLeft, placed.top, drawer.dotsPerMm()};
    std::vector<Item> stretched;
    if (canStretch(*placed.band))
        stretched = placedItems(document, placed);
    // Consecutive rules of one style are drawn together; any other item draws the rules
    // before it first, keeping the order in which the items cover each other.
    std::vector<QLineF> rules;
    LineStyle rulesStyle = LineStyle::Solid;
    const auto drawRules = [&] {
        drawer.lines(rules, rulesStyle);
        rules.clear();
    };
    for (const Item &item : canStretch(*placed.band) ? stretched : placed.band->items) {
        if (const auto *line = std::get_if<LineItem>(&item)) {
            if (line->style != rulesStyle)
                drawRules();
            rulesStyle = line->style;
            rules.push_back(rule(*line, origin));
            continue;
        }
        drawRules();
        if (const auto *text = std::get_if<TextItem>(&item))
            drawer.text(*text, itemText(document, *text, placed, pageNumber, pageCount), origin);
        else if (const auto *picture = std::get_if<PictureItem>(&item))
            drawer.picture(*picture, document.value(picture->field, placed.row).asBytes(), origin);
        else if (const auto *rect = std::get_if<RectItem>(&item))
            drawer.rect(*rect, origin);
        else if (const auto *barcode = std::get_if<BarcodeItem>(&item))
            drawer.darkShapes(barcodeShapes(*barcode, document.value(barcode->field, placed.row).asString(), origin));
        else if (const auto *qr = std::get_if<QrItem>(&item))
            drawer.darkShapes(qrShapes(*qr, document.value(qr->field, placed.row).asString(), origin));
        else
            drawList(drawer, document, std::get<ListItem>(item), origin);
    }
    drawRules();
}

} // namespace

Printout::Printout(std::shared_ptr<Document> document, Layout layout) : document_(std::move(document))
{
    loadFonts();
    pagination_ = std::make_unique<Pagination>(*document_);
    if (layout == Layout::Whole)
        pagination_->layOutAll();
}

Printout::~Printout() = default;

void Printout::drawPage(QPainter &painter, int index, double dotsPerMm) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PageDrawer drawer(painter, dotsPerMm);
    for (const PlacedBand &placed : page(index).bands)
        drawBand(drawer, *document_, placed, index + 1, layoutComplete() ? pageCount() : 0);
    painter.restore();
}

QImage Printout::pageImage(int index, double dotsPerMm) const
{
    QImage image(qRound(paperWidth() * dotsPerMm), qRound(paperHeight() * dotsPerMm), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dotsPerMm * 1000);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawPage(painter, index, dotsPerMm);
    return image;
}

void Printout::writePdf(const QString &path) const
{
    const QFileInfo target(path);
    QTemporaryFile file(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    const auto fail = [&](const QString &why) {
        return OutputError(QStringLiteral("Não foi possível salvar \"%1\": %2.")
                               .arg(QDir::toNativeSeparators(path), why)
                               .toStdString());
    };
    layOutAll();
    if (!file.open())
        throw fail(file.errorString());
    {
        const HeapKeptWhileWriting heap;
        QPdfWriter writer(&file);
        writer.setTitle(name());
        writer.setCreator(QStringLiteral("Zeltra"));
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(paperWidth(), paperHeight()), QPageSize::Millimeter),
                                         QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw fail(QStringLiteral("o arquivo não pôde ser criado"));
        for (int i = 0; i < pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            drawPage(painter, i, writer.resolution() / kMmPerInch);
        }
        painter.end();
    }
    if (!file.flush() || file.error() != QFileDevice::NoError)
        throw fail(file.errorString());
    file.close();
    QString error;
    if (!replaceFileAtomically(file.fileName(), path, &error))
        throw fail(error);
    file.setAutoRemove(false);
}

void Printout::print(QPrinter &printer) const
{
    layOutAll();
    printer.setDocName(name());
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(paperWidth(), paperHeight()), QPageSize::Millimeter),
                                      QPageLayout::Portrait, QMarginsF()));
    const HeapKeptWhileWriting heap;
    QPainter painter;
    if (!painter.begin(&printer))
        throw OutputError(QStringLiteral("Não foi possível imprimir em \"%1\".").arg(printer.printerName()).toStdString());
    const double dotsPerMm = printer.resolution() / kMmPerInch;
    const int first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int last = printer.toPage() > 0 ? std::min(printer.toPage(), pageCount()) - 1 : pageCount() - 1;
    for (int i = first; i <= last; ++i) {
        if (i > first)
            printer.newPage();
        drawPage(painter, i, dotsPerMm);
    }
    painter.end();
}

} // namespace zeltra::report
