/*
 * Checks the promissory notes document built for company 1. SetUp makes clients 2 and 3 the
 * guarantors of title 7, gives client 2 a CPF, and adds five installments of 100,00. Each test
 * renders the document to a PDF and compares its words' positions with layout boxes, shifted right
 * by kX and down by the note's origin, within kTolerancia.
 */
#include "BaseTitulos.h"

#include "MaisLargos.h"

#include "report/Printout.h"

#include <QLocale>

using namespace zeltra;

namespace {

// kX is added to every left in the layout tables below; kTolerancia is the gap allowed between a
// word's measured and expected edge.
constexpr double kX = 6.35;
constexpr double kTolerancia = 0.3;

// The top of the k-th note on a sheet: k = 0 gives 6.35, k = 1 gives 95.25, k = 2 gives 184.15.
double origemDaNota(int k) { return 6.35 + 88.9 * k; }

class PromissoriaTest : public BaseTitulos {
protected:
    void SetUp() override
    {
        BaseTitulos::SetUp();
        cliente(2, QStringLiteral("JOSE DA SILVA AVALISTA"), campinas, QStringLiteral("RUA UM, 10"));
        cliente(3, QStringLiteral("MARIA SOUZA SEGUNDA AVALISTA"), campinas, QStringLiteral("RUA DOIS, 20"));
        exec(QStringLiteral("UPDATE Clientes SET CNPJ_CPF = '123.456.789-09' WHERE Cliente_ID = 2"));
        titulo(7, 1, QVariant(), 2, 3);
        parcelas(7, {QStringLiteral("100,00"), QStringLiteral("100,00"), QStringLiteral("100,00"),
                     QStringLiteral("100,00"), QStringLiteral("100,00")});
    }
    std::shared_ptr<report::Document> notas(qint64 numero = 7) { return documentos::notasPromissorias(conexao, 1, numero); }
};

// How a case is measured: Esquerda by the left edge, Direita by the right edge, Girado by the
// first word of rotated text.
enum class Medida { Esquerda, Direita, Centro, Girado };

TEST_F(PromissoriaTest, EveryItemSitsWhereTheNotePutsItOnEachOfTheThree)
{
    // Coordinates are relative to a note's top-left corner; the same table is checked on each of
    // the three notes of page 1.
    const struct {
        const char *texto;
        double left, top, width, height;
        Medida medida;
    } casos[] = {
        {"JOSE DA SILVA AVALISTA", 10.583, 3.175, 3.704, 66.411, Medida::Girado},
        {"RUA UM, 10", 15.081, 3.175, 3.704, 58.738, Medida::Girado},
        {"123.456.789-09", 19.579, 3.175, 3.704, 60.854, Medida::Girado},
        {"MARIA SOUZA SEGUNDA AVALISTA", 26.988, 3.175, 3.704, 66.411, Medida::Girado},
        {"AVALISTAS", 4.233, 33.073, 3.704, 15.61, Medida::Girado},
        {"NOME :", 10.583, 70.909, 3.704, 10.583, Medida::Girado},
        {"Vencimento", 94.986, 5.821, 13.547, 2.822, Medida::Esquerda},
        {"R$", 154.517, 12.435, 5.292, 4.939, Medida::Esquerda},
        {"Nº", 45.244, 12.7, 4.445, 4.939, Medida::Esquerda},
        {"100,00", 161.661, 12.965, 32.279, 3.969, Medida::Direita},
        {"Ao(s)", 45.244, 22.754, 6.138, 2.822, Medida::Esquerda},
        {"NOTA PROMISSÓRIA", 153.459, 28.31, 40.481, 4.586, Medida::Esquerda},
        {"EMPRESA TESTE LTDA", 47.361, 34.925, 81.756, 3.683, Medida::Esquerda},
        {"12.345.678/0001-95", 145.257, 35.19, 47.89, 3.683, Medida::Esquerda},
        {"ou à sua ordem a quantia de", 44.979, 44.45, 32.597, 2.822, Medida::Esquerda},
        {"Campinas - SP", 98.69, 58.473, 95.25, 3.704, Medida::Esquerda},
        {"COMERCIO DE TESTE S/A", 60.325, 64.029, 68.263, 4.022, Medida::Esquerda},
        {"Campinas - SP, 01/03/2025", 131.498, 64.029, 61.648, 3.704, Medida::Esquerda},
        {"EMITENTE", 45.244, 65.617, 12.488, 2.822, Medida::Esquerda},
        {"98.765.432/0001-98", 60.061, 70.379, 68.527, 3.969, Medida::Esquerda},
        {"AV. BRASIL, 500 - JARDIM", 60.061, 76.994, 133.086, 3.969, Medida::Esquerda},
        {"ENDEREÇO", 45.508, 78.581, 13.758, 2.822, Medida::Esquerda},
    };
    // One PDF with the five notes; only page 1, which holds notes 1 to 3, is checked.
    const auto palavras = pdf::palavras(pdf(notas()));
    for (int k = 0; k < 3; ++k) {
        const double y0 = origemDaNota(k);
        // The due date on its three boxes, and the instalment number in its box.
        const QDate vencimento = QDate(2025, 3, 15).addDays(30 * k);
        const auto dia = frase(palavras, vencimento.toString(QStringLiteral("dd")), 1, y0 + 3.44, 0.5);
        ASSERT_TRUE(dia);
        // Centered in its box: 6.35 + 110.067 + 5.6885 = 122.1055.
        EXPECT_NEAR(dia->meioX(), kX + 110.067 + 11.377 / 2, kTolerancia);
        const auto numero = frase(palavras, QStringLiteral("7 - %1/5").arg(k + 1), 1, y0 + 12.965, 0.5);
        ASSERT_TRUE(numero);
        // Right-aligned: the number ends at 6.35 + 51.329 + 33.867 = 91.546.
        EXPECT_NEAR(numero->xMax, kX + 51.329 + 33.867, kTolerancia);
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(c.texto) + " na nota " + std::to_string(k + 1));
            const QString texto = QString::fromUtf8(c.texto);
            // Rotated text is matched word by word: the first word, within 1 of the box's left and
            // inside the note's 88.9 band, and its bottom must sit at the box's top plus height,
            // e.g. "AVALISTAS" at y0 + 48.683.
            if (c.medida == Medida::Girado) {
                bool achou = false;
                for (const pdf::Palavra &p : pdf::daPagina(palavras, 1)) {
                    if (p.texto != texto.section(QLatin1Char(' '), 0, 0) || std::abs(p.xMin - (kX + c.left)) > 1 ||
                        p.yMax < y0 || p.yMax > y0 + 88.9)
                        continue;
                    achou = true;
                    EXPECT_NEAR(p.xMin, kX + c.left, kTolerancia);
                    EXPECT_NEAR(p.yMax, y0 + c.top + c.height, kTolerancia);
                }
                EXPECT_TRUE(achou);
                continue;
            }
            // Horizontal items are found as a phrase near the box top, then checked by the edge
            // their Medida names.
            const auto f = frase(palavras, texto, 1, y0 + c.top, 0.6);
            ASSERT_TRUE(f);
            EXPECT_NEAR(f->yMin, y0 + c.top, kTolerancia);
            if (c.medida == Medida::Direita) {
                EXPECT_NEAR(f->xMax, kX + c.left + c.width, kTolerancia);
            }
            else
                EXPECT_NEAR(f->xMin, kX + c.left, kTolerancia);
        }
    }
}

