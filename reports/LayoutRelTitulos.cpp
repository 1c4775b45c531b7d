#include "LayoutRelTitulos.h"

#include "FonteRelTitulos.h"
#include "Formats.h"
#include "report/Itens.h"

namespace zeltra {

using namespace report::itens;

namespace {

const char *const kValor = "###,###,###,###0.00";

// Heights of a line of text at 8, 10 and 12 points.
constexpr double kLinha8 = 3.440;
constexpr double kLinha10 = 4.233;
constexpr double kLinha12 = 5.027;

// Where the columns of the installments are ruled, and the row's right edge.
constexpr double kRegrasColunas[] = {2.910, 18.256, 32.808, 55.827, 80.170, 105.834};
// The rule under an installment or a total, and the one between the drawee's two lines.
constexpr double kBaseDaLinha = 4.498;
constexpr double kRegraDoSacado = 5.292;

Item rotulo10(Box caixa, const char *legenda, Align alinha = Esq)
{
    return texto(caixa, rotulo(legenda), arial(10, true), alinha);
}

// Every value prints whole in its column, between its rules: a value too wide shrinks, then
// wraps and its row grows.
Item campo10(Box caixa, const char *nome, Align alinha = Esq, const char *formato = "")
{
    return texto(caixa, campo(nome, formato), arial(10), alinha, Inteiro);
}

// A total: its caption in bold and the sum of the amounts of the band's rows, both right-aligned.
std::vector<Item> total(Box caixaDaLegenda, const char *legenda, Box caixaDoValor)
{
    const Content soma{Content::Kind::Sum, QStringLiteral("Valor"), QString::fromLatin1(kValor), {}, {}};
    return {rotulo10(caixaDaLegenda, legenda, Dir), texto(caixaDoValor, soma, arial(10), Dir, Inteiro)};
}

report::Band cabecalhoDaPagina()
{
    report::Band b;
    b.height = 14.288;
    b.items = {texto({3.175, 2.646, 190.500, kLinha12}, campo("Textos.Titulo"), arial(12, true), Centro)};
    return b;
}

report::Band cabecalhoDoTipo()
{
    report::Band b;
    b.height = 9.525;
    b.items = {texto({67.733, 1.588, 59.796, kLinha12}, campo("ccTipo"), arial(12, true), Centro)};
    return b;
}

// The drawee's box (its name, the title's terms, guarantor and notes, from the first row)
// and the captions of the installments' columns.
report::Band cabecalhoDoSacado()
{
    constexpr double topoCaixa = 0.265, alturaCaixa = 10.319, topoLegendas = 11.113, baseLegendas = 15.346;
    report::Band b;
    b.height = 15.610;
    b.items = {
        linhaH(2.910, topoCaixa, 193.411 - 2.910),
        linhaH(2.910, kRegraDoSacado, 193.411 - 2.910),
        linhaH(2.910, topoCaixa + alturaCaixa, 193.411 - 2.910),
        linhaV(2.910, topoCaixa, 0, alturaCaixa),
        linhaV(193.411, topoCaixa, 0, alturaCaixa),
        rotulo10({3.704, 1.058, 14.859, kLinha10}, "Cliente..:"),
        campo10({19.050, 1.058, 76.994, kLinha10}, "Cliente"),
        rotulo10({96.573, 1.058, 16.002, kLinha10}, "Desc. De:"),
        campo10({112.977, 1.323, 15.610, kLinha10}, "DescontoDe"),
        rotulo10({128.852, 1.058, 6.615, kLinha10}, "Até:"),
        campo10({135.732, 1.323, 15.610, kLinha10}, "DescontoAte"),
        rotulo10({151.871, 1.058, 19.579, kLinha10}, "Cond. Esp.:"),
        campo10({171.980, 1.323, 20.902, kLinha10}, "CondEspeciais"),
        rotulo10({3.969, 6.085, 14.563, kLinha10}, "Avalista:"),
        campo10({19.050, 6.350, 76.994, kLinha10}, "Avalista"),
        rotulo10({96.573, 6.085, 8.043, kLinha10}, "Obs:"),
        campo10({105.040, 6.350, 87.313, kLinha10}, "Observacao"),
        rotulo10({3.440, topoLegendas, 10.848, kLinha10}, "Fatura", Centro),
        rotulo10({19.315, topoLegendas, 12.965, kLinha10}, "Parcela", Centro),
        rotulo10({33.867, topoLegendas, 21.696, kLinha10}, "Vencimento", Centro),
        rotulo10({56.621, topoLegendas, 22.490, kLinha10}, "Valor", Centro),
        rotulo10({80.963, topoLegendas, 21.960, kLinha10}, "Recebido em", Centro),
        linhaH(2.910, baseLegendas, 105.834 - 2.910),
    };
    for (double x : kRegrasColunas)
        b.items.push_back(linhaV(x, topoCaixa + alturaCaixa, 0, baseLegendas - topoCaixa - alturaCaixa));
    b.stretchLines = {kRegraDoSacado, topoCaixa + alturaCaixa};
    return b;
}

// A number or a date is never more than a line: shrunk, the widest of them (eleven characters)
// fits its column above 6 points, and only the amount may need two.
Item numero10(Box caixa, const char *nome, const char *formato = "")
{
    return texto(caixa, campo(nome, formato), arial(10), Centro, Ajusta);
}

report::Band detalhe()
{
    report::Band b;
    b.height = 4.763;
    b.items = {
        numero10({3.440, 0.265, 14.552, kLinha10}, "Duplicata_ID"),
        numero10({18.785, 0.265, 13.494, kLinha10}, "Parcela"),
        numero10({33.602, 0.265, 21.696, kLinha10}, "Vencimento", "dd/MM/yyyy"),
        campo10({56.621, 0.265, 23.019, kLinha10}, "Valor", Dir, kValor),
        numero10({81.227, 0.265, 24.077, kLinha10}, "DataRecebimento", "dd/MM/yyyy"),
        linhaH(2.910, kBaseDaLinha, 106.098 - 2.910),
    };
    for (double x : kRegrasColunas)
        b.items.push_back(linhaV(x, 0, 0, kBaseDaLinha));
    b.stretchLines = {kBaseDaLinha};
    return b;
}

report::Band rodapeDoSacado()
{
    report::Band b;
    b.height = 7.673;
    b.items = total({3.440, 0.265, 14.023, kLinha10}, "Total :", {19.050, 0.265, 36.248, kLinha10});
    b.items.insert(b.items.end(), {
        linhaV(2.910, 0, 0, kBaseDaLinha),
        linhaV(18.255, 0, 0, kBaseDaLinha),
        linhaV(55.827, 0, 0, kBaseDaLinha),
        linhaH(3.175, kBaseDaLinha, 55.827 - 3.175),
    });
    b.stretchLines = {kBaseDaLinha};
    return b;
}

report::Band resumo()
{
    report::Band b;
    b.height = 13.229;
    b.items = total({9.324, 1.323, 20.574, kLinha10}, "Total Geral :", {35.190, 1.323, 29.104, kLinha10});
    return b;
}

report::Band rodapeDaPagina()
{
    report::Band b;
    b.height = 11.906;
    b.items = {
        texto({2.381, 0.529, 17.727, kLinha8}, rotulo("Impresso em :"), arial(8)),
        texto({20.902, 0.529, 32.808, kLinha8}, campo("Textos.Impresso"), arial(8)),
        texto({169.863, 0.529, 10.054, kLinha8}, rotulo("Página :"), arial(8)),
        texto({181.505, 0.529, 14.023, kLinha8}, Content{Content::Kind::PageOfPages, {}, {}, {}, {}}, arial(8), Dir,
              Ajusta),
    };
    return b;
}

} // namespace

report::Report LayoutRelTitulos()
{
    report::Report r;
    r.name = QStringLiteral("Relação de Títulos Emitidos");
    r.pageHeader = cabecalhoDaPagina();
    r.groups.push_back({QStringLiteral("Tipo"), cabecalhoDoTipo(), {}, true});
    r.groups.push_back({QStringLiteral("Cliente_ID"), cabecalhoDoSacado(), rodapeDoSacado(), true});
    r.detail.push_back(detalhe());
    r.summary = resumo();
    r.pageFooter = rodapeDaPagina();
    return r;
}

QString TextoImpressoEm(const QDateTime &momento)
{
    return formats::formatDate(momento.date()) + QStringLiteral("   às  ") + momento.toString(QStringLiteral("hh:mm"));
}

std::shared_ptr<report::Document> DocumentoRelTitulos(std::shared_ptr<FonteRelTitulos> linhas, const QString &titulo,
                                                      const QDateTime &impressoEm)
{
    auto doc = std::make_shared<report::Document>();
    doc->report = LayoutRelTitulos();
    doc->detailSource = QStringLiteral("Titulos");
    doc->sources[doc->detailSource] = std::move(linhas);
    auto textos = std::make_shared<report::TableSource>();
    textos->set(QStringLiteral("Titulo"), titulo);
    textos->set(QStringLiteral("Impresso"), TextoImpressoEm(impressoEm));
    doc->sources[QStringLiteral("Textos")] = textos;
    return doc;
}

} // namespace zeltra
