/*
 * Tests splitting a title's total into installments: the per-installment value shown while typing,
 * the exact split, and due dates spaced by days or set on a day of the month. It also covers
 * numbering after existing installments, the checks GeraParcelas makes with each refusal's message
 * and field, the check of a typed row, and the question asked before adding more. The helpers join
 * values and dates into one space-separated string, so a whole list is compared at once.
 */
#include "Apoio.h"

#include "Parcelamento.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <limits>

using namespace zeltra;
using titles_test::data;
using titles_test::valor;

namespace {

// Formats each amount with formats::formatMoney and joins them with spaces. An empty list gives an
// empty string.
QString valores(const std::vector<Money> &lista)
{
    QStringList textos;
    for (Money m : lista)
        textos << formats::formatMoney(m);
    return textos.join(QLatin1Char(' '));
}

QString vencimentos(const std::vector<Parcela> &parcelas)
{
    QStringList textos;
    for (const Parcela &p : parcelas)
        textos << formats::formatDate(p.vencimento);
    return textos.join(QLatin1Char(' '));
}

// Other fields keep their defaults. The expectations below rely on those defaults giving due dates
// 30 days apart, as 10/01/2025 to 11/03/2025 in three installments shows.
PlanoParcelas plano(const char *total, int parcelas, const char *primeira)
{
    PlanoParcelas p;
    p.valorTotal = valor(total);
    p.parcelas = parcelas;
    p.primeiraParcela = data(primeira);
    return p;
}

} // namespace

// ValorParcela is the total divided by the count, rounded to cents. 100,00 / 6 = 16,666... gives
// 16,67, and 0,03 / 8 gives 0,00. A count of 0 gives 0,00 rather than failing.
TEST(Parcelamento, InstallmentValueShownWhileTyping)
{
    const struct {
        const char *total;
        int parcelas;
        const char *esperado;
    } casos[] = {
        {"100,00", 3, "33,33"}, {"100,00", 6, "16,67"}, {"100,25", 2, "50,13"}, {"2,00", 3, "0,67"},
        {"100,00", 1, "100,00"}, {"0,05", 8, "0,01"}, {"0,03", 8, "0,00"}, {"100,00", 0, "0,00"},
        {"1,0050", 1, "1,01"},   // the field holds two decimals: the total is rounded first
    };
    for (const auto &c : casos)
        EXPECT_EQ(formats::formatMoney(ValorParcela(valor(c.total), c.parcelas)), QString::fromLatin1(c.esperado))
            << c.total << " / " << c.parcelas;
}

// The first installments take the rounded quotient and the last takes what is left. 100,00 in 6
// gives five of 16,67 (83,35 together) and a last of 16,65. 100,005 is first rounded to 100,01,
// giving 50,01 and 50,00.
TEST(Parcelamento, InstallmentsAddUpToTheTotal)
{
    const struct {
        const char *total;
        int parcelas;
        const char *esperado;
    } casos[] = {
        {"100,00", 3, "33,33 33,33 33,34"},
        {"100,00", 6, "16,67 16,67 16,67 16,67 16,67 16,65"},
        {"100,25", 2, "50,13 50,12"},
        {"100,00", 4, "25,00 25,00 25,00 25,00"},
        {"100,00", 1, "100,00"},
        {"0,11", 2, "0,06 0,05"},
        {"0,10", 7, "0,01 0,01 0,01 0,01 0,01 0,01 0,04"},
        {"0,08", 8, "0,01 0,01 0,01 0,01 0,01 0,01 0,01 0,01"},
        // Rounding up would leave nothing for the last: the cents are spread, larger first.
        {"0,15", 10, "0,02 0,02 0,02 0,02 0,02 0,01 0,01 0,01 0,01 0,01"},
        {"0,05", 3, "0,02 0,02 0,01"},
        {"1.000.000,00", 7, "142.857,14 142.857,14 142.857,14 142.857,14 142.857,14 142.857,14 142.857,16"},
        {"100,005", 2, "50,01 50,00"},
        // Not enough cents for the count: nothing rather than installments of 0,00.
        {"0,05", 8, ""},
        {"0,00", 1, ""},
        {"-10,00", 2, ""},
    };
    // With 0,15 in 10, nine installments of the quotient 0,02 would already be 0,18, more than the
    // total. That is why the case spreads the cents as five of 0,02 and five of 0,01.
    for (const auto &c : casos)
        EXPECT_EQ(valores(DivideValor(valor(c.total), c.parcelas)), QString::fromLatin1(c.esperado))
            << c.total << " / " << c.parcelas;
}