TEST_F(PromissoriaTest, ThreeNotesToASheet)
{
    const struct {
        int parcelas, folhas;
    } casos[] = {{1, 1}, {3, 1}, {4, 2}, {5, 2}};
    // Each case takes a new title number, so earlier titles don't collide.
    qint64 numero = 50;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.parcelas);
        titulo(numero, 1);
        QStringList valores;
        for (int i = 0; i < c.parcelas; ++i)
            valores << QStringLiteral("10,00");
        parcelas(numero, valores);
        const QString arquivo = pdf(notas(numero++));
        EXPECT_EQ(pdf::info(arquivo, QStringLiteral("Pages")).toInt(), c.folhas);
        EXPECT_EQ(pdf::info(arquivo, QStringLiteral("Title")), QStringLiteral("Notas Promissórias"));
    }
}

TEST_F(PromissoriaTest, GoldenFiveNotesWithTwoGuarantors)
{
    confereGolden(pdf::palavras(pdf(notas())), QStringLiteral("promissorias-5.txt"));
}

TEST_F(PromissoriaTest, TheGuarantorsOnTheStubAreCutAt40CharactersAndOnlyThoseSet)
{
    // The name runs 45 characters, so the last word, PQRS, begins past the 40-character cut and
    // must vanish from the PDF.
    const QString nome45 = QStringLiteral("ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ ABCDEFG PQRS");
    ASSERT_EQ(nome45.size(), 45);
    exec(QStringLiteral("UPDATE Clientes SET RazaoSocial = ?, Endereco = ? WHERE Cliente_ID = 2"),
         {nome45, QStringLiteral("RUA COM UM NOME QUE TEM QUARENTA LETRAS!")});
    auto doc = notas();
    EXPECT_EQ(doc->value(QStringLiteral("Textos.Aval1Nome"), 0).asString(), nome45.left(40));
    EXPECT_EQ(doc->value(QStringLiteral("Textos.Aval2Nome"), 0).asString().trimmed(),
              QStringLiteral("MARIA SOUZA SEGUNDA AVALISTA"));
    const auto palavras = pdf::palavras(pdf(doc));
    EXPECT_FALSE(pdf::procura(palavras, QStringLiteral("PQRS")));
    // Words in the third rotated column of note 1, the address column, must not start above the
    // box's top.
    for (const pdf::Palavra &p : pdf::daPagina(palavras, 1))   // the 40-character address shrinks into its box
        if (p.xMin > kX + 14.5 && p.xMax < kX + 19 && p.yMax < origemDaNota(1)) {
            EXPECT_GE(p.yMin, origemDaNota(0) + 3.175 - kTolerancia) << p.texto.toStdString();
        }

    // With only a second guarantor, the first slot stays null rather than being filled from the
    // second.
    titulo(8, 1, QVariant(), QVariant(), 3);   // only a second guarantor
    parcelas(8, {QStringLiteral("10,00")});
    auto soSegundo = notas(8);
    EXPECT_TRUE(soSegundo->value(QStringLiteral("Textos.Aval1Nome"), 0).isNull());
    EXPECT_EQ(soSegundo->value(QStringLiteral("Textos.Aval2Nome"), 0).asString().trimmed(),
              QStringLiteral("MARIA SOUZA SEGUNDA AVALISTA"));
    // No client 999 exists, so the guarantor slot comes out null.
    titulo(9, 1, QVariant(), 999);   // a guarantor the window cannot show: no client 999
    parcelas(9, {QStringLiteral("10,00")});
    EXPECT_TRUE(notas(9)->value(QStringLiteral("Textos.Aval1Nome"), 0).isNull());
}

