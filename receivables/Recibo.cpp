#include "Recibo.h"

#include "Extensos.h"
#include "Formats.h"
#include "Recebimentos.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "report/Itens.h"

namespace zeltra::receivables {

using namespace report::itens;

namespace {

// Half the printable height of an A4 sheet within its margins: two receipts to a sheet.
constexpr double kAltura = 142;
constexpr double kLargura = 197.3;

QString dinheiro(Money valor)
{
    return QStringLiteral("R$ ") + formats::formatMoney(valor);
}

QString dataPorExtenso(const QDate &data)
{
    return QStringLiteral("%1 de %2 de %3").arg(data.day()).arg(formats::monthName(data.month())).arg(data.year());
}

const char *const kTipos[] = {"Duplicata", "Promissória", "Boleto"};

} // namespace

report::Report layoutRecibo()
{
    report::Report r;
    r.name = QStringLiteral("Recibo");
    report::Band recibo;
    recibo.height = kAltura;
    recibo.items = {
        retangulo({0, 0, kLargura, kAltura - 8}),
        texto({4, 4, 110, 5}, campo("Empresa"), arial(12, true), Esq, Ajusta),
        texto({4, 10, 110, 4}, campo("EmpresaCnpj"), arial(9), Esq, Ajusta),
        texto({4, 14.5, 110, 8}, campo("EmpresaEndereco"), arial(9), Esq, Quebra | Ajusta),
        texto({120, 4, 40, 7}, rotulo("RECIBO"), arial(18, true), Centro),
        texto({120, 12, 40, 4}, campo("Numero"), arial(10), Centro),
        texto({120, 17, 40, 5}, campo("Via"), arial(11, true), Centro),
        retangulo({163, 4, 30, 14}, report::kSilver, true, true),
        texto({165, 5, 26, 4}, rotulo("VALOR"), arial(8, true), Centro),
        texto({165, 10, 26, 6}, campo("Valor"), arial(11, true), Centro, Ajusta),
        linhaH(4, 25, kLargura - 8),
        texto({4, 30, kLargura - 8, 40}, campo("Corpo"), arial(11), Esq, Quebra | Ajusta),
        texto({4, 74, kLargura - 8, 5}, campo("Composicao"), arial(10), Esq, Ajusta),
        texto({4, 81, kLargura - 8, 5}, campo("Meio"), arial(10), Esq, Ajusta),
        texto({4, 88, kLargura - 8, 9}, campo("Estorno"), arial(10, true), Esq, Quebra | Ajusta),
        texto({4, 100, 110, 5}, campo("LocalData"), arial(10), Esq, Ajusta),
        linhaH(100, 120, 90),
        texto({100, 121, 90, 5}, campo("Assinatura"), arial(9), Centro, Ajusta),
        linhaH(0, kAltura - 3, kLargura, 0, report::LineStyle::Dashed),
    };
    r.detail.push_back(std::move(recibo));
    return r;
}

std::shared_ptr<report::Document> recibos(db::Connection &connection, const QList<qint64> &ids, bool segundaVia)
{
    auto linhas = std::make_shared<report::TableSource>();
    db::Query q(&connection);
    q.setSql(QStringLiteral(
        "SELECT R.Empresa_ID, R.Duplicata_ID, R.Parcela, R.Data, R.Principal, R.Multa, R.Juros, R.Desconto, R.Meio, "
        "R.Observacao, R.EstornadoEm, R.MotivoEstorno, E.RazaoSocial, E.Cnpj, "
        "trim(coalesce(E.Endereco, '') || iif(E.Nro IS NULL, '', ', ' || E.Nro) || "
        "iif(coalesce(E.Complemento, '') = '', '', ' - ' || E.Complemento) || "
        "iif(coalesce(E.Bairro, '') = '', '', ' - ' || E.Bairro)), "
        "EM.Nome || ' - ' || EU.Sigla, C.RazaoSocial, C.CNPJ_CPF, D.Tipo, I.Vencimento, "
        "(SELECT count(*) FROM ItensDuplicata X WHERE X.Empresa_ID = R.Empresa_ID AND X.Duplicata_ID = R.Duplicata_ID) "
        "FROM Recebimentos R JOIN ItensDuplicata I ON I.Empresa_ID = R.Empresa_ID AND I.Duplicata_ID = R.Duplicata_ID "
        "AND I.Parcela = R.Parcela JOIN Duplicatas D ON D.Empresa_ID = R.Empresa_ID AND D.Duplicata_ID = R.Duplicata_ID "
        "LEFT JOIN Empresa E ON E.Empresa_ID = R.Empresa_ID LEFT JOIN Municipios EM ON EM.Municipio_ID = E.Municipio_ID "
        "LEFT JOIN UFs EU ON EU.UF_ID = EM.UF_ID LEFT JOIN Clientes C ON C.Cliente_ID = D.Cliente_ID "
        "WHERE R.Recebimento_ID = :id"));
    for (qint64 id : ids) {
        q.close();
        q.setParam(QStringLiteral("id"), id);
        q.open();
        if (q.eof())
            throw RecebimentoRecusado(QStringLiteral("O recebimento %1 não foi encontrado.").arg(id));
        const Money principal = q.field(4).asMoney();
        const Money multa = q.field(5).asMoney();
        const Money juros = q.field(6).asMoney();
        const Money desconto = q.field(7).asMoney();
        const Money total = principal + multa + juros - desconto;
        const QString cidade = q.field(15).asString();
        const QString empresa = q.field(12).asString();
        const QString pagador = q.field(16).asString();
        const QString documento = q.field(17).asString();
        const qint64 tipo = q.field(18).asInteger();
        const QString numero = QStringLiteral("%1 - %2/%3").arg(q.field(1).asInteger()).arg(q.field(2).asInteger())
                                   .arg(q.field(20).asInteger());

        linhas->addRow();
        linhas->set(QStringLiteral("Numero"), QStringLiteral("Nº %1").arg(id, 6, 10, QLatin1Char('0')));
        linhas->set(QStringLiteral("Via"), segundaVia ? QStringLiteral("2ª via") : QString());
        linhas->set(QStringLiteral("Empresa"), empresa);
        linhas->set(QStringLiteral("EmpresaCnpj"),
                    q.field(13).asString().isEmpty() ? QString() : QStringLiteral("CNPJ/CPF: ") + q.field(13).asString());
        linhas->set(QStringLiteral("EmpresaEndereco"), QStringList{q.field(14).asString(), cidade}.join(QStringLiteral(" - ")));
        linhas->set(QStringLiteral("Valor"), dinheiro(total));
        QString corpo = QStringLiteral("Recebemos de %1").arg(pagador.isEmpty() ? QStringLiteral("(sem sacado)") : pagador);
        if (!documento.isEmpty())
            corpo += QStringLiteral(", CPF/CNPJ %1").arg(documento);
        corpo += QStringLiteral(", a importância de %1 (%2), referente à parcela %3 do título %4 (%5), vencida em %6.")
                     .arg(dinheiro(total), Extenso(total), numero, QString::number(q.field(1).asInteger()),
                          QString::fromUtf8(tipo >= 0 && tipo < 3 ? kTipos[tipo] : "Título"),
                          formats::formatDate(q.field(19).asDate()));
        linhas->set(QStringLiteral("Corpo"), corpo);
        linhas->set(QStringLiteral("Composicao"), QStringLiteral("Principal %1   Multa %2   Juros %3   Desconto %4")
                                                      .arg(dinheiro(principal), dinheiro(multa), dinheiro(juros), dinheiro(desconto)));
        QString meio = QStringLiteral("Meio de pagamento: %1").arg(q.field(8).asString());
        if (!q.field(9).asString().isEmpty())
            meio += QStringLiteral(" - ") + q.field(9).asString();
        linhas->set(QStringLiteral("Meio"), meio);
        linhas->set(QStringLiteral("Estorno"), q.field(10).isNull() ? QString()
                                                   : QStringLiteral("ESTORNADO em %1: %2")
                                                         .arg(formats::formatDate(q.field(10).asDate()), q.field(11).asString()));
        const QDate data = q.field(3).asDate();
        linhas->set(QStringLiteral("LocalData"), cidade.isEmpty() ? dataPorExtenso(data)
                                                                  : QStringLiteral("%1, %2").arg(cidade, dataPorExtenso(data)));
        linhas->set(QStringLiteral("Assinatura"), empresa);
    }
    auto doc = std::make_shared<report::Document>();
    doc->report = layoutRecibo();
    doc->detailSource = QStringLiteral("Recibos");
    doc->sources[doc->detailSource] = linhas;
    return doc;
}

std::shared_ptr<report::Document> imprimeRecibos(db::Connection &connection, const QList<qint64> &ids)
{
    QStringList lista;
    for (qint64 id : ids)
        lista << QString::number(id);
    const QString emLista = lista.join(QLatin1Char(','));
    const bool reimpressao =
        connection.scalar(QStringLiteral("SELECT count(*) FROM Recebimentos WHERE ReciboImpresso = 1 AND Recebimento_ID IN (%1)")
                              .arg(emLista))
            .toLongLong()
        > 0;
    auto doc = recibos(connection, ids, reimpressao);
    connection.execute(QStringLiteral("UPDATE Recebimentos SET ReciboImpresso = 1 WHERE Recebimento_ID IN (%1)").arg(emLista));
    return doc;
}

} // namespace zeltra::receivables
