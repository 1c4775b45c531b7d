/*
 * Reads and sets the link between a title and a collection account of its company. It lists the
 * company's accounts for a picker, reads the title's current account, and sets or removes it, all
 * through the DuplicatasCobranca row keyed by company and title.
 */
#include "ContaDoTitulo.h"

#include "db/Connection.h"
#include "db/Query.h"

#include <stdexcept>

namespace zeltra {

QList<std::pair<qint64, QString>> contasDeCobrancaDaEmpresa(db::Connection &connection, qint64 empresa)
{
    db::Query q(&connection);
    // The label is built in SQL. Each check digit is appended after a hyphen only when it is
    // present and not empty, and a missing carteira ends the text with "carteira ".
    q.setSql(QStringLiteral("SELECT ContaCobranca_ID, 'Banco ' || Banco || ' - ag. ' || Agencia || "
                            "iif(coalesce(DvAgencia, '') = '', '', '-' || DvAgencia) || ' c/c ' || Conta || "
                            "iif(coalesce(DvConta, '') = '', '', '-' || DvConta) || ' - carteira ' || coalesce(Carteira, '') "
                            "FROM ContasCobranca WHERE Empresa_ID = :emp ORDER BY ContaCobranca_ID"));
    q.setParam(QStringLiteral("emp"), empresa);
    QList<std::pair<qint64, QString>> contas;
    // Column 0 is the id and column 1 the label; a company with no accounts gives an empty list.
    for (q.open(); !q.eof(); q.next())
        contas.append({q.field(0).asInteger(), q.field(1).asString()});
    return contas;
}

std::optional<qint64> contaDoTitulo(db::Connection &connection, const ChaveTitulo &titulo)
{
    const QVariant conta = connection.scalar(QStringLiteral("SELECT ContaCobranca_ID FROM DuplicatasCobranca "
                                                            "WHERE Empresa_ID = :emp AND Duplicata_ID = :dup"),
                                             {{QStringLiteral("emp"), titulo.empresa}, {QStringLiteral("dup"), titulo.duplicata}});
    // A title with no row and a row whose account is null both count as no account.
    if (!conta.isValid() || conta.isNull())
        return std::nullopt;
    return conta.toLongLong();
}

void poeContaNoTitulo(db::Connection &connection, const ChaveTitulo &titulo, std::optional<qint64> conta)
{
    const db::Params p{{QStringLiteral("emp"), titulo.empresa}, {QStringLiteral("dup"), titulo.duplicata},
                       {QStringLiteral("conta"), conta ? QVariant(*conta) : QVariant()}};
    // No account deletes the link row and leaves the title with none; when there is no row, the
    // delete changes nothing.
    if (!conta) {
        connection.execute(QStringLiteral("DELETE FROM DuplicatasCobranca WHERE Empresa_ID = :emp AND Duplicata_ID = :dup"), p);
        return;
    }
    // The account must exist under the title's own company; otherwise a std::runtime_error is
    // thrown before anything is written.
    const bool daEmpresa = connection
                               .scalar(QStringLiteral("SELECT count(*) FROM ContasCobranca WHERE ContaCobranca_ID = :conta "
                                                      "AND Empresa_ID = :emp"),
                                       p)
                               .toLongLong()
                           > 0;
    if (!daEmpresa)
        throw std::runtime_error("A conta de cobrança escolhida não é da empresa do título.");
    // An upsert on the pair (Empresa_ID, Duplicata_ID): the first account inserts the row and a
    // later one replaces its ContaCobranca_ID, so the pair keeps a single row.
    connection.execute(QStringLiteral("INSERT INTO DuplicatasCobranca (Empresa_ID, Duplicata_ID, ContaCobranca_ID) "
                                      "VALUES (:emp, :dup, :conta) ON CONFLICT (Empresa_ID, Duplicata_ID) "
                                      "DO UPDATE SET ContaCobranca_ID = excluded.ContaCobranca_ID"),
                       p);
}

} // namespace zeltra
