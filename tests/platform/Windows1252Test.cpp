/*
 * Checks the Windows-1252 conversion. fromWindows1252 decodes bytes and toWindows1252 encodes
 * text. fitsWindows1252 tells whether a text can be encoded without loss.
 */
#include "QtPrinters.h"
#include "text/Windows1252.h"

#include <gtest/gtest.h>

using namespace zeltra::text;

TEST(Windows1252, DecodesAndEncodesTheCodePage)
{
    struct Case { QByteArray bytes; QString text; };
    // The cases cover Latin accented letters, and the 0x80–0x9F block where the code page differs
    // from Latin-1. They also cover plain ASCII with backslashes.
    const Case cases[] = {
        {QByteArray("A\xE7\xE3o", 4), QStringLiteral("Ação")},
        {QByteArray("\x80", 1), QStringLiteral("€")},
        {QByteArray("\x93x\x94", 3), QStringLiteral("“x”")},
        {QByteArray("\x8A\x9A\x9F", 3), QStringLiteral("ŠšŸ")},
        {QByteArray("c:\\dados\\dados.mdb"), QStringLiteral("c:\\dados\\dados.mdb")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fromWindows1252(c.bytes), c.text);
        EXPECT_EQ(toWindows1252(c.text), c.bytes);
        EXPECT_TRUE(fitsWindows1252(c.text));
    }
}

TEST(Windows1252, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    // All 256 byte values must come back unchanged, including the few positions the code page
    // leaves undefined.
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(toWindows1252(fromWindows1252(all)), all);
}

TEST(Windows1252, CharactersOutsideBecomeQuestionMarks)
{
    // A Cyrillic letter has no byte in the code page. It becomes '?' and makes fitsWindows1252
    // false.
    EXPECT_EQ(toWindows1252(QStringLiteral("a\u0411b")), QByteArray("a?b"));
    EXPECT_FALSE(fitsWindows1252(QStringLiteral("\u0411")));
}
