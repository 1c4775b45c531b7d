/*
 * Pins down the document helpers: digit extraction, CPF and CNPJ check digits, the field check
 * that turns typed text into a stored value plus a message, and the display masks. Each test feeds
 * fixed strings and compares them with exact results, so any change in how punctuation, letters or
 * empty input are handled shows up here.
 */
#include "QtPrinters.h"

#include "Funcoes.h"

#include <gtest/gtest.h>

using namespace zeltra;

TEST(Funcoes, DigitsOnly)
{
    EXPECT_EQ(ApenasDigitos(QStringLiteral("CPF 123 456 789 09")), QStringLiteral("12345678909"));
    // ApenasDigitos returns an empty string when there is no digit. SoNumeros, on the same input,
    // returns "0" instead.
    EXPECT_EQ(ApenasDigitos(QStringLiteral("sem números")), QString());
    EXPECT_EQ(SoNumeros(QStringLiteral("sem números")), QStringLiteral("0"));
    EXPECT_EQ(SoNumeros(QStringLiteral("4.4.3.0")), QStringLiteral("4430"));
    EXPECT_EQ(ApenasDigitos(QStringLiteral("١٢3")), QStringLiteral("3"));   // only the ASCII digits count
}

TEST(Funcoes, CpfCheckDigits)
{
    // Numbers published as examples and numbers with a wrong check digit.
    for (const char *valido : {"12345678909", "11144477735", "52998224725", "39053344705", "00000000000", "11111111111",
                               "98765432100"})
        EXPECT_TRUE(ValidaCPF(QString::fromLatin1(valido))) << valido;
    // A wrong check digit, ten or twelve characters, and a stray letter all fail. Under the usual
    // mod-11 rule, 123456789 has a weighted sum of 210 with remainder 1, so the first check digit
    // is 0; the second works out to 9, so 12345678900 must be refused.
    for (const char *invalido : {"12345678900", "11144477736", "52998224724", "1234567890", "123456789099", "1234567890a"})
        EXPECT_FALSE(ValidaCPF(QString::fromLatin1(invalido))) << invalido;
}

TEST(Funcoes, CnpjCheckDigitsNumericAndAlphanumeric)
{
    for (const char *valido : {"11222333000181", "12345678000195", "00000000000000", "11444777000161", "33000167000101",
                               "12ABC34501DE35", "1345C3A5000106", "R55231B3000757"})
        EXPECT_TRUE(ValidaCNPJ(QString::fromLatin1(valido))) << valido;
    // ValidaCNPJ refuses the lowercase form of a valid alphanumeric number, and a letter in a
    // check-digit position. Lengths 13 and 15 fail too.
    for (const char *invalido : {"11222333000182", "12345678000196", "12ABC34501DE36", "12abc34501de35", "12ABC34501DEA5",
                                 "1222333000181", "112223330001811"})
        EXPECT_FALSE(ValidaCNPJ(QString::fromLatin1(invalido))) << invalido;
}

TEST(Funcoes, TheFieldCheckKeepsWhatTheUserMeant)
{
    struct Caso { const char *digitado, *valor, *mensagem; };
    const Caso casos[] = {
        {"123.456.789-09", "12345678909", ""},
        {"CPF 123 456 789 09", "12345678909", ""},
        {"123.456.789-00", "12345678900", "Este CPF está incorreto!"},
        {"12.345.678/0001-95", "12345678000195", ""},
        {"12.345.678/0001-96", "12345678000196", "Este CNPJ está incorreto!"},
        {"1234567890", "1234567890", "O número digitado não é CNPJ nem CPF!"},
        {"123456789012", "123456789012", "O número digitado não é CNPJ nem CPF!"},
        {"somente letras", "", ""},
        {"", "", ""},
        {"12.abc.345/01de-35", "12ABC34501DE35", ""},
        {"12 ABC 345 01DE 35", "12ABC34501DE35", ""},
        {"12.ABC.345/01DE-36", "12ABC34501DE36", "Este CNPJ está incorreto!"},
        {"12.ABÇ.345/01DE-35", "123450135", "O número digitado não é CNPJ nem CPF!"},
    };
    for (const Caso &c : casos) {
        const DocumentoVerificado d = VerificaDocumento(QString::fromUtf8(c.digitado));
        EXPECT_EQ(d.valor, QString::fromUtf8(c.valor)) << c.digitado;
        EXPECT_EQ(d.mensagem, QString::fromUtf8(c.mensagem)) << c.digitado;
    }
}

TEST(Funcoes, StoredForms)
{
    EXPECT_EQ(FormataDocumento(QStringLiteral("12345678909")), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(FormataDocumento(QStringLiteral("00000000000")), QStringLiteral("000.000.000-00"));
    EXPECT_EQ(FormataDocumento(QStringLiteral("12345678000195")), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(FormataDocumento(QStringLiteral("12ABC34501DE35")), QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_EQ(FormataDocumento(QStringLiteral("123")), QStringLiteral("123"));
    EXPECT_EQ(FormataDocumento(QString()), QString());
    EXPECT_EQ(AplicaMascara(QStringLiteral("12345678"), QStringLiteral("99.999-999")), QStringLiteral("12.345-678"));
}
