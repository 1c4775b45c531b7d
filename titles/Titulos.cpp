/*
 * Keeps the title rules apart from any window: each function takes the database connection and
 * runs its own SQL against Duplicatas, ItensDuplicata or Faturas, keyed by a company and a title
 * number. ConfereTitulo uses NumeroTituloCadastrado for its last check, and the sums and last
 * installment share the parameters built by chave. Both writes here go through GravaComLivro,
 * which runs the change and then updates the duplicatas register of each title in one transaction,
 * so GravaParcelas and ApagaParcelas supply only the change itself.
 */
#include "Titulos.h"

#include "Formats.h"
#include "LivroDuplicatas.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "db/Value.h"

namespace zeltra {
namespace {

// The two parameters every per-title query binds, taken from the key.
db::Params chave(const ChaveTitulo &titulo)
{
    return {{QStringLiteral("emp"), titulo.empresa}, {QStringLiteral("dup"), titulo.duplicata}};
}

Money soma(db::Connection &conexao, const QString &sql, const ChaveTitulo &titulo)
{
    // The scalar is read as a currency value so that it converts to Money.
    return db::Value(conexao.scalar(sql, chave(titulo)), db::FieldKind::Currency).asMoney();
}

// informativo defaults to false, so every refusal but the duplicate number is a warning.
RecusaTitulo recusa(const QString &mensagem, CampoTitulo campo, bool informativo = false)
{
    return {mensagem, campo, informativo};
}

} // namespace

qint64 ProximoNumeroTitulo(db::Connection &conexao, qint64 empresa)
{
    // The CASE gives 1 when the company has no titles; with 41 as its highest, the next is 42.
    return conexao
        .scalar(QStringLiteral("SELECT CASE WHEN MAX(Duplicata_ID) IS NULL THEN 1 ELSE MAX(Duplicata_ID) + 1 END "
                               "AS UltCodigo FROM Duplicatas WHERE Empresa_ID = :Emp"),
                {{QStringLiteral("emp"), empresa}})
        .toLongLong();
}

bool NumeroTituloCadastrado(db::Connection &conexao, qint64 empresa, qint64 numero)
{
    // SELECT 1 yields no value when the row is absent, so a null result means the number is free.
    return !conexao
                .scalar(QStringLiteral("SELECT 1 FROM Duplicatas WHERE Empresa_ID = :Emp AND Duplicata_ID = :Duplicata"),
                        {{QStringLiteral("emp"), empresa}, {QStringLiteral("duplicata"), numero}})
                .isNull();
}

// The first failing check is returned; an empty RecusaTitulo means every check passed.
RecusaTitulo ConfereTitulo(db::Connection &conexao, const TituloDigitado &titulo)
{
    if (!titulo.empresa)
        return recusa(QStringLiteral("O campo Empresa é de preenchimento obrigatório!"), CampoTitulo::Empresa);
    const QString fatura = titulo.fatura.trimmed();
    if (fatura.isEmpty())
        return recusa(QStringLiteral("O campo Fatura é de preenchimento obrigatório!"), CampoTitulo::Fatura);
    if (!titulo.cliente)
        return recusa(QStringLiteral("O campo Cliente é de preenchimento obrigatório!"), CampoTitulo::Cliente);

    // The column holds a 32-bit whole number.
    bool numero = false;
    // toInt refuses numbers outside 32 bits: "3000000000" fails here although it holds only
    // digits. The trim above makes " 15 " a valid 15.
    const qint64 duplicata = fatura.toInt(&numero);
    if (!numero)
        return recusa(QStringLiteral("O campo Fatura deve conter um número inteiro!"), CampoTitulo::Fatura);
    // Moving a title to another company under the same number needs the check as well.
    if (titulo.gravado == ChaveTitulo{*titulo.empresa, duplicata})
        return {};
    if (NumeroTituloCadastrado(conexao, *titulo.empresa, duplicata))
        return recusa(QStringLiteral("A fatura de número %1, já está cadastrada para a Empresa selecionada!").arg(fatura),
                      CampoTitulo::Fatura, true);
    return {};
}

SituacaoParcela SituacaoDaParcela(const QDate &vencimento, const QDate &recebimento, const QDate &hoje)
{
    // A receipt date wins over any due date, so a title paid late reads as received.
    if (recebimento.isValid())
        return SituacaoParcela::Recebida;
    // Without a due date the installment is payable at once.
    if (!vencimento.isValid() || vencimento <= hoje)
        return SituacaoParcela::Vencida;
    return SituacaoParcela::Aberta;
}

QString ccDuplicata(qint64 duplicata, qint64 parcela, qint64 quantidadeParcelas)
{
    return QStringLiteral("%1 - %2/%3").arg(duplicata).arg(parcela).arg(quantidadeParcelas);
}

Money SomaParcelas(db::Connection &conexao, const ChaveTitulo &titulo)
{
    return soma(conexao,
                QStringLiteral("SELECT SUM(Valor) AS Total FROM ItensDuplicata WHERE Empresa_ID = :Emp AND Duplicata_ID = :Dup"),
                titulo);
}

Money SomaFaturas(db::Connection &conexao, const ChaveTitulo &titulo)
{
    return soma(conexao,
                QStringLiteral("SELECT SUM(Valor) AS Total FROM Faturas WHERE Empresa_ID = :Emp AND Duplicata_ID = :Dup"),
                titulo);
}

int UltimaParcela(db::Connection &conexao, const ChaveTitulo &titulo)
{
    // MAX over no rows is null, and a null value converts to 0, so a title without installments
    // gives 0.
    return static_cast<int>(
        conexao
            .scalar(QStringLiteral("SELECT MAX(Parcela) FROM ItensDuplicata WHERE Empresa_ID = :Emp AND Duplicata_ID = :Dup"),
                    chave(titulo))
            .toLongLong());
}

void GravaComLivro(db::Connection &conexao, const std::vector<ChaveTitulo> &titulos, const std::function<void()> &mudanca,
                   const QDateTime &agora)
{
    // The commit comes only after the change and every register entry; an exception in either
    // leaves the transaction uncommitted.
    db::Transaction bloco(conexao);
    mudanca();
    for (const ChaveTitulo &titulo : titulos)
        data::atualizaLivro(conexao, titulo.empresa, titulo.duplicata, agora);
    bloco.commit();
}

void GravaParcelas(db::Connection &conexao, const ChaveTitulo &titulo, const std::vector<Parcela> &parcelas,
                   const QDateTime &agora)
{
    // The lambda captures by reference and runs inside the transaction opened by GravaComLivro.
    GravaComLivro(conexao, {titulo}, [&] {
        for (const Parcela &p : parcelas) {
            // Each installment starts from fresh key parameters and adds its own number, due date
            // and amount.
            db::Params valores = chave(titulo);
            valores.insert(QStringLiteral("parcela"), p.numero);
            valores.insert(QStringLiteral("vencimento"), p.vencimento);
            valores.insert(QStringLiteral("valor"), QVariant::fromValue(p.valor));
            conexao.execute(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
                                           "VALUES (:Emp, :Dup, :Parcela, :Vencimento, :Valor)"),
                            valores);
        }
    }, agora);
}

