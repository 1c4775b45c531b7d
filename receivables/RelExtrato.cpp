#include "RelExtrato.h"

#include "Formats.h"
#include "RelReceber.h"
#include "report/Itens.h"

namespace zeltra::receivables {

using namespace report::itens;

namespace {

// The columns across the page: caption, detail field, whether it is an amount summed in the totals.
struct Coluna {
    const char *legenda;
    const char *campo;
    double largura;
    bool soma;
};

const Coluna kColunas[] = {
    {"Título", "Titulo", 26, false},     {"Emissão", "Emissao", 18, false},    {"Vencimento", "Vencimento", 18, false},
    {"Valor", "Valor", 28, true},         {"Recebido em", "RecebidoEm", 18, false}, {"Recebido", "Recebido", 28, true},
    {"Multa", "Multa", 25, true},         {"Juros", "Juros", 25, true},         {"Desconto", "Desconto", 25, true},
    {"Em aberto", "Aberto", 28, true},    {"Dias", "Dias", 14, false},          {"Saldo", "Saldo", 28, false},
};

class FonteExtrato final : public report::Source {
public:
    explicit FonteExtrato(Extrato extrato) : extrato_(std::move(extrato)) {}
    int count() override { return static_cast<int>(extrato_.linhas.size()); }
    db::Value value(int row, const QString &field) override
    {
        if (row < 0 || row >= count())
            return {};
        const LinhaExtrato &linha = extrato_.linhas.at(row);
        static const QHash<QString, std::function<db::Value(const LinhaExtrato &)>> campos{
            {QStringLiteral("Empresa_ID"), [](const LinhaExtrato &l) { return valorTexto(QString::number(l.empresa)); }},
            {QStringLiteral("Empresa"),
             [](const LinhaExtrato &l) { return valorTexto(QStringLiteral("Empresa: %1 - %2").arg(l.empresa).arg(l.nomeEmpresa)); }},
            {QStringLiteral("Titulo"), [](const LinhaExtrato &l) { return valorTexto(l.numero()); }},
            {QStringLiteral("Emissao"), [](const LinhaExtrato &l) { return valorTexto(formats::formatDate(l.emissao)); }},
            {QStringLiteral("Vencimento"), [](const LinhaExtrato &l) { return valorTexto(formats::formatDate(l.vencimento)); }},
            {QStringLiteral("Valor"), [](const LinhaExtrato &l) { return valorDinheiro(l.valor); }},
            {QStringLiteral("RecebidoEm"), [](const LinhaExtrato &l) { return valorTexto(formats::formatDate(l.recebidoEm)); }},
            {QStringLiteral("Recebido"), [](const LinhaExtrato &l) { return valorDinheiro(l.recebido); }},
            {QStringLiteral("Multa"), [](const LinhaExtrato &l) { return valorDinheiro(l.multa); }},
            {QStringLiteral("Juros"), [](const LinhaExtrato &l) { return valorDinheiro(l.juros); }},
            {QStringLiteral("Desconto"), [](const LinhaExtrato &l) { return valorDinheiro(l.desconto); }},
            {QStringLiteral("Aberto"), [](const LinhaExtrato &l) { return valorDinheiro(l.aberto); }},
            {QStringLiteral("Dias"),
             [](const LinhaExtrato &l) { return valorTexto(l.diasAtraso > 0 ? QString::number(l.diasAtraso) : QString()); }},
            {QStringLiteral("Saldo"), [](const LinhaExtrato &l) { return valorDinheiro(l.saldo); }},
        };
        const auto campo = campos.constFind(field);
        return campo == campos.constEnd() ? db::Value() : (*campo)(linha);
    }

private:
    Extrato extrato_;
};

// The captions, the detail's fields, or the totals of the amounts, each in its column.
enum class Linha { Legendas, Detalhe, Totais };

std::vector<Item> colunas(Linha linha, double topo, double altura)
{
    std::vector<Item> itens;
    double x = 0;
    for (const Coluna &c : kColunas) {
        const Box caixa{x + 0.6, topo + 0.4, c.largura - 1.2, altura - 0.8};
        const bool numero = c.soma || QByteArray(c.campo) == "Saldo" || QByteArray(c.campo) == "Dias";
        if (linha == Linha::Legendas)
            itens.push_back(texto(caixa, rotulo(c.legenda), arial(8, true), Centro, Ajusta));
        else if (linha == Linha::Detalhe)
            itens.push_back(texto(caixa, campo(c.campo, c.soma || QByteArray(c.campo) == "Saldo" ? kValorRel : ""), arial(8),
                                  numero ? Dir : Centro, Ajusta));
        else if (c.soma)
            itens.push_back(texto(caixa, Content{Content::Kind::Sum, QString::fromLatin1(c.campo), QString::fromLatin1(kValorRel), {}, {}},
                                  arial(8, true), Dir, Ajusta));
        itens.push_back(linhaV(x, topo, 0, altura));
        x += c.largura;
    }
    itens.push_back(linhaV(x, topo, 0, altura));
    itens.push_back(linhaH(0, topo + altura, x));
    return itens;
}

double larguraTotal()
{
    double x = 0;
    for (const Coluna &c : kColunas)
        x += c.largura;
    return x;
}

report::Band cabecalho()
{
    report::Band b;
    b.height = 24;
    b.items = {
        texto({0, 0, 284, 6}, rotulo("Extrato do Cliente"), arial(14, true), Centro),
        texto({0, 7.5, 284, 5}, campo("Textos.Cliente"), arial(10, true), Esq, Ajusta),
        texto({0, 12.5, 200, 4.5}, campo("Textos.Periodo"), arial(9), Esq, Ajusta),
        texto({200, 12.5, 84, 4.5}, campo("Textos.Posicao"), arial(9), Dir, Ajusta),
    };
    const std::vector<Item> legendas = colunas(Linha::Legendas, 18, 5);
    b.items.insert(b.items.end(), legendas.begin(), legendas.end());
    b.items.push_back(linhaH(0, 18, larguraTotal()));
    return b;
}

report::Band cabecalhoDaEmpresa()
{
    report::Band b;
    b.height = 6;
    b.items = {texto({0.6, 1.2, 200, 4.5}, campo("Empresa"), arial(9, true), Esq, Ajusta)};
    return b;
}

report::Band totais(const char *legenda)
{
    report::Band b;
    b.height = 5.5;
    b.items = colunas(Linha::Totais, 0, 4.2);
    b.items.push_back(texto({0.6, 0.4, 60, 3.4}, rotulo(legenda), arial(8, true), Esq, Ajusta));
    return b;
}

report::Band detalhe()
{
    report::Band b;
    b.height = 4.2;
    b.items = colunas(Linha::Detalhe, 0, 4.2);
    return b;
}

} // namespace

report::Report layoutExtrato()
{
    report::Report r;
    r.name = QStringLiteral("Extrato do Cliente");
    r.paperWidth = 297;
    r.paperHeight = 210;
    r.pageHeader = cabecalho();
    r.groups.push_back({QStringLiteral("Empresa_ID"), cabecalhoDaEmpresa(), totais("Total da empresa"), false});
    r.detail.push_back(detalhe());
    r.summary = totais("Total Geral");
    r.pageFooter = rodapeRelatorio(284);
    return r;
}

std::shared_ptr<report::Document> documentoExtrato(Extrato extrato, const QDateTime &impressoEm)
{
    auto textos = std::make_shared<report::TableSource>();
    QString cliente = QStringLiteral("Cliente: %1 - %2").arg(extrato.filtro.cliente).arg(extrato.cliente);
    if (!extrato.documento.isEmpty())
        cliente += QStringLiteral("   CPF/CNPJ: ") + extrato.documento;
    textos->set(QStringLiteral("Cliente"), cliente);
    textos->set(QStringLiteral("Periodo"), periodoExtrato(extrato.filtro.inicio, extrato.filtro.fim));
    textos->set(QStringLiteral("Posicao"), QStringLiteral("Dias de atraso até %1").arg(formats::formatDate(extrato.filtro.posicao)));
    textos->set(QStringLiteral("Impresso"), textoImpresso(impressoEm));

    auto doc = std::make_shared<report::Document>();
    doc->report = layoutExtrato();
    doc->report.fileName = QStringLiteral("Extrato do Cliente %1").arg(extrato.filtro.cliente);
    doc->detailSource = QStringLiteral("Extrato");
    doc->sources[doc->detailSource] = std::make_shared<FonteExtrato>(std::move(extrato));
    doc->sources[QStringLiteral("Textos")] = textos;
    return doc;
}

} // namespace zeltra::receivables
