/*
 * Reads other tables of the database for the client register and turns the results into the
 * wording of the client window's questions. ContaTitulosDoCliente feeds OQueVaiJuntoComOCliente
 * before a deletion, and ClienteComODocumento feeds PerguntaDocumentoRepetido before a save. The
 * two functions that build text do not touch the database.
 */
#include "RegrasClientes.h"

#include "db/Connection.h"
#include "db/Query.h"

#include <QRegularExpression>

namespace zeltra {

TitulosDoCliente ContaTitulosDoCliente(db::Connection &conexao, qint64 cliente)
{
    db::Query q(&conexao);
    // The subquery also counts titles that have no installments, which the inner join drops. COUNT
    // of a column skips nulls, so Recebidas counts only installments that have a receipt date.
    // Without GROUP BY the aggregates still give one row, all zeros, when nothing matches.
    q.setSql({QStringLiteral("SELECT (SELECT COUNT(*) FROM Duplicatas WHERE Cliente_ID = :cliente) AS Titulos,"),
              QStringLiteral("COUNT(I.Parcela) AS Parcelas, COUNT(I.DataRecebimento) AS Recebidas"),
              QStringLiteral("FROM Duplicatas D JOIN ItensDuplicata I"),
              QStringLiteral("ON I.Empresa_ID = D.Empresa_ID AND I.Duplicata_ID = D.Duplicata_ID"),
              QStringLiteral("WHERE D.Cliente_ID = :cliente")});
    q.setParam(QStringLiteral("cliente"), cliente);
    q.open();
    return {static_cast<int>(q.field(QStringLiteral("Titulos")).asInteger()),
            static_cast<int>(q.field(QStringLiteral("Parcelas")).asInteger()),
            static_cast<int>(q.field(QStringLiteral("Recebidas")).asInteger())};
}

QString OQueVaiJuntoComOCliente(const TitulosDoCliente &t)
{
    if (t.titulos <= 0)
        return QString();
    // Traced for {3, 6, 1}: " e os seus 3 títulos", then ", com 6 parcelas", then the last line
    // adds ", 1 delas recebida". For {1, 1, 1} the text ends in ", já recebida".
    QString junto = t.titulos == 1 ? QStringLiteral(" e o seu título") : QStringLiteral(" e os seus %1 títulos").arg(t.titulos);
    if (t.parcelas <= 0)
        return junto;
    junto += t.parcelas == 1 ? QStringLiteral(", com 1 parcela") : QStringLiteral(", com %1 parcelas").arg(t.parcelas);
    if (t.recebidas <= 0)
        return junto;
    if (t.parcelas == 1)
        return junto + QStringLiteral(", já recebida");
    if (t.recebidas == t.parcelas)
        return junto + QStringLiteral(", todas recebidas");
    return junto + (t.recebidas == 1 ? QStringLiteral(", 1 delas recebida") : QStringLiteral(", %1 delas recebidas").arg(t.recebidas));
}

std::optional<QString> ClienteComODocumento(db::Connection &conexao, const QString &documento, std::optional<qint64> exceto)
{
    // Stored with its punctuation ("123.456.789-09"), typed or kept without it.
    const auto semPontuacao = [](const QString &coluna) {
        // Both sides lose dots, hyphens, slashes and blanks and are upper-cased, so
        // "12.345.678/0001-90" equals "12345678000190".
        return QStringLiteral("UPPER(REPLACE(REPLACE(REPLACE(REPLACE(%1, '.', ''), '-', ''), '/', ''), ' ', ''))").arg(coluna);
    };
    db::Query q(&conexao);
    q.setSql({QStringLiteral("SELECT RazaoSocial FROM Clientes"),
              QStringLiteral("WHERE %1 = %2").arg(semPontuacao(QStringLiteral("CNPJ_CPF")), semPontuacao(QStringLiteral(":documento")))});
    q.setParam(QStringLiteral("documento"), documento);
    if (exceto) {
        q.addSql(QStringLiteral("AND Cliente_ID <> :exceto"));
        q.setParam(QStringLiteral("exceto"), *exceto);
    }
    // When several other clients hold the id, the lowest code wins. The ORDER BY line has to come
    // after the optional AND.
    q.addSql(QStringLiteral("ORDER BY Cliente_ID LIMIT 1"));
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field(QStringLiteral("RazaoSocial")).asString();
}

QString PerguntaDocumentoRepetido(const QString &nome, const QString &documento)
{
    // Only letters and digits are counted, so a punctuated 11-digit id is called CPF and every
    // other length is called CNPJ.
    const qsizetype caracteres = QString(documento).remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]"))).size();
    return QStringLiteral("Já existe o cliente %1 com este %2. Salvar mesmo assim?")
        .arg(nome, caracteres == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
}

} // namespace zeltra
