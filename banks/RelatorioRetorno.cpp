#include "RelatorioRetorno.h"

#include "Formats.h"
#include "report/Itens.h"

namespace zeltra::banks {

using namespace report::itens;

namespace {

constexpr double kLargura = 197.3;

// The columns: left edge, width, caption, field, alignment.
struct Coluna {
    double esquerda, largura;
    const char *titulo, *campo;
    Align alinha;
};
const Coluna kColunas[] = {
    {0, 12, "Linha", "Linha", Dir},          {14, 22, "Parcela", "Parcela", Esq},
    {38, 38, "Nosso número", "NossoNumero", Esq}, {78, 12, "Ocor.", "Ocorrencia", Centro},
    {92, 24, "Valor do título", "ValorTitulo", Dir}, {118, 24, "Valor pago", "ValorPago", Dir},
    {144, kLargura - 144, "Resultado", "Resultado", Esq},
};

QString dinheiro(Money valor) { return formats::formatMoney(valor); }

} // namespace

report::Report layoutRelatorioRetorno()
{
    report::Report r;
    r.name = QStringLiteral("Retorno de cobrança");
    r.fileName = QStringLiteral("Retorno");
    r.pageHeader.height = 32;
    r.pageHeader.items = {
        texto({0, 0, 140, 7}, rotulo("Retorno de cobrança"), arial(14, true)),
        texto({140, 0, kLargura - 140, 5}, {report::Content::Kind::PageOfPages, {}, {}, QStringLiteral("Página "), {}},
              arial(9), Dir),
        texto({0, 8, kLargura, 5}, campo("Retorno.Conta"), arial(10), Esq, Ajusta),
        texto({0, 13.5, kLargura, 5}, campo("Retorno.Arquivo"), arial(10), Esq, Ajusta),
        texto({0, 19, kLargura, 5}, campo("Retorno.Importado"), arial(10), Esq, Ajusta),
        linhaH(0, 25.5, kLargura),
    };
    for (const Coluna &c : kColunas)
        r.pageHeader.items.push_back(texto({c.esquerda, 26.5, c.largura, 4.5}, rotulo(c.titulo), arial(9, true), c.alinha, Ajusta));
    report::Band linha;
    linha.height = 5;
    linha.grows = true;
    for (const Coluna &c : kColunas)
        linha.items.push_back(texto({c.esquerda, 0.5, c.largura, 4}, campo(c.campo), arial(9), c.alinha, Inteiro));
    r.detail.push_back(std::move(linha));
    r.summary.height = 14;
    r.summary.grows = true;
    r.summary.items = {linhaH(0, 1, kLargura), texto({0, 2, kLargura, 10}, campo("Retorno.Resumo"), arial(10, true), Esq, Quebra | Ajusta)};
    return r;
}

std::shared_ptr<report::Document> relatorioRetorno(const RetornoImportado &retorno)
{
    auto linhas = std::make_shared<report::TableSource>();
    int liquidadas = 0;
    Money recebido;
    for (const LinhaImportada &l : retorno.linhas) {
        linhas->addRow();
        linhas->set(QStringLiteral("Linha"), QString::number(l.linha.linha));
        linhas->set(QStringLiteral("Parcela"), l.boleto ? QStringLiteral("%1 - %2").arg(l.parcela.duplicata).arg(l.parcela.parcela)
                                                         : QStringLiteral("-"));
        linhas->set(QStringLiteral("NossoNumero"), l.linha.nossoNumero);
        linhas->set(QStringLiteral("Ocorrencia"), l.linha.ocorrencia);
        linhas->set(QStringLiteral("ValorTitulo"), dinheiro(l.linha.valorTitulo));
        linhas->set(QStringLiteral("ValorPago"), l.linha.valorPago.isZero() ? QString() : dinheiro(l.linha.valorPago));
        linhas->set(QStringLiteral("Resultado"), l.resultado);
        if (l.recebimento) {
            ++liquidadas;
            recebido += l.linha.valorPago;
        }
    }
    auto cabecalho = std::make_shared<report::TableSource>();
    cabecalho->set(QStringLiteral("Conta"), QStringLiteral("Conta: %1").arg(descricaoConta(retorno.conta)));
    cabecalho->set(QStringLiteral("Arquivo"), QStringLiteral("Arquivo: %1 - CNAB %2 - remessa do banco nº %3 de %4")
                                                  .arg(retorno.arquivo).arg(retorno.layout).arg(retorno.nsa)
                                                  .arg(formats::formatDate(retorno.gravacao)));
    cabecalho->set(QStringLiteral("Importado"), QStringLiteral("Importado em %1").arg(formats::formatDateTime(retorno.importadoEm)));
    cabecalho->set(QStringLiteral("Resumo"), QStringLiteral("%1 linhas; %2 recebimentos lançados, total pago R$ %3.")
                                                 .arg(retorno.linhas.size()).arg(liquidadas).arg(dinheiro(recebido)));
    auto doc = std::make_shared<report::Document>();
    doc->report = layoutRelatorioRetorno();
    doc->detailSource = QStringLiteral("Linhas");
    doc->sources[doc->detailSource] = linhas;
    doc->sources[QStringLiteral("Retorno")] = cabecalho;
    return doc;
}

} // namespace zeltra::banks
