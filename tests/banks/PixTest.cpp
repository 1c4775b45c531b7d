#include "Pix.h"

#include <gtest/gtest.h>

using namespace zeltra;
using namespace zeltra::banks;

namespace {

// The Central Bank's example of a static BR Code (Manual de Padrões para Iniciação do Pix):
// random key, no amount, txid "***".
const char kExemploBcb[] = "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
                           "5913Fulano de Tal6008BRASILIA62070503***63041D3D";

Pix exemplo()
{
    return {QStringLiteral("123e4567-e12b-12d1-a456-426655440000"), QStringLiteral("Fulano de Tal"),
            QStringLiteral("BRASILIA"), std::nullopt, QString()};
}

QString comCrc(const QString &semCrc)
{
    const QString corpo = semCrc + QStringLiteral("6304");
    return corpo + QStringLiteral("%1").arg(crc16(corpo.toLatin1()), 4, 16, QChar(u'0')).toUpper();
}

QString campo(const QString &payload, const QString &id)
{
    for (qsizetype i = 0; i + 4 <= payload.size();) {
        const int n = payload.mid(i + 2, 2).toInt();
        if (payload.mid(i, 2) == id)
            return payload.mid(i + 4, n);
        i += 4 + n;
    }
    return {};
}

} // namespace

TEST(Pix, Crc16CcittFalse)
{
    const struct {
        const char *dados;
        quint16 crc;
    } casos[] = {
        {"123456789", 0x29B1},   // the catalogue's check value
        {"", 0xFFFF},
    };
    for (const auto &c : casos)
        EXPECT_EQ(crc16(QByteArray(c.dados)), c.crc) << c.dados;
}

TEST(Pix, TheCentralBanksExample)
{
    const auto r = payloadPix(exemplo());
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    EXPECT_EQ(r.valor, QString::fromLatin1(kExemploBcb));
    EXPECT_TRUE(r.valor.endsWith(QLatin1String("1D3D")));
    EXPECT_TRUE(conferePayloadPix(r.valor).ok());
}

TEST(Pix, AmountTxidNamesAndCities)
{
    const struct {
        const char *nome, *cidade, *valor, *txid;
        const char *nome59, *cidade60, *valor54, *txid05;
    } casos[] = {
        {"Fulano de Tal", "BRASILIA", "10,50", "E1T12P3", "Fulano de Tal", "BRASILIA", "10.50", "E1T12P3"},
        {"Fulano de Tal", "BRASILIA", "1.234,00", "", "Fulano de Tal", "BRASILIA", "1234.00", "***"},
        {"Fulano de Tal", "BRASILIA", "0,01", "", "Fulano de Tal", "BRASILIA", "0.01", "***"},
        {"Fulano de Tal", "BRASILIA", "9.999.999.999,99", "", "Fulano de Tal", "BRASILIA", "9999999999.99", "***"},
        // Accents dropped, then cut to 25 and 15.
        {"Comércio de Peças São João Ltda", "São José dos Campos", "", "", "Comercio de Pecas Sao Joa",
         "Sao Jose dos Ca", "", "***"},
        // Blanks run together and none is left at the end of the cut.
        {"  Loja   da  Esquina   Nº 1  Muito Longa", "Rio  de  Janeiro", "", "", "Loja da Esquina No 1 Muit",
         "Rio de Janeiro", "", "***"},
        {"Padaria Pão", "Campo Largo do Sul", "", "", "Padaria Pao", "Campo Largo do", "", "***"},
    };
    for (const auto &c : casos) {
        Pix pix = exemplo();
        pix.nome = QString::fromUtf8(c.nome);
        pix.cidade = QString::fromUtf8(c.cidade);
        if (*c.valor)
            pix.valor = Money::parse(QString::fromLatin1(c.valor));
        pix.txid = QString::fromLatin1(c.txid);
        const auto r = payloadPix(pix);
        ASSERT_TRUE(r.ok()) << c.nome << r.erro.toStdString();
        EXPECT_EQ(campo(r.valor, QStringLiteral("59")), QString::fromLatin1(c.nome59)) << c.nome;
        EXPECT_EQ(campo(r.valor, QStringLiteral("60")), QString::fromLatin1(c.cidade60)) << c.nome;
        EXPECT_EQ(campo(r.valor, QStringLiteral("54")), QString::fromLatin1(c.valor54)) << c.nome;
        EXPECT_EQ(campo(campo(r.valor, QStringLiteral("62")), QStringLiteral("05")), QString::fromLatin1(c.txid05));
        EXPECT_TRUE(conferePayloadPix(r.valor).ok()) << c.nome;
    }
}

