#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What poppler reads back from a PDF: the words with their boxes, the fonts, the document's
// information. Lengths in millimetres from the sheet's top-left corner.
namespace pdf {

struct Palavra {
    int pagina;      // from 1
    QString texto;
    double xMin, yMin, xMax, yMax;
    double meioX() const { return (xMin + xMax) / 2; }
};

std::vector<Palavra> palavras(const QString &arquivo);
// The words of one page, in reading order.
std::vector<Palavra> daPagina(const std::vector<Palavra> &todas, int pagina);
// The first word equal to the text on the page (0: any page), or nullptr.
const Palavra *procura(const std::vector<Palavra> &todas, const QString &texto, int pagina = 0);
// The page's words joined with blanks.
QString textoDaPagina(const std::vector<Palavra> &todas, int pagina);

// Names of the fonts the file embeds or refers to.
QStringList fontes(const QString &arquivo);
// A line of `pdfinfo`, e.g. "Title", "Pages", "Page size".
QString info(const QString &arquivo, const QString &chave);

// The union box of a run of words that reads the phrase, on the page, its top near y (mm).
std::optional<Palavra> frase(const std::vector<Palavra> &palavras, const QString &texto, int pagina,
                             double y, double folga = 2.0);

// A dump of every word and its box to 0.1 mm, one per line, for golden comparisons.
QString despejo(const std::vector<Palavra> &todas);

// Renders a page with pdftoppm at the resolution; the PNG's path.
QString rasteriza(const QString &arquivo, int pagina, int dpi, const QString &pasta);

// A picture of one blue colour in the format ("BMP", "JPEG", "PNG"), as a logo's bytes.
QByteArray figuraAzul(const char *formato, int largura, int altura);

} // namespace pdf
