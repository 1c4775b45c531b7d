/*
 * Tests of the update's text helpers. They cover reading and comparing version numbers, taking the
 * first line of a server reply, and the remaining-time and download-progress lines.
 */
#include "Versoes.h"

#include <gtest/gtest.h>

#include <limits>

using zeltra::online::NumeroVersao;

namespace {

struct Comparacao {
    const char *programa;
    const char *servidor;
    // The expected value is -1, 0 or 1.
    int esperado;   // as the program's version compares with the server's
};

// Both texts must hold a number; the results of le are dereferenced without a check.
int compara(const char *a, const char *b)
{
    return NumeroVersao::le(QString::fromLatin1(a))->compara(*NumeroVersao::le(QString::fromLatin1(b)));
}

} // namespace

TEST(Versoes, ComparesPartByPart)
{
    const Comparacao casos[] = {
        {"4.4.3.0", "4.4.3.0", 0},
        {"4.4.3.0", "4.4.4.0", -1},
        {"4.4.10.0", "4.5.0.0", -1},     // joined digits would say 44100 > 4500
        {"4.4.10.0", "5.0.0.0", -1},
        {"4.4.10.0", "4.4.9.0", 1},
        {"4.4.3", "4.4.3.0", 0},
        {"4.4.3.0.0", "4.4.3", 0},
        {"4.4.3.1", "4.4.3", 1},
        {"04.004.3", "4.4.3", 0},
        {"4.4.3.0", "10.0", -1},
        {"4.4.99999999999999999999", "4.4.100000000000000000000", -1},   // beyond 64 bits
        {"0", "0.0.0.1", -1},
    };
    for (const Comparacao &c : casos)
        EXPECT_EQ(compara(c.programa, c.servidor), c.esperado) << c.programa << " / " << c.servidor;
}

TEST(Versoes, TakesTheFirstDottedNumberOfTheLine)
{
    const std::pair<const char *, const char *> casos[] = {
        {"4.5.0.0", "4.5"},
        {"4.5.0.0\r", "4.5"},
        {"  Versão 4.4.10.0 (estável)", "4.4.10"},
        {"v5", "5"},
        {"4.5.", "4.5"},
        {"\xEF\xBB\xBF" "4.4.3.1", "4.4.3.1"},
    };
    for (const auto &[linha, texto] : casos) {
        const auto v = NumeroVersao::le(QString::fromUtf8(linha));
        ASSERT_TRUE(v) << linha;
        EXPECT_EQ(v->texto(), QString::fromLatin1(texto)) << linha;
    }
    // Text with no digit gives no value, including dots alone and "v.x".
    for (const char *semNumero : {"", "versão", "<html>erro</html>", "....", "v.x"})
        EXPECT_FALSE(NumeroVersao::le(QString::fromLatin1(semNumero))) << semNumero;
}

// The line ends at the first '\n', with any '\r' removed. A reply that starts with a newline gives
// an empty line. The byte \xE3, which is not valid UTF-8 there, still comes out as "ã".
TEST(Versoes, OnlyTheFirstLineCounts)
{
    EXPECT_EQ(zeltra::online::PrimeiraLinha("4.4.4.0\r\n5.0.0.0\r\n"), QStringLiteral("4.4.4.0"));
    EXPECT_EQ(zeltra::online::PrimeiraLinha("4.4.4.0\n"), QStringLiteral("4.4.4.0"));
    EXPECT_EQ(zeltra::online::PrimeiraLinha("4.4.4.0"), QStringLiteral("4.4.4.0"));
    EXPECT_EQ(zeltra::online::PrimeiraLinha("\n4.4.4.0"), QString());
    EXPECT_EQ(zeltra::online::PrimeiraLinha("Vers\xE3o 4"), QStringLiteral("Versão 4"));
}

// Remaining time is the bytes left at the rate seen so far. For example, 990 bytes left after 10
// bytes in 1 s give 99 s, shown as 00:01:39. 86,399,000 bytes left at 1000 B/s give 86,399 s,
// shown as 23:59:59. A full day or more, an unknown size, nothing received, more received than
// announced, or an overflowing product all fall back to "Aguarde alguns instantes".
TEST(Versoes, RemainingTime)
{
    struct Caso {
        qint64 total, recebido, decorridoMs;
        const char *texto;
    };
    const Caso casos[] = {
        {2048 * 1024, 1024 * 1024, 65000, "Tempo Restante : 00:01:05"},
        {1000, 1000, 5000, "Tempo Restante : 00:00:00"},
        {1000, 10, 1000, "Tempo Restante : 00:01:39"},
        {100, 1, 3600 * 1000, "Aguarde alguns instantes"},
        {86401, 1, 1000, "Aguarde alguns instantes"},          // a day or more
        {86400000, 1000, 1000, "Tempo Restante : 23:59:59"},   // just under a day
        {0, 500, 1000, "Aguarde alguns instantes"},            // size unknown
        {1000, 0, 1000, "Aguarde alguns instantes"},           // nothing yet
        {1000, 2000, 1000, "Aguarde alguns instantes"},        // more than announced: negative
        {1000, 500, 0, "Tempo Restante : 00:00:00"},
        {std::numeric_limits<qint64>::max(), 1, 1000, "Aguarde alguns instantes"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(zeltra::online::TextoTempoRestante(c.total, c.recebido, c.decorridoMs), QString::fromLatin1(c.texto))
            << c.total << " " << c.recebido << " " << c.decorridoMs;
}

// Sizes are whole kilobytes rounded down, so 120*1024+5 shows 120 and 1023 shows 0. A total of
// zero leaves out the "de" part.
TEST(Versoes, ProgressLine)
{
    EXPECT_EQ(zeltra::online::TextoBaixando(120 * 1024 + 5, 2048 * 1024), QStringLiteral("Baixando 120 kb de 2048 kb"));
    EXPECT_EQ(zeltra::online::TextoBaixando(1023, 1023), QStringLiteral("Baixando 0 kb de 0 kb"));
    EXPECT_EQ(zeltra::online::TextoBaixando(4096, 0), QStringLiteral("Baixando 4 kb"));
}
