#pragma once

#include <QString>

#include <optional>

namespace zeltra::db {
class Connection;
}

// Receipts are never deleted, only reversed ("Estornar"): a client, a title or an installment
// that has any, reversed ones too, is not deleted, and the user is told why before anything is
// touched.
namespace zeltra {

// What a deletion would take with it: the titles of a client, or a title, or one installment.
struct AlcanceExclusao {
    std::optional<qint64> cliente = {};
    std::optional<qint64> empresa = {};
    std::optional<qint64> duplicata = {};
    std::optional<qint64> parcela = {};
};

bool TemRecebimentos(db::Connection &conexao, const AlcanceExclusao &alcance);

// Refuses the deletion when what it takes has receipts: says so under "Atenção" and returns
// true. `recusa` opens the message: "Este título tem recebimentos lançados e não pode ser excluído."
bool RecusaExclusaoComRecebimentos(db::Connection &conexao, const AlcanceExclusao &alcance, const QString &recusa);

} // namespace zeltra
