#include "Bancos.h"

#include <gtest/gtest.h>

using namespace zeltra;
using namespace zeltra::banks;

namespace {

Money reais(const char *texto) { return *Money::parse(QString::fromLatin1(texto)); }

struct Caso {
    const char *banco, *agencia, *conta, *carteira, *variacao, *beneficiario;
    qint64 sequencia;
    int parcela;
    QDate vencimento;
    const char *valor;
    const char *nossoNumero, *dv, *campoLivre, *codigo;
};

Boleto boleto(const Caso &c)
{
    const auto s = [](const char *t) { return QString::fromLatin1(t); };
    return {{s(c.banco), s(c.agencia), s(c.conta), s(c.carteira), s(c.variacao), s(c.beneficiario)},
            c.sequencia, c.parcela, c.vencimento, reais(c.valor)};
}

// Each bank's free field, nosso número and barcode, from the fields of its layout manual. The
// Itaú case is the pair of CodigoBarrasTest; no published barcode was at hand for the others,
// so theirs were worked out here: each check digit by hand below, the general digit again by a
// separate computation.
const Caso kCasos[] = {
    // Itaú, carteira 109 (Itaú's boleto layout): carteira, nosso número, its DAC, agência, conta,
    // its DAC, "000". Both DACs by modulo 10 (weights 2, 1 from the right, digits of products
    // summed): agência and conta 1248 02124 → 2,2,8,8,0,2,2,2,8 = 34 → 10 − 4 = 6; agência,
    // conta, carteira, nosso número 1248 02124 109 00010152 → 1,4,4,16,0,4,1,4,4,2,0,18,0,0,0,
    // 2,0,2,5,4, digits summed 53 → 10 − 3 = 7.
    {"341", "1248", "02124", "109", "", "", 10152, 1, {2029, 5, 20}, "6.757,87", "00010152", "7",
     "1090001015271248021246000", "34194254800006757871090001015271248021246000"},
    // Banco do Brasil, convênio of 7 digits, carteira 18 (BB's boleto layout): "000000", the
    // nosso número of 17 (convênio 1234567 and a sequence of 10, no check digit), the carteira.
    // General DV: Σ 339, 339 mod 11 = 9, 11 − 9 = 2.
    {"001", "1234", "12345678", "18", "", "1234567", 1, 1, {2026, 1, 1}, "100,00", "12345670000000001", "",
     "0000001234567000000000118", "00192131300000100000000001234567000000000118"},
    // Bradesco, carteira 09 (Bradesco's boleto layout): agência, carteira, nosso número of 11,
    // conta of 7, "0". Nosso número DV by modulo 11 with weights 2..7 over 09 00000000002:
    // 2×2 + 9×7 = 67, 67 mod 11 = 1 → "P". General DV: Σ 446, 446 mod 11 = 6, 11 − 6 = 5.
    {"237", "1234", "12345", "09", "", "", 2, 1, {2026, 1, 1}, "1.234,56", "00000000002", "P",
     "1234090000000000200123450", "23795131300001234561234090000000000200123450"},
    // Another remainder: 09 00000000123 → 3×2 + 2×3 + 1×4 + 9×7 = 79, r 2 → 9.
    {"237", "1234", "12345", "09", "", "", 123, 1, {2026, 1, 1}, "1.234,56", "00000000123", "9",
     "1234090000000012300123450", nullptr},
    // Caixa, SIGCB (Caixa's SIGCB boleto layout): código do beneficiário 123456 and its DV
    // (6×2 + 5×3 + 4×4 + 3×5 + 2×6 + 1×7 = 77, r 0, 11 > 9 → 0), the nosso número 14 and 15
    // digits spread as 000 1 000 4 000000001, the free field's DV (weights 2..9 from the right:
    // 1×2 + 4×3 + 1×7 + 6×4 + 5×5 + 4×6 + 3×7 + 2×8 + 1×9 = 140, r 8, 11 − 8 = 3).
    // Nosso número DV: 1×2 + 4×9 + 1×2 = 40, r 7 → 4.
    // General DV: Σ 338, r 8, 11 − 8 = 3.
    {"104", "1234", "12345678", "", "", "123456", 1, 1, {2026, 1, 1}, "50,00", "14000000000000001", "4",
     "1234560000100040000000013", "10493131300000050001234560000100040000000013"},
    // Sicoob (Sicoob's boleto layout): carteira 1, cooperativa 3069, modalidade 01, beneficiário
    // 0000123, nosso número 0000001 and its DV, parcela 001. The DV by weights 3,1,9,7 from the
    // left over 3069 0000000123 0000001: 3·3 + 6·9 + 9·7 = 126, then 1·7 + 2·3 + 3·1 = 16, then
    // 1·3 = 3: Σ 145, r 2, 11 − 2 = 9. General DV: Σ 627, r 0 → 1.
    {"756", "3069", "12345", "1", "01", "123", 1, 1, {2026, 1, 1}, "999,99", "0000001", "9",
     "1306901000012300000019001", "75691131300000999991306901000012300000019001"},
};

} // namespace

