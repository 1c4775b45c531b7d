#include "CodigoBarras.h"
#include "Digitos.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace zeltra;
using namespace zeltra::banks;

namespace {

Money reais(const char *texto) { return *Money::parse(QString::fromLatin1(texto)); }

// Pairs of barcode and linha digitável.
// 1. Banco do Brasil's example, as its boleto layout manual is cited for it (the copies of the
//    manual at hand did not show it, so its checks were worked again by hand): R$ 1,00, factor
//    3737, free field 0500940144816060680935031; general DV Σ 712, 712 mod 11 = 8, 11 − 8 = 3;
//    field DVs 5, 9 and 4 (see Modulo10).
// 2. Itaú's layout of carteira 109 (the DACs worked by hand in BancosTest): carteira 109, agência 1248, conta 02124-6, nosso número 00010152-7, R$ 6.757,87,
//    due 20/05/2029 (factor 2548 of the count that started over on 22/02/2025); general DV
//    Σ 777, 777 mod 11 = 7, 11 − 7 = 4.
const struct Par {
    const char *codigo, *linha;
} kPares[] = {
    {"00193373700000001000500940144816060680935031", "00190.50095 40144.816069 06809.350314 3 37370000000100"},
    {"34194254800006757871090001015271248021246000", "34191.09008 01015.271248 80212.460002 4 25480000675787"},
};

} // namespace

TEST(CodigoBarras, DueDateFactor)
{
    const struct {
        QDate data;
        int fator;
    } casos[] = {
        {{2000, 7, 3}, 1000},     // the first factor of four digits
        {{2000, 7, 4}, 1001},
        {{2025, 2, 21}, 9999},    // the last day of the first count
        {{2025, 2, 22}, 1000},    // the count starts over
        {{2025, 2, 23}, 1001},
        {{2026, 1, 1}, 1313},
        {{2029, 5, 20}, 2548},
        {{2049, 10, 13}, 9999},   // 22/02/2025 + 8999 days: the end of the second count
        {{2049, 10, 14}, 1000},
    };
    for (const auto &c : casos) {
        const auto r = fatorVencimento(c.data);
        ASSERT_TRUE(r.ok()) << c.data.toString(Qt::ISODate).toStdString() << r.erro.toStdString();
        EXPECT_EQ(r.valor, c.fator) << c.data.toString(Qt::ISODate).toStdString();
    }
    for (const QDate &sem : {QDate(), QDate(2000, 7, 2), QDate(1997, 10, 7)})
        EXPECT_FALSE(fatorVencimento(sem).ok()) << sem.toString(Qt::ISODate).toStdString();
}

TEST(CodigoBarras, ValueInCents)
{
    const struct {
        const char *valor;
        std::int64_t centavos;
    } cabem[] = {{"0", 0}, {"0,01", 1}, {"1,00", 100}, {"6.757,87", 675787}, {"99.999.999,99", 9999999999}};
    for (const auto &c : cabem) {
        const auto r = valorEmCentavos(reais(c.valor));
        ASSERT_TRUE(r.ok()) << c.valor;
        EXPECT_EQ(r.valor, c.centavos) << c.valor;
    }
    for (const char *recusado : {"100.000.000,00", "-0,01", "1,005", "0,0001"})
        EXPECT_FALSE(valorEmCentavos(reais(recusado)).ok()) << recusado;
}

TEST(CodigoBarras, GeneralCheckDigitIsNeverZero)
{
    // One digit of weight 2: the remainder of 2d by 11 gives every case.
    const struct {
        const char *digitos, *dv;
    } casos[] = {
        {"0", "1"},   // r 0: 11 gives 1
        {"6", "1"},   // 12, r 1: 10 gives 1
        {"5", "1"},   // 10, r 10: 1
        {"1", "9"},   // 2, r 2: 9
        {"4", "3"},   // 8, r 8: 3
        {"9", "4"},   // 18, r 7: 4
    };
    for (const auto &c : casos)
        EXPECT_EQ(digitoGeral(QString::fromLatin1(c.digitos)), QString::fromLatin1(c.dv)) << c.digitos;
}

