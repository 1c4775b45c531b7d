/*
 * Tests the conversion of money amounts into Portuguese words. It covers the three-digit group
 * speller, fixed tables of amounts with their expected text, rounding to cents and both ends of
 * the stored range. It also has a reader that parses the words back into cents, so large sweeps of
 * amounts can be checked without writing out each expected text. The reader knows no scale word
 * beyond BILHOES, so the sweeps stay below one trillion reais.
 */
#include "Apoio.h"

#include "Extensos.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

#include <cstdint>
#include <limits>

using namespace zeltra;
using titles_test::valor;

namespace {

// One expectation: the amount as text, read through valor, and the exact words Extenso must return
// for it.
struct Caso {
    const char *valor;
    const char *extenso;
};

// Checks each case in turn. The amount text is streamed after a mismatch, so the output names the
// failing case.
void confere(std::initializer_list<Caso> casos)
{
    for (const Caso &c : casos)
        EXPECT_EQ(Extenso(valor(c.valor)), QString::fromLatin1(c.extenso)) << c.valor;
}

} // namespace

// ExtensoCentena spells one group of exactly three digit characters. Both "000" and any input that
// is not three digits give an empty string, not an error.
TEST(Extensos, GroupsOfThreeDigits)
{
    const struct {
        const char *grupo, *extenso;
    } casos[] = {
        {"000", ""},           {"001", "UM"},        {"009", "NOVE"},
        {"010", "DEZ"},        {"015", "QUINZE"},    {"019", "DEZENOVE"},
        {"020", "VINTE"},      {"021", "VINTE E UM"}, {"099", "NOVENTA E NOVE"},
        {"100", "CEM"},        {"101", "CENTO E UM"}, {"110", "CENTO E DEZ"},
        {"121", "CENTO E VINTE E UM"}, {"199", "CENTO E NOVENTA E NOVE"},
        {"200", "DUZENTOS"},   {"305", "TREZENTOS E CINCO"}, {"414", "QUATROCENTOS E QUATORZE"},
        {"570", "QUINHENTOS E SETENTA"}, {"616", "SEISCENTOS E DEZESSEIS"},
        {"717", "SETECENTOS E DEZESSETE"}, {"818", "OITOCENTOS E DEZOITO"},
        {"999", "NOVECENTOS E NOVENTA E NOVE"},
        // Not a group of three digits.
        {"", ""}, {"1", ""}, {"12", ""}, {"1000", ""}, {"1a2", ""}, {" 12", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ExtensoCentena(QString::fromLatin1(c.grupo)), QString::fromLatin1(c.extenso)) << c.grupo;
}

// These cases fix the joining rules. "DE REAIS" follows a whole number of millions (1.000.000,00
// against 1.000.001,00). The last group joins with E when there are no cents and with a comma when
// there are (1.500,00 against 1.500,25).
TEST(Extensos, TheDocumentedCases)
{
    confere({
        {"0,00", "ZERO"},
        {"0,01", "UM CENTAVO"},
        {"0,50", "CINQUENTA CENTAVOS"},
        {"1,00", "UM REAL"},
        {"1,50", "UM REAL E CINQUENTA CENTAVOS"},
        {"15,00", "QUINZE REAIS"},
        {"100,00", "CEM REAIS"},
        {"101,50", "CENTO E UM REAIS E CINQUENTA CENTAVOS"},
        {"1.000,00", "UM MIL REAIS"},
        {"1.500,00", "UM MIL E QUINHENTOS REAIS"},
        {"1.234,56", "UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"},
        {"1.000.000,00", "UM MILHAO DE REAIS"},
        {"1.000.001,00", "UM MILHAO E UM REAIS"},
        {"2.001.000,00", "DOIS MILHOES, UM MIL REAIS"},
        {"2.000.000,01", "DOIS MILHOES DE REAIS E UM CENTAVO"},
        {"1.000.000.000,00", "UM BILHAO DE REAIS"},
        {"1.500,25", "UM MIL, QUINHENTOS REAIS E VINTE E CINCO CENTAVOS"},
    });
}

TEST(Extensos, WiderTable)
{
    confere({
        {"2,00", "DOIS REAIS"},
        {"3,00", "TRES REAIS"},
        {"10,00", "DEZ REAIS"},
        {"14,00", "QUATORZE REAIS"},
        {"21,00", "VINTE E UM REAIS"},
        {"99,99", "NOVENTA E NOVE REAIS E NOVENTA E NOVE CENTAVOS"},
        {"0,10", "DEZ CENTAVOS"},
        {"0,11", "ONZE CENTAVOS"},
        {"0,21", "VINTE E UM CENTAVOS"},
        {"1,01", "UM REAL E UM CENTAVO"},
        {"110,00", "CENTO E DEZ REAIS"},
        {"200,00", "DUZENTOS REAIS"},
        {"999,00", "NOVECENTOS E NOVENTA E NOVE REAIS"},
        {"1.001,00", "UM MIL E UM REAIS"},
        {"1.001,01", "UM MIL, UM REAIS E UM CENTAVO"},
        {"1.100,00", "UM MIL E CEM REAIS"},
        {"1.100,50", "UM MIL, CEM REAIS E CINQUENTA CENTAVOS"},
        {"2.000,00", "DOIS MIL REAIS"},
        {"10.000,00", "DEZ MIL REAIS"},
        {"100.000,00", "CEM MIL REAIS"},
        {"101.000,00", "CENTO E UM MIL REAIS"},
        {"115.300,00", "CENTO E QUINZE MIL E TREZENTOS REAIS"},
        {"999.999,99", "NOVECENTOS E NOVENTA E NOVE MIL, NOVECENTOS E NOVENTA E NOVE REAIS E NOVENTA E NOVE CENTAVOS"},
        {"1.000.000,50", "UM MILHAO DE REAIS E CINQUENTA CENTAVOS"},
        {"1.000.100,00", "UM MILHAO E CEM REAIS"},
        {"1.001.000,00", "UM MILHAO, UM MIL REAIS"},
        {"1.500.000,00", "UM MILHAO, QUINHENTOS MIL REAIS"},
        {"2.000.000,00", "DOIS MILHOES DE REAIS"},
        {"12.000.012,00", "DOZE MILHOES E DOZE REAIS"},
        {"2.000.000.000,00", "DOIS BILHOES DE REAIS"},
        {"1.000.000.001,00", "UM BILHAO E UM REAIS"},
        {"1.001.000.000,00", "UM BILHAO, UM MILHAO DE REAIS"},
        {"3.000.001.000,00", "TRES BILHOES, UM MIL REAIS"},
        {"999.999.999.999,99",
         "NOVECENTOS E NOVENTA E NOVE BILHOES, NOVECENTOS E NOVENTA E NOVE MILHOES, NOVECENTOS E NOVENTA E NOVE MIL, "
         "NOVECENTOS E NOVENTA E NOVE REAIS E NOVENTA E NOVE CENTAVOS"},
        // A trillion and more keep every digit.
        {"1.000.000.000.000,00", "UM TRILHAO DE REAIS"},
        {"2.000.000.000.001,00", "DOIS TRILHOES E UM REAIS"},
    });
}

// 999.999,995 shows the carry crossing a scale: rounded, it becomes 1.000.000,00, so the words
// switch to "UM MILHAO DE REAIS". The sign is dropped, so -1,50 reads like 1,50.
TEST(Extensos, RoundsExactlyToCents)
{
    // Stored amounts carry four decimals: half a cent goes away from zero, and the words
    // (currency word and connectors included) follow the rounded amount.
    confere({
        {"1,005", "UM REAL E UM CENTAVO"},
        {"2,675", "DOIS REAIS E SESSENTA E OITO CENTAVOS"},
        {"1,0049", "UM REAL"},
        {"0,005", "UM CENTAVO"},
        {"0,0049", "ZERO"},
        {"1,9999", "DOIS REAIS"},
        {"1.500,0001", "UM MIL E QUINHENTOS REAIS"},
        {"999.999,995", "UM MILHAO DE REAIS"},
        {"-1,50", "UM REAL E CINQUENTA CENTAVOS"},
    });
}

TEST(Extensos, TheWholeRangeOfMoney)
{
    // With four decimals, the largest int64 unit count is 922.337.203.685.477,5807, which rounds
    // to ,58. The smallest has the same digits ending in 5808 and also rounds to ,58 once the sign
    // is dropped, so both ends expect the same words.
    const QString maior = QStringLiteral(
        "NOVECENTOS E VINTE E DOIS TRILHOES, TREZENTOS E TRINTA E SETE BILHOES, DUZENTOS E TRES MILHOES, "
        "SEISCENTOS E OITENTA E CINCO MIL, QUATROCENTOS E SETENTA E SETE REAIS E CINQUENTA E OITO CENTAVOS");
    EXPECT_EQ(Extenso(Money::fromUnits(std::numeric_limits<std::int64_t>::max())), maior);
    EXPECT_EQ(Extenso(Money::fromUnits(std::numeric_limits<std::int64_t>::min())), maior);
}

namespace {

// Reads the words back into cents, checking the grammar on the way: the connectors, the
// singular and plural forms and "DE REAIS". Returns -1 for words that do not fit.
std::int64_t lePorExtenso(const QString &texto)
{
    // ZERO is accepted only as the whole text. In any other position it is not a known word, and
    // the reading fails.
    if (texto == QLatin1String("ZERO"))
        return 0;
    // Built once. It holds units 1 to 9, ten to nineteen, tens 20 to 90 and hundreds 100 to 900,
    // with both CEM and CENTO worth 100. Where each of those two may stand is checked below.
    static const QHash<QString, int> numeros = [] {
        QHash<QString, int> h;
        const char *unidades[] = {"UM", "DOIS", "TRES", "QUATRO", "CINCO", "SEIS", "SETE", "OITO", "NOVE"};
        const char *dez[] = {"DEZ", "ONZE", "DOZE", "TREZE", "QUATORZE", "QUINZE", "DEZESSEIS", "DEZESSETE",
                             "DEZOITO", "DEZENOVE"};
        const char *dezenas[] = {"VINTE", "TRINTA", "QUARENTA", "CINQUENTA", "SESSENTA", "SETENTA", "OITENTA",
                                 "NOVENTA"};
        const char *centenas[] = {"CENTO", "DUZENTOS", "TREZENTOS", "QUATROCENTOS", "QUINHENTOS", "SEISCENTOS",
                                  "SETECENTOS", "OITOCENTOS", "NOVECENTOS"};
        for (int i = 0; i < 9; ++i) {
            h.insert(QString::fromLatin1(unidades[i]), i + 1);
            h.insert(QString::fromLatin1(centenas[i]), (i + 1) * 100);
        }
        for (int i = 0; i < 10; ++i)
            h.insert(QString::fromLatin1(dez[i]), 10 + i);
        for (int i = 0; i < 8; ++i)
            h.insert(QString::fromLatin1(dezenas[i]), (i + 2) * 10);
        h.insert(QStringLiteral("CEM"), 100);
        return h;
    }();
    const QHash<QString, std::int64_t> escalas = {{QStringLiteral("MIL"), 1000},
                                                 {QStringLiteral("MILHAO"), 1'000'000},
                                                 {QStringLiteral("MILHOES"), 1'000'000},
                                                 {QStringLiteral("BILHAO"), 1'000'000'000},
                                                 {QStringLiteral("BILHOES"), 1'000'000'000}};
    // grupo sums the number words of the group being read, and total holds the groups already
    // multiplied by a scale. ultimoNumero is the value of the last number word. esperaNumero says
    // whether a number word may come next: at the start, after E or after a comma. palavraDoGrupo
    // is the group's last number word, used to tell CEM from CENTO.
    std::int64_t reais = 0, centavos = 0, total = 0, grupo = 0, ultimoNumero = 0;
    bool esperaNumero = true;
    QString anterior, palavraDoGrupo;
    // Words are split on single spaces. A trailing comma is removed from the word and, once the
    // word is handled, lets a number word follow without an E.
    for (QString palavra : texto.split(QLatin1Char(' '))) {
        const bool virgula = palavra.endsWith(QLatin1Char(','));
        if (virgula)
            palavra.chop(1);
        if (numeros.contains(palavra)) {
            // Within a group the words come hundreds, tens, units; "CEM" stands alone and
            // "CENTO" never does; ten to nineteen take no units.
            const int n = numeros.value(palavra);
            // A new word must be below the place of the last one. After a hundred it must be under
            // 100, after twenty to ninety under 10, and after one to nineteen nothing fits. CENTO
            // E VINTE E UM passes (20 < 100, then 1 < 10). VINTE E DEZ fails because 10 is not
            // below 10, and DEZ E UM fails because 1 is not below 1.
            const std::int64_t casa = ultimoNumero >= 100 ? 100 : ultimoNumero >= 20 ? 10 : 1;
            if (!esperaNumero || (grupo != 0 && n >= casa) || (grupo != 0 && palavraDoGrupo == QLatin1String("CEM")))
                return -1;
            grupo += n;
            ultimoNumero = n;
            palavraDoGrupo = palavra;
            esperaNumero = false;
        } else if (palavra != QLatin1String("E") && (esperaNumero || palavraDoGrupo == QLatin1String("CENTO"))) {
            return -1;
        } else if (palavra == QLatin1String("E")) {
            if (esperaNumero)
                return -1;
            esperaNumero = true;
        } else if (escalas.contains(palavra)) {
            const std::int64_t e = escalas.value(palavra);
            // A scale word needs a nonzero group before it. MILHAO and BILHAO, the forms ending in
            // AO, are required exactly when that group is one, so UM MILHOES and DOIS MILHAO both
            // fail. MIL has a single form.
            if (grupo == 0 || (e > 1000 && (grupo == 1) != palavra.endsWith(QLatin1String("AO"))))
                return -1;
            // After a scale, grupo and ultimoNumero reset so the next group starts afresh.
            // esperaNumero stays false, so an E or a comma must come before the next group's first
            // word.
            total += grupo * e;
            grupo = ultimoNumero = 0;
            palavraDoGrupo.clear();
        } else if (palavra == QLatin1String("DE")) {
            // DE is allowed only when every group has been closed by a scale and the total is a
            // nonzero multiple of a million, as in UM MILHAO DE REAIS.
            if (grupo != 0 || total == 0 || total % 1'000'000 != 0)
                return -1;
        } else if (palavra == QLatin1String("REAL") || palavra == QLatin1String("REAIS")) {
            // REAL must be used for exactly one real. DE must come right before the currency word
            // exactly when the reais are a multiple of a million.
            reais = total + grupo;
            if ((reais == 1) != (palavra == QLatin1String("REAL")))
                return -1;
            if ((reais % 1'000'000 == 0) != (anterior == QLatin1String("DE")))
                return -1;
            // Everything resets so the cents can be read as a fresh group after the E.
            total = grupo = ultimoNumero = 0;
            palavraDoGrupo.clear();
        } else if (palavra == QLatin1String("CENTAVO") || palavra == QLatin1String("CENTAVOS")) {
            // The cents must form a single group from 1 to 99, in the singular only for one cent.
            centavos = grupo;
            if (centavos < 1 || centavos > 99 || (centavos == 1) != (palavra == QLatin1String("CENTAVO")))
                return -1;
            grupo = ultimoNumero = 0;
            palavraDoGrupo.clear();
        } else {
            return -1;
        }
        if (virgula)
            esperaNumero = true;
        anterior = palavra;
    }
    // Words left over with no currency word after them, such as "UM MIL", make the reading fail.
    if (total != 0 || grupo != 0)
        return -1;
    // For example, UM REAL E CINQUENTA CENTAVOS gives 1 * 100 + 50 = 150.
    return reais * 100 + centavos;
}

// Spells the amount and expects the reader to give back the same cents. The words are printed when
// it does not.
void confereLeitura(std::int64_t centavos)
{
    const QString palavras = Extenso(Money::fromCents(centavos));
    EXPECT_EQ(lePorExtenso(palavras), centavos) << palavras.toStdString();
}

} // namespace

TEST(Extensos, EveryAmountReadsBack)
{
    // Every amount up to 1.000,00, then every thousand and million group with and without
    // cents, then a spread over the whole range up to 999.999.999.999,99.
    for (std::int64_t c = 0; c <= 100'000; ++c)
        confereLeitura(c);
    // For each group value 0 to 999 at each scale there are three amounts: the round amount, the
    // same plus one cent, and one real more plus 25 cents. For g = 2 at millions these are
    // 2.000.000,00, 2.000.000,01 and 2.000.001,25.
    for (std::int64_t g = 0; g < 1000; ++g) {
        for (std::int64_t escala : {1000LL, 1'000'000LL, 1'000'000'000LL}) {
            confereLeitura(g * escala * 100);
            confereLeitura(g * escala * 100 + 1);
            confereLeitura((g * escala + 1) * 100 + 25);
        }
    }
    // A fixed seed makes the pseudo-random amounts the same on every run.
    std::uint64_t semente = 20250131;
    for (int i = 0; i < 100'000; ++i) {
        // A 64-bit linear congruential step. Its overflow wraps, which unsigned arithmetic
        // defines.
        semente = semente * 6364136223846793005ULL + 1442695040888963407ULL;
        confereLeitura(static_cast<std::int64_t>((semente >> 11) % 100'000'000'000'000ULL));
    }
    // The largest amount the reader can parse, checked directly because the sweep may never reach
    // it.
    confereLeitura(99'999'999'999'999);
}