TEST(Bancos, FreeFieldNossoNumeroAndBarcode)
{
    for (const Caso &c : kCasos) {
        const Boleto b = boleto(c);
        const auto nn = nossoNumero(b);
        ASSERT_TRUE(nn.ok()) << c.banco << " " << nn.erro.toStdString();
        EXPECT_EQ(nn.valor, QString::fromLatin1(c.nossoNumero)) << c.banco;
        EXPECT_EQ(digitoNossoNumero(b).valor, QString::fromLatin1(c.dv)) << c.banco;
        EXPECT_EQ(campoLivre(b).valor, QString::fromLatin1(c.campoLivre)) << c.banco;
        if (c.codigo) {
            EXPECT_EQ(codigoBarras(b).valor, QString::fromLatin1(c.codigo)) << c.banco;
        }
    }
}

TEST(Bancos, TheBarcodesReadBackFromTheirLinhas)
{
    for (const Caso &c : kCasos) {
        if (!c.codigo)
            continue;
        const QString codigo = QString::fromLatin1(c.codigo);
        EXPECT_EQ(codigoDaLinha(linhaDigitavel(codigo)).valor, codigo) << c.banco;
    }
}

TEST(Bancos, EachBankIsKnownByItsNumber)
{
    for (const char *codigo : {"001", "341", "237", "104", "756"}) {
        const Banco *b = banco(QString::fromLatin1(codigo));
        ASSERT_NE(b, nullptr) << codigo;
        EXPECT_EQ(b->codigo, QString::fromLatin1(codigo));
        int tamanho = 0;
        for (const Campo &campo : b->campoLivre)
            tamanho += campo.tamanho;
        EXPECT_EQ(tamanho, kTamanhoCampoLivre) << codigo;
    }
    EXPECT_EQ(banco(QStringLiteral("999")), nullptr);
}

TEST(Bancos, AccountsThatDoNotFitTheirBankAreRefused)
{
    const Caso &itau = kCasos[0];
    const Caso &bb = kCasos[1];
    const Caso &cef = kCasos[4];
    const struct {
        const char *motivo;
        Caso caso;
    } recusados[] = {
        {"unknown bank", [&] { Caso c = itau; c.banco = "999"; return c; }()},
        {"agência of 5 digits", [&] { Caso c = itau; c.agencia = "12480"; return c; }()},
        {"letter in the conta", [&] { Caso c = itau; c.conta = "0212X"; return c; }()},
        {"no conta", [&] { Caso c = itau; c.conta = ""; return c; }()},
        {"carteira the bank's table does not serve", [&] { Caso c = itau; c.carteira = "112"; return c; }()},
        {"Banco do Brasil carteira 11", [&] { Caso c = bb; c.carteira = "11"; return c; }()},
        {"convênio of 8 digits", [&] { Caso c = bb; c.beneficiario = "12345678"; return c; }()},
        {"nosso número 0", [&] { Caso c = itau; c.sequencia = 0; return c; }()},
        {"sequence longer than the bank's", [&] { Caso c = itau; c.sequencia = 123456789; return c; }()},
        {"negative sequence", [&] { Caso c = cef; c.sequencia = -1; return c; }()},
        {"parcela 1000", [&] { Caso c = itau; c.parcela = 1000; return c; }()},
        {"beneficiário with a blank inside", [&] { Caso c = cef; c.beneficiario = "12 456"; return c; }()},
    };
    for (const auto &r : recusados) {
        const Boleto b = boleto(r.caso);
        const auto livre = campoLivre(b);
        EXPECT_FALSE(livre.ok()) << r.motivo;
        EXPECT_FALSE(livre.erro.isEmpty()) << r.motivo;
        EXPECT_FALSE(codigoBarras(b).ok()) << r.motivo;
        EXPECT_FALSE(nossoNumero(b).ok()) << r.motivo;
    }
}

TEST(Bancos, NumbersShorterThanTheirFieldTakeZerosOnTheLeft)
{
    Caso c = kCasos[0];
    c.conta = "2124";
    c.agencia = " 1248 ";
    EXPECT_EQ(campoLivre(boleto(c)).valor, QString::fromLatin1(kCasos[0].campoLivre));
}
