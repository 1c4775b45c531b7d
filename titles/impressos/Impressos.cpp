/*
 * Builds the print documents for a title and for the client list and shows them in the preview.
 * imprimeTitulo reads the title's Tipo and picks the duplicata, the promissory notes or the boleto
 * printer. Each title builder first turns the installments into the Parcelas detail rows, then
 * adds named sources: parameterised queries bound to the same company and title ids, and a one-row
 * Textos table of computed strings. mostra runs a builder under the error guard; a
 * NadaParaImprimir refusal becomes an information message and no preview. agora supplies the
 * current time, which setRelogio can replace.
 */
#include "Impressos.h"

#include "ConfigImpressao.h"
#include "Extensos.h"
#include "Formats.h"
#include "ImpDuplicata.h"
#include "ImpPromissoria.h"
#include "RelClientes.h"
#include "SharedQueries.h"
#include "Titulos.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "dmDados.h"
#include "report/PreviewWindow.h"
#include "ui/Messages.h"

namespace zeltra::documentos {

using db::FieldKind;
using report::QuerySource;
using report::TableSource;

namespace {

// A function-local static, created on first call and shared by agora and setRelogio. It stays
// empty until setRelogio gives it a function.
std::function<QDateTime()> &relogio()
{
    static std::function<QDateTime()> atual;
    return atual;
}

// The two ids that consulta binds to the :Empresa and :Duplicata parameters of every title query.
struct Chave {
    qint64 empresa, duplicata;
};

// Both parameters are bound before prepara runs, so prepara can adjust the query further;
// somaParcelas uses this to mark its Total as currency. The returned QuerySource takes ownership
// of the query.
std::shared_ptr<QuerySource> consulta(db::Connection &conexao, const QStringList &sql, const Chave &chave,
                                      const std::function<void(db::Query &)> &prepara = {})
{
    auto query = std::make_unique<db::Query>(&conexao);
    query->setSql(sql);
    query->setParam(QStringLiteral("Empresa"), chave.empresa);
    query->setParam(QStringLiteral("Duplicata"), chave.duplicata);
    if (prepara)
        prepara(*query);
    return std::make_shared<QuerySource>(std::move(query));
}

// The title's issuing company, with its composed address lines, from the company list's query.
std::shared_ptr<QuerySource> empresa(db::Connection &conexao, const Chave &chave)
{
    // The company list's SQL lines are reused, with one WHERE line appended to narrow them to
    // :Empresa. :Duplicata is also bound although this SQL does not use it.
    return consulta(conexao, data::sql::qrPesqEmpresas() + QStringList{QStringLiteral("WHERE E.Empresa_ID = :Empresa")},
                    chave);
}

// The title itself, with its place of payment as the title window shows it.
std::shared_ptr<QuerySource> titulo(db::Connection &conexao, const Chave &chave)
{
    // LEFT JOINs keep the title's row even when it has no place of payment or that municipality
    // has no state.
    return consulta(conexao,
                    {QStringLiteral("SELECT D.*, (M.Nome || ' - ' || U.Sigla) AS lkMunicipio"),
                     QStringLiteral("FROM (Duplicatas D LEFT JOIN Municipios M ON M.Municipio_ID = D.PracaPgto_ID)"),
                     QStringLiteral("LEFT JOIN UFs U ON U.UF_ID = M.UF_ID"),
                     QStringLiteral("WHERE D.Empresa_ID = :Empresa AND D.Duplicata_ID = :Duplicata")},
                    chave);
}

// The print row: the title's drawee (its municipality and state) and guarantors. Both
// guarantors are joined always; the notes print only those that are set.
std::shared_ptr<QuerySource> linhaImpressao(db::Connection &conexao, const Chave &chave)
{
    // EndCompleto turns a null address into an empty string and adds " - " and the district only
    // when a district is set. A null address with district "Centro" gives " - Centro"; address
    // "Rua A" with no district gives "Rua A".
    return consulta(
        conexao,
        {QStringLiteral("SELECT D.Duplicata_ID, D.DescontoDe, D.DescontoAte, D.CondEspeciais, D.Avalista_ID,"),
         QStringLiteral("C1.RazaoSocial AS AvalRazaoSocial, C1.Endereco AS AvalEnd, C1.CNPJ_CPF AS AvalCnpj,"),
         QStringLiteral("C2.RazaoSocial AS AvalRazaoSocial2, C2.Endereco AS AvalEnd2, C2.CNPJ_CPF AS AvalCnpj2,"),
         QStringLiteral("C.*, M.Nome AS Cidade, U.Sigla AS Estado, D.Empresa_ID,"),
         QStringLiteral("(CASE WHEN C.Endereco IS NULL THEN '' ELSE C.Endereco END"
                        " || CASE WHEN C.Bairro IS NULL THEN '' ELSE ' - ' || C.Bairro END) AS EndCompleto"),
         QStringLiteral("FROM ((((Duplicatas D LEFT JOIN Clientes C ON D.Cliente_ID = C.Cliente_ID)"),
         QStringLiteral("LEFT JOIN Municipios M ON C.Municipio_ID = M.Municipio_ID)"),
         QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID)"),
         QStringLiteral("LEFT JOIN Clientes C1 ON D.Avalista_ID = C1.Cliente_ID)"),
         QStringLiteral("LEFT JOIN Clientes C2 ON D.Avalista2_ID = C2.Cliente_ID"),
         QStringLiteral("WHERE D.Duplicata_ID = :Duplicata"), QStringLiteral("AND D.Empresa_ID = :Empresa")},
        chave);
}

// One row with the sum of the title's installment values. Its Total is marked Currency through the
// prepara hook.
std::shared_ptr<QuerySource> somaParcelas(db::Connection &conexao, const Chave &chave)
{
    return consulta(conexao,
                    {QStringLiteral("SELECT SUM(Valor) AS Total FROM ItensDuplicata"),
                     QStringLiteral("WHERE Empresa_ID = :Empresa AND Duplicata_ID = :Duplicata")},
                    chave, [](db::Query &q) { q.fieldSettings(QStringLiteral("Total")).kind = FieldKind::Currency; });
}

// The invoices behind the title, by date and then by note number, for the duplicata's invoice
// list.
std::shared_ptr<QuerySource> faturas(db::Connection &conexao, const Chave &chave)
{
    return consulta(conexao,
                    {QStringLiteral("SELECT * FROM Faturas"),
                     QStringLiteral("WHERE Empresa_ID = :Empresa AND Duplicata_ID = :Duplicata"),
                     QStringLiteral("ORDER BY Data, Nota")},
                    chave);
}

// Every occurrence of either currency word is removed, so an amount's words can stand for a plain
// number such as a day or a year.
QString semMoeda(const QString &extenso)
{
    return QString(extenso).remove(QStringLiteral("REAL")).remove(QStringLiteral("REAIS"));
}

// The due date in words: "QUINZE  DIAS DO MÊS DE MARÇO DO ANO DE DOIS MIL E VINTE E CINCO "
// (the currency word taken out of the amount's words leaves its blank behind).
QString vencimentoPorExtenso(const QDate &data)
{
    // The day and the year are each passed through Extenso as money amounts with the currency word
    // removed. Day 1 takes the singular " DIA"; every other day takes " DIAS".
    return semMoeda(Extenso(Money::fromReais(data.day()))) +
           (data.day() == 1 ? QStringLiteral(" DIA") : QStringLiteral(" DIAS")) + QStringLiteral(" DO MÊS DE ") +
           formats::monthName(data.month()).toUpper() + QStringLiteral(" DO ANO DE ") +
           semMoeda(Extenso(Money::fromReais(data.year())));
}

// The installments with their printed number and words, one row each.
std::shared_ptr<TableSource> parcelas(db::Connection &conexao, const Chave &chave, bool comDataPorExtenso)
{
    // This query is opened and read here, and its values are copied into a TableSource. The
    // returned rows therefore do not depend on q, which is destroyed when the function returns.
    db::Query q(&conexao);
    q.setSql({QStringLiteral("SELECT * FROM ItensDuplicata WHERE Empresa_ID = :Empresa AND Duplicata_ID = :Duplicata"),
              QStringLiteral("ORDER BY Parcela")});
    q.setParam(QStringLiteral("Empresa"), chave.empresa);
    q.setParam(QStringLiteral("Duplicata"), chave.duplicata);
    q.open();
    // The row count is the title's number of installments. ccDuplicata receives it with each
    // installment's number to form that installment's printed number.
    const int quantas = q.recordCount();
    // A title without installments is refused here, before any other source is built. mostra shows
    // the refusal as a notice instead of an empty preview.
    if (quantas == 0)
        throw NadaParaImprimir(QStringLiteral("Aviso"), QStringLiteral("O título não tem parcelas para imprimir."));
    auto linhas = std::make_shared<TableSource>();
    for (q.first(); !q.eof(); q.next()) {
        const Money valor = q.field(QStringLiteral("Valor")).asMoney();
        // The amount in words is wrapped in parentheses, for example "(" + words + ")". Both the
        // duplicata's Extenso and the note's ValorExtenso use it.
        const QString extenso = QStringLiteral("(") + Extenso(valor) + QStringLiteral(")");
        linhas->addRow();
        linhas->set(QStringLiteral("Parcela"), q.field(QStringLiteral("Parcela")).value());
        linhas->set(QStringLiteral("Vencimento"), q.field(QStringLiteral("Vencimento")).value());
        linhas->set(QStringLiteral("Valor"), q.field(QStringLiteral("Valor")).value());
        linhas->set(QStringLiteral("ccDuplicata"),
                    ccDuplicata(chave.duplicata, q.field(QStringLiteral("Parcela")).asInteger(), quantas));
        linhas->set(QStringLiteral("Extenso"), extenso);
        if (comDataPorExtenso) {
            const QDate vencimento = q.field(QStringLiteral("Vencimento")).asDate();
            // The 35 leading spaces push the first words past the label "ou à sua ordem a quantia
            // de ", which is printed at the start of the same upper row.
            linhas->set(QStringLiteral("ValorExtenso"), QString(35, QLatin1Char(' ')) + extenso);
            // A null or invalid due date leaves Mes and VencimentoExtenso unset on that row.
            if (vencimento.isValid()) {
                linhas->set(QStringLiteral("Mes"), formats::monthName(vencimento.month()).toUpper());
                linhas->set(QStringLiteral("VencimentoExtenso"), vencimentoPorExtenso(vencimento));
            }
        }
    }
    return linhas;
}

// Reads a field of the source's first row as a string. It is used for the one-row sources:
// company, title and print row.
QString texto(report::Source &fonte, const char *campo)
{
    return fonte.value(0, QString::fromLatin1(campo)).asString();
}

// Natureza::Venda gives "VENDA MERCANTIL" and any other value gives "PRESTAÇÃO DE SERVIÇO". More
// than one installment appends " com Pagamento Parcelado". A sale in 3 installments reads
// "...DUPLICATA DE VENDA MERCANTIL com Pagamento Parcelado na importância...".
QString frase(Natureza natureza, int parcelas)
{
    return QStringLiteral("Reconheço(emos) a exatidão desta DUPLICATA DE %1%2 na importância acima que pagarei(emos)")
        .arg(natureza == Natureza::Venda ? QStringLiteral("VENDA MERCANTIL") : QStringLiteral("PRESTAÇÃO DE SERVIÇO"),
             parcelas > 1 ? QStringLiteral(" com Pagamento Parcelado") : QString());
}

// "A MESMA" when the drawee's municipality is the place of payment; otherwise the place of
// payment, or nothing when none is set.
QString pracaPagamento(report::Source &relatorio, report::Source &titulo)
{
    const db::Value doSacado = relatorio.value(0, QStringLiteral("Municipio_ID"));
    const db::Value praca = titulo.value(0, QStringLiteral("PracaPgto_ID"));
    // The ids are compared only when both are set. If either is null, the result falls through to
    // the title's lkMunicipio text.
    if (!doSacado.isNull() && !praca.isNull() && doSacado.asInteger() == praca.asInteger())
        return QStringLiteral("A MESMA");
    return texto(titulo, "lkMunicipio");
}

// A guarantor's name or address on the note's stub: cut at 40 characters.
QString textoDoCanhoto(const QString &valor, bool corta)
{
    // Beyond the 40-character cut: text under 40 characters, or any text when corta is false, is
    // padded with spaces to 60 and never cut. A 45-character name becomes 40 characters, a
    // 30-character name becomes 30 characters plus 30 spaces, and a 70-character CNPJ text stays
    // at 70.
    return corta && valor.size() >= 40 ? valor.left(40) : valor.leftJustified(60, QLatin1Char(' '));
}

// The table maps each of the two guarantors' Aval1 and Aval2 prefixes to their columns in the
// print row. A guarantor is written only when its name is not empty; otherwise its three Textos
// fields stay unset and print blank.
void textosDosAvalistas(TableSource &textos, report::Source &relatorio)
{
    const struct {
        const char *prefixo, *nome, *endereco, *cnpj;
    } avalistas[] = {{"Aval1", "AvalRazaoSocial", "AvalEnd", "AvalCnpj"},
                     {"Aval2", "AvalRazaoSocial2", "AvalEnd2", "AvalCnpj2"}};
    for (const auto &a : avalistas) {
        const QString prefixo = QString::fromLatin1(a.prefixo);
        if (texto(relatorio, a.nome).isEmpty())   // the title shows no such guarantor
            continue;
        textos.set(prefixo + QStringLiteral("Nome"), textoDoCanhoto(texto(relatorio, a.nome), true));
        textos.set(prefixo + QStringLiteral("Endereco"), textoDoCanhoto(texto(relatorio, a.endereco), true));
        textos.set(prefixo + QStringLiteral("Cnpj"), textoDoCanhoto(texto(relatorio, a.cnpj), false));
    }
}

// The detail source is always registered under "Parcelas", so each of its rows prints one detail
// band.
std::shared_ptr<report::Document> documento(report::Report layout, std::shared_ptr<report::Source> detalhe)
{
    auto doc = std::make_shared<report::Document>();
    doc->report = std::move(layout);
    doc->detailSource = QStringLiteral("Parcelas");
    doc->sources[doc->detailSource] = std::move(detalhe);
    return doc;
}

} // namespace

