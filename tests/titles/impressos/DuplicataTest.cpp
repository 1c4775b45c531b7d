/*
 * Checks the duplicata form printed by documentos::duplicatas against the form's measured
 * coordinates. Most tests start from the fixture's title 15, with three installments and two
 * invoices, and print it through imprime, which writes a PDF and reads its words back. confere and
 * frase then compare word boxes with form offsets, shifted by the margins kX and kY and, for the
 * second copy on the same sheet, by kSegunda. Other tests probe page images for the logo, compare
 * golden dumps, read document values directly, or expect an exception.
 */
#include "BaseTitulos.h"

#include "MaisLargos.h"

#include "report/Printout.h"

#include <QImage>

using namespace zeltra;
using documentos::Natureza;

namespace {

constexpr double kX = 6.35;         // left margin
constexpr double kY = 13.906;       // top margin and the empty page header
// Vertical distance from the first copy to the second on the same sheet; confere adds it when
// segundaVia is set.
constexpr double kSegunda = 141.552;
// Largest gap allowed between a printed word's edge and the form's coordinate.
constexpr double kTolerancia = 0.3;

// Which edge confere compares: the left edge, the right edge, or the horizontal middle. For
// rotated text it compares the first word's left edge and its foot.
enum class Medida { Esquerda, Direita, Centro, Girado };

// An item as the form's tables give it, with the words it prints in the fixture.
struct Posicao {
    const char *texto;
    // Box offsets from the copy's origin; confere adds the page margins and, for the second copy,
    // kSegunda.
    double left, top, width, height;
    Medida medida;
    bool segundaVia = false;
};

// Example: "R$ 100,00", measured on the right with left 1.323 and width 27.781, must end near x =
// 6.35 + 1.323 + 27.781 = 35.454. Its top must be near y = 13.906 + 58.208 = 72.114. A second-copy
// item adds 141.552 to y.
void confere(const std::vector<pdf::Palavra> &palavras, const Posicao &c, int pagina = 1)
{
    SCOPED_TRACE(c.texto);
    const double x = kX + c.left, y = kY + c.top + (c.segundaVia ? kSegunda : 0);
    const QString texto = QString::fromUtf8(c.texto);
    if (c.medida == Medida::Girado) {
        // For rotated text only the first word is sought, within 1 of the column's x, and the
        // first match wins. With left 28.31, top 65.617 and height 69.321, its foot must be near
        // 13.906 + 65.617 + 69.321 = 148.844.
        const pdf::Palavra *p = nullptr;   // the word that starts the line, at the column's foot
        for (const pdf::Palavra &w : pdf::daPagina(palavras, pagina))
            if (w.texto == texto.section(QLatin1Char(' '), 0, 0) && std::abs(w.xMin - x) < 1 && !p)
                p = &w;
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->xMin, x, kTolerancia);
        EXPECT_NEAR(p->yMax, y + c.height, kTolerancia);
        return;
    }
    // Every other kind must first be found as a phrase at height y; the ASSERT ends this check
    // when it is missing, before any edge is compared.
    const auto f = frase(palavras, texto, pagina, y);
    ASSERT_TRUE(f) << "não achei " << c.texto;
    EXPECT_NEAR(f->yMin, y, kTolerancia);
    switch (c.medida) {
    case Medida::Esquerda: EXPECT_NEAR(f->xMin, x, kTolerancia); break;
    case Medida::Direita: EXPECT_NEAR(f->xMax, x + c.width, kTolerancia); break;
    case Medida::Centro: EXPECT_NEAR(f->meioX(), x + c.width / 2, kTolerancia); break;
    case Medida::Girado: break;
    }
}

class DuplicataTest : public BaseTitulos {
protected:
    // Title 15's place of payment is Campinas, the client's own municipality, so it prints as A
    // MESMA. Its installments sum to 100,00, as do its two invoices, which fill the second copy's
    // invoice list.
    void SetUp() override
    {
        BaseTitulos::SetUp();
        titulo(15, 0, campinas);
        parcelas(15, {QStringLiteral("33,33"), QStringLiteral("33,33"), QStringLiteral("33,34")});
        fatura(15, QStringLiteral("2025-02-20"), 1234, QStringLiteral("60,00"));
        fatura(15, QStringLiteral("2025-02-25"), 1240, QStringLiteral("40,00"));
    }
    // The defaults print title 15 as a sale with the second copy. Each call overwrites doc.pdf in
    // the temporary folder.
    std::vector<pdf::Palavra> imprime(bool segundaVia = true, Natureza n = Natureza::Venda, qint64 numero = 15)
    {
        return pdf::palavras(pdf(documentos::duplicatas(conexao, 1, numero, n, segundaVia)));
    }
};

