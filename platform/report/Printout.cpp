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

void drawText(QPainter &painter, const TextItem &item, const QString &text, const Origin &origin, double scale = 1)
{
    if (text.isEmpty())
        return;
    TextItem sized = item;
    sized.font.points *= scale;
    const LaidText laid = layOutText(sized, text);
    const double k = origin.k;
    const double along = item.rotated ? item.box.height : item.box.width;
    painter.save();
    painter.setFont(laid.font);
    painter.setPen(Qt::black);
    // The text's own frame: x along its lines, y down across them, from the box's top-left
    // corner (for rotated text, the box's bottom-left corner, reading upwards).
    painter.translate(origin.at(item.box.left, item.rotated ? item.box.bottom() : item.box.top));
    if (item.rotated)
        painter.rotate(-90);
    for (size_t i = 0; i < laid.lines.size(); ++i) {
        const double indent = i == 0 ? laid.indent : 0;
        const double free = along - indent - laid.widths[i];
        const double x = indent + (item.align == Align::Left ? 0 : item.align == Align::Center ? free / 2 : free);
        const double baseline = laid.ascent + static_cast<double>(i) * laid.lineSpacing;
        painter.drawText(QPointF(x * k, baseline * k), laid.lines[i]);
    }
    painter.restore();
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

void drawPicture(QPainter &painter, const PictureItem &item, const QByteArray &bytes, const Origin &origin)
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
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

QPen linePen(double k, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(Qt::black, kLineWidthMm * k, style, Qt::FlatCap, Qt::MiterJoin);
    return pen;
}

void drawRect(QPainter &painter, const RectItem &item, const Origin &origin)
{
    painter.save();
    painter.setPen(item.border ? linePen(origin.k) : QPen(Qt::NoPen));
    painter.setBrush(item.fill);
    const QRectF box = origin.box(item.box);
    if (item.rounded)
        painter.drawRoundedRect(box, kCornerMm * origin.k, kCornerMm * origin.k);
    else
        painter.drawRect(box);
    painter.restore();
}

void drawLine(QPainter &painter, const LineItem &item, const Origin &origin)
{
    const Qt::PenStyle style = item.style == LineStyle::Dotted   ? Qt::DotLine
                               : item.style == LineStyle::Dashed ? Qt::DashLine
                                                                 : Qt::SolidLine;
    painter.save();
    painter.setPen(linePen(origin.k, style));
    const Box &b = item.box;
    switch (item.edge) {
    case Edge::Top:
        painter.drawLine(origin.at(b.left, b.top), origin.at(b.right(), b.top));
        break;
    case Edge::Left:
        painter.drawLine(origin.at(b.left, b.top), origin.at(b.left, b.bottom()));
        break;
    case Edge::Right:
        painter.drawLine(origin.at(b.right(), b.top), origin.at(b.right(), b.bottom()));
        break;
    }
    painter.restore();
}

// Dark shapes with no outline and no smoothing, so that neighbours meet without a seam.
void fillDark(QPainter &painter, const std::vector<QRectF> &shapes)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF &shape : shapes)
        painter.drawRect(shape);
    painter.restore();
}

void drawBarcode(QPainter &painter, const BarcodeItem &item, const QString &digits, const Origin &origin)
{
    const double bars = item.box.width - 2 * item.quietZone;
    std::vector<QRectF> shapes;
    for (const Faixa &bar : barrasI25(digits, bars))
        shapes.push_back(origin.box({item.box.left + item.quietZone + bar.inicio, item.box.top, bar.largura, item.box.height}));
    fillDark(painter, shapes);
}

void drawQr(QPainter &painter, const QrItem &item, const QString &text, const Origin &origin)
{
    constexpr int kQuietModules = 4;
    const ModulosQr qr = modulosQr(text);
    if (qr.lado == 0)
        return;
    const double side = std::min(item.box.width, item.box.height);
    const double module = side / (qr.lado + 2 * kQuietModules);
    const double left = item.box.left + (item.box.width - side) / 2 + kQuietModules * module;
    const double top = item.box.top + (item.box.height - side) / 2 + kQuietModules * module;
    std::vector<QRectF> shapes;
    for (size_t row = 0; row < qr.linhas.size(); ++row)
        for (const Faixa &run : qr.linhas[row])
            shapes.push_back(origin.box({left + run.inicio * module, top + double(row) * module, run.largura * module, module}));
    fillDark(painter, shapes);
}

void drawList(QPainter &painter, const Document &document, const ListItem &list, const Origin &origin)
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
            drawText(painter, scaled, text, rowOrigin, scale);
        }
    }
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

void Printout::drawBand(QPainter &painter, const PlacedBand &placed, int pageNumber, double k) const
{
    const Origin origin{document_->report.marginLeft, placed.top, k};
    std::vector<Item> stretched;
    if (canStretch(*placed.band))
        stretched = placedItems(*document_, placed);
    for (const Item &item : canStretch(*placed.band) ? stretched : placed.band->items) {
        if (const auto *text = std::get_if<TextItem>(&item))
            drawText(painter, *text,
                     itemText(*document_, *text, placed, pageNumber, layoutComplete() ? pageCount() : 0), origin);
        else if (const auto *picture = std::get_if<PictureItem>(&item))
            drawPicture(painter, *picture, document_->value(picture->field, placed.row).asBytes(), origin);
        else if (const auto *rect = std::get_if<RectItem>(&item))
            drawRect(painter, *rect, origin);
        else if (const auto *line = std::get_if<LineItem>(&item))
            drawLine(painter, *line, origin);
        else if (const auto *barcode = std::get_if<BarcodeItem>(&item))
            drawBarcode(painter, *barcode, document_->value(barcode->field, placed.row).asString(), origin);
        else if (const auto *qr = std::get_if<QrItem>(&item))
            drawQr(painter, *qr, document_->value(qr->field, placed.row).asString(), origin);
        else
            drawList(painter, *document_, std::get<ListItem>(item), origin);
    }
}

void Printout::drawPage(QPainter &painter, int index, double dotsPerMm) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PlacedBand &placed : page(index).bands)
        drawBand(painter, placed, index + 1, dotsPerMm);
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