// With no clock set, this returns the system's current date and time.
QDateTime agora()
{
    return relogio() ? relogio()() : QDateTime::currentDateTime();
}

// Passing an empty function returns agora to the system clock.
void setRelogio(std::function<QDateTime()> r)
{
    relogio() = std::move(r);
}

std::shared_ptr<report::Document> duplicatas(db::Connection &conexao, qint64 empresaId, qint64 duplicata,
                                             Natureza natureza, bool segundaVia)
{
    const Chave chave{empresaId, duplicata};
    // The installments are read first, so a title without them is refused before any other query
    // is built. Their count also selects the singular or plural wording of frase.
    auto linhas = parcelas(conexao, chave, false);
    auto doc = documento(layoutDuplicatas(segundaVia), linhas);
    auto relatorio = linhaImpressao(conexao, chave);
    auto doTitulo = titulo(conexao, chave);
    auto daEmpresa = empresa(conexao, chave);
    auto textos = std::make_shared<TableSource>();
    textos->set(QStringLiteral("Frase"), frase(natureza, linhas->count()));
    textos->set(QStringLiteral("Continuacao"), QStringLiteral("à ") + texto(*daEmpresa, "RazaoSocial") +
                                                   QStringLiteral(", ou à sua ordem na praça e vencimento acima indicados."));
    textos->set(QStringLiteral("Praca"), pracaPagamento(*relatorio, *doTitulo));
    // The date is stored as ISO text with FieldKind::Date, so the layout can format it as a date.
    textos->set(QStringLiteral("Hoje"), formats::toIsoDate(agora().date()), FieldKind::Date);
    doc->sources[QStringLiteral("Relatorio")] = relatorio;
    doc->sources[QStringLiteral("Titulo")] = doTitulo;
    doc->sources[QStringLiteral("Empresa")] = daEmpresa;
    doc->sources[QStringLiteral("Soma")] = somaParcelas(conexao, chave);
    doc->sources[QStringLiteral("Faturas")] = faturas(conexao, chave);
    doc->sources[QStringLiteral("Textos")] = textos;
    // The file name combines the report's name, the title number and the company's Fantasia field.
    doc->report.fileName = NomeDoArquivoDoTitulo(doc->report.name, duplicata, texto(*daEmpresa, "Fantasia"));
    return doc;
}

