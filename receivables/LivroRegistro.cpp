/*
 * Builds the duplicate register book as a report document. Each entry from lancamentosDoLivro
 * becomes a row of the "Lancamentos" source, filled column by column as kColunas names them. A
 * one-row "Livro" source carries the company, the period, the print stamp and the text of the
 * terms. layoutLivro prints a header and footer on each page and one detail band per entry. The
 * opening and closing terms are the header and footer of a group on the "Livro" field, which each
 * row sets to 1, so a single group encloses all entries. The page count named in the terms comes
 * from paginating the finished document.
 */
#include "LivroRegistro.h"

#include "Formats.h"
#include "LivroDuplicatas.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "report/Itens.h"

namespace zeltra::receivables {

using namespace report::itens;

namespace {

// A4 across: the columns of an entry want the width.
constexpr double kLargura = 297 - 2 * 6.35;
// Page header height in millimetres. Its titles sit at 16 and its closing rule at 21.
constexpr double kCabecalho = 22;
constexpr double kRodape = 6;
// Body height left on a landscape A4 page: 210 − 12.7 − 22 − 6 = 169.3 mm.
constexpr double kCorpo = 210 - 2 * 6.35 - kCabecalho - kRodape;
// A term fills its page, so that the entries start on the next and the closing term has its own.
constexpr double kTermo = kCorpo - 4;
// Three lines of the buyer (name, domicile, CNPJ/CPF) at 7.5 points.
constexpr double kLinha = 10;

// One column of an entry: its title, the field it reads from the "Lancamentos" source, its left
// edge and width in millimetres, its alignment, and its format (empty for none).
struct Coluna {
    const char *titulo;
    const char *campo;
    double esquerda, largura;
    Align alinha;
    const char *formato;
};

// Each left edge is the sum of the widths before it (0, 10, 29, 50…). Changing a width means
// shifting every later left edge. The last column takes what is left: 284.3 − 252 = 32.3 mm.
const Coluna kColunas[] = {
    {"Nº", "Sequencia", 0, 10, Centro, ""},
    {"Lançado em", "EscritoEm", 10, 19, Centro, ""},
    {"Lançamento", "Tipo", 29, 21, Esq, ""},
    {"Duplicata", "Numero", 50, 16, Centro, ""},
    {"Emissão", "DataEmissao", 66, 16, Centro, "dd/MM/yyyy"},
    {"Envio", "DataEnvio", 82, 16, Centro, "dd/MM/yyyy"},
    {"Sacado, domicílio e CNPJ/CPF", "Sacado", 98, 72, Esq, ""},
    {"Faturas", "Faturas", 170, 44, Esq, ""},
    {"Vencimento", "Vencimento", 214, 17, Centro, "dd/MM/yyyy"},
    {"Valor", "Valor", 231, 21, Dir, "###,###,###,###0.00"},
    {"Anotação", "Anotacao", 252, kLargura - 252, Esq, ""},
};

report::Band cabecalho()
{
    report::Band b;
    b.height = kCabecalho;
    b.items = {
        texto({0, 0, 200, 5}, campo("Livro.Empresa"), arial(11, true), Esq, Ajusta),
        texto({0, 5.5, 200, 4}, campo("Livro.Cnpj"), arial(9), Esq, Ajusta),
        texto({200, 0, kLargura - 200, 5}, rotulo("LIVRO DE REGISTRO DE DUPLICATAS"), arial(10, true), Dir, Ajusta),
        texto({200, 5.5, kLargura - 215, 4}, rotulo("Folha"), arial(9), Dir),
        texto({kLargura - 14, 5.5, 14, 4}, Content{Content::Kind::PageNumber, {}, {}, {}, {}}, arial(9, true), Dir, Ajusta),
        texto({0, 10, kLargura, 4}, campo("Livro.Periodo"), arial(9), Esq, Ajusta),
        linhaH(0, 15, kLargura),
    };
    // Titles are inset 0.5 mm on each side within their column, as are the entry's fields.
    for (const Coluna &c : kColunas)
        b.items.push_back(texto({c.esquerda + 0.5, 16, c.largura - 1, 4}, rotulo(c.titulo), arial(7, true), c.alinha, Ajusta));
    b.items.push_back(linhaH(0, kCabecalho - 1, kLargura));
    return b;
}

report::Band lancamento()
{
    report::Band b;
    // One millimetre above the three text lines keeps the dotted rule at the bottom clear of the
    // text.
    b.height = kLinha + 1;
    for (const Coluna &c : kColunas)
        b.items.push_back(texto({c.esquerda + 0.5, 0.5, c.largura - 1, kLinha}, campo(c.campo, c.formato), arial(7.5), c.alinha,
                                Inteiro));
    b.items.push_back(linhaH(0, kLinha + 1, kLargura, 0, report::LineStyle::Dotted));
    b.stretchLines = {kLinha + 1};
    return b;
}

report::Band termo(const char *titulo, const char *campoTexto)
{
    report::Band b;
    // kTermo is 165.3 mm. The term's box ends at 155.3, and the signature block ends at 146.
    b.height = kTermo;
    b.items = {
        retangulo({20, 10, kLargura - 40, kTermo - 20}),
        texto({30, 25, kLargura - 60, 10}, rotulo(titulo), arial(18, true), Centro),
        texto({40, 50, kLargura - 80, 50}, campo(campoTexto), times(13), Esq, Quebra | Ajusta),
        texto({40, 110, kLargura - 80, 6}, campo("Livro.LocalData"), times(12), Centro, Ajusta),
        linhaH(kLargura / 2 - 50, 135, 100),
        texto({kLargura / 2 - 60, 136, 120, 5}, campo("Livro.Empresa"), arial(10), Centro, Ajusta),
        texto({kLargura / 2 - 60, 141, 120, 5}, campo("Livro.Cnpj"), arial(9), Centro, Ajusta),
    };
    return b;
}

report::Band rodape()
{
    report::Band b;
    b.height = kRodape;
    b.items = {
        linhaH(0, 0.5, kLargura),
        texto({0, 1.5, 150, 3.5}, campo("Livro.Impresso"), arial(7), Esq, Ajusta),
    };
    return b;
}

QString sacado(const data::LancamentoLivro &l)
{
    // The buyer's name always takes the first line. The domicile and the CNPJ/CPF are left out
    // when empty.
    QStringList linhas{l.sacado.isEmpty() ? QStringLiteral("(sem sacado)") : l.sacado};
    if (!l.domicilio.isEmpty())
        linhas << l.domicilio;
    if (!l.cnpjCpf.isEmpty())
        linhas << QStringLiteral("CNPJ/CPF ") + l.cnpjCpf;
    return linhas.join(QLatin1Char('\n'));
}

QString anotacao(const data::LancamentoLivro &l)
{
    QString texto;
    // Only receipts and reversals get an annotation. Other entry types leave the column empty.
    if (l.tipo == data::codigoDoTipo(data::TipoLancamento::Recebimento))
        texto = QStringLiteral("Recebido em %1 (recebimento %2, %3)")
                    .arg(formats::formatDate(l.dataMovimento)).arg(l.recebimento).arg(l.historico);
    else if (l.tipo == data::codigoDoTipo(data::TipoLancamento::Estorno))
        texto = QStringLiteral("Recebimento %1 estornado em %2: %3")
                    .arg(l.recebimento).arg(formats::formatDate(l.dataMovimento), l.historico);
    // An entry made when the book was set up takes this text in place of any receipt or reversal
    // note.
    if (l.naAtualizacao)
        texto = QStringLiteral("Lançada na implantação do livro");
    return texto;
}

QString dataPorExtenso(const QDate &data)
{
    // For 5 March 2025 this gives "5 de ", the name formats::monthName(3) returns, then " de
    // 2025".
    return QStringLiteral("%1 de %2 de %3").arg(data.day()).arg(formats::monthName(data.month())).arg(data.year());
}

} // namespace

report::Report layoutLivro()
{
    report::Report r;
    r.name = QStringLiteral("Livro de Registro de Duplicatas");
    r.paperWidth = 297;
    r.paperHeight = 210;
    r.pageHeader = cabecalho();
    r.pageFooter = rodape();
    r.groups.push_back({QStringLiteral("Livro"), termo("TERMO DE ABERTURA", "Livro.Abertura"),
                        termo("TERMO DE ENCERRAMENTO", "Livro.Encerramento"), false});
    r.detail.push_back(lancamento());
    return r;
}

std::shared_ptr<report::Document> livroDeRegistro(db::Connection &connection, qint64 empresa, const QDate &de,
                                                  const QDate &ate, const QDateTime &agora)
{
    const QList<data::LancamentoLivro> lancamentos = data::lancamentosDoLivro(connection, empresa, de, ate);
    // No entries in the range gives no document. The caller reports it.
    if (lancamentos.isEmpty())
        return nullptr;
    auto linhas = std::make_shared<report::TableSource>();
    for (const data::LancamentoLivro &l : lancamentos) {
        linhas->addRow();
        // The same value on every row keys the single "Livro" group around all entries.
        linhas->set(QStringLiteral("Livro"), 1, db::FieldKind::Integer);
        linhas->set(QStringLiteral("Sequencia"), l.sequencia, db::FieldKind::Integer);
        // The date over the time, each at the column's size.
        linhas->set(QStringLiteral("EscritoEm"),
                    formats::formatDateTime(QDateTime::fromString(l.escritoEm, QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                        .replace(QLatin1Char(' '), QLatin1Char('\n')));
        linhas->set(QStringLiteral("Tipo"), data::descricaoDoTipo(l.tipo));
        // Title and installment, as "12 - 1".
        linhas->set(QStringLiteral("Numero"), QStringLiteral("%1 - %2").arg(l.duplicata).arg(l.parcela));
        linhas->set(QStringLiteral("DataEmissao"), l.emissao, db::FieldKind::Date);
        linhas->set(QStringLiteral("DataEnvio"), l.envio, db::FieldKind::Date);
        linhas->set(QStringLiteral("Sacado"), sacado(l));
        linhas->set(QStringLiteral("Faturas"), l.faturas);
        linhas->set(QStringLiteral("Vencimento"), l.vencimento, db::FieldKind::Date);
        // The amount goes in as integer units, and the Currency kind turns it back into money for
        // the format.
        linhas->set(QStringLiteral("Valor"), QVariant(static_cast<qint64>(l.valor.units())), db::FieldKind::Currency);
        linhas->set(QStringLiteral("Anotacao"), anotacao(l));
    }

    db::Query q(&connection);
    q.setSql(QStringLiteral("SELECT E.RazaoSocial, E.Cnpj, M.Nome FROM Empresa E LEFT JOIN Municipios M "
                            "ON M.Municipio_ID = E.Municipio_ID WHERE E.Empresa_ID = :emp"));
    q.setParam(QStringLiteral("emp"), empresa);
    q.open();
    // When the company row is missing, the header falls back to "Empresa <id>" with no CNPJ and no
    // city.
    const QString razao = q.eof() ? QStringLiteral("Empresa %1").arg(empresa) : q.field(0).asString();
    const QString cnpj = q.eof() ? QString() : q.field(1).asString();
    const QString cidade = q.eof() ? QString() : q.field(2).asString();
    q.close();

    auto livro = std::make_shared<report::TableSource>();
    livro->set(QStringLiteral("Empresa"), razao);
    livro->set(QStringLiteral("Cnpj"), cnpj.isEmpty() ? QString() : QStringLiteral("CNPJ ") + cnpj);
    // Built from the first and last entries in the list. Dates come from the first ten characters
    // ("yyyy-MM-dd") of escritoEm, giving for example "Lançamentos 1 a 40, de … a …".
    const QString periodo = QStringLiteral("Lançamentos %1 a %2, de %3 a %4")
                                .arg(lancamentos.first().sequencia)
                                .arg(lancamentos.last().sequencia)
                                .arg(formats::formatDate(QDate::fromString(lancamentos.first().escritoEm.left(10), Qt::ISODate)),
                                     formats::formatDate(QDate::fromString(lancamentos.last().escritoEm.left(10), Qt::ISODate)));
    livro->set(QStringLiteral("Periodo"), periodo);
    livro->set(QStringLiteral("Impresso"), QStringLiteral("Impresso em ") + formats::formatDateTime(agora));
    // With no city, the line holds just the date, without the comma.
    livro->set(QStringLiteral("LocalData"), cidade.isEmpty() ? dataPorExtenso(agora.date())
                                                             : QStringLiteral("%1, %2").arg(cidade, dataPorExtenso(agora.date())));

    auto doc = std::make_shared<report::Document>();
    doc->report = layoutLivro();
    doc->detailSource = QStringLiteral("Lancamentos");
    doc->sources[doc->detailSource] = linhas;
    doc->sources[QStringLiteral("Livro")] = livro;
    // The terms name the number of pages: the pages are counted once with the terms in place
    // (their boxes are fixed, so the count does not change with the figure written in them).
    const auto termos = [&](int folhas) {
        // The company is named with its CNPJ only when it has one.
        const QString empresaTexto = cnpj.isEmpty() ? razao : QStringLiteral("%1, CNPJ %2").arg(razao, cnpj);
        livro->set(QStringLiteral("Abertura"),
                   QStringLiteral("Contém este livro %1 folhas, numeradas de 1 a %1, e servirá para o registro das "
                                  "duplicatas emitidas por %2, e das anotações que as alteram (%3).")
                       .arg(folhas).arg(empresaTexto, periodo));
        livro->set(QStringLiteral("Encerramento"),
                   QStringLiteral("Contém este livro %1 folhas, numeradas de 1 a %1, com %2 lançamentos do registro das "
                                  "duplicatas emitidas por %3 (%4).")
                       .arg(folhas).arg(lancamentos.size()).arg(empresaTexto, periodo));
    };
    // A first pass with 0 puts text into the term bands before the pages are counted. Because doc
    // holds the same livro source, the second call changes what the document will print.
    termos(0);
    // If pagination yields 5 pages, both terms read "5 folhas, numeradas de 1 a 5".
    termos(static_cast<int>(report::paginate(*doc).size()));
    return doc;
}

} // namespace zeltra::receivables