// Each split must have the count asked for, a sum equal to the total and no installment under one
// cent. It must also either have every installment but the last equal to ValorParcela, or be a
// non-increasing list whose first and last differ by at most one cent.
TEST(Parcelamento, EverySplitIsExactPositiveAndEven)
{
    const auto confere = [](std::int64_t centavos, int parcelas) {
        const std::vector<Money> v = DivideValor(Money::fromCents(centavos), parcelas);
        ASSERT_EQ(v.size(), static_cast<std::size_t>(parcelas)) << centavos << " / " << parcelas;
        Money soma;
        for (Money m : v)
            soma += m;
        EXPECT_EQ(soma, Money::fromCents(centavos)) << centavos << " / " << parcelas;
        EXPECT_GE(*std::min_element(v.begin(), v.end()), Money::fromCents(1)) << centavos << " / " << parcelas;
        const Money quociente = ValorParcela(Money::fromCents(centavos), parcelas);
        const bool todasMenosAUltimaIguais =
            std::all_of(v.begin(), v.end() - 1, [&](Money m) { return m == quociente; });
        // Being sorted over the reverse iterators means the list never grows from front to back.
        const bool centavosEspalhados = std::is_sorted(v.rbegin(), v.rend()) &&
                                        v.front() - v.back() <= Money::fromCents(1);
        EXPECT_TRUE(todasMenosAUltimaIguais || centavosEspalhados) << centavos << " / " << parcelas;
    };
    for (std::int64_t centavos = 1; centavos <= 800; ++centavos)
        for (int parcelas = 1; parcelas <= std::min<std::int64_t>(centavos, kParcelasMaximo); ++parcelas)
            confere(centavos, parcelas);
    for (std::int64_t centavos : {99'999LL, 1'000'001LL, 123'456'789LL, 99'999'999'999'999LL})
        for (int parcelas = 1; parcelas <= kParcelasMaximo; ++parcelas)
            confere(centavos, parcelas);
}

TEST(Parcelamento, DueDates)
{
    const struct {
        const char *primeira;
        DemaisParcelas demais;
        int prazoOuDia;
        int parcelas;
        const char *esperado;
    } casos[] = {
        {"10/01/2025", DemaisParcelas::ACada, 30, 3, "10/01/2025 09/02/2025 11/03/2025"},
        {"28/02/2024", DemaisParcelas::ACada, 1, 3, "28/02/2024 29/02/2024 01/03/2024"},
        {"31/12/2025", DemaisParcelas::ACada, 1000, 2, "31/12/2025 26/09/2028"},
        {"31/01/2025", DemaisParcelas::TodoDia, 31, 3, "31/01/2025 28/02/2025 31/03/2025"},
        {"31/01/2024", DemaisParcelas::TodoDia, 31, 3, "31/01/2024 29/02/2024 31/03/2024"},
        {"25/03/2025", DemaisParcelas::TodoDia, 10, 3, "25/03/2025 10/04/2025 10/05/2025"},
        {"30/11/2025", DemaisParcelas::TodoDia, 30, 4, "30/11/2025 30/12/2025 30/01/2026 28/02/2026"},
        {"15/12/2025", DemaisParcelas::TodoDia, 5, 2, "15/12/2025 05/01/2026"},
        {"31/01/2025", DemaisParcelas::TodoDia, 5, 2, "31/01/2025 05/02/2025"},
        {"31/03/2025", DemaisParcelas::TodoDia, 31, 3, "31/03/2025 30/04/2025 31/05/2025"},
        // Weekends and holidays are kept as they fall.
        {"25/12/2025", DemaisParcelas::TodoDia, 1, 2, "25/12/2025 01/01/2026"},
    };
    for (const auto &c : casos) {
        PlanoParcelas p = plano("1.000,00", c.parcelas, c.primeira);
        p.demais = c.demais;
        (c.demais == DemaisParcelas::ACada ? p.prazo : p.dia) = c.prazoOuDia;
        const ResultadoPlano r = GeraParcelas(p);
        EXPECT_TRUE(r.ok()) << r.mensagem.toStdString();
        EXPECT_EQ(vencimentos(r.parcelas), QString::fromLatin1(c.esperado)) << c.primeira;
    }
}

TEST(Parcelamento, NumbersFollowTheHighestExisting)
{
    PlanoParcelas p = plano("100,00", 3, "10/01/2025");
    ResultadoPlano r = GeraParcelas(p);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.parcelas.front(), (Parcela{1, data("10/01/2025"), valor("33,33")}));
    EXPECT_EQ(r.parcelas.back(), (Parcela{3, data("11/03/2025"), valor("33,34")}));

    // A title with installments 1, 2 and 5 goes on from 6; a second run follows the first.
    for (int ultima : {5, 3}) {
        p.ultimaParcela = ultima;
        r = GeraParcelas(p);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.parcelas[0].numero, ultima + 1);
        EXPECT_EQ(r.parcelas[2].numero, ultima + 3);
    }
    // With the highest existing number at max - 3, the three new numbers end exactly at the int32
    // maximum, so the plan is still accepted.
    p.ultimaParcela = std::numeric_limits<std::int32_t>::max() - 3;
    EXPECT_TRUE(GeraParcelas(p).ok());
}