TEST_F(DuplicataTest, EveryItemSitsWhereTheFormPutsIt)
{
    // Left, top, width and height of each item as the form places it, paired with the text the
    // fixture makes it print there.
    const Posicao casos[] = {
        {"EMPRESA TESTE LTDA", 102.659, 2.91, 94.721, 4.995, Medida::Esquerda},
        {"Insc.", 102.659, 26.194, 18.669, 4.868, Medida::Esquerda},
        {"Fones/Fax:", 3.005, 35.454, 22.437, 4.995, Medida::Direita},
        {"e-mail:", 11.155, 40.481, 13.716, 4.995, Medida::Direita},
        {"Data da Emissão", 102.659, 40.746, 29.898, 4.763, Medida::Esquerda},
        {"01/03/2025", 133.615, 40.746, 18.697, 5.856, Medida::Esquerda},
        {"FATURA Nº", 20.373, 48.154, 22.648, 4.763, Medida::Centro},
        {"DUPLICATA", 87.577, 48.154, 24.553, 4.763, Medida::Centro},
        {"PARA USO DA", 171.715, 49.213, 20.108, 11.906, Medida::Centro},
        {"VENCIMENTO", 137.848, 51.065, 24.553, 4.057, Medida::Centro},
        {"Nº DE ORDEM", 107.156, 53.446, 23.707, 4.057, Medida::Centro},
        {"R$ 100,00", 1.323, 58.208, 27.781, 3.969, Medida::Direita},
        {"15", 31.75, 58.208, 27.517, 3.969, Medida::Direita},
        {"R$ 33,33", 61.119, 58.208, 35.719, 3.969, Medida::Direita},
        {"15 - 1/3", 101.336, 58.208, 35.19, 3.969, Medida::Centro},
        {"15/03/2025", 138.642, 58.208, 23.813, 4.057, Medida::Esquerda},
        {"DESCONTO DE :", 34.66, 64.294, 25.929, 3.969, Medida::Esquerda},
        {"5%", 61.913, 64.294, 45.773, 3.969, Medida::Esquerda},
        {"ATÉ", 108.215, 64.294, 8.721, 4.149, Medida::Esquerda},
        {"EMPRESA TESTE LTDA", 28.31, 65.617, 3.969, 69.321, Medida::Girado},
        {"PAGAMENTO EM CARTEIRA", 65.617, 69.321, 97.367, 4.233, Medida::Esquerda},
        {"NOME DO SACADO:", 35.719, 75.142, 31.073, 3.81, Medida::Esquerda},
        {"COMERCIO DE TESTE S/A", 67.204, 75.142, 93.927, 4.763, Medida::Esquerda},
        {"FONE:", 161.925, 75.671, 9.79, 3.704, Medida::Esquerda},
        {"AV. BRASIL, 500", 55.563, 80.963, 99.499, 4.763, Medida::Esquerda},
        {"JARDIM", 50.535, 86.784, 38.9, 4.763, Medida::Esquerda},
        {"Campinas", 110.683, 86.784, 61.303, 4.741, Medida::Esquerda},
        {"SP", 187.857, 86.784, 7.405, 4.741, Medida::Esquerda},
        {"A MESMA", 66.411, 92.34, 94.192, 3.704, Medida::Esquerda},
        {"13015-000", 170.392, 92.34, 25.135, 4.487, Medida::Esquerda},
        {"INSC. ESTADUAL:", 120.915, 98.161, 27.686, 3.81, Medida::Esquerda},
        {"(TRINTA E TRES REAIS", 62.706, 106.098, 132.557, 8.467, Medida::Esquerda},
        {"VALOR POR", 37.306, 106.627, 20.955, 8.114, Medida::Centro},
        {"Reconheço(emos) a exatidão", 34.66, 115.623, 143.087, 2.822, Medida::Esquerda},
        {"à EMPRESA TESTE LTDA, ou à sua ordem", 34.66, 119.327, 61.383, 2.822, Medida::Esquerda},
        {"em", 35.454, 127.265, 4.233, 3.969, Medida::Esquerda},
        {"DATA DO ACEITE", 40.746, 131.498, 28.998, 4.057, Medida::Esquerda},
        {"COMERCIO DE TESTE S/A", 94.192, 132.027, 101.865, 4.763, Medida::Esquerda},
        // the second copy, below the cutting rule on the same sheet
        {"EMPRESA TESTE LTDA", 102.659, 2.381, 94.721, 4.995, Medida::Esquerda, true},
        {"Fones/Fax:", 2.963, 34.925, 22.437, 4.995, Medida::Direita, true},
        {"10/06/2025", 133.615, 40.746, 19.473, 4.763, Medida::Esquerda, true},
        {"FATURA Nº", 19.579, 48.419, 22.754, 4.763, Medida::Centro, true},
        {"15", 32.015, 58.208, 27.517, 3.969, Medida::Direita, true},
        {"R$ 100,00", 1.323, 58.473, 27.781, 3.969, Medida::Direita, true},
        {"15 - 1/3", 100.013, 58.473, 36.248, 3.969, Medida::Centro, true},
        {"FATURA", 7.938, 64.294, 17.198, 4.763, Medida::Centro, true},
        {"Data", 3.175, 69.586, 6.085, 3.704, Medida::Centro, true},
        {"Nota Nº", 11.642, 69.586, 10.319, 3.704, Medida::Centro, true},
        {"Valor", 23.283, 69.586, 8.731, 3.704, Medida::Centro, true},
        // The invoice list: each column between its rules, 0.2 mm clear of them.
        {"20/02/25", 0.994, 74.877 + 0.529, 10.183, 2.879, Medida::Centro, true},
        {"1234", 11.577, 74.877 + 0.529, 10.183, 2.879, Medida::Centro, true},
        {"60,00", 22.16, 74.877 + 0.529, 10.184, 2.879, Medida::Direita, true},
        {"40,00", 1.588 + 21.167, 74.877 + 3.704 + 0.529, 9.79, 2.879, Medida::Direita, true},
        {"MUNICÍPIO:", 85.008, 87.048, 19.315, 3.704, Medida::Esquerda, true},
        {"A MESMA", 66.94, 92.604, 94.456, 3.704, Medida::Esquerda, true},
        {"(TRINTA E TRES REAIS", 61.648, 106.363, 133.615, 8.731, Medida::Esquerda, true},
        {"Reconheço(emos) a exatidão", 33.867, 115.888, 143.14, 2.91, Medida::Esquerda, true},
    };
    const auto palavras = imprime();
    for (const Posicao &c : casos)
        confere(palavras, c);
}

