#include "Bancos.h"
#include "Cnab.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace zeltra;
using namespace zeltra::banks;

namespace {

// A drawee's name of 60 characters with accents: the fields take its first 40 without them.
const char kNomeLongo[] = "José Antônio da Conceição Figueiredo Gonçalves Magalhães Jr.";

Pagador pagadorCpf()
{
    return {QString::fromUtf8(kNomeLongo), QStringLiteral("12345678909"), QStringLiteral("Rua das Acácias, 1.234 - apto 5"),
            QStringLiteral("Jardim América"), QStringLiteral("01234-567"), QStringLiteral("São Paulo"), QStringLiteral("SP")};
}

Pagador pagadorCnpj()
{
    return {QStringLiteral("Comércio de Ferragens Irmãos Araújo Ltda"), QStringLiteral("11222333000181"),
            QStringLiteral("Av. Brasil, 500"), QStringLiteral("Centro"), QStringLiteral("80010-000"),
            QStringLiteral("Curitiba"), QStringLiteral("PR")};
}

// Control characters in what the user typed become blanks.
Pagador pagadorComControles()
{
    Pagador p = pagadorCpf();
    p.nome = QStringLiteral("Maria\tdas\x01" "Dores\x1b[0m");
    p.inscricao = QStringLiteral("98765432100");
    return p;
}

TituloRemessa titulo(Movimento movimento, const char *nn, const char *dv, const char *documento, int dia,
                     qint64 centavos, qint64 jurosCentavos, Pagador pagador)
{
    return {movimento, QString::fromLatin1(nn), QString::fromLatin1(dv), QString::fromLatin1(documento),
            QStringLiteral("ZELTRA %1").arg(QString::fromLatin1(documento)), QDate(2026, 1, 5), QDate(2026, 2, dia),
            Money::fromCents(centavos), Money::fromCents(jurosCentavos), std::move(pagador)};
}

// The clock every remessa of these tests is written by.
const QDateTime kGravacao(QDate(2026, 1, 5), QTime(9, 30, 15));

Remessa remessaBb()
{
    const ContaRemessa conta{QStringLiteral("001"), QStringLiteral("1234"), QStringLiteral("5"),
                             QStringLiteral("12345678"), QStringLiteral("9"), QStringLiteral("1234567"),
                             QStringLiteral("17"), QStringLiteral("019"), QString(),
                             QStringLiteral("Papelaria Exemplo Comércio e Serviços Eireli"), QStringLiteral("11444777000161")};
    return {conta, 7, kGravacao, false,
            {titulo(Movimento::Registro, "12345670000000001", "", "123/1", 5, 123456, 41, pagadorCpf()),
             titulo(Movimento::Registro, "12345670000000002", "", "124/1", 10, 9999999999, 0, pagadorCnpj()),
             titulo(Movimento::Baixa, "12345670000000003", "", "125/2", 15, 50, 0, pagadorComControles())}};
}

Remessa remessaBradesco()
{
    const ContaRemessa conta{QStringLiteral("237"), QStringLiteral("1234"), QStringLiteral("5"),
                             QStringLiteral("12345"), QStringLiteral("6"), QString(), QStringLiteral("09"),
                             QString(), QStringLiteral("00000000000004567890"),
                             QStringLiteral("Papelaria Exemplo Comércio e Serviços Eireli"), QStringLiteral("11444777000161")};
    return {conta, 12, kGravacao, false,
            {titulo(Movimento::Registro, "00000000002", "P", "123/1", 5, 123456, 41, pagadorCpf()),
             titulo(Movimento::Registro, "00000000123", "9", "124/1", 10, 9999999999, 0, pagadorCnpj()),
             titulo(Movimento::Baixa, "00000000124", "7", "125/2", 15, 50, 0, pagadorComControles())}};
}

// A reviewed change of a file is recorded by running the test with ZELTRA_GRAVA_GOLDEN set.
QByteArray golden(const char *nome, const QByteArray &obtido)
{
    QFile f(QStringLiteral(ZELTRA_TEST_GOLDEN "/") + QLatin1String(nome));
    if (qEnvironmentVariableIsSet("ZELTRA_GRAVA_GOLDEN") && f.open(QIODevice::WriteOnly)) {
        f.write(obtido);
        f.close();
    }
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return f.readAll();
}

QList<QByteArray> registros(const QByteArray &arquivo)
{
    QList<QByteArray> r = arquivo.split('\n');
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

// A field by its 1-based positions.
QByteArray campo(const QByteArray &registro, int inicio, int fim) { return registro.mid(inicio - 1, fim - inicio + 1); }

} // namespace

TEST(Cnab, GoldenRemessas)
{
    const struct {
        const char *nome;
        Resultado<QByteArray> arquivo;
        int largura;
    } casos[] = {
        {"remessa-bb-240.rem", remessaCnab240(remessaBb()), kCnab240},
        {"remessa-bradesco-400.rem", remessaCnab400(remessaBradesco()), kCnab400},
    };
    ASSERT_EQ(QString::fromUtf8(kNomeLongo).size(), 60);
    for (const auto &c : casos) {
        ASSERT_TRUE(c.arquivo.ok()) << c.nome << c.arquivo.erro.toStdString();
        EXPECT_EQ(c.arquivo.valor, golden(c.nome, c.arquivo.valor)) << c.nome;
        ASSERT_TRUE(c.arquivo.valor.endsWith("\r\n")) << c.nome;
        for (const QByteArray &r : registros(c.arquivo.valor)) {
            EXPECT_EQ(r.size(), c.largura + 1) << c.nome << ": " << r.constData();
            EXPECT_TRUE(r.endsWith('\r')) << c.nome;
            for (const char b : r.chopped(1))
                EXPECT_TRUE(b >= 0x20 && b < 0x7F && !(b >= 'a' && b <= 'z')) << c.nome << ": " << r.constData();
        }
    }
}

TEST(Cnab, Cnab240RecordsAndCounts)
{
    const QList<QByteArray> r = registros(remessaCnab240(remessaBb()).valor);
    ASSERT_EQ(r.size(), 10);   // file header, lot header, P and Q for three titles, two trailers
    const struct {
        int registro, inicio, fim;
        const char *esperado;
    } campos[] = {
        {0, 1, 8, "00100000"},
        {0, 33, 52, "001234567001417019  "},          // convênio, cobrança, carteira, variação
        {0, 144, 157, "05012026093015"},              // the fixed clock
        {0, 158, 163, "000007"},                      // NSA
        {1, 184, 191, "00000007"},
        {2, 14, 17, "P 01"},
        {2, 38, 57, "12345670000000001   "},
        {2, 78, 100, "05022026000000000123456"},       // due date, value in cents
        {3, 14, 33, "Q 011000012345678909"},
        {3, 34, 73, "JOSE ANTONIO DA CONCEICAO FIGUEIREDO GON"},
        {3, 129, 136, "01234567"},
        {4, 86, 100, "000009999999999"},
        {5, 18, 33, "2011222333000181"},
        {6, 16, 17, "02"},                            // the baixa
        {7, 34, 73, "MARIA DAS DORES [0M                     "},
        {8, 1, 23, "00100015         000008"},        // the lot's trailer counts its 8 records
        {9, 1, 29, "00199999         000001000010"},   // one lot, ten records
    };
    for (const auto &c : campos)
        EXPECT_EQ(campo(r[c.registro], c.inicio, c.fim), QByteArray(c.esperado))
            << "record " << c.registro << " at " << c.inicio;
}

TEST(Cnab, Cnab400RecordsAndCounts)
{
    const QList<QByteArray> r = registros(remessaCnab400(remessaBradesco()).valor);
    ASSERT_EQ(r.size(), 5);
    const struct {
        int registro, inicio, fim;
        const char *esperado;
    } campos[] = {
        {0, 1, 26, "01REMESSA01COBRANCA       "},
        {0, 27, 46, "00000000000004567890"},
        {0, 95, 117, "050126        MX0000012"},
        {1, 21, 37, "00090123400123456"},
        {1, 71, 82, "00000000002P"},
        {1, 109, 139, "01123/1     0502260000000123456"},
        {1, 219, 234, "0100012345678909"},
        {2, 219, 234, "0211222333000181"},
        {1, 235, 274, "JOSE ANTONIO DA CONCEICAO FIGUEIREDO GON"},
        {3, 109, 110, "02"},
        {1, 395, 400, "000002"},
        {4, 1, 1, "9"},
        {4, 395, 400, "000005"},
    };
    for (const auto &c : campos)
        EXPECT_EQ(campo(r[c.registro], c.inicio, c.fim), QByteArray(c.esperado))
            << "record " << c.registro << " at " << c.inicio;
}

TEST(Cnab, WhatDoesNotFitIsRefused)
{
    const struct {
        const char *motivo;
        Remessa remessa;
    } casos[] = {
        {"value of 14 digits in 13", [] { Remessa r = remessaBradesco(); r.titulos[0].valor = Money::fromCents(10000000000000); return r; }()},
        {"fraction of a cent", [] { Remessa r = remessaBb(); r.titulos[0].valor = Money::fromUnits(12345); return r; }()},
        {"negative value", [] { Remessa r = remessaBb(); r.titulos[0].valor = Money::fromCents(-1); return r; }()},
        {"nosso número of 12", [] { Remessa r = remessaBradesco(); r.titulos[0].nossoNumero = QStringLiteral("123456789012"); return r; }()},
        {"letter in the agência", [] { Remessa r = remessaBb(); r.conta.agencia = QStringLiteral("12A4"); return r; }()},
        {"drawee's CPF of 10", [] { Remessa r = remessaBb(); r.titulos[1].pagador.inscricao = QStringLiteral("1234567890"); return r; }()},
        {"company without CNPJ", [] { Remessa r = remessaBradesco(); r.conta.inscricaoEmpresa.clear(); return r; }()},
        {"NSA 0", [] { Remessa r = remessaBb(); r.nsa = 0; return r; }()},
        {"NSA of 7 digits in 240", [] { Remessa r = remessaBb(); r.nsa = 1234567; return r; }()},
        {"no clock", [] { Remessa r = remessaBradesco(); r.gravacao = QDateTime(); return r; }()},
    };
    for (const auto &c : casos) {
        const auto r = c.remessa.conta.banco == QLatin1String("001") ? remessaCnab240(c.remessa) : remessaCnab400(c.remessa);
        EXPECT_FALSE(r.ok()) << c.motivo;
        EXPECT_FALSE(r.erro.isEmpty()) << c.motivo;
    }
}

TEST(Cnab, TestFileIsMarked)
{
    Remessa r = remessaBb();
    r.teste = true;
    EXPECT_EQ(campo(registros(remessaCnab240(r).valor)[0], 51, 52), QByteArray("TS"));
}
