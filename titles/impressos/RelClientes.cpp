#include "RelClientes.h"

#include "report/Itens.h"

namespace zeltra::documentos {

using namespace report::itens;

namespace {

constexpr double kEsquerda = 1.852;
constexpr double kLargura = 195.263;
constexpr double kDireita = 197.115;

// A block of four ruled rows: rules across at the rows' tops and under the last, the outer
// sides, and a short rule before each column that does not start its row.
std::vector<Item> grade(const double (&linhas)[5], const std::vector<std::vector<double>> &colunas)
{
    std::vector<Item> regras;
    for (double y : linhas)
        regras.push_back(linhaH(kEsquerda, y, kLargura));
    const double altura = linhas[4] - linhas[0];
    regras.push_back(linhaV(kEsquerda, linhas[0], 0, altura));
    regras.push_back(linhaV(kDireita, linhas[0], 0, altura));
    for (size_t linha = 0; linha < colunas.size(); ++linha)
        for (double x : colunas[linha])
            regras.push_back(linhaV(x, linhas[linha], 0, linhas[linha + 1] - linhas[linha]));
    return regras;
}

report::Band cabecalho()
{
    report::Band b;
    b.height = 54.769;
    const double linhas[5] = {34.131, 39.158, 44.450, 49.742, 54.504};
    b.items = grade(linhas, {{21.960, 109.802}, {70.379, 109.009, 166.423}, {37.306, 73.029, 108.686, 145.858},
                             {48.302, 120.722}});
    const std::vector<Item> textos = {
        figura({1.852, 0.529, 195.263, 20.638}, "Empresa.Logotipo", true),
        texto({2.117, 25.135, 194.734, 6.615}, rotulo("Relação de Clientes"), arial(14, true), Centro),
        texto({3.175, 34.396, 18.5, 5.165}, rotulo("Código"), arial(12, true)),
        texto({23.813, 34.396, 85.7, 5.165}, rotulo("Fantasia"), arial(12, true)),
        texto({111.654, 34.396, 85.2, 5.165}, rotulo("Razão Social"), arial(12, true)),
        texto({2.910, 39.423, 67.2, 5.165}, rotulo("Endereço"), arial(12, true)),
        texto({71.702, 39.423, 37.0, 5.165}, rotulo("Bairro"), arial(12, true)),
        texto({110.331, 39.423, 55.8, 5.165}, rotulo("Cidade"), arial(12, true)),
        texto({167.746, 39.423, 29.1, 5.165}, rotulo("CEP"), arial(12, true)),
        texto({2.910, 44.715, 34.1, 5.165}, rotulo("Telefone 1"), arial(12, true)),
        texto({38.629, 44.715, 34.1, 5.165}, rotulo("Telefone 2"), arial(12, true)),
        texto({74.352, 44.715, 34.1, 5.165}, rotulo("FAX"), arial(12, true)),
        texto({110.080, 44.715, 35.5, 5.165}, rotulo("Celular"), arial(12, true)),
        texto({147.445, 44.715, 49.4, 5.165}, rotulo("CNPJ / CPF"), arial(12, true)),
        texto({3.177, 49.477, 44.9, 5.292}, rotulo("Inc. Est. / RG"), arial(12, true)),
        texto({49.551, 49.477, 71.0, 5.292}, rotulo("Contato"), arial(12, true)),
        texto({122.045, 49.477, 74.8, 5.292}, rotulo("e-mail"), arial(12, true)),
    };
    b.items.insert(b.items.end(), textos.begin(), textos.end());
    return b;
}

report::Band detalhe()
{
    report::Band b;
    b.height = 20.638;
    b.grows = true;
    const double linhas[5] = {0, 5.027, 10.054, 15.346, 20.373};
    b.items = grade(linhas, {{21.960, 109.802}, {70.379, 109.009, 166.423}, {37.306, 73.029, 108.758, 145.786},
                             {48.302, 120.722}});
    const auto dado = [](Box caixa, const char *nome, bool negrito = false, Align alinha = Esq) {
        return texto(caixa, campo(nome), arial(10, negrito), alinha, Ajusta);
    };
    const std::vector<Item> textos = {
        dado({2.910, 0.529, 17.198, 4.233}, "Cliente_ID", true, Dir),
        dado({23.283, 0.529, 85.725, 4.233}, "Fantasia"),
        dado({110.596, 0.529, 80.698, 4.233}, "RazaoSocial"),
        dado({2.910, 5.556, 66.411, 4.233}, "Endereco"),
        dado({71.438, 5.556, 37.042, 4.233}, "Bairro"),
        dado({110.067, 5.556, 55.827, 4.233}, "lkCidade"),
        dado({167.482, 5.556, 23.813, 4.233}, "CEP"),
        dado({2.910, 10.583, 33.867, 4.233}, "Fone1"),
        dado({38.365, 10.583, 33.866, 4.233}, "Fone2"),
        dado({74.352, 10.583, 33.866, 4.233}, "Fax"),
        dado({110.127, 10.583, 34.926, 4.233}, "Celular"),
        dado({147.446, 10.583, 43.921, 4.233}, "CNPJ_CPF"),
        dado({2.910, 15.611, 44.716, 4.233}, "IE_RG"),
        dado({49.815, 15.875, 70.112, 4.233}, "Contato"),
        dado({121.516, 15.875, 68.527, 4.233}, "email"),
    };
    b.items.insert(b.items.end(), textos.begin(), textos.end());
    return b;
}

report::Band rodape()
{
    report::Band b;
    b.height = 22.225;
    b.items = {
        texto({0, 0.265, 19.050, 3.704}, rotulo("Impresso em:"), arial(8), Dir),
        texto({20.902, 0.265, 31.221, 3.704}, campo("Textos.Impresso"), arial(8)),
        texto({162.984, 0, 9.790, 3.969}, rotulo("Página :"), arial(8)),
        texto({175.419, 0.265, 21.696, 3.969}, Content{Content::Kind::PageOfPages, {}, {}, {}, {}}, arial(8), Dir),
    };
    return b;
}

} // namespace

report::Report layoutRelacaoClientes()
{
    report::Report r;
    r.name = QStringLiteral("Relação de Clientes");
    r.pageHeader = cabecalho();
    r.detail.push_back(detalhe());
    r.pageFooter = rodape();
    return r;
}

} // namespace zeltra::documentos
