#include "ClassicoJet.h"

namespace classico_jet {

using namespace escritor_jet;

namespace {

using V = Valor;
constexpr std::monostate nulo{};

std::int64_t n(std::int64_t v) { return v; }

Coluna texto(const char *nome, int tamanho) { return {nome, Tipo::Text, tamanho}; }
Coluna longo(const char *nome) { return {nome, Tipo::Long}; }
Coluna autoNumero(const char *nome) { return {nome, Tipo::Long, 0, true}; }

// Notes as the classic client register stores them in an OLE column: Windows-1252 bytes, with
// the line breaks of the user.
Bytes notas1252(int i)
{
    std::string s = "Cliente desde 2003\r\nPaga em dia; pre\xE7o especial \x80 " + std::to_string(i);
    return Bytes(s.begin(), s.end());
}

Tabela ufs()
{
    return {"UFs", {autoNumero("UF_ID"), texto("Sigla", 2)}, {{{n(1), std::u16string(u"SP")}}, {{n(2), std::u16string(u"DF")}}}, 2};
}

Tabela municipios()
{
    return {"Municipios",
            {autoNumero("Municipio_ID"), texto("Nome", 50), longo("UF_ID")},
            {{{n(100), std::u16string(u"São Paulo"), n(1)}}, {{n(5583), std::u16string(u"Brasília"), n(2)}}},
            5583};
}

Tabela empresas(Forma forma, const Opcoes &o)
{
    const bool cnpjLargo = forma != Forma::MaisAntiga && forma != Forma::AntesDasEmpresas;
    Tabela t{"Empresa",
             {autoNumero("Empresa_ID"), texto("RazaoSocial", 100), texto("Fantasia", 30), texto("Cnpj", cnpjLargo ? 18 : 14),
              texto("InscEst", 18), texto("InscMun", 12), texto("Endereco", 40), longo("Nro"), texto("Complemento", 20),
              texto("Bairro", 30), longo("Municipio_ID"), texto("CEP", 10), texto("Fones", 100), texto("email", 50),
              texto("site", 100), {"Logotipo", Tipo::OLE}},
             {},
             12};
    const V logo = o.logotipo ? V(logotipo(9000)) : V(nulo);
    t.linhas.push_back({{n(7), textoVariado(1, 100), textoVariado(2, 30), std::u16string(u"12345678000195"),
                         textoVariado(3, 18), std::u16string(u"123/4"), textoVariado(4, 40), n(1500), textoVariado(5, 20),
                         textoVariado(6, 30), n(100), std::u16string(u"01.310-100"), textoVariado(7, 100),
                         std::u16string(u"loja@exemplo.com.br"), textoVariado(8, 100), logo}});
    if (o.apagadas)
        t.linhas.push_back({{n(8), std::u16string(kApagada), nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo,
                             nulo, nulo, nulo, nulo},
                            true});
    // Null in every column that may be null.
    t.linhas.push_back({{n(9), nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo}});
    return t;
}

Tabela clientes(Forma forma, const Opcoes &o)
{
    const bool notas = forma == Forma::Carimbo3820 || forma == Forma::Carimbo4200 || forma == Forma::Atual;
    const bool celular = forma == Forma::Atual;
    Tabela t{"Clientes",
             {longo("Cliente_ID"), texto("Fantasia", 50), texto("RazaoSocial", 50), texto("Endereco", 50), texto("Bairro", 30),
              longo("Municipio_ID"), texto("CEP", 10), texto("CNPJ_CPF", 18), texto("IE_RG", 15), texto("Contato", 50),
              texto("Fone1", 14), texto("Fone2", 14), texto("Fax", 14), texto("email", 50)},
             {},
             0};
    if (notas)
        t.colunas.push_back({"Observacoes", Tipo::OLE});
    if (celular)
        t.colunas.push_back(texto("Celular", 15));
    for (int i = 1; i <= o.clientes; ++i) {
        std::vector<V> v;
        if (i % 4 == 0) {
            v = {n(i), nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo};
        } else {
            v = {n(i), textoVariado(i, 50), textoVariado(i + 1, 50), textoVariado(i + 2, 50), textoVariado(i + 3, 30),
                 i % 3 ? V(n(100)) : V(n(5583)), std::u16string(u"01310-100"), std::u16string(u"123.456.789-09"),
                 textoVariado(i + 4, 15), textoVariado(i + 5, 50), std::u16string(u"(11) 3333-4444"),
                 std::u16string(u"(11) 3333-5555"), std::u16string(u"(11) 3333-6666"), std::u16string(u"cliente@exemplo.com")};
        }
        if (notas)
            v.emplace_back(i % 4 == 0 ? V(nulo) : V(notas1252(i)));
        if (celular)
            v.emplace_back(i % 4 == 0 ? V(nulo) : V(std::u16string(u"(11) 98888-7777")));
        t.linhas.push_back({v});
        if (o.apagadas && i == 2) {
            std::vector<V> apagada(t.colunas.size(), nulo);
            apagada[0] = n(o.clientes + 1000);
            apagada[1] = std::u16string(kApagada);
            t.linhas.push_back({apagada, true});
        }
    }
    return t;
}

std::vector<int> empresasDaForma(Forma forma)
{
    if (forma == Forma::MaisAntiga || forma == Forma::AntesDasEmpresas)
        return {0}; // no company column yet
    return {7, 9};
}

void titulos(Forma forma, const Opcoes &o, Tabela &duplicatas, Tabela &itens, Tabela &faturas)
{
    const bool comEmpresa = empresasDaForma(forma).front() != 0;
    const bool antiga = forma == Forma::MaisAntiga;
    duplicatas = {"Duplicatas", {}, {}, 0};
    if (comEmpresa)
        duplicatas.colunas.push_back(longo("Empresa_ID"));
    duplicatas.colunas.push_back(longo("Duplicata_ID"));
    duplicatas.colunas.push_back(longo("Cliente_ID"));
    if (!antiga) {
        duplicatas.colunas.push_back(longo("Avalista_ID"));
        duplicatas.colunas.push_back({"Tipo", Tipo::Byte});
        duplicatas.colunas.push_back(longo("PracaPgto_ID"));
    }
    if (comEmpresa) {
        for (Coluna c : {texto("Descontode", 30), texto("DescontoAte", 30), texto("CondEspeciais", 180), longo("Avalista2_ID"),
                         texto("Observacao", 200)})
            duplicatas.colunas.push_back(c);
        if (forma != Forma::Carimbo3820)
            duplicatas.colunas.push_back({"DataEmissao", Tipo::DateTime});
    }
    itens = {"ItensDuplicata", {}, {}, 0};
    if (comEmpresa)
        itens.colunas.push_back(longo("Empresa_ID"));
    for (Coluna c : {longo("Duplicata_ID"), longo("Parcela"), Coluna{"Vencimento", Tipo::DateTime}, Coluna{"Valor", Tipo::Currency}})
        itens.colunas.push_back(c);
    if (comEmpresa)
        itens.colunas.push_back({"DataRecebimento", Tipo::DateTime});
    faturas = {"Faturas",
               {longo("Duplicata_ID"), {"Data", Tipo::DateTime}, longo("Nota"), {"Valor", Tipo::Currency}},
               {},
               0};
    if (comEmpresa)
        faturas.colunas.push_back(longo("Empresa_ID"));

    const int clientes = std::max(o.clientes, 1);
    std::int64_t centavos = 0;
    for (int empresa : empresasDaForma(forma)) {
        for (int d = 1; d <= o.titulosPorEmpresa; ++d) {
            const int cliente = (d - 1) % clientes + 1;
            std::vector<V> v;
            if (comEmpresa)
                v.emplace_back(n(empresa));
            v.emplace_back(n(d));
            v.emplace_back(n(cliente));
            if (!antiga) {
                v.emplace_back(d % 2 ? V(n(clientes)) : V(nulo));
                v.emplace_back(n(d % 3));
                v.emplace_back(d % 3 == 0 ? V(n(100)) : V(nulo));
            }
            if (comEmpresa) {
                v.emplace_back(textoVariado(d, 30));
                v.emplace_back(textoVariado(d + 1, 30));
                v.emplace_back(d % 5 == 0 ? V(nulo) : V(textoVariado(d + 2, 180)));
                v.emplace_back(nulo);
                v.emplace_back(textoVariado(d + 3, 200));
                if (forma != Forma::Carimbo3820)
                    v.emplace_back(dataHora(2024, 1 + d % 12, 1 + d % 28));
            }
            duplicatas.linhas.push_back({v});
            for (int p = 1; p <= o.parcelasPorTitulo; ++p) {
                // Amounts of every size and of four decimals, one of them negative (a discount).
                centavos = centavos * 7919 % 9999991 + 12345;
                const std::int64_t valor = (p == 2 && d == 1) ? -1999 : centavos * 100 + p;
                std::vector<V> iv;
                if (comEmpresa)
                    iv.emplace_back(n(empresa));
                iv.emplace_back(n(d));
                iv.emplace_back(n(p));
                iv.emplace_back(dataHora(2024 + p / 12, 1 + p % 12, 1 + d % 28));
                iv.emplace_back(Moeda{valor});
                if (comEmpresa)
                    iv.emplace_back(p % 2 ? V(dataHora(2024, 6, 1 + d % 28)) : V(nulo));
                itens.linhas.push_back({iv});
            }
            if (forma != Forma::MaisAntiga && d % 2 == 1) {
                std::vector<V> fv{n(d), dataHora(2024, 1, 1 + d % 28), n(1000 + d), Moeda{std::int64_t(d) * 1234567}};
                if (comEmpresa)
                    fv.emplace_back(n(empresa));
                faturas.linhas.push_back({fv});
            }
        }
        if (o.apagadas) {
            std::vector<V> iv(itens.colunas.size(), nulo);
            iv[comEmpresa ? 1 : 0] = n(999999);
            iv[comEmpresa ? 2 : 1] = n(1);
            iv[comEmpresa ? 4 : 3] = Moeda{777777777};
            itens.linhas.push_back({iv, true});
        }
    }
    if (o.parcelaOrfa) {
        std::vector<V> iv;
        if (comEmpresa)
            iv.emplace_back(n(empresasDaForma(forma).front()));
        iv.emplace_back(n(88888));
        iv.emplace_back(n(1));
        iv.emplace_back(dataHora(2024, 2, 29));
        iv.emplace_back(Moeda{123456});
        if (comEmpresa)
            iv.emplace_back(nulo);
        itens.linhas.push_back({iv});
    }
}

Tabela configuracoes(Forma forma)
{
    if (forma == Forma::AntesDasEmpresas)
        return {"Configuracoes", {{"ImpFatura", Tipo::YesNo}}, {{{true}}}, 0};
    return {"Configuracoes",
            {{"ImpFatura", Tipo::YesNo}, {"BoletoLinha", Tipo::Byte}, {"BoletoColuna", Tipo::Byte}, texto("Instrucao1", 70),
             texto("Instrucao2", 70), texto("Instrucao3", 70), {"ImpLocalPagto", Tipo::YesNo}},
            {{{true, n(2), n(1), std::u16string(u"Apos o vencimento cobrar 0,33% ao dia "), textoVariado(9, 70), nulo, false}}},
            0};
}

Tabela versao(Forma forma)
{
    const std::u16string carimbo = forma == Forma::Carimbo3820 ? u"3.8.2.0" : forma == Forma::Carimbo4200 ? u"4.2.0.0" : u"4.4.3.0";
    return {"Versao", {texto("Versao", 10), {"DataSite", Tipo::DateTime}}, {{{carimbo, dataHora(2009, 6, 9)}}}, 0};
}

} // namespace

std::u16string textoVariado(int semente, int maximo)
{
    static const std::u16string pedacos[] = {
        u"Ação", u"Pão de Açúcar", u"ÇÃO", u"São João", u"“aspas”", u"\"duplas\"", u"d'Ávila", u"€ 1,00",
        u"½ ¼ º ª", u"Ñandú", u"Œuvre", u"Ā-ligado", u"Ωmega", u"tab\tno meio", u"Müller & Cia.", u"R$ 10",
    };
    std::u16string s;
    for (int k = 0; s.size() < std::size_t(maximo); ++k) {
        if (!s.empty())
            s += u' ';
        s += pedacos[std::size_t(semente + k * 5) % std::size(pedacos)];
    }
    s.resize(std::size_t(maximo));
    while (!s.empty() && s.back() == u' ')
        s.pop_back();
    return s;
}

Bytes logotipo(std::size_t tamanho)
{
    Bytes b{'B', 'M'};
    for (std::size_t i = 2; i < tamanho; ++i)
        b.push_back(std::uint8_t((i * 31 + i / 97) & 0xFF));
    return b;
}

std::vector<Tabela> tabelas(Forma forma, const Opcoes &o)
{
    std::vector<Tabela> t{ufs(), municipios(), empresas(forma, o), clientes(forma, o)};
    Tabela duplicatas, itens, faturas;
    titulos(forma, o, duplicatas, itens, faturas);
    t.push_back(duplicatas);
    t.push_back(itens);
    if (forma != Forma::MaisAntiga) {
        t.push_back(faturas);
        t.push_back(configuracoes(forma));
    }
    if (forma == Forma::Carimbo3820 || forma == Forma::Carimbo4200 || forma == Forma::Atual)
        t.push_back(versao(forma));
    return t;
}

void escreve(const std::string &caminho, Forma forma, const Opcoes &opcoes)
{
    escritor_jet::escreve(caminho, tabelas(forma, opcoes), {u"k7d3m9x2q8w4"});
}

} // namespace classico_jet
