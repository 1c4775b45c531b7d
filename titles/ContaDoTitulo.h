#pragma once

#include "Titulos.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace zeltra::db {
class Connection;
}

// The collection account a boleto title is charged through (the bank's registered boleto); a
// boleto title with none prints the slip of the dot-matrix printers.
namespace zeltra {

// The company's accounts, each with its text for a list: "Banco 001 - ag. 1234-5 c/c 12345678-9 - carteira 17".
QList<std::pair<qint64, QString>> contasDeCobrancaDaEmpresa(db::Connection &connection, qint64 empresa);

std::optional<qint64> contaDoTitulo(db::Connection &connection, const ChaveTitulo &titulo);
// Sets the title's account, or takes it off (none); refuses an account of another company.
void poeContaNoTitulo(db::Connection &connection, const ChaveTitulo &titulo, std::optional<qint64> conta);

} // namespace zeltra