TEST(Pix, WhatCannotMakeAPayloadIsRefused)
{
    const struct {
        const char *motivo;
        Pix pix;
    } casos[] = {
        {"no key", [] { Pix p = exemplo(); p.chave.clear(); return p; }()},
        {"key of 78", [] { Pix p = exemplo(); p.chave = QString(78, u'a'); return p; }()},
        {"key with a blank", [] { Pix p = exemplo(); p.chave = QStringLiteral("fulano @x.com"); return p; }()},
        {"key with a control", [] { Pix p = exemplo(); p.chave = QStringLiteral("fulano@x.com\x1b"); return p; }()},
        {"key with an accent", [] { Pix p = exemplo(); p.chave = QStringLiteral("joão@x.com"); return p; }()},
        {"no name", [] { Pix p = exemplo(); p.nome = QStringLiteral(" \t "); return p; }()},
        {"no city", [] { Pix p = exemplo(); p.cidade.clear(); return p; }()},
        {"txid of 26", [] { Pix p = exemplo(); p.txid = QString(26, u'A'); return p; }()},
        {"txid with a dash", [] { Pix p = exemplo(); p.txid = QStringLiteral("E1-T12"); return p; }()},
        {"txid with a control", [] { Pix p = exemplo(); p.txid = QStringLiteral("E1\nT12"); return p; }()},
        {"zero amount", [] { Pix p = exemplo(); p.valor = Money(); return p; }()},
        {"negative amount", [] { Pix p = exemplo(); p.valor = Money::fromCents(-1); return p; }()},
        {"fraction of a cent", [] { Pix p = exemplo(); p.valor = Money::fromUnits(1); return p; }()},
        {"amount of 14 characters", [] { Pix p = exemplo(); p.valor = Money::fromCents(1000000000000); return p; }()},
    };
    for (const auto &c : casos) {
        const auto r = payloadPix(c.pix);
        EXPECT_FALSE(r.ok()) << c.motivo;
        EXPECT_FALSE(r.erro.isEmpty()) << c.motivo;
    }
}

TEST(Pix, ControlCharactersNeverReachAPayload)
{
    Pix pix = exemplo();
    pix.nome = QStringLiteral("Fulano\x1b[2J\tde\rTal\x07\u202E");
    pix.cidade = QStringLiteral("BRA\nSILIA\x00").append(QChar(0));
    const auto r = payloadPix(pix);
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    for (const QChar c : r.valor)
        EXPECT_TRUE(c.unicode() >= 0x20 && c.unicode() < 0x7F) << r.valor.toStdString();
    EXPECT_EQ(campo(r.valor, QStringLiteral("59")), QStringLiteral("Fulano [2J de Tal"));
    EXPECT_EQ(campo(r.valor, QStringLiteral("60")), QStringLiteral("BRA SILIA"));
}

TEST(Pix, TheCheckerRefusesWhatDoesNotHoldTogether)
{
    const QString bom = QString::fromLatin1(kExemploBcb);
    const QString semCrc = bom.left(bom.size() - 8);
    const struct {
        const char *motivo;
        QString payload;
    } casos[] = {
        {"empty", QString()},
        {"wrong CRC", bom.left(bom.size() - 1) + u'E'},
        {"lower-case CRC of another payload", semCrc + QStringLiteral("63041d3e")},
        {"changed name, old CRC", QString(bom).replace(QLatin1String("Fulano"), QLatin1String("Fulana"))},
        // The lengths disagree with what follows them, yet the CRC is worked out over them.
        {"name longer than its length", comCrc(QString(semCrc).replace(QLatin1String("5913Fulano de Tal"),
                                                                        QLatin1String("5913Fulano de Tal!")))},
        {"key shorter than its length", comCrc(QString(semCrc).replace(QLatin1String("0136123e4567"),
                                                                        QLatin1String("0137123e4567")))},
        {"template longer than its fields", comCrc(QString(semCrc).replace(QLatin1String("2658"), QLatin1String("2659")))},
        {"length of letters", comCrc(QString(semCrc).replace(QLatin1String("5802BR"), QLatin1String("58x2BR")))},
        {"no key in the account", comCrc(QString(semCrc).replace(
                                      QLatin1String("26580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-426655440000"),
                                      QLatin1String("26180014br.gov.bcb.pix")))},
        {"another arrangement", comCrc(QString(semCrc).replace(QLatin1String("br.gov.bcb.pix"), QLatin1String("br.gov.bcb.xyz")))},
        {"no city", comCrc(QString(semCrc).remove(QLatin1String("6008BRASILIA")))},
        {"not starting with 00 01", comCrc(semCrc.mid(6))},
        {"CRC not last", comCrc(semCrc) + QStringLiteral("0000")},
        {"control character", comCrc(QString(semCrc).replace(QLatin1String("Fulano de Tal"), QLatin1String("Fulano\x1b" "de Tal")))},
        {"name of 26", comCrc(QString(semCrc).replace(QLatin1String("5913Fulano de Tal"), QLatin1String("5926Fulano de Tal Fulano de Ta")))},
    };
    for (const auto &c : casos)
        EXPECT_FALSE(conferePayloadPix(c.payload).ok()) << c.motivo;
    EXPECT_TRUE(conferePayloadPix(bom).ok());
}