TEST_F(PromissoriaTest, DueDatesInWordsWithPortugueseMonthsWhateverTheLocale)
{
    // Switching to the C locale shows the month names and words come out in Portuguese regardless.
    const QLocale antes;
    QLocale::setDefault(QLocale::c());
    const struct {
        const char *data, *mes, *extenso;
    } casos[] = {
        {"2026-01-01", "JANEIRO", "UM  DIA DO MÊS DE JANEIRO DO ANO DE DOIS MIL E VINTE E SEIS "},
        {"2025-03-15", "MARÇO", "QUINZE  DIAS DO MÊS DE MARÇO DO ANO DE DOIS MIL E VINTE E CINCO "},
        {"2025-11-24", "NOVEMBRO", "VINTE E QUATRO  DIAS DO MÊS DE NOVEMBRO DO ANO DE DOIS MIL E VINTE E CINCO "},
    };
    qint64 numero = 60;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.data);
        titulo(numero, 1);
        exec(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
                            "VALUES (1, ?, 1, ?, 1000000)"),
             {numero, QString::fromLatin1(c.data)});
        auto doc = notas(numero++);
        EXPECT_EQ(doc->value(QStringLiteral("Mes"), 0).asString(), QString::fromUtf8(c.mes));
        EXPECT_EQ(doc->value(QStringLiteral("VencimentoExtenso"), 0).asString(), QString::fromUtf8(c.extenso));
        const auto palavras = pdf::palavras(pdf(doc));
        const auto mes = frase(palavras, QString::fromUtf8(c.mes), 1, origemDaNota(0) + 3.44, 0.5);
        ASSERT_TRUE(mes);
        // The month is centered in its box: 6.35 + 127.265 + 21.0345 = 154.6495.
        EXPECT_NEAR(mes->meioX(), kX + 127.265 + 42.069 / 2, kTolerancia);
        const auto extenso = frase(palavras, QString::fromUtf8(c.extenso).simplified(), 1, origemDaNota(0) + 21.167, 0.6);
        ASSERT_TRUE(extenso);
        EXPECT_NEAR(extenso->xMin, kX + 53.181, kTolerancia);
        // The words must end inside their box, 140.229 wide from its left.
        EXPECT_LE(extenso->xMax, kX + 53.181 + 140.229 + kTolerancia);
    }
    QLocale::setDefault(antes);
}

