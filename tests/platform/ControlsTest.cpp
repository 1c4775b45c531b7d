/*
 * Checks the text helpers that drop or reveal control characters: withoutControls on hostile and
 * ordinary texts in one-line and multi-line modes, isControl over the first 0x3000 code units, and
 * escapedControls with and without doubled backslashes.
 */
#include "TextosHostis.h"
#include "text/Controls.h"

#include <gtest/gtest.h>

using namespace zeltra::text;

TEST(Controls, HostileTextsKeepTheirWordsAndLoseTheirControls)
{
    // Each hostile case carries its expected result in both modes: linha for the default and nota
    // for Lines::Multi.
    for (const testing_support::TextoHostil &h : testing_support::textosHostis()) {
        EXPECT_EQ(withoutControls(h.texto), h.linha) << h.caso;
        EXPECT_EQ(withoutControls(h.texto, Lines::Multi), h.nota) << h.caso;
    }
    EXPECT_EQ(withoutControls(QStringLiteral("Ação, São João / Nº 5 – “ok”")), QStringLiteral("Ação, São João / Nº 5 – “ok”"));
    // Carriage return, vertical tab, form feed and NEL each become a space on one line; Multi
    // keeps only the carriage return among them.
    EXPECT_EQ(withoutControls(QStringLiteral("a\rb\vc\fd\u0085e")), QStringLiteral("a b c d e"));
    EXPECT_EQ(withoutControls(QStringLiteral("a\rb\vc\fd\u0085e"), Lines::Multi), QStringLiteral("a\rb c d e"));
}

TEST(Controls, TheControlsAreCategoryCcAndTheDirectionOverridesAndIsolates)
{
    // Expected controls are C0 below 0x20, DEL and C1 from 0x7F to 0x9F, the embeddings and
    // overrides U+202A to U+202E, and the isolates U+2066 to U+2069; every other unit up to 0x2FFF
    // is not a control.
    for (char16_t u = 0; u < 0x3000; ++u) {
        const bool esperado = u < 0x20 || (u >= 0x7F && u <= 0x9F) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
        EXPECT_EQ(isControl(QChar(u)), esperado) << std::hex << int(u);
    }
}

TEST(Controls, EscapedTextShowsEveryControlAndDirectionOverrideOnOneLine)
{
    struct Caso {
        QString texto;
        QString como;
        QString dobrada;
    };
    // Tab, newline and return escape as \t, \n and \r, and other controls as \x with lowercase
    // hex, so U+202E gives \x202e. Doubled also doubles existing backslashes, so the literal text
    // C:\x01 becomes C:\\x01 and cannot be read as an escape.
    const Caso casos[] = {
        {QStringLiteral("a\tb\nc\rd"), QStringLiteral("a\\tb\\nc\\rd"), QStringLiteral("a\\tb\\nc\\rd")},
        {QStringLiteral("\x1b[2Jfim"), QStringLiteral("\\x1b[2Jfim"), QStringLiteral("\\x1b[2Jfim")},
        {QStringLiteral("Loja \u202Eodnum"), QStringLiteral("Loja \\x202eodnum"), QStringLiteral("Loja \\x202eodnum")},
        {QStringLiteral("C:\\x01"), QStringLiteral("C:\\x01"), QStringLiteral("C:\\\\x01")},
        {QStringLiteral("Ação Nº 5"), QStringLiteral("Ação Nº 5"), QStringLiteral("Ação Nº 5")},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(escapedControls(c.texto), c.como) << c.como.toStdString();
        EXPECT_EQ(escapedControls(c.texto, Backslash::Doubled), c.dobrada) << c.como.toStdString();
    }
}