TEST(CodigoBarras, Modulo10)
{
    const struct {
        const char *digitos;
        int dv;
    } casos[] = {
        {"001905009", 5},    // the first field of the Banco do Brasil pair
        {"4014481606", 9},
        {"0680935031", 4},
        {"0", 0},
        {"5", 9},            // 5 × 2 = 10, digits 1 + 0
        {"9", 1},            // 18: 1 + 8 = 9, 10 − 9
    };
    for (const auto &c : casos)
        EXPECT_EQ(modulo10(QString::fromLatin1(c.digitos)), c.dv) << c.digitos;
}

TEST(CodigoBarras, BarcodeAndLinhaBothWays)
{
    for (const Par &p : kPares) {
        const QString codigo = QString::fromLatin1(p.codigo);
        const QString linha = QString::fromLatin1(p.linha);
        EXPECT_EQ(linhaDigitavel(codigo), linha);
        const auto volta = codigoDaLinha(linha);
        ASSERT_TRUE(volta.ok()) << p.linha << volta.erro.toStdString();
        EXPECT_EQ(volta.valor, codigo);
        QString semPontos = linha;
        semPontos.remove(u'.').remove(u' ');
        EXPECT_EQ(codigoDaLinha(semPontos).valor, codigo);
    }
}

TEST(CodigoBarras, BuiltFromItsParts)
{
    const struct {
        const char *banco;
        QDate vencimento;
        const char *valor, *campoLivre, *codigo;
    } casos[] = {
        {"341", {2029, 5, 20}, "6.757,87", "1090001015271248021246000", kPares[1].codigo},
    };
    for (const auto &c : casos) {
        const auto r = codigoBarras(DadosCodigoBarras{QString::fromLatin1(c.banco), c.vencimento, reais(c.valor),
                                                      QString::fromLatin1(c.campoLivre)});
        ASSERT_TRUE(r.ok()) << r.erro.toStdString();
        EXPECT_EQ(r.valor, QString::fromLatin1(c.codigo));
    }
    const DadosCodigoBarras bons{QStringLiteral("341"), {2029, 5, 20}, reais("1,00"),
                                 QStringLiteral("1090001015271248021246000")};
    const struct {
        const char *motivo;
        DadosCodigoBarras dados;
    } recusados[] = {
        {"bank of two digits", {QStringLiteral("34"), bons.vencimento, bons.valor, bons.campoLivre}},
        {"letter in the bank", {QStringLiteral("34A"), bons.vencimento, bons.valor, bons.campoLivre}},
        {"free field of 24", {bons.banco, bons.vencimento, bons.valor, bons.campoLivre.left(24)}},
        {"letter in the free field", {bons.banco, bons.vencimento, bons.valor, bons.campoLivre.left(24) + u'x'}},
        {"no due date", {bons.banco, QDate(), bons.valor, bons.campoLivre}},
        {"above the ten digits", {bons.banco, bons.vencimento, reais("100.000.000,00"), bons.campoLivre}},
    };
    for (const auto &c : recusados) {
        const auto r = codigoBarras(c.dados);
        EXPECT_FALSE(r.ok()) << c.motivo;
        EXPECT_FALSE(r.erro.isEmpty()) << c.motivo;
    }
}

TEST(CodigoBarras, EverySingleChangedDigitOfALinhaIsRefused)
{
    for (const Par &p : kPares) {
        const QString linha = QString::fromLatin1(p.linha);
        for (qsizetype i = 0; i < linha.size(); ++i) {
            if (!linha.at(i).isDigit())
                continue;
            for (char outro = '0'; outro <= '9'; ++outro) {
                if (linha.at(i) == QLatin1Char(outro))
                    continue;
                QString trocada = linha;
                trocada[i] = QLatin1Char(outro);
                EXPECT_FALSE(codigoDaLinha(trocada).ok()) << p.linha << " position " << i << " as " << outro;
            }
        }
    }
}

TEST(CodigoBarras, LinhaOfTheWrongShapeIsRefused)
{
    const QString linha = QString::fromLatin1(kPares[0].linha);
    const QString casos[] = {
        QString(),
        linha.left(linha.size() - 1),
        linha + u'0',
        QString(linha).replace(0, 1, u'O'),
        QString(linha).replace(5, 1, u'-'),
        QString(linha).insert(3, u'\n'),
    };
    for (const QString &c : casos)
        EXPECT_FALSE(codigoDaLinha(c).ok()) << c.toStdString();
}