void ApagaParcelas(db::Connection &conexao, const ChaveTitulo &titulo)
{
    // No time is passed, so the register entries take the header's default, the current date and
    // time.
    GravaComLivro(conexao, {titulo}, [&] {
        conexao.execute(QStringLiteral("DELETE FROM ItensDuplicata WHERE Empresa_ID = :Emp AND Duplicata_ID = :Dup"),
                        chave(titulo));
    });
}

QString LinhaTotal(Money total)
{
    return formats::formatMoney(total, QStringLiteral("###,###,###,###0.00"));
}

QString NomeDoArquivoDoTitulo(const QString &documento, qint64 duplicata, const QString &empresa)
{
    QString nome = QStringLiteral("%1 %2").arg(documento).arg(duplicata);
    QString daEmpresa;
    // Control characters and the characters listed become "-": company "A/B" with title 15 of
    // "Duplicatas" gives "Duplicatas 15 - A-B".
    for (const QChar c : empresa)
        daEmpresa += c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c) ? QLatin1Char('-') : c;
    // Trimming happens after replacing, so a company of only spaces adds nothing and the name
    // stays "Duplicatas 15".
    daEmpresa = daEmpresa.trimmed();
    if (!daEmpresa.isEmpty())
        nome += QStringLiteral(" - ") + daEmpresa;
    return nome;
}

} // namespace zeltra
