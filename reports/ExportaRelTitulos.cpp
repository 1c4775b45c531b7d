/*
 * Streams the titles report into a CSV file. LeitorRelTitulos reads the rows, campos turns each
 * row into the fields under CabecalhoCsvRelTitulos, and writeFileAtomically receives the bytes.
 * The writer callback returns false on a failed write, a cancel or a database error, and the
 * outcome is gathered into one ExportacaoCsv.
 */
#include "ExportaRelTitulos.h"

#include "text/Csv.h"
#include "FileReplace.h"
#include "Formats.h"
#include "db/DatabaseError.h"

#include <QDir>
#include <QIODevice>

namespace zeltra {
namespace {

// Rows written between two questions to the caller.
constexpr qint64 kLinhasEntrePerguntas = 2000;

QString data(const db::Value &valor)
{
    return formats::formatDate(valor.asDate());
}

QString texto(const db::Value &valor)
{
    return csv::campoTexto(valor.asString());
}

// A note keeps its line breaks.
QString nota(const db::Value &valor)
{
    return csv::campoTexto(valor.asString(), text::Lines::Multi);
}

QString inteiro(const db::Value &valor)
{
    // A null number becomes an empty field, not "0".
    return valor.isNull() ? QString() : QString::number(valor.asInteger());
}

QStringList campos(const LeitorRelTitulos &leitor)
{
    const auto v = [&leitor](ColunaRel coluna) { return leitor.valor(coluna); };
    const db::Value valor = v(ColunaRel::Valor);
    // The twelve fields must stay in the header's order. The kind is one of the fixed names and
    // gets only csv::campo, while stored texts go through campoTexto.
    return {csv::campo(NomeTipo(v(ColunaRel::Tipo))),
            texto(v(ColunaRel::Cliente)),
            inteiro(v(ColunaRel::Duplicata_ID)),
            inteiro(v(ColunaRel::Parcela)),
            data(v(ColunaRel::Vencimento)),
            valor.isNull() ? QString() : formats::formatMoney(valor.asMoney(), QStringLiteral("0.00")),
            data(v(ColunaRel::DataRecebimento)),
            texto(v(ColunaRel::Avalista)),
            texto(v(ColunaRel::DescontoDe)),
            texto(v(ColunaRel::DescontoAte)),
            texto(v(ColunaRel::CondEspeciais)),
            nota(v(ColunaRel::Observacao))};
}

} // namespace

QString NomeArquivoCsvRelTitulos()
{
    return QStringLiteral("Relação de Títulos Emitidos.csv");
}

QStringList CabecalhoCsvRelTitulos()
{
    return {QStringLiteral("Tipo"),        QStringLiteral("Cliente"),     QStringLiteral("Fatura"),
            QStringLiteral("Parcela"),     QStringLiteral("Vencimento"),  QStringLiteral("Valor"),
            QStringLiteral("Recebido em"), QStringLiteral("Avalista"),    QStringLiteral("Desconto de"),
            QStringLiteral("Até"),         QStringLiteral("Cond. Especiais"), QStringLiteral("Observação")};
}

ExportacaoCsv ExportaRelTitulosCsv(db::Connection &conexao, const FiltroRelTitulos &filtro, const QString &caminho,
                                   const std::function<bool(qint64)> &continuar)
{
    ExportacaoCsv resultado;
    // With no callback the question always answers yes. The same lambda serves the reader's
    // progress handler and the row check below, and both pass the rows written so far.
    const auto pergunta = [&]() { return !continuar || continuar(resultado.linhas); };
    QString erroBanco;
    const FileWriteResult escrita = writeFileAtomically(caminho, [&](QIODevice &saida) {
        try {
            // The reader is built inside the try, so an error while preparing its statement is
            // caught here too.
            LeitorRelTitulos leitor(conexao, filtro, continuar ? std::function<bool()>(pergunta) : nullptr);
            if (saida.write(csv::marcaUtf8() + csv::linha(CabecalhoCsvRelTitulos())) < 0)
                return false;
            while (leitor.proxima()) {
                if (saida.write(csv::linha(campos(leitor))) < 0)
                    return false;
                // The question comes once every 2000 rows, after the row is written, so the 2000th
                // row triggers the first one.
                if (++resultado.linhas % kLinhasEntrePerguntas == 0 && !pergunta())
                    return false;
            }
            return true;
        } catch (const LeitorRelTitulos::LeituraInterrompida &) {
            return false;
        } catch (const db::DatabaseError &e) {
            erroBanco = e.message();
            return false;
        }
    });
    resultado.gravado = escrita.written;
    // A database error is reported ahead of a file error. A cancel sets neither, which is how
    // cancelada recognises it.
    if (!erroBanco.isEmpty())
        resultado.erro = erroBanco;
    else if (!escrita.error.isEmpty())
        resultado.erro = QStringLiteral("Não foi possível salvar \"%1\": %2.")
                             .arg(QDir::toNativeSeparators(caminho), escrita.error);
    // The count is zeroed whenever nothing was saved, so a cancelled or failed export reports no
    // rows.
    if (!resultado.gravado)
        resultado.linhas = 0;
    return resultado;
}

} // namespace zeltra