std::shared_ptr<report::Document> notasPromissorias(db::Connection &conexao, qint64 empresaId, qint64 duplicata)
{
    const Chave chave{empresaId, duplicata};
    // Passing true adds the Mes, VencimentoExtenso and ValorExtenso columns that the note's layout
    // reads.
    auto doc = documento(layoutPromissorias(), parcelas(conexao, chave, true));
    auto relatorio = linhaImpressao(conexao, chave);
    auto doTitulo = titulo(conexao, chave);
    auto daEmpresa = empresa(conexao, chave);
    auto textos = std::make_shared<TableSource>();
    // The guarantors' texts come from the print row, which is read before that source is
    // registered in the document.
    textosDosAvalistas(*textos, *relatorio);
    // LocalData is the company's full municipality, a comma and the title's formatted issue date.
    const QString emissao = formats::formatDate(doTitulo->value(0, QStringLiteral("DataEmissao")).asDate());
    textos->set(QStringLiteral("LocalData"), texto(*daEmpresa, "MunCompleto") + QStringLiteral(", ") + emissao);
    textos->set(QStringLiteral("Tesoura"), figuraTesoura(), FieldKind::Blob);
    doc->sources[QStringLiteral("Relatorio")] = relatorio;
    doc->sources[QStringLiteral("Empresa")] = daEmpresa;
    doc->sources[QStringLiteral("Textos")] = textos;
    doc->report.fileName = NomeDoArquivoDoTitulo(doc->report.name, duplicata, texto(*daEmpresa, "Fantasia"));
    return doc;
}

