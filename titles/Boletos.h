#pragma once

#include "ConfigImpressao.h"
#include "Money.h"
#include "Titulos.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace zeltra::db {
class Connection;
}

// Bank slips: the variable texts of pre-printed forms, placed in a grid of lines and columns
// measured from the origin set in the print settings. One grid, three outputs: the commands
// of a dot-matrix printer, a PDF and the preview (drawn alike).
namespace zeltra {

// The slip's grid: 24 lines at 6 per inch, 110 columns at 17 characters per inch (condensed);
// texts in normal width are 10 characters per inch.
inline constexpr int kLinhasBoleto = 24;
inline constexpr int kColunasBoleto = 110;
inline constexpr double kMmPorPolegada = 25.4;
inline constexpr double kLarguraColunaMm = kMmPorPolegada / 17;
inline constexpr double kAlturaLinhaMm = kMmPorPolegada / 6;
// Columns of the grid that one character in normal width takes.
inline constexpr double kColunasPorCaractereNormal = 17.0 / 10.0;

// One installment of the title with its drawee; a title without installments gives one row
// without installment, due date or value.
struct DadosBoleto {
    qint64 duplicata = 0;              // the title number
    std::optional<qint64> parcela;
    QDate vencimento;
    std::optional<Money> valor;
    QDate emissao;                     // the title's issue date
    QString razaoSocial, endereco, bairro, cep;
    QString cidade;                    // "municipality - state"; empty when either is unknown
};

// The rows of the title's slips, by due date, then installment.
std::vector<DadosBoleto> LeDadosBoletos(db::Connection &conexao, const ChaveTitulo &titulo);

// A text at a line and column of the grid (both from 1), its first character in that column.
struct ItemBoleto {
    int linha = 0;
    int coluna = 0;
    QString texto;                     // printable ASCII only
    bool larguraNormal = false;        // 10 characters per inch instead of 17
    bool operator==(const ItemBoleto &) const = default;
};

// One slip: its items by line, then column.
struct FolhaBoleto {
    std::vector<ItemBoleto> itens;
};

// The text as the printer takes it: accents removed ("SÃO" gives "SAO", "Ç" gives "C"), and
// anything else outside printable ASCII, control characters above all, made a space, so that
// no text can reach the printer as a command.
QString TextoParaImpressora(const QString &texto);

// The message refusing to print with these settings (an origin that pushes the slip past its
// last line); empty when they serve.
QString RecusaImpressaoBoletos(const ConfiguracaoImpressao &configuracao);

// The slips of the rows, one per row, at the origin of the settings; `hoje` is the date of
// printing.
std::vector<FolhaBoleto> MontaBoletos(const std::vector<DadosBoleto> &dados, const ConfiguracaoImpressao &configuracao,
                                      const QDate &hoje);

// The job for an Epson dot-matrix printer (ESC/P): reset, 1/6-inch lines, 24-line pages; each
// item placed at its column in 1/60 inch, condensed or in normal width; a form feed after
// each slip. Columns past the grid go to the printer as they stand.
QByteArray ComandosEscP(const std::vector<FolhaBoleto> &folhas);

// Where a drawn slip puts an item: the left edge of its first character and the top of its
// line, in millimetres from the sheet's top-left corner, and its size in points (a character
// fills a column, or 1.7 columns in normal width).
double EsquerdaItemMm(const ItemBoleto &item);
double TopoItemMm(const ItemBoleto &item);
double TamanhoFonteItem(const ItemBoleto &item);
// How many columns the item reaches, counting its first.
double ColunasDoItem(const ItemBoleto &item);

// The sheet of the drawn slips: the grid, widened when an item reaches past its last column.
double LarguraFolhaMm(const std::vector<FolhaBoleto> &folhas);
inline constexpr double kAlturaFolhaMm = kLinhasBoleto * kAlturaLinhaMm;

} // namespace zeltra
