// The duplicata: one form per installment, the second copy with the invoice list below the
// cutting rule on the same sheet.
#include "ImpDuplicata.h"

#include "report/Itens.h"

namespace zeltra::documentos {

using namespace report::itens;

namespace {

// Where the second copy starts below the first, and how tall it is: its content ends by
// 125 mm, so that both copies share one sheet.
constexpr double kSegundaVia = 141.552;
// The last rule of the second copy, which closes the invoice columns at 124.884, ends inside this
// height. With the first band cut to kSegundaVia, one record with both copies takes 141.552 + 126
// = 267.552 of detail height.
constexpr double kAlturaSegundaVia = 126.0;
// The acknowledgement sentences are longer than their boxes: they wrap at the form's right edge.
constexpr double kMargemDireitaFormulario = 196.321;

// The amount pattern for the sum and installment value on both copies; the narrow invoice column
// uses "0.00" instead.
const char *const kMoeda = "R$ ###,###,###,###0.00";

// The amount in words, written on the two rows ruled for it from the top given: at any size it
// shrinks to, its lines stay on them.
Item valorPorExtenso(Box caixa, double topoDasLinhas)
{
    // The spacing of the ruled rows: on the first copy they sit at 105.569, 110.331 and 115.094,
    // that is 4.762 and 4.763 apart.
    constexpr double alturaDaLinha = 4.762;
    // The callers give only left, top and width; the height runs from the box's own top to the
    // bottom of the second row. On the first copy that is 105.569 + 2 × 4.762 − 106.098 = 8.995,
    // and on the second 105.834 + 9.524 − 106.363 = 8.995 as well.
    caixa.height = topoDasLinhas + 2 * alturaDaLinha - caixa.top;
    report::TextItem t = textoItem(caixa, campo("Extenso"), arial(10), Esq, Quebra | Ajusta);
    // linePitch ties the line spacing to the ruled rows, not to the text item.
    t.linePitch = alturaDaLinha;
    return t;
}

// The first copy's rules and boxes, in millimetres from the band's top left; its texts come from
// textosPrimeiraVia and are joined after these.
std::vector<Item> molduraPrimeiraVia()
{
    // The pair of vertical rules at 100.542 and 101.336 separates the logo, which ends at 1.588 +
    // 97.631 = 99.219, from the company block that starts at 102.659. The rule at 27.517 begins at
    // 65.617 and is 69.321 long, as is the rotated company name beside it.
    return {
        linhaV(100.542, 2.117, 1.852, 44.45),
        linhaV(101.336, 2.117, 1.852, 44.45),
        linhaH(1.058, 46.302, 99.484, 4.233),
        linhaH(96.309, 46.302, 99.748, 3.969),
        retangulo({0.794, 48.154, 60, 5}),
        retangulo({60.59, 48.154, 76.994, 5.027}),
        retangulo({137.319, 48.154, 25.929, 9.79}),
        retangulo({164.042, 48.154, 32.279, 25}),
        linhaV(0.794, 52.652, 1.323, 10.054),
        linhaV(60.59, 52.652, 1.323, 10.054),
        linhaV(100.277, 52.917, 1.323, 9.79),
        linhaV(30.427, 53.181, 1.323, 9.525),
        linhaH(1.058, 57.679, 137.054, 1.058),
        retangulo({137.319, 57.679, 25.929, 5.027}),
        linhaH(1.058, 62.442, 137.054, 3.969),
        retangulo({0.794, 64.029, 32.279, 72}),
        linhaV(27.517, 65.617, 1.588, 69.321),
        retangulo({34.925, 74.348, 161.396, 29}),
        retangulo({34.925, 105.569, 27, 9.79}),
        linhaH(61.913, 105.569, 133.879, 3.969),
        linhaVDireita(192.882, 105.569, 3.175, 9.79),
        linhaH(61.913, 110.331, 133.879, 1.058),
        linhaH(61.648, 115.094, 134.144, 3.969),
        linhaH(94.456, 130.969, 101.6, 1.588),
    };
}

// rotulo items print fixed text; campo items read the named source and apply the optional pattern,
// dd/MM/yyyy for dates or kMoeda for amounts.
std::vector<Item> textosPrimeiraVia()
{
    // Only this copy carries the acceptance block (the date line, DATA DO ACEITE and the drawee's
    // name at 132.027, whose box ends at 136.79) and the company name turned on its side in the
    // left strip.
    return {
        figura({1.588, 2.91, 97.631, 31.221}, "Empresa.Logotipo", true),
        texto({102.659, 2.91, 94.721, 4.995}, campo("Empresa.RazaoSocial"), arial(12, true), Esq, Ajusta),
        texto({102.659, 8.996, 94.456, 4.868}, campo("Empresa.Linha1"), arial(12), Esq, Ajusta),
        texto({102.659, 14.817, 94.456, 4.868}, campo("Empresa.Linha2"), arial(12), Esq, Ajusta),
        texto({102.659, 20.638, 13.42, 4.868}, rotulo("CNPJ: "), arial(12)),
        texto({115.888, 20.638, 77.788, 4.868}, campo("Empresa.Cnpj"), arial(12), Esq, Ajusta),
        texto({102.659, 26.194, 18.669, 4.868}, rotulo("Insc. Est.:"), arial(12)),
        texto({122.5, 26.194, 71.705, 4.868}, campo("Empresa.InscEst"), arial(12), Esq, Ajusta),
        texto({3.005, 35.454, 22.437, 4.995}, rotulo("Fones/Fax:"), arial(12, true), Dir),
        texto({25.4, 35.983, 72.761, 4.191}, campo("Empresa.Fones"), arial(10, true), Esq, Ajusta),
        texto({11.155, 40.481, 13.716, 4.995}, rotulo("e-mail:"), arial(12, true), Dir),
        texto({102.659, 40.746, 29.898, 4.763}, rotulo("Data da Emissão "), times(12)),
        texto({133.615, 40.746, 18.697, 5.856}, campo("Titulo.DataEmissao", "dd/MM/yyyy"), times(14)),
        texto({25.665, 41.275, 72.496, 4.191}, campo("Empresa.email"), arial(10, true), Esq, Ajusta),
        texto({20.373, 48.154, 22.648, 4.763}, rotulo("FATURA Nº"), times(12, true), Centro),
        texto({87.577, 48.154, 24.553, 4.763}, rotulo("DUPLICATA"), times(12, true), Centro),
        texto({171.715, 49.213, 20.108, 11.906}, rotulo("PARA USO DA INSTITUIÇÃO FINANCEIRA"), times(8), Centro,
              Quebra),
        texto({137.848, 51.065, 24.553, 4.057}, rotulo("VENCIMENTO"), times(10, true), Centro),
        texto({6.615, 53.446, 17.78, 4.057}, rotulo("VALOR R$"), times(10, true), Centro),
        texto({38.629, 53.446, 16.087, 4.057}, rotulo("NÚMERO"), times(10, true), Centro),
        texto({62.177, 53.446, 37.042, 3.969}, rotulo("VALOR R$"), times(10, true), Centro),
        texto({107.156, 53.446, 23.707, 4.057}, rotulo("Nº DE ORDEM"), times(10, true), Centro),
        texto({1.323, 58.208, 27.781, 3.969}, campo("Soma.Total", kMoeda), times(10, true), Dir, Ajusta),
        texto({31.75, 58.208, 27.517, 3.969}, campo("Relatorio.Duplicata_ID"), times(10, true), Dir, Ajusta),
        texto({61.119, 58.208, 35.719, 3.969}, campo("Valor", kMoeda), times(10, true), Dir, Ajusta),
        texto({101.336, 58.208, 35.19, 3.969}, campo("ccDuplicata"), times(10, true), Centro, Ajusta),
        texto({138.642, 58.208, 23.813, 4.057}, campo("Vencimento", "dd/MM/yyyy"), times(10, true)),
        texto({34.66, 64.294, 25.929, 3.969}, rotulo("DESCONTO DE :"), times(10)),
        texto({61.913, 64.294, 45.773, 3.969}, campo("Relatorio.DescontoDe"), times(10), Esq, Ajusta),
        texto({108.215, 64.294, 8.721, 4.149}, rotulo("ATÉ :"), times(10)),
        texto({117.211, 64.294, 45.773, 4.149}, campo("Relatorio.DescontoAte"), times(10), Esq, Ajusta),
        texto({28.31, 65.617, 3.969, 69.321}, campo("Empresa.RazaoSocial"), arial(7), Esq, Gira | Ajusta),
        texto({34.66, 69.321, 30.057, 4.057}, rotulo("COND. ESPECIAIS:"), times(10)),
        texto({65.617, 69.321, 97.367, 4.233}, campo("Relatorio.CondEspeciais"), times(10), Esq, Ajusta),
        texto({35.719, 75.142, 31.073, 3.81}, rotulo("NOME DO SACADO:"), times(9, true)),
        texto({67.204, 75.142, 93.927, 4.763}, campo("Relatorio.RazaoSocial"), arial(9), Esq, Ajusta),
        texto({172.773, 75.406, 22.49, 4.763}, campo("Relatorio.Fone1"), arial(9), Esq, Ajusta),
        texto({161.925, 75.671, 9.79, 3.704}, rotulo("FONE:"), times(9, true)),
        texto({35.719, 80.963, 19.135, 3.81}, rotulo("ENDEREÇO:"), times(9, true)),
        texto({55.563, 80.963, 99.499, 4.763}, campo("Relatorio.Endereco"), arial(9), Esq, Ajusta),
        texto({156.36, 80.963, 15.346, 3.968}, rotulo("CELULAR:"), times(9, true), Esq, Ajusta),
        texto({172.77, 80.968, 22.49, 4.763}, campo("Relatorio.Celular"), arial(9), Esq, Ajusta),
        texto({35.717, 86.784, 14.023, 3.704}, rotulo("BAIRRO:"), times(9, true)),
        texto({50.535, 86.784, 38.9, 4.763}, campo("Relatorio.Bairro"), arial(9), Esq, Ajusta),
        texto({90.574, 86.784, 19.389, 3.81}, rotulo("MUNICÍPIO:"), times(9, true)),
        texto({110.683, 86.784, 61.303, 4.741}, campo("Relatorio.Cidade"), arial(9), Esq, Ajusta),
        texto({172.777, 86.784, 14.224, 3.81}, rotulo("ESTADO:"), times(9, true)),
        texto({187.857, 86.784, 7.405, 4.741}, campo("Relatorio.Estado"), arial(9), Esq, Ajusta),
        texto({35.719, 92.34, 29.887, 3.81}, rotulo("PRAÇA DE PAGTO:"), times(9, true)),
        texto({66.411, 92.34, 94.192, 3.704}, campo("Textos.Praca"), arial(9), Esq, Ajusta),
        texto({162.454, 92.34, 7.535, 3.81}, rotulo("CEP:"), times(9, true)),
        texto({170.392, 92.34, 25.135, 4.487}, campo("Relatorio.CEP"), arial(9), Esq, Ajusta),
        texto({35.719, 98.161, 29.041, 3.81}, rotulo("INSCR. CNPJ.(MF):"), times(9, true)),
        texto({66.94, 98.161, 52.917, 4.487}, campo("Relatorio.CNPJ_CPF"), arial(9), Esq, Ajusta),
        texto({120.915, 98.161, 27.686, 3.81}, rotulo("INSC. ESTADUAL:"), times(9, true)),
        texto({151.607, 98.161, 43.921, 4.487}, campo("Relatorio.IE_RG"), arial(9), Esq, Ajusta),
        valorPorExtenso({62.706, 106.098, 132.557}, 105.569),
        // At its size this caption takes three lines and runs into the sentence below: it shrinks to two.
        texto({37.306, 106.627, 20.955, 8.114}, rotulo("VALOR POR EXTENSO"), times(10, true), Centro, Quebra | Ajusta),
        texto({34.66, 115.623, kMargemDireitaFormulario - 34.66, 2.822}, campo("Textos.Frase"), times(7), Esq, Quebra),
        texto({34.66, 119.327, kMargemDireitaFormulario - 34.66, 2.822}, campo("Textos.Continuacao"), times(7), Esq,
              Quebra),
        texto({35.454, 127.265, 4.233, 3.969}, rotulo("em"), times(10)),
        texto({40.746, 127.265, 35.983, 4.057}, rotulo("_____/_____/__________"), times(10)),
        texto({40.746, 131.498, 28.998, 4.057}, rotulo("DATA DO ACEITE"), times(10)),
        texto({94.192, 132.027, 101.865, 4.763}, campo("Relatorio.RazaoSocial"), arial(10), Esq, Ajusta),
    };
}

// The second copy's frame. Head boxes 10.848 wide at 0.794, 11.377 and 21.96, and the four
// vertical rules at 0.794, 11.377, 21.96 and 32.544 below them, make the invoice columns. A rule
// drawn at 74.083 and 50.8 long ends at 124.883, where the rule at 124.884 closes them.
std::vector<Item> molduraSegundaVia()
{
    // Every coordinate is set on its own rather than as an offset of the first copy: the title
    // boxes sit at 48.419 here and at 48.154 there. A change to one copy has to be repeated by
    // hand on the other.
    return {
        linhaV(99.748, 2.381, 1.852, 44.45),
        linhaV(100.542, 2.381, 1.852, 44.45),
        linhaH(0, 46.567, 99.748, 3.969),
        linhaH(95.515, 46.567, 99.748, 3.969),
        retangulo({0.794, 48.419, 60.061, 5.027}),
        retangulo({60.59, 48.419, 76.994, 5.027}),
        retangulo({137.319, 48.419, 25.929, 9.79}),
        retangulo({164.042, 48.419, 32.279, 24.871}),
        linhaV(0.794, 52.917, 1.323, 10.054),
        linhaV(30.427, 52.917, 1.323, 10.054),
        linhaV(60.59, 52.917, 1.323, 10.054),
        linhaV(99.219, 52.917, 1.323, 10.054),
        linhaH(1.058, 57.944, 137.054, 3.969),
        retangulo({137.319, 57.944, 25.929, 5.027}),
        linhaH(0.794, 62.706, 137.054, 3.969),
        retangulo({0.794, 64.294, 32.015, 5.027}),
        retangulo({0.794, 69.056, 10.848, 5.027}),
        retangulo({11.377, 69.056, 10.848, 5.027}),
        retangulo({21.96, 69.056, 10.848, 5.027}),
        linhaV(0.794, 74.083, 2.646, 50.8),
        linhaV(11.377, 74.083, 2.646, 50.8),
        linhaV(21.96, 74.083, 2.646, 50.8),
        linhaV(32.544, 74.083, 1.588, 50.8),
        retangulo({34.925, 74.613, 161.396, 29.104}),
        retangulo({33.867, 105.834, 26.988, 9.79}),
        linhaH(59.796, 105.834, 136.525, 3.969),
        linhaVDireita(193.146, 105.834, 3.175, 9.79),
        linhaH(60.061, 110.596, 135.996, 3.969),
        linhaH(59.796, 115.359, 136.525, 3.969),
        linhaH(0.794, 124.884, 32.015, 3.969),
    };
}

// One line per invoice of the title; thirteen fit between the column heads and the closing
// rule, and a longer list is drawn closer and smaller to stay within them.
report::ListItem listaFaturas()
{
    report::ListItem lista;
    // The region's top 74.083 plus its height 50.8 reaches the closing rule at 124.884, and its
    // right edge, 1.588 + 30.692 = 32.28, stays left of the last column rule at 32.544.
    lista.region = {1.588, 74.083, 30.692, 50.8};
    lista.source = QStringLiteral("Faturas");
    // firstRow is measured from the region's top: 74.877 − 74.083 = 0.794.
    lista.firstRow = 74.877 - 74.083;
    lista.pitch = 3.704;
    // Thirteen rows at a pitch of 3.704 take 48.152; with the 0.794 offset they end at 48.946,
    // inside the 50.8 height.
    lista.maxRows = 13;
    // Each column between its rules (at 0.794, 11.377, 21.96 and 32.544 on the form).
    constexpr double folga = 0.2;
    // entre turns two form positions into a box within the region, with folga on each side: for
    // the Nota column, entre(11.377, 21.96) gives left 11.377 + 0.2 − 1.588 = 9.989 and width
    // 10.583 − 0.4 = 10.183.
    const auto entre = [&lista](double esquerda, double direita) {
        return Box{esquerda + folga - lista.region.left, 0.529, direita - esquerda - 2 * folga, 2.879};
    };
    // The row items follow the order of the column heads Data, Nota Nº and Valor drawn by
    // textosSegundaVia.
    lista.rowItems = {
        textoItem(entre(0.794, 11.377), campo("Data", "dd/MM/yy"), arial(7), Centro),
        textoItem(entre(11.377, 21.96), campo("Nota"), arial(7), Centro, Ajusta),
        textoItem(entre(21.96, 32.544), campo("Valor", "0.00"), arial(7), Dir, Ajusta),
    };
    return lista;
}

// The second copy's texts: no acceptance block and no rotated company name, but the FATURA head
// and the three column heads over the invoice list.
std::vector<Item> textosSegundaVia()
{
    // The emission date here reads Textos.Hoje, while the first copy reads Titulo.DataEmissao in
    // the same place.
    return {
        figura({0.794, 2.381, 97.631, 31.221}, "Empresa.Logotipo", true),
        texto({102.659, 2.381, 94.721, 4.995}, campo("Empresa.RazaoSocial"), arial(12, true), Esq, Ajusta),
        texto({102.659, 7.673, 94.456, 4.868}, campo("Empresa.Linha1"), arial(12), Esq, Ajusta),
        texto({102.659, 13.494, 94.456, 4.868}, campo("Empresa.Linha2"), arial(12), Esq, Ajusta),
        texto({102.659, 19.315, 13.42, 4.868}, rotulo("CNPJ: "), arial(12)),
        texto({115.359, 19.315, 77.788, 4.868}, campo("Empresa.Cnpj"), arial(12), Esq, Ajusta),
        texto({102.659, 24.871, 18.669, 4.868}, rotulo("Insc. Est.:"), arial(12)),
        texto({122.5, 24.871, 71.44, 4.868}, campo("Empresa.InscEst"), arial(12), Esq, Ajusta),
        texto({2.963, 34.925, 22.437, 4.995}, rotulo("Fones/Fax:"), arial(12, true), Dir),
        texto({25.929, 35.454, 72.761, 4.191}, campo("Empresa.Fones"), arial(10, true), Esq, Ajusta),
        texto({11.684, 39.952, 13.716, 4.995}, rotulo("e-mail:"), arial(12, true), Dir),
        texto({26.194, 40.746, 72.496, 4.191}, campo("Empresa.email"), arial(10, true), Esq, Ajusta),
        texto({133.615, 40.746, 19.473, 4.763}, campo("Textos.Hoje", "dd/MM/yyyy"), times(12)),
        texto({101.865, 41.01, 29.898, 4.763}, rotulo("Data da Emissão "), times(12)),
        texto({19.579, 48.419, 22.754, 4.763}, rotulo("FATURA Nº"), times(12, true), Centro),
        texto({86.784, 48.419, 24.606, 4.763}, rotulo("DUPLICATA"), times(12, true), Centro),
        texto({170.921, 49.477, 20.108, 11.906}, rotulo("PARA USO DA INSTITUIÇÃO FINANCEIRA"), times(8), Centro,
              Quebra),
        texto({137.848, 51.329, 24.606, 3.969}, rotulo("VENCIMENTO"), times(10, true), Centro),
        texto({6.615, 53.711, 17.727, 3.969}, rotulo("VALOR R$"), times(10, true), Centro),
        texto({37.835, 53.711, 16.14, 3.969}, rotulo("NÚMERO"), times(10, true), Centro),
        texto({61.383, 53.711, 37.042, 3.969}, rotulo("VALOR R$"), times(10, true), Centro),
        texto({106.363, 53.711, 23.813, 3.969}, rotulo("Nº DE ORDEM"), times(10, true), Centro),
        texto({32.015, 58.208, 27.517, 3.969}, campo("Relatorio.Duplicata_ID"), times(10, true), Dir, Ajusta),
        texto({1.323, 58.473, 27.781, 3.969}, campo("Soma.Total", kMoeda), times(10, true), Dir, Ajusta),
        texto({61.383, 58.473, 35.719, 3.969}, campo("Valor", kMoeda), times(10, true), Dir, Ajusta),
        texto({100.013, 58.473, 36.248, 3.969}, campo("ccDuplicata"), times(10, true), Centro, Ajusta),
        texto({138.377, 58.473, 23.813, 3.969}, campo("Vencimento", "dd/MM/yyyy"), times(10, true)),
        texto({7.938, 64.294, 17.198, 4.763}, rotulo("FATURA"), times(12, true), Centro),
        texto({33.867, 64.558, 25.929, 3.969}, rotulo("DESCONTO DE :"), times(10)),
        texto({60.59, 64.558, 46.038, 4.149}, campo("Relatorio.DescontoDe"), times(10), Esq, Ajusta),
        texto({107.421, 64.558, 8.721, 4.149}, rotulo("ATÉ :"), times(10)),
        texto({116.946, 64.558, 45.773, 4.149}, campo("Relatorio.DescontoAte"), times(10), Esq, Ajusta),
        texto({3.175, 69.586, 6.085, 3.704}, rotulo("Data"), times(9), Centro),
        texto({11.642, 69.586, 10.319, 3.704}, rotulo("Nota Nº"), times(9), Centro),
        texto({23.283, 69.586, 8.731, 3.704}, rotulo("Valor"), times(9), Centro),
        texto({33.867, 69.586, 30.163, 3.969}, rotulo("COND. ESPECIAIS:"), times(10)),
        texto({64.823, 69.586, 97.631, 4.233}, campo("Relatorio.CondEspeciais"), times(10), Esq, Ajusta),
        texto({35.983, 75.406, 30.956, 3.704}, rotulo("NOME DO SACADO:"), times(9, true)),
        texto({67.732, 75.406, 93.399, 4.763}, campo("Relatorio.RazaoSocial"), arial(9), Esq, Ajusta),
        texto({173.038, 75.406, 22.49, 4.763}, campo("Relatorio.Fone1"), arial(9), Esq, Ajusta),
        texto({162.19, 75.671, 9.79, 3.704}, rotulo("FONE:"), times(9, true)),
        texto({35.983, 81.227, 19.05, 3.704}, rotulo("ENDEREÇO:"), times(9, true)),
        texto({55.826, 81.227, 98.969, 4.763}, campo("Relatorio.Endereco"), arial(9), Esq, Ajusta),
        texto({156.369, 81.228, 15.346, 3.968}, rotulo("CELULAR:"), times(9, true), Esq, Ajusta),
        texto({172.773, 81.228, 22.49, 4.763}, campo("Relatorio.Celular"), arial(9), Esq, Ajusta),
        texto({85.008, 87.048, 19.315, 3.704}, rotulo("MUNICÍPIO:"), times(9, true)),
        texto({105.116, 87.048, 67.399, 4.763}, campo("Relatorio.Cidade"), arial(9), Esq, Ajusta),
        texto({173.835, 87.048, 14.288, 3.704}, rotulo("ESTADO:"), times(9, true)),
        texto({188.651, 87.048, 6.613, 4.764}, campo("Relatorio.Estado"), arial(9), Esq, Ajusta),
        texto({36.604, 87.057, 14.023, 3.704}, rotulo("BAIRRO:"), times(9, true)),
        texto({51.42, 87.057, 32.808, 4.763}, campo("Relatorio.Bairro"), arial(9), Esq, Ajusta),
        texto({35.983, 92.604, 29.898, 3.704}, rotulo("PRAÇA DE PAGTO:"), times(9, true)),
        texto({66.94, 92.604, 94.456, 3.704}, campo("Textos.Praca"), arial(9), Esq, Ajusta),
        texto({162.719, 92.604, 7.408, 3.704}, rotulo("CEP:"), times(9, true)),
        texto({171.715, 92.604, 23.019, 4.763}, campo("Relatorio.CEP"), arial(9), Esq, Ajusta),
        texto({35.983, 98.425, 29.104, 3.704}, rotulo("INSCR. CNPJ.(MF):"), times(9, true)),
        texto({67.998, 98.425, 52.917, 4.763}, campo("Relatorio.CNPJ_CPF"), arial(9), Esq, Ajusta),
        texto({122.238, 98.425, 27.781, 3.704}, rotulo("INSC. ESTADUAL:"), times(9, true)),
        texto({152.929, 98.425, 42.069, 4.763}, campo("Relatorio.IE_RG"), arial(9), Esq, Ajusta),
        valorPorExtenso({61.648, 106.363, 133.615}, 105.834),
        texto({36.513, 106.892, 20.902, 8.202}, rotulo("VALOR POR EXTENSO"), times(10, true), Centro, Quebra | Ajusta),
        texto({33.867, 115.888, kMargemDireitaFormulario - 33.867, 2.91}, campo("Textos.Frase"), times(7), Esq,
              Quebra),
        texto({33.867, 119.592, kMargemDireitaFormulario - 33.867, 2.91}, campo("Textos.Continuacao"), times(7), Esq,
              Quebra),
    };
}

// The first list is taken by value and the second appended to it, so the result keeps the first
// list's items in front, in their order. The callers pass frames first and texts after.
std::vector<Item> juntos(std::vector<Item> primeiros, const std::vector<Item> &depois)
{
    primeiros.insert(primeiros.end(), depois.begin(), depois.end());
    return primeiros;
}

} // namespace

// Each record gets one detail band, or two when segundaVia is set; without a second copy the first
// band is 152.929 tall.
report::Report layoutDuplicatas(bool segundaVia)
{
    report::Report r;
    r.name = QStringLiteral("Duplicatas");
    r.marginTop = 2;
    r.marginBottom = 2;
    r.pageHeader.height = 11.906;
    r.pageFooter.height = 2.91;

    report::Band primeira;
    // At 141.552 the first band still holds the dotted rule at 137.319 and the acceptance texts,
    // which end at 136.79.
    primeira.height = segundaVia ? kSegundaVia : 152.929;
    primeira.items = juntos(molduraPrimeiraVia(), textosPrimeiraVia());
    // The dotted rule, the cutting line between the copies, goes into the first band even when no
    // second copy follows.
    primeira.items.push_back(linhaH(0.265, 137.319, 196.586, 0, report::LineStyle::Dotted));
    r.detail.push_back(std::move(primeira));

    if (segundaVia) {
        report::Band segunda;
        segunda.height = kAlturaSegundaVia;
        segunda.items = molduraSegundaVia();
        // The invoice list sits after the frame and before the texts in the band's items.
        segunda.items.push_back(listaFaturas());
        segunda.items = juntos(std::move(segunda.items), textosSegundaVia());
        // Bands are pushed in copy order, so the second copy always follows the first.
        r.detail.push_back(std::move(segunda));
    }
    return r;
}

} // namespace zeltra::documentos
