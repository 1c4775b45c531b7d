#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>

namespace zeltra::db {
class Connection;
}

// Compacting and repairing the database file in place, and bringing a file of the program's
// earlier versions over to the current encryption scheme: both write a copy of the file, check
// it against the file, and only then put it in the file's place.
namespace zeltra::data {

// The steps of replacing the database by its copy, in the order they come.
enum class EtapaReparo {
    Trava,          // the database's exclusive lock is held
    Sobras,         // what an interrupted run left is removed
    Origem,         // the database is open and its scheme known
    Copia,          // the copy is about to be created
    Anexo,          // the database is about to be attached to the copy's connection
    Retrato,        // its rows are counted and its amounts summed
    Tabelas,        // the tables are about to be created in the copy
    Linhas,         // a table's rows are about to be copied (once per table)
    Indices,        // indexes, views and triggers are about to be created
    Sequencias,     // counters and the version stamp are about to be copied
    Gravacao,       // the copy is about to be committed
    Verificacao,    // the copy is closed; its check begins
    Integridade,    // its integrity is checked; its rows are counted next
    Conferida,      // the copy is checked
    Reserva,        // the old file is about to be kept as "Dados.sqlcipher3.bak"
    Reservando,     // its first part is written
    Reservada,      // it is kept
    Substituicao,   // the copy is about to take the database's place
    Substituida,    // it has taken it
    Fim,            // the lock is about to be released
};

// Called as each step begins; an exception it throws makes that step fail. Tests use it to
// interrupt the work at each step.
using SondaReparo = std::function<void(EtapaReparo)>;

// What a copy must keep of its original: every table's row count, and the sum of every amount
// column, by "table" and "table.column".
struct Retrato {
    QMap<QString, qint64> linhas;
    QMap<QString, QVariant> somas;
    bool operator==(const Retrato &) const = default;
};
Retrato retrataBanco(db::Connection &conexao, const QString &schema = QStringLiteral("main"));

// The name under which a file of the earlier versions is kept beside the database it became.
inline constexpr const char *kReservaAntiga = "Dados.sqlcipher3.bak";

// Writes a compacted copy of the database file `origem` to `destino`, protected by the same
// password in the current scheme whatever the scheme of the original, and checks the copy (its
// integrity, every table with the rows of the original, every amount column with its sum).
// Returns false, with no copy left behind, when anything fails.
bool CompactaBanco(const QString &origem, const QString &destino, const QString &senha, const SondaReparo &sonda = {});

// The whole repair of "Dados.mdb" in the folder (found as arquivoBanco finds it): what an
// earlier run left is removed, the compacted copy is written to "Dados.new", readable by its
// owner alone, and checked; then it takes the place of "Dados.mdb" atomically, with its mode and
// owner. A file of the earlier versions is kept as "Dados.sqlcipher3.bak" first. At every moment
// "Dados.mdb" is whole, either old or new. False, with the reason in `erro`, when it was not done.
bool ReparaBanco(const QString &pasta, const QString &senha, const SondaReparo &sonda = {}, QString *erro = nullptr);

// The same for a "Dados.mdb" in the scheme of the earlier versions only: the file is brought over
// to the current scheme and the old one kept as "Dados.sqlcipher3.bak". A file already in the
// current scheme is left as it is. True when the file is in the current scheme afterwards; false,
// with the reason in `erro`, when it was not brought over (it stays whole as it was, and the next
// call does the whole work again).
bool ConverteBanco(const QString &pasta, const QString &senha, QString *erro = nullptr, const SondaReparo &sonda = {});

} // namespace zeltra::data