std::shared_ptr<report::Document> relacaoClientes(db::Connection &conexao, const QByteArray &logotipo)
{
    // The client list reads its rows through its own paged query, ordered by client id,
    // independently of the query that imprimeRelacao refreshes.
    auto clientes = std::make_shared<report::PagedQuerySource>(
        conexao, QStringList{QStringLiteral("SELECT C.*, (M.Nome || ' - ' || U.Sigla) AS lkCidade"),
                             QStringLiteral("FROM (Clientes C LEFT JOIN Municipios M ON M.Municipio_ID = C.Municipio_ID)"),
                             QStringLiteral("LEFT JOIN UFs U ON U.UF_ID = M.UF_ID"),
                             QStringLiteral("ORDER BY C.Cliente_ID")});
    if (clientes->count() == 0)
        throw NadaParaImprimir(QStringLiteral("Atenção"), QStringLiteral("Não existem Clientes Cadastrados!!"));
    auto doc = std::make_shared<report::Document>();
    doc->report = layoutRelacaoClientes();
    doc->detailSource = QStringLiteral("Clientes");
    doc->sources[doc->detailSource] = clientes;
    // Here the Empresa source is a one-row table holding only the logo bytes passed in, not a
    // company query.
    auto empresaAtual = std::make_shared<TableSource>();
    empresaAtual->set(QStringLiteral("Logotipo"), logotipo, FieldKind::Blob);
    doc->sources[QStringLiteral("Empresa")] = empresaAtual;
    auto textos = std::make_shared<TableSource>();
    // The print time comes from agora, so a replaced clock fixes this text.
    textos->set(QStringLiteral("Impresso"), formats::formatDateTime(agora()));
    doc->sources[QStringLiteral("Textos")] = textos;
    return doc;
}

