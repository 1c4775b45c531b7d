#pragma once

#include "ConsultaRelTitulos.h"

#include <QString>

#include <functional>

namespace zeltra::db {
class Connection;
}

// The titles report written as a spreadsheet file: the same filters, rows and order as the
// printed report, without its totals.
namespace zeltra {

// The name proposed in the file picker.
QString NomeArquivoCsvRelTitulos();

// The header line's fields.
QStringList CabecalhoCsvRelTitulos();

struct ExportacaoCsv {
    bool gravado = false;
    qint64 linhas = 0;          // rows written
    QString erro;               // what went wrong, for the user; empty when written or cancelled
    bool cancelada() const { return !gravado && erro.isEmpty(); }
};

// Writes the rows to the file, streamed as they are read; the file in place is replaced only
// once the new one is whole. `continuar` is asked from time to time with the rows written so
// far; false stops the export and leaves the old file as it was.
ExportacaoCsv ExportaRelTitulosCsv(db::Connection &conexao, const FiltroRelTitulos &filtro, const QString &caminho,
                                   const std::function<bool(qint64)> &continuar = {});

} // namespace zeltra