// Each case breaks the first check it meets. 0,00 with no date gives the total message, so the
// total is checked before the date. 0,0049 rounds to nothing and counts as no total. Every refusal
// returns no installments.
TEST(Parcelamento, RefusalsInTheOrderTheFieldsAreChecked)
{
    const auto comPrazo = [](int prazo) {
        PlanoParcelas p = plano("100,00", 3, "10/01/2025");
        p.prazo = prazo;
        return p;
    };
    const auto comDia = [](int dia) {
        PlanoParcelas p = plano("100,00", 3, "10/01/2025");
        p.demais = DemaisParcelas::TodoDia;
        p.dia = dia;
        return p;
    };
    PlanoParcelas semNumeros = plano("100,00", 3, "10/01/2025");
    // max - 2 leaves room for only two more numbers, not the three installments asked for, hence
    // the refusal naming installment 2147483645.
    semNumeros.ultimaParcela = std::numeric_limits<std::int32_t>::max() - 2;

    const struct {
        PlanoParcelas plano;
        const char *mensagem;
        CampoPlano campo;
    } casos[] = {
        {plano("0,00", 3, "10/01/2025"), "Digite o valor total!", CampoPlano::ValorTotal},
        {plano("0,00", 3, ""), "Digite o valor total!", CampoPlano::ValorTotal},
        {plano("0,0049", 1, "10/01/2025"), "Digite o valor total!", CampoPlano::ValorTotal},
        {plano("-5,00", 1, "10/01/2025"), "O valor total não pode ser negativo!", CampoPlano::ValorTotal},
        {plano("100,00", 3, ""), "Selecione a Primeira Parcela", CampoPlano::PrimeiraParcela},
        {plano("100,00", 0, "10/01/2025"), "O número de parcelas deve estar entre 1 e 360!", CampoPlano::Parcelas},
        {plano("100,00", 361, "10/01/2025"), "O número de parcelas deve estar entre 1 e 360!", CampoPlano::Parcelas},
        {comPrazo(0), "O prazo entre as parcelas deve estar entre 1 e 1000!", CampoPlano::Prazo},
        {comPrazo(1001), "O prazo entre as parcelas deve estar entre 1 e 1000!", CampoPlano::Prazo},
        {comDia(0), "O dia do vencimento deve estar entre 1 e 31!", CampoPlano::Dia},
        {comDia(32), "O dia do vencimento deve estar entre 1 e 31!", CampoPlano::Dia},
        {plano("0,05", 8, "10/01/2025"),
         "O valor total não chega a um centavo por parcela: diminua o número de parcelas!", CampoPlano::Parcelas},
        {semNumeros, "Não há números livres para novas parcelas depois da parcela 2147483645!", CampoPlano::Parcelas},
    };
    for (const auto &c : casos) {
        const ResultadoPlano r = GeraParcelas(c.plano);
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(r.campo, c.campo) << c.mensagem;
        EXPECT_TRUE(r.parcelas.empty()) << c.mensagem;
    }
    // The setting of the choice not taken does not matter.
    PlanoParcelas p = comDia(10);
    p.prazo = 0;
    EXPECT_TRUE(GeraParcelas(p).ok());
    p = comPrazo(30);
    p.dia = 0;
    EXPECT_TRUE(GeraParcelas(p).ok());
}

// An invalid QDate gets the message. A valid date gives an empty string, meaning the row is
// accepted.
TEST(Parcelamento, EntryRowNeedsADueDate)
{
    EXPECT_EQ(ConfereParcelaDigitada(QDate()), QStringLiteral("Informe o vencimento da parcela!"));
    EXPECT_EQ(ConfereParcelaDigitada(data("10/01/2025")), QString());
}

// The counts choose between singular and plural and get a thousands separator (1.200). The final
// count is existentes plus novas (1.200 + 360 = 1.560). Both totals are printed as passed.
TEST(Parcelamento, TheQuestionBeforeAnotherRunCountsInSingularAndPlural)
{
    const struct {
        int existentes;
        const char *antes;
        int novas;
        const char *depois, *pergunta;
    } casos[] = {
        {3, "1.500,00", 3, "3.000,00",
         "Este título já tem 3 parcelas, no total de 1.500,00. Com mais 3 parcelas, ficará com 6 parcelas, no total de "
         "3.000,00. Deseja gerar as novas parcelas?"},
        {1, "10,00", 1, "20,00",
         "Este título já tem 1 parcela, no total de 10,00. Com mais 1 parcela, ficará com 2 parcelas, no total de 20,00. "
         "Deseja gerar a nova parcela?"},
        {1200, "1.234.567,89", 360, "1.334.567,89",
         "Este título já tem 1.200 parcelas, no total de 1.234.567,89. Com mais 360 parcelas, ficará com 1.560 parcelas, "
         "no total de 1.334.567,89. Deseja gerar as novas parcelas?"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(PerguntaMaisParcelas(c.existentes, valor(c.antes), c.novas, valor(c.depois)), QString::fromUtf8(c.pergunta));
}
