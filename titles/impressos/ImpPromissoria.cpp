// The promissory notes: frames first, in the listed order (a white frame over a silver one
// leaves a white area), then the rules, then the texts.
#include "ImpPromissoria.h"

#include "report/Itens.h"

#include <QBuffer>
#include <QImage>

namespace zeltra::documentos {

using namespace report::itens;

namespace {

// These name the boolean arguments that retangulo takes for border and rounded corners, so each
// call in molduras reads by its flags rather than by bare true and false.
constexpr bool kBorda = true;
constexpr bool kSemBorda = false;
constexpr bool kArredondado = true;

// The two silver rows the amount in words is written on.
constexpr double kTopoDaPrimeiraFaixa = 44.45, kTopoDaSegundaFaixa = 49.742, kAlturaDaFaixa = 5.027;

// The frames are returned in drawing order. layoutPromissorias puts them at the front of the band,
// so every rule and text drawn after them lands on top of the silver and white areas. Moving a
// white frame ahead of the silver frame it covers would hide that white area.
std::vector<Item> molduras()
{
    using report::kSilver;
    using report::kWhite;
    return {
        retangulo({27.781, 0.529, 148.696, 83.608}, kSilver),
        retangulo({43.921, 1.323, 40.217, 82.021}, kWhite, kBorda, kArredondado),
        retangulo({64.823, 1.323, 98.425, 82.021}),
        retangulo({1.058, 0.529, 30.427, 83.608}, kSilver, kBorda, kArredondado),
        retangulo({166.423, 0.529, 30.427, 83.608}, kSilver, kBorda, kArredondado),
        retangulo({168.011, 0.794, 13.229, 83.079}, kSilver),
        retangulo({24.077, 0.794, 13.229, 83.079}, kSilver),
        retangulo({2.381, 1.323, 40.217, 82.021}, kWhite, kBorda, kArredondado),
        retangulo({155.575, 1.323, 40.217, 82.021}, kWhite, kBorda, kArredondado),
        retangulo({154.782, 1.588, 13.229, 81.756}, kWhite, kSemBorda),
        retangulo({61.383, 1.588, 13.229, 81.756}, kWhite, kSemBorda),
        retangulo({50.536, 12.435, 35.19, 5.292}, kSilver, kBorda, kArredondado),
        retangulo({160.338, 12.171, 34.396, 5.292}, kSilver, kBorda, kArredondado),
        retangulo({80.169, kTopoDaPrimeiraFaixa, 114.3, kAlturaDaFaixa}, kSilver, kBorda, kArredondado),
        retangulo({44.715, kTopoDaSegundaFaixa, 149.754, kAlturaDaFaixa}, kSilver, kBorda, kArredondado),
    };
}

std::vector<Item> regras()
{
    // Every rule on the note is dotted except the last one, the full-width cutting line, which is
    // dashed.
    constexpr auto pontilhada = report::LineStyle::Dotted;
    // The cutting line at 87.313 lies just above the band's bottom at 88.9. The scissors picture
    // at 85.99 (2.91 high) is centred over it at its left end. It reads the Blob that
    // notasPromissorias stores as Textos.Tesoura.
    return {
        linhaH(110.067, 7.938, 12.435, 0, pontilhada),
        linhaH(126.736, 7.938, 42.863, 0, pontilhada),
        linhaH(175.155, 7.938, 18.785, 0, pontilhada),
        linhaH(52.652, 25.4, 141.552, 0, pontilhada),
        linhaH(45.244, 31.75, 72.231, 0, pontilhada),
        linhaH(47.361, 38.894, 82.55, 0, pontilhada),
        linhaH(143.404, 39.158, 49.742, 0, pontilhada),
        linhaH(96.838, 62.442, 97.631, 0, pontilhada),
        linhaH(58.208, 68.263, 70.908, 0, pontilhada),
        linhaH(131.498, 68.263, 62.442, 0, pontilhada),
        linhaH(57.944, 74.613, 70.644, 0, pontilhada),
        linhaH(131.498, 74.613, 62.442, 0, pontilhada),
        linhaH(59.531, 81.227, 134.409, 0, pontilhada),
        linhaH(0, 87.313, 197.38, 0, report::LineStyle::Dashed),
        figura({0, 85.99, 3.969, 2.91}, "Textos.Tesoura"),
    };
}

// The amount in words, written on the two silver rows: its lines stay on them at any size, the
// second to the bottom of the lower row.
Item valorPorExtenso()
{
    // The box starts just below the top of the upper row (44.45). Its height is 49.742 + 5.027 −
    // 44.979 = 9.79, so it ends at 54.769, the bottom of the lower row.
    constexpr double topo = 44.979;
    report::TextItem t = textoItem({46.038, topo, 147.638, kTopoDaSegundaFaixa + kAlturaDaFaixa - topo},
                                   campo("ValorExtenso"), arial(11, true), Esq, Quebra | Ajusta);
    // The pitch equals the distance between the two rows, 49.742 − 44.45 = 5.292. A second line
    // therefore sits at 44.979 + 5.292 = 50.271, the same offset inside the lower row as the first
    // line has inside the upper one.
    t.linePitch = kTopoDaSegundaFaixa - kTopoDaPrimeiraFaixa;
    return t;
}

std::vector<Item> textos()
{
    // Each text is either a rotulo with fixed wording or a campo read from the detail row or a
    // named source. The guarantor columns and their labels all use Gira. The due date's day and
    // year come from the same Vencimento field through the format strings "dd" and "yyyy". The
    // month name between them comes from the separate Mes field.
    return {
        texto({10.583, 3.175, 3.704, 66.411}, campo("Textos.Aval1Nome"), arial(8), Esq, Gira | Ajusta),
        texto({15.081, 3.175, 3.704, 58.738}, campo("Textos.Aval1Endereco"), arial(8), Esq, Gira | Ajusta),
        texto({19.579, 3.175, 3.704, 60.854}, campo("Textos.Aval1Cnpj"), arial(8), Esq, Gira | Ajusta),
        texto({26.988, 3.175, 3.704, 66.411}, campo("Textos.Aval2Nome"), arial(8), Esq, Gira | Ajusta),
        texto({31.485, 3.175, 3.704, 58.738}, campo("Textos.Aval2Endereco"), arial(8), Esq, Gira | Ajusta),
        texto({35.983, 3.175, 3.704, 60.854}, campo("Textos.Aval2Cnpj"), arial(8), Esq, Gira | Ajusta),
        texto({110.067, 3.44, 11.377, 4.191}, campo("Vencimento", "dd"), arial(10, true), Centro),
        texto({127.265, 3.44, 42.069, 4.191}, campo("Mes"), arial(10, true), Centro),
        texto({174.89, 3.44, 18.521, 4.233}, campo("Vencimento", "yyyy"), arial(10, true), Centro),
        texto({94.986, 5.821, 13.547, 2.822}, rotulo("Vencimento"), arial(7, true)),
        texto({123.296, 5.821, 2.752, 2.822}, rotulo("de"), arial(7, true)),
        texto({170.657, 5.821, 2.752, 2.822}, rotulo("de"), arial(7, true)),
        texto({154.517, 12.435, 5.292, 4.939}, rotulo("R$"), arial(12, true)),
        texto({45.244, 12.7, 4.445, 4.939}, rotulo("Nº"), arial(12, true)),
        texto({51.329, 12.965, 33.867, 4.057}, campo("ccDuplicata"), arial(10, true), Dir, Ajusta),
        texto({161.661, 12.965, 32.279, 3.969}, campo("Valor", "###,###,###,###0.00"), arial(10, true), Dir, Ajusta),
        texto({53.181, 21.167, 140.229, 3.969}, campo("VencimentoExtenso"), arial(10), Esq, Ajusta),
        texto({45.244, 22.754, 6.138, 2.822}, rotulo("Ao(s)"), arial(7, true)),
        texto({153.459, 28.31, 40.481, 4.586}, rotulo("NOTA PROMISSÓRIA"), arial(11, true)),
        texto({118.004, 29.633, 34.925, 2.91}, rotulo("pagarei por esta única via de "), arial(7, true)),
        texto({4.233, 33.073, 3.704, 15.61}, rotulo("AVALISTAS"), arial(8, true), Esq, Gira),
        texto({47.361, 34.925, 81.756, 3.683}, campo("Empresa.RazaoSocial"), arial(10), Esq, Ajusta),
        texto({145.257, 35.19, 47.89, 3.683}, campo("Empresa.Cnpj"), arial(10), Esq, Ajusta),
        texto({130.175, 36.248, 11.853, 2.822}, rotulo("CPF/CNPJ"), arial(7, true)),
        texto({44.979, 36.777, 1.27, 2.822}, rotulo("a"), arial(7, true)),
        texto({44.979, 44.45, 32.597, 2.822}, rotulo("ou à sua ordem a quantia de "), arial(7, true)),
        valorPorExtenso(),
        texto({98.69, 58.473, 95.25, 3.704}, campo("Empresa.MunCompleto"), arial(10), Esq, Ajusta),
        texto({44.979, 59.796, 51.329, 2.91}, rotulo("em moeda corrente deste país, pagável em"), arial(7, true)),
        texto({15.081, 63.236, 3.704, 18.256}, rotulo("ENDEREÇO :"), arial(8, true), Esq, Gira),
        texto({31.485, 63.236, 3.704, 18.256}, rotulo("ENDEREÇO :"), arial(8, true), Esq, Gira),
        texto({60.325, 64.029, 68.263, 4.022}, campo("Relatorio.RazaoSocial"), arial(10), Esq, Ajusta),
        texto({131.498, 64.029, 61.648, 3.704}, campo("Textos.LocalData"), arial(7), Esq, Quebra | Ajusta),
        texto({19.579, 65.352, 3.704, 16.14}, rotulo("CPF/CNPJ :"), arial(8, true), Esq, Gira),
        texto({35.983, 65.352, 3.704, 16.14}, rotulo("CPF/CNPJ :"), arial(8, true), Esq, Gira),
        texto({45.244, 65.617, 12.488, 2.822}, rotulo("EMITENTE"), arial(7, true)),
        texto({60.061, 70.379, 68.527, 3.969}, campo("Relatorio.CNPJ_CPF"), arial(10), Esq, Ajusta),
        texto({10.583, 70.909, 3.704, 10.583}, rotulo("NOME :"), arial(8, true), Esq, Gira),
        texto({26.988, 70.909, 3.704, 10.583}, rotulo("NOME :"), arial(8, true), Esq, Gira),
        texto({45.508, 71.967, 11.853, 2.822}, rotulo("CPF/CNPJ"), arial(7, true)),
        texto({60.061, 76.994, 133.086, 3.969}, campo("Relatorio.EndCompleto"), arial(10), Esq, Ajusta),
        texto({45.508, 78.581, 13.758, 2.822}, rotulo("ENDEREÇO"), arial(7, true)),
    };
}

// 15 × 11 pixels: two blades crossing, two rings.
const char *const kTesoura[] = {
    "..XXX..........",
    ".X...X.........",
    ".X...X......XX.",
    "..XXX.X...XX...",
    ".......XXX.....",
    ".........X.....",
    ".......XXX.....",
    "..XXX.X...XX...",
    ".X...X......XX.",
    ".X...X.........",
    "..XXX..........",
};

} // namespace

// Each character of kTesoura becomes one pixel: 'X' is black and anything else is white. The loops
// use the image's own width and height, so every row of the table must have at least 15 characters
// and there must be at least 11 rows. The picture is encoded as BMP into an in-memory buffer. The
// returned bytes are what notasPromissorias stores as the Blob the figura item draws.
QByteArray figuraTesoura()
{
    QImage imagem(15, 11, QImage::Format_RGB32);
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            imagem.setPixel(x, y, kTesoura[y][x] == 'X' ? qRgb(0, 0, 0) : qRgb(0xFF, 0xFF, 0xFF));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "BMP");
    return bytes;
}

// The report has a single detail band and no header or footer. The band is printed once per row of
// the detail source, which is one note per installment. At 88.9 high, three bands fill 266.7 of a
// sheet.
report::Report layoutPromissorias()
{
    report::Report r;
    r.name = QStringLiteral("Notas Promissórias");
    report::Band nota;
    nota.height = 88.9;
    nota.items = molduras();
    // Each vector is copied into parte and appended after the frames. Rules therefore come before
    // texts, and both draw over the frames.
    for (std::vector<Item> parte : {regras(), textos()})
        nota.items.insert(nota.items.end(), parte.begin(), parte.end());
    r.detail.push_back(std::move(nota));
    return r;
}

} // namespace zeltra::documentos