TEST_F(PromissoriaTest, TheAmountInWordsStartsClearOfItsCaptionAndFitsTwoLines)
{
    titulo(70, 1);
    // The longest words from the usual amounts, which must wrap onto a second line.
    parcelas(70, {QStringLiteral("444.444,44")});
    const auto palavras = pdf::palavras(pdf(notas(70)));
    const auto rotulo = frase(palavras, QStringLiteral("ou à sua ordem a quantia de"), 1, origemDaNota(0) + 44.45, 0.5);
    ASSERT_TRUE(rotulo);
    QStringList lidas;
    for (const pdf::Palavra &p : pdf::daPagina(palavras, 1)) {
        // Keeps words between the first row's top and the second row's bottom, right of the
        // caption column.
        if (p.yMin < origemDaNota(0) + 44.5 || p.yMin > origemDaNota(0) + 54.2 || p.xMin < kX + 46)
            continue;
        lidas << p.texto;
        // Every word must end above the bottom of the second row, 44.979 + 9.26 below the note's
        // top.
        EXPECT_LE(p.yMax, origemDaNota(0) + 44.979 + 9.26 + kTolerancia);
        if (p.texto.startsWith(QLatin1Char('('))) {
            // The opening parenthesis starts past the end of the caption on the same row.
            EXPECT_GT(p.xMin, rotulo->xMax);
        }
    }
    EXPECT_EQ(lidas.join(QLatin1Char(' ')),
              QStringLiteral("(QUATROCENTOS E QUARENTA E QUATRO MIL, QUATROCENTOS E QUARENTA E QUATRO REAIS E "
                             "QUARENTA E QUATRO CENTAVOS)"));
}

// Every field at its widest, on each of the three notes of a sheet.
TEST_F(PromissoriaTest, TheWidestValuesStayInsideTheirBoxesClearOfTheRules)
{
    const qint64 numero = mais_largos::kInteiro;
    titulo(numero, 1);
    valoresMaisLargos(numero);
    // Installments 1, 2 and mais_largos::kParcela fill the three notes of the first sheet with the
    // widest values.
    for (qint64 p : {qint64(1), qint64(2), qint64(mais_largos::kParcela)})
        parcela(numero, p, QStringLiteral("2888-09-28"), mais_largos::kValor);
    // An empty list means no item was found out of its box or over a rule.
    EXPECT_EQ(foraDoLugar(notas(numero)), QStringList());
}

// The amount in words is written on the note's two silver rows: at any size it shrinks to,
// each of its lines lies on one row, between the row's borders.
TEST_F(PromissoriaTest, TheAmountInWordsKeepsToTheSilverRowsAtAnySize)
{
    // Row tops and their shared height, from the note's top.
    constexpr double kPrimeiraFaixa = 44.45, kSegundaFaixa = 49.742, kAlturaFaixa = 5.027;
    const char *const valores[] = {"1,00", "1.234,56", "444.444,44", "777.777.777,77", "99.999.999.999.999,99"};
    qint64 numero = 80;
    for (const char *valor : valores) {
        SCOPED_TRACE(valor);
        titulo(numero, 1);
        parcelas(numero, {QString::fromLatin1(valor)});
        auto doc = notas(numero++);
        const auto palavras = pdf::palavras(pdf(doc));
        int naPrimeira = 0, naSegunda = 0;
        for (const pdf::Palavra &p : pdf::daPagina(palavras, 1)) {
            // The amount's words are capitals; the captions beside them are not.
            if (p.xMin < kX + 46 || p.yMin < origemDaNota(0) + kPrimeiraFaixa - 1 ||
                p.yMax > origemDaNota(0) + kSegundaFaixa + kAlturaFaixa + 1 || p.texto != p.texto.toUpper())
                continue;
            // A word is put on the first row when it starts at least half a unit above the second
            // row's top, e.g. a yMin of 45 goes to the first.
            const double faixa = p.yMin < origemDaNota(0) + kSegundaFaixa - 0.5 ? kPrimeiraFaixa : kSegundaFaixa;
            (faixa == kPrimeiraFaixa ? naPrimeira : naSegunda)++;
            EXPECT_GE(p.yMin, origemDaNota(0) + faixa - 0.05) << p.texto.toStdString();
            EXPECT_LE(p.yMax, origemDaNota(0) + faixa + kAlturaFaixa + 0.05) << p.texto.toStdString();
        }
        // At least one word always falls on the first row; the second may stay empty for short
        // amounts.
        EXPECT_GT(naPrimeira, 0);
        EXPECT_EQ(foraDoLugar(doc), QStringList());
    }
}

} // namespace
