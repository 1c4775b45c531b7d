#pragma once

#include "PdfTexto.h"

#include <QLineF>
#include <QRectF>
#include <QStringList>

#include <vector>

namespace zeltra::report {
class Printout;
}

// Where a laid-out document puts its texts and its rules, page by page, to compare with the
// words poppler reads back from its PDF. Millimetres from the sheet's top-left corner.
namespace pdf {

struct CaixaDeTexto {
    QRectF caixa;
    QString texto;
    bool girado = false;   // reads upwards
};

struct Desenho {
    std::vector<CaixaDeTexto> caixas;   // the texts the page prints, in their boxes
    std::vector<QLineF> regras;         // its rules and the visible borders of its frames
};

// What the page (from 1) draws.
Desenho desenhoDaPagina(const zeltra::report::Printout &impresso, int pagina);

// What a reader would find out of place on the page: a word outside every text box, a rule or
// frame crossing a word and, where texts must print whole, a text whose box does not hold it
// all. One line per fault.
enum class Textos { PodemSerCortados, Inteiros };
QStringList palavrasForaDoLugar(const std::vector<Palavra> &palavras, int pagina, const Desenho &desenho,
                                Textos textos);

// The same for every page of the document.
QStringList palavrasForaDoLugar(const std::vector<Palavra> &palavras, const zeltra::report::Printout &impresso,
                                Textos textos);

} // namespace pdf