TEST_F(DuplicataTest, OneInstallmentPerSheetWithTheSecondCopyBelowTheRule)
{
    // One sheet per installment: three installments give three pages, each carrying its own number
    // in both copies. The last page spells out 33,34.
    const QString arquivo = pdf(documentos::duplicatas(conexao, 1, 15, Natureza::Venda, true));
    EXPECT_EQ(pdf::info(arquivo, QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_EQ(pdf::info(arquivo, QStringLiteral("Title")), QStringLiteral("Duplicatas"));
    EXPECT_TRUE(pdf::info(arquivo, QStringLiteral("Page size")).contains(QStringLiteral("(A4)")));
    for (const QString &fonte : pdf::fontes(arquivo))
        EXPECT_TRUE(fonte.contains(QStringLiteral("Liberation"))) << fonte.toStdString();
    const auto palavras = pdf::palavras(arquivo);
    for (int pagina = 1; pagina <= 3; ++pagina) {
        const QString parcela = QStringLiteral("15 - %1/3").arg(pagina);
        EXPECT_TRUE(frase(palavras, parcela, pagina, kY + 58.208));
        EXPECT_TRUE(frase(palavras, parcela, pagina, kY + kSegunda + 58.473));
    }
    EXPECT_TRUE(frase(palavras, QStringLiteral("(TRINTA E TRES REAIS E TRINTA E QUATRO CENTAVOS)"), 3, kY + 106.098));
    // Without the second copy, the invoice heading is absent from its place and no fourth page
    // appears.
    const auto semSegunda = imprime(false);
    EXPECT_FALSE(frase(semSegunda, QStringLiteral("FATURA"), 1, kY + kSegunda + 64.294));
    EXPECT_EQ(pdf::daPagina(semSegunda, 4).size(), 0u);
}

TEST_F(DuplicataTest, GoldenWithAndWithoutTheSecondCopy)
{
    confereGolden(imprime(true), QStringLiteral("duplicata-com-fatura.txt"));
    confereGolden(imprime(false), QStringLiteral("duplicata-sem-fatura.txt"));
}

TEST_F(DuplicataTest, TheFourSentencesPrintWholeWithinTheForm)
{
    // Title 16 has a single installment and title 15 has three. Only the latter adds 'com
    // Pagamento Parcelado', and the wording follows the nature.
    titulo(16, 0, campinas);
    parcelas(16, {QStringLiteral("100,00")});
    const struct {
        qint64 numero;
        Natureza natureza;
        const char *frase;
    } casos[] = {
        {16, Natureza::Venda, "Reconheço(emos) a exatidão desta DUPLICATA DE VENDA MERCANTIL na importância acima que "
                              "pagarei(emos)"},
        {15, Natureza::Venda, "Reconheço(emos) a exatidão desta DUPLICATA DE VENDA MERCANTIL com Pagamento Parcelado "
                              "na importância acima que pagarei(emos)"},
        {16, Natureza::Servico, "Reconheço(emos) a exatidão desta DUPLICATA DE PRESTAÇÃO DE SERVIÇO na importância "
                                "acima que pagarei(emos)"},
        {15, Natureza::Servico, "Reconheço(emos) a exatidão desta DUPLICATA DE PRESTAÇÃO DE SERVIÇO com Pagamento "
                                "Parcelado na importância acima que pagarei(emos)"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.frase);
        const auto palavras = imprime(true, c.natureza, c.numero);
        // The phrase is sought near its first line, because it may wrap. Its right edge must stay
        // within 196.321 of the margin. Its foot must stay above the second line's bottom plus 4,
        // which allows at most one extra line.
        const auto f = frase(palavras, QString::fromUtf8(c.frase), 1, kY + 115.623, 4);
        ASSERT_TRUE(f);
        EXPECT_LE(f->xMax, kX + 196.321 + 0.1);
        EXPECT_LT(f->yMax, kY + 119.327 + 2.822 + 4);   // at most one line more
    }
}

TEST_F(DuplicataTest, ThePlaceOfPaymentIsTheSameOnlyWhenBothMunicipalitiesAreSet)
{
    // Client 2 has no municipality. The place prints as A MESMA only when it equals the client's
    // set municipality. A different one prints as name - UF, a null one prints nothing, and for a
    // client without a municipality even Campinas prints in full.
    cliente(2, QStringLiteral("SEM CIDADE"));
    const struct {
        qint64 numero;
        QVariant praca;
        qint64 sacado;
        const char *esperado;
    } casos[] = {
        {20, campinas, 1, "A MESMA"},
        {21, saoPaulo, 1, "São Paulo - SP"},
        {22, QVariant(), 1, ""},
        {23, QVariant(), 2, ""},
        {24, campinas, 2, "Campinas - SP"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.numero);
        titulo(c.numero, 0, c.praca);
        // titulo always uses client 1, so the drawee is switched afterwards.
        exec(QStringLiteral("UPDATE Duplicatas SET Cliente_ID = ? WHERE Duplicata_ID = ?"), {c.sacado, c.numero});
        parcelas(c.numero, {QStringLiteral("10,00")});
        const auto doc = documentos::duplicatas(conexao, 1, c.numero, Natureza::Venda, false);
        // Read from the document's values rather than a PDF, so no file is written.
        EXPECT_EQ(doc->value(QStringLiteral("Textos.Praca"), 0).asString(), QString::fromUtf8(c.esperado));
    }
}

TEST_F(DuplicataTest, ThirteenInvoicesFillTheListAndMoreStayInsideIt)
{
    // Thirteen invoices fill the list; twenty check that the extra ones stay inside the same box.
    // Each round first deletes every invoice, including the fixture's two.
    for (int quantas : {13, 20}) {
        SCOPED_TRACE(quantas);
        exec(QStringLiteral("DELETE FROM Faturas"));
        for (int i = 0; i < quantas; ++i)
            fatura(15, QDate(2025, 1, 1).addDays(i).toString(Qt::ISODate), 5000 + i, QStringLiteral("12345,67"));
        const auto palavras = imprime();
        int valores = 0;
        for (const pdf::Palavra &p : pdf::daPagina(palavras, 1)) {
            if (p.texto != QStringLiteral("12345,67"))
                continue;
            ++valores;
            // Every value must lie within the list's vertical span on the second copy and within
            // the value column. All of them must print: for 20 invoices the last note, 5019, must
            // appear.
            EXPECT_GE(p.yMin, kY + kSegunda + 74.083 - kTolerancia);
            EXPECT_LE(p.yMax, kY + kSegunda + 124.884 + kTolerancia);
            EXPECT_LE(p.xMax, kX + 1.588 + 21.167 + 9.79 + kTolerancia);   // shrunk into its box
            EXPECT_GE(p.xMin, kX + 1.588 + 21.167 - kTolerancia);
        }
        EXPECT_EQ(valores, quantas);
        EXPECT_TRUE(pdf::procura(palavras, QStringLiteral("%1").arg(5000 + quantas - 1), 1));
    }
}

TEST_F(DuplicataTest, TheFirstCopyShowsTheIssueDateAndTheSecondTheDateOfPrinting)
{
    const auto palavras = imprime();
    // The first copy carries the title's issue date, and only the second copy carries the clock's
    // date.
    EXPECT_TRUE(frase(palavras, QStringLiteral("01/03/2025"), 1, kY + 40.746, 0.5));
    EXPECT_TRUE(frase(palavras, QStringLiteral("10/06/2025"), 1, kY + kSegunda + 40.746, 0.5));
    EXPECT_FALSE(frase(palavras, QStringLiteral("10/06/2025"), 1, kY + 40.746, 0.5));
}

// Logo bytes for a case: nothing for a null format, a short byte string that is no usable image
// for "lixo", otherwise a blue figure in that format from figuraAzul.
QByteArray logotipo(const char *formato)
{
    if (!formato)
        return {};
    if (QByteArray(formato) == "lixo")
        return QByteArray("\xFF\xD8\xFF nada de JPEG aqui", 24);
    return pdf::figuraAzul(formato, 200, 60);
}

TEST_F(DuplicataTest, TheLogoIsABitmapAJpegOrAPngAndOtherwiseNothing)
{
    const struct {
        const char *formato;
        bool desenha;
    } casos[] = {{"BMP", true}, {"JPEG", true}, {"PNG", true}, {nullptr, false}, {"lixo", false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.formato ? c.formato : "nenhum");
        exec(QStringLiteral("UPDATE Empresa SET Logotipo = ? WHERE Empresa_ID = 1"),
             {c.formato ? QVariant(logotipo(c.formato)) : QVariant()});
        // Pixel coordinates are the positions times 4, matching the 4 passed to pageImage. The
        // probe 50 right and 18 below each copy's origin must be strongly blue exactly when a logo
        // is drawn.
        report::Printout printout(documentos::duplicatas(conexao, 1, 15, Natureza::Venda, true));
        const QImage pagina = printout.pageImage(0, 4);
        for (double topo : {0.0, kSegunda}) {
            const QColor meio = pagina.pixelColor(qRound((kX + 50) * 4), qRound((kY + topo + 18) * 4));
            EXPECT_EQ(meio.blue() > 200 && meio.red() < 60, c.desenha);
        }
    }
}

// A square logo in the wide box of each copy keeps its shape: centred, as tall as the box, with
// the box's sides left blank.
TEST_F(DuplicataTest, TheLogoKeepsItsProportions)
{
    exec(QStringLiteral("UPDATE Empresa SET Logotipo = ? WHERE Empresa_ID = 1"), {pdf::figuraAzul("PNG", 60, 60)});
    report::Printout printout(documentos::duplicatas(conexao, 1, 15, Natureza::Venda, true));
    const QImage pagina = printout.pageImage(0, 4);
    // A pixel counts as logo when its blue is above 200 and its red below 60.
    const auto azul = [&](double x, double y) {
        const QColor cor = pagina.pixelColor(qRound((kX + x) * 4), qRound((kY + y) * 4));
        return cor.blue() > 200 && cor.red() < 60;
    };
    // The boxes: 97.631 x 31.221 mm from 1.588 (first copy) and 0.794 (second copy).
    for (const auto &[esquerda, topo] : {std::pair{1.588, 2.91}, std::pair{0.794, kSegunda + 2.381}}) {
        // Example for the first copy: the middle is 1.588 + 97.631 / 2 = 50.4035. A square as tall
        // as the 31.221 box is just as wide, so blue is expected 15 to either side, while 17 to
        // either side and near the box's left edge stay blank.
        const double meio = esquerda + 97.631 / 2;
        EXPECT_TRUE(azul(meio, topo + 15)) << topo;
        EXPECT_TRUE(azul(meio - 15, topo + 1)) << topo;
        EXPECT_TRUE(azul(meio + 15, topo + 30)) << topo;
        EXPECT_FALSE(azul(meio - 17, topo + 15)) << topo;   // 31.221 mm wide, centred
        EXPECT_FALSE(azul(meio + 17, topo + 15)) << topo;
        EXPECT_FALSE(azul(esquerda + 5, topo + 15)) << topo;
    }
}

TEST_F(DuplicataTest, LongNamesStayInsideTheirBoxesAndEmptyFieldsPrintNothing)
{
    // Fifty wide letters and spaces, a length the assertion checks, fill the drawee's name and
    // address; the signature box repeats the name.
    const QString nome50 = QStringLiteral("WWWWWWWWWW MMMMMMMMMM WWWWWWWWWW MMMMMMMMMM WWWWWW");
    ASSERT_EQ(nome50.size(), 50);
    exec(QStringLiteral("UPDATE Clientes SET RazaoSocial = ?, Endereco = ?, Bairro = ? WHERE Cliente_ID = 1"),
         {nome50, nome50, QStringLiteral("BAIRRO COM NOME BEM COMPRIDO X")});
    exec(QStringLiteral("UPDATE Empresa SET RazaoSocial = ? WHERE Empresa_ID = 1"),
         {QStringLiteral("EMPRESA DE NOME MUITO LONGO PARA A COLUNA GIRADA DO FORMULARIO DA DUPLICATA DE VENDA LTDA")});
    const auto palavras = imprime();
    const struct {
        double left, top, width, height;
    } caixas[] = {{67.204, 75.142, 93.927, 4.763}, {55.563, 80.963, 99.499, 4.763}, {50.535, 86.784, 38.9, 4.763},
                  {94.192, 132.027, 101.865, 4.763}, {102.659, 2.91, 94.721, 4.995}};
    // For each box, any word that starts within 0.5 of its top and between its left and right
    // edges must end before the right edge.
    for (const auto &c : caixas) {
        for (const pdf::Palavra &p : pdf::daPagina(palavras, 1)) {
            if (p.yMin < kY + c.top - 0.5 || p.yMin > kY + c.top + 0.5 || p.xMin < kX + c.left - 0.5 ||
                p.xMin > kX + c.left + c.width)
                continue;
            EXPECT_LE(p.xMax, kX + c.left + c.width + kTolerancia) << p.texto.toStdString();
        }
    }
    // Words in the rotated company column must not start above its top at 65.617, however long the
    // name.
    for (const pdf::Palavra &p : pdf::daPagina(palavras, 1))   // the rotated column
        if (p.xMin > kX + 28 && p.xMax < kX + 32.5 && p.yMin > kY + 60 && p.yMin < kY + 140) {
            EXPECT_GE(p.yMin, kY + 65.617 - kTolerancia) << p.texto.toStdString();
        }

    // Then the drawee's data, the discount and the place of payment are nulled, so only captions
    // may print in the drawee box. The Duplicatas update has no WHERE, so it clears every title.
    exec(QStringLiteral("UPDATE Clientes SET Endereco = NULL, Bairro = NULL, CEP = NULL, CNPJ_CPF = NULL, IE_RG = NULL, "
                        "Fone1 = NULL, Celular = NULL, Municipio_ID = NULL WHERE Cliente_ID = 1"));
    exec(QStringLiteral("UPDATE Duplicatas SET Descontode = NULL, DescontoAte = NULL, CondEspeciais = NULL, "
                        "PracaPgto_ID = NULL"));
    const auto vazios = imprime(false);
    for (const pdf::Palavra &p : pdf::daPagina(vazios, 1))   // inside the drawee box only captions and the name
        if (p.yMin > kY + 80 && p.yMin < kY + 103 && p.xMin > kX + 50) {
            EXPECT_TRUE(p.texto.endsWith(QLatin1Char(':')) || p.texto == QStringLiteral("PRAÇA") ||
                        p.texto == QStringLiteral("DE") || p.texto == QStringLiteral("PAGTO:") ||
                        p.texto == QStringLiteral("INSC.") || p.texto == QStringLiteral("CNPJ.(MF):"))
                << p.texto.toStdString();
        }
}

// Every field at its widest, thirteen invoices, both copies: each word inside its box, no rule
// across a word.
TEST_F(DuplicataTest, TheWidestValuesStayInsideTheirBoxesClearOfTheRules)
{
    // The title number, the second installment's number, the amounts and the note all come from
    // mais_largos, and thirteen invoices fill the list. Both natures must report no word out of
    // place.
    const qint64 numero = mais_largos::kInteiro;
    titulo(numero, 0, campinas);
    valoresMaisLargos(numero);
    parcela(numero, 1, QStringLiteral("2888-12-28"), mais_largos::kValor);
    parcela(numero, mais_largos::kParcela, QStringLiteral("2888-12-28"), mais_largos::kValor);
    // The invoice list is a column of the form 10 mm wide: at 5 points it holds seven digits
    // and the cents.
    for (int i = 0; i < 13; ++i)
        fatura(numero, QStringLiteral("2888-12-28"), mais_largos::kNota, QStringLiteral("-9.999.999,99"));
    for (const Natureza natureza : {Natureza::Venda, Natureza::Servico})
        EXPECT_EQ(foraDoLugar(documentos::duplicatas(conexao, 1, numero, natureza, true)), QStringList());
}

TEST_F(DuplicataTest, AmountsInWordsPrintWholeInsideTheirBox)
{
    const struct {
        const char *valor, *palavras;
    } casos[] = {
        {"0,01", "(UM CENTAVO)"},
        {"1,00", "(UM REAL)"},
        {"444.444,44", "(QUATROCENTOS E QUARENTA E QUATRO MIL, QUATROCENTOS E QUARENTA E QUATRO REAIS E QUARENTA E "
                       "QUATRO CENTAVOS)"},
        {"777.777.777,77", "(SETECENTOS E SETENTA E SETE MILHOES, SETECENTOS E SETENTA E SETE MIL, SETECENTOS E "
                           "SETENTA E SETE REAIS E SETENTA E SETE CENTAVOS)"},
    };
    // Each case prints a new title, numbered 30 to 33, with one installment. The words read in
    // each copy's amount box, joined with spaces, must equal the expected text exactly, and each
    // word must end inside the box.
    qint64 numero = 30;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        titulo(numero, 0, campinas);
        parcelas(numero, {QString::fromLatin1(c.valor)});
        const auto palavras = imprime(true, Natureza::Venda, numero++);
        for (double topo : {106.098, kSegunda + 106.363}) {
            QStringList lidas;
            for (const pdf::Palavra &p : pdf::daPagina(palavras, 1)) {
                // Words from 0.5 above the box's top to 9 below it, and right of 60, are taken as
                // the amount in words.
                if (p.yMin < kY + topo - 0.5 || p.yMin > kY + topo + 9 || p.xMin < kX + 60)
                    continue;
                lidas << p.texto;
                EXPECT_LE(p.yMax, kY + topo + 8.731 + kTolerancia);
                EXPECT_LE(p.xMax, kX + 195.3 + kTolerancia);
            }
            EXPECT_EQ(lidas.join(QLatin1Char(' ')), QString::fromLatin1(c.palavras));
        }
    }
}

TEST_F(DuplicataTest, ATitleWithoutInstallmentsPrintsNothing)
{
    titulo(40, 0, campinas);
    // duplicatas must throw NadaParaImprimir for a title with no installments; if it returns
    // normally, the test fails.
    try {
        documentos::duplicatas(conexao, 1, 40, Natureza::Venda, true);
        FAIL();
    } catch (const documentos::NadaParaImprimir &e) {
        EXPECT_EQ(e.legenda, QStringLiteral("Aviso"));
        EXPECT_STREQ(e.what(), "O título não tem parcelas para imprimir.");
    }
}

} // namespace
