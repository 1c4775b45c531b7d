#include "TextosHostis.h"
#include "text/Controls.h"

#include <gtest/gtest.h>

using namespace zeltra::text;

TEST(Controls, HostileTextsKeepTheirWordsAndLoseTheirControls)
{
    for (const testing_support::TextoHostil &h : testing_support::textosHostis()) {
        EXPECT_EQ(withoutControls(h.texto), h.linha) << h.caso;
        EXPECT_EQ(withoutControls(h.texto, Lines::Multi), h.nota) << h.caso;
    }
    EXPECT_EQ(withoutControls(QStringLiteral("Ação, São João / Nº 5 – “ok”")), QStringLiteral("Ação, São João / Nº 5 – “ok”"));
    EXPECT_EQ(withoutControls(QStringLiteral("a\rb\vc\fd\u0085e")), QStringLiteral("a b c d e"));
    EXPECT_EQ(withoutControls(QStringLiteral("a\rb\vc\fd\u0085e"), Lines::Multi), QStringLiteral("a\rb c d e"));
}

TEST(Controls, TheControlsAreCategoryCcAndTheDirectionOverridesAndIsolates)
{
    for (char16_t u = 0; u < 0x3000; ++u) {
        const bool esperado = u < 0x20 || (u >= 0x7F && u <= 0x9F) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
        EXPECT_EQ(isControl(QChar(u)), esperado) << std::hex << int(u);
    }
}