namespace {

// Builds the document and shows it; a refusal becomes its message, an error the error box.
void mostra(const std::function<std::shared_ptr<report::Document>()> &monta)
{
    // A refusal is caught inside the guarded call, so montado stays true but doc remains null and
    // no preview opens. Any other exception is left to ui::guarded.
    std::shared_ptr<report::Document> doc;
    const bool montado = ui::guarded([&] {
        try {
            doc = monta();
        } catch (const NadaParaImprimir &recusa) {
            ui::inform(recusa.legenda, QString::fromStdString(recusa.what()));
        }
    });
    if (montado && doc)
        report::preview(std::move(doc));
}

} // namespace

void imprimeTitulo(qint64 empresaId, qint64 duplicata, Natureza natureza)
{
    db::Connection &conexao = Dados->Conexao;
    qint64 tipo = -1;
    // Tipo is read under the error guard; if that fails, nothing more is done. A missing title row
    // gives -1, which reaches the default notice.
    if (!ui::guarded([&] {
            auto doTitulo = titulo(conexao, {empresaId, duplicata});
            tipo = doTitulo->count() ? doTitulo->value(0, QStringLiteral("Tipo")).asInteger() : -1;
        }))
        return;
    switch (tipo) {
    case 0:
        // Whether the duplicata includes its second copy is read from the print configuration's
        // impFatura each time a duplicata is printed.
        mostra([&] { return duplicatas(conexao, empresaId, duplicata, natureza, LeConfiguracaoImpressao(conexao).impFatura); });
        break;
    case 1:
        mostra([&] { return notasPromissorias(conexao, empresaId, duplicata); });
        break;
    case 2:
        // Boletos go through the optional imprimeBoletos function; a notice is shown when it is
        // not set.
        if (imprimeBoletos)
            imprimeBoletos(empresaId, duplicata);
        else
            ui::inform(QStringLiteral("Aviso"), QStringLiteral("A impressão de boletos não está disponível nesta versão."));
        break;
    default:
        ui::inform(QStringLiteral("Aviso"), QStringLiteral("O título não foi encontrado para impressão."));
        break;
    }
}

void imprimeRelacao(db::Query &clientes)
{
    QByteArray logotipo;
    db::Query &empresas = Dados->qrPesqEmpresas;
    // The logo is taken from the current row of the shared company list, and only when that list
    // is open and not empty. Otherwise the logo stays empty.
    if (empresas.isOpen() && !empresas.isEmpty())
        logotipo = empresas.field(QStringLiteral("Logotipo")).asBytes();
    // The passed client query is refreshed under the error guard; if the refresh fails, the report
    // is not built.
    if (!ui::guarded([&] { clientes.refresh(); }))
        return;
    mostra([&] { return relacaoClientes(Dados->Conexao, logotipo); });
}

} // namespace zeltra::documentos
