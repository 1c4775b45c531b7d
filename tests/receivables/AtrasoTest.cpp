#include "Apoio.h"
#include "Base.h"
#include "Golden.h"

#include "Atraso.h"
#include "Formats.h"
#include "IniFile.h"
#include "RelAtraso.h"
#include "report/Fonts.h"

#include <QTemporaryDir>

using namespace zeltra;
using namespace zeltra::receivables;
using receivables_test::d;

TEST(FaixasAtraso, EachCountOfDaysFallsInItsBucket)
{
    const FaixasAtraso usuais;
    const FaixasAtraso editadas{{15, 45, 120, 365}};
    const struct {
        int dias;
        int usual, editada;
    } casos[] = {
        {-10, 0, 0}, {0, 0, 0},   {1, 1, 1},     {15, 1, 1},    {16, 1, 2},    {30, 1, 2},   {31, 2, 2},
        {45, 2, 2},  {46, 2, 3},  {60, 2, 3},    {61, 3, 3},    {90, 3, 3},    {91, 4, 3},   {120, 4, 3},
        {121, 4, 4}, {180, 4, 4}, {181, 5, 4},   {365, 5, 4},   {366, 5, 5},   {20000, 5, 5},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(usuais.faixa(c.dias), c.usual) << c.dias;
        EXPECT_EQ(editadas.faixa(c.dias), c.editada) << c.dias;
    }
    EXPECT_EQ(usuais.nomes(), (QStringList{"A vencer", "1–30", "31–60", "61–90", "91–180", "mais de 180"}));
    EXPECT_EQ(editadas.nomes(), (QStringList{"A vencer", "1–15", "16–45", "46–120", "121–365", "mais de 365"}));
}

TEST(FaixasAtraso, LimitsMustRiseFromOneToTheMost)
{
    const struct {
        std::array<int, 4> limites;
        bool aceitos;
    } casos[] = {
        {{30, 60, 90, 180}, true}, {{1, 2, 3, 9999}, true},  {{0, 60, 90, 180}, false},
        {{30, 30, 90, 180}, false}, {{60, 30, 90, 180}, false}, {{30, 60, 90, 10000}, false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FaixasAtraso{c.limites}.confere().isEmpty(), c.aceitos) << c.limites[0] << " " << c.limites[3];
}

TEST(FaixasAtraso, TheLimitsAreKeptInTheConfigurationFile)
{
    QTemporaryDir pasta;
    const IniFile conf(pasta.filePath(QStringLiteral("Zeltra.ini")));
    EXPECT_EQ(lerFaixasAtraso(conf), FaixasAtraso{});
    gravarFaixasAtraso(conf, FaixasAtraso{{15, 45, 120, 365}});
    EXPECT_EQ(conf.readString(QStringLiteral("Recebimentos"), QStringLiteral("FaixasAtraso")), QStringLiteral("15,45,120,365"));
    EXPECT_EQ(lerFaixasAtraso(conf), (FaixasAtraso{{15, 45, 120, 365}}));
    // Edited by hand into something that is not a set of limits: the usual ones.
    for (const char *texto : {"15,45,120", "15,45,x,365", "90,60,120,365", "", "15,45,120,365,400"}) {
        conf.writeString(QStringLiteral("Recebimentos"), QStringLiteral("FaixasAtraso"), QString::fromLatin1(texto));
        EXPECT_EQ(lerFaixasAtraso(conf), FaixasAtraso{}) << texto;
    }
}

TEST(FaixasAtraso, EachBucketsShareOfTheWhole)
{
    const struct {
        const char *parte, *todo, *esperada;
    } casos[] = {
        {"1.000,00", "1.000,00", "100,0 %"}, {"1,00", "3,00", "33,3 %"}, {"2,00", "3,00", "66,7 %"},
        {"1,00", "8,00", "12,5 %"},          {"0,01", "1.000,00", "0,0 %"}, {"0,05", "100,00", "0,1 %"},
        {"0,00", "0,00", "0,0 %"},           {"999.999.999,99", "999.999.999,99", "100,0 %"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(participacao(receivables_test::m(c.parte), receivables_test::m(c.todo)), QString::fromUtf8(c.esperada))
            << c.parte << " / " << c.todo;
}

namespace {

// Installments of client 2 in company 7 and of client 3 in company 9, each due so many days
// before 30/06/2025 that it falls at an edge of a bucket.
class ContasPorAtraso : public BaseRecebimentos {
protected:
    void SetUp() override
    {
        BaseRecebimentos::SetUp();
        conn.execute(QStringLiteral("DELETE FROM ItensDuplicata"));
        conn.execute(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial) VALUES (2, 'Bruno Lima'), (3, 'Ana Souza')"));
        conn.execute(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo) VALUES "
                                    "(7, 20, 2, 0), (9, 30, 3, 0)"));
        int parcela = 0;
        for (int dias : {-5, 0, 1, 30, 31, 60, 61, 90, 91, 180, 181}) {
            ++parcela;
            for (const auto &[empresa, titulo] : {std::pair{7, 20}, std::pair{9, 30}})
                conn.execute(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
                                            "VALUES (%1, %2, %3, '%4', %5)")
                                 .arg(empresa).arg(titulo).arg(parcela)
                                 .arg(formats::toIsoDate(kPosicao.addDays(-dias)))
                                 .arg(qint64(parcela) * 10000 * (empresa == 7 ? 1 : 1000)));
        }
    }

    static FiltroAtraso filtro(bool detalhado = false)
    {
        FiltroAtraso f;
        f.posicao = kPosicao;
        f.detalhado = detalhado;
        return f;
    }

    static QString valores(const std::array<Money, kFaixas> &v)
    {
        QStringList r;
        for (Money m : v)
            r << formats::formatMoney(m);
        return r.join(QLatin1Char(' '));
    }

    static inline const QDate kPosicao{2025, 6, 30};
};

} // namespace

// Installment n is of n reais (company 7) or n thousand (company 9): each bucket's sum says which
// installments fell in it.
TEST_F(ContasPorAtraso, EachInstallmentFallsInTheBucketOfItsDaysLate)
{
    const Atraso a = leAtraso(conn, filtro());
    ASSERT_EQ(a.linhas.size(), 2u);   // by name: Ana Souza (company 9), Bruno Lima (company 7)
    EXPECT_EQ(a.linhas[0].nome, QStringLiteral("Ana Souza"));
    // Not yet due: -5 and 0 days (1 + 2); 1–30: 1 and 30 (3 + 4); 31–60: 5 + 6; 61–90: 7 + 8;
    // 91–180: 9 + 10; more than 180: 11.
    EXPECT_EQ(valores(a.linhas[1].valores), QStringLiteral("3,00 7,00 11,00 15,00 19,00 11,00"));
    EXPECT_EQ(valores(a.linhas[0].valores), QStringLiteral("3.000,00 7.000,00 11.000,00 15.000,00 19.000,00 11.000,00"));
    EXPECT_EQ(valores(a.totais), QStringLiteral("3.003,00 7.007,00 11.011,00 15.015,00 19.019,00 11.011,00"));
    EXPECT_EQ(formats::formatMoney(a.total()), QStringLiteral("66.066,00"));

    FiltroAtraso editado = filtro();
    editado.faixas = FaixasAtraso{{1, 31, 61, 91}};
    editado.empresa = 7;
    const Atraso b = leAtraso(conn, editado);
    ASSERT_EQ(b.linhas.size(), 1u);
    EXPECT_EQ(valores(b.linhas[0].valores), QStringLiteral("3,00 3,00 9,00 13,00 17,00 21,00"));
}

TEST_F(ContasPorAtraso, WhatWasOpenOnTheDayCountsNotWhatIsOpenNow)
{
    conn.execute(QStringLiteral("DELETE FROM ItensDuplicata WHERE Empresa_ID = 9 OR Parcela > 3"));
    // Installment 1 received after the day, installment 2 in part before it and in part after,
    // installment 3 settled on the day; a reversed receipt pays nothing.
    conn.execute(QStringLiteral("UPDATE ItensDuplicata SET DataRecebimento = '2025-07-01' WHERE Parcela IN (1, 2)"));
    conn.execute(QStringLiteral("UPDATE ItensDuplicata SET DataRecebimento = '2025-06-30' WHERE Parcela = 3"));
    conn.execute(QStringLiteral("INSERT INTO Recebimentos (Empresa_ID, Duplicata_ID, Parcela, Data, Principal, Juros, Multa, "
                                "Desconto, LancadoEm, EstornadoEm) VALUES "
                                "(7, 20, 2, '2025-06-30', 5000, 0, 0, 0, '2025-06-30', NULL), "
                                "(7, 20, 2, '2025-07-01', 15000, 0, 0, 0, '2025-07-01', NULL), "
                                "(7, 20, 1, '2025-06-29', 10000, 0, 0, 0, '2025-06-29', '2025-06-29')"));
    EXPECT_EQ(valores(leAtraso(conn, filtro()).totais), QStringLiteral("2,50 0,00 0,00 0,00 0,00 0,00"));
    FiltroAtraso depois = filtro();
    depois.posicao = d("01/07/2025");
    EXPECT_TRUE(leAtraso(conn, depois).linhas.empty());
}

TEST_F(ContasPorAtraso, TheDetailHasALinePerInstallmentByDueDate)
{
    const Atraso a = leAtraso(conn, filtro(true));
    ASSERT_EQ(a.linhas.size(), 22u);
    EXPECT_EQ(a.linhas[0].nome, QStringLiteral("Ana Souza"));
    EXPECT_EQ(a.linhas[0].numero(), QStringLiteral("30 - 11/11"));
    EXPECT_EQ(a.linhas[0].diasAtraso, 181);
    EXPECT_EQ(valores(a.linhas[0].valores), QStringLiteral("0,00 0,00 0,00 0,00 0,00 11.000,00"));
    EXPECT_EQ(a.linhas[21].numero(), QStringLiteral("20 - 1/11"));
    EXPECT_EQ(a.linhas[21].vencimento, d("05/07/2025"));
    EXPECT_EQ(valores(a.totais), valores(leAtraso(conn, filtro()).totais));

    const QStringList csv = QString::fromUtf8(csvAtraso(a)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(csv.value(0), QStringLiteral("Código;Cliente;Empresa;Título;Vencimento;Dias de atraso;A vencer;1–30;31–60;"
                                           "61–90;91–180;mais de 180;Total"));
    EXPECT_EQ(csv.value(1), QStringLiteral("3;Ana Souza;9;30 - 11/11;31/12/2024;181;0,00;0,00;0,00;0,00;0,00;11000,00;11000,00"));
}

namespace {

// Clients of the widest name and amounts in two companies.
class RelatorioAtraso : public ContasPorAtraso {
protected:
    void SetUp() override
    {
        ContasPorAtraso::SetUp();
        report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
        conn.execute(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial) VALUES (4, '%1')")
                         .arg(QString(50, QLatin1Char('W'))));
        conn.execute(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo) VALUES (7, 40, 4, 0)"));
        int parcela = 0;
        for (int dias : {0, 30, 60, 90, 180, 181})
            conn.execute(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
                                        "VALUES (7, 40, %1, '%2', 9999999999900)")
                             .arg(++parcela).arg(formats::toIsoDate(kPosicao.addDays(-dias))));
    }
};

} // namespace

TEST_F(RelatorioAtraso, GoldenOfTheSummaryWithItsChart)
{
    const auto doc = documentoAtraso(leAtraso(conn, filtro()), QDateTime(QDate(2025, 6, 30), QTime(17, 30)));
    const auto lidas = receivables_test::palavrasDoPdf(doc, QDir(pasta.path()), QStringLiteral("atraso.pdf"));
    EXPECT_EQ(report::Printout(doc).pageCount(), 1);
    const QString tudo = receivables_test::textoCorrido(lidas);
    for (const char *esperado : {"Contas a Receber por Atraso", "Posição em 30/06/2025", "Resumido por cliente", "A vencer",
                                 "mais de 180", "3 - Ana Souza", "4 - WWWWWWWWWW",
                                 "999.999.999,99", "Total Geral", "Participação", "Página : 1 de 1"})
        EXPECT_TRUE(tudo.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_EQ(pdf::palavrasForaDoLugar(lidas, report::Printout(doc), pdf::Textos::Inteiros), QStringList());
    receivables_test::confereGolden(lidas, QStringLiteral("atraso-resumo.txt"));
    receivables_test::soFontesDoPrograma(pasta.filePath(QStringLiteral("atraso.pdf")));
    // The chart is a picture on the page: its bars are the only blue there.
    const QImage pagina = report::Printout(doc).pageImage(0, 2);
    int azuis = 0;
    for (int y = 0; y < pagina.height(); ++y)
        for (int x = 0; x < pagina.width(); ++x) {
            const QColor c = pagina.pixelColor(x, y);
            azuis += c.blue() > c.red() + 60;
        }
    EXPECT_GT(azuis, 500);
}

TEST_F(RelatorioAtraso, TheDetailGroupsTheInstallmentsByClientWithItsTotals)
{
    const auto doc = documentoAtraso(leAtraso(conn, filtro(true)), QDateTime(QDate(2025, 6, 30), QTime(17, 30)));
    const auto lidas = receivables_test::palavrasDoPdf(doc, QDir(pasta.path()), QStringLiteral("atraso-detalhe.pdf"));
    const QString tudo = receivables_test::textoCorrido(lidas);
    for (const char *esperado : {"Detalhado por parcela", "Cliente / Título", "40 - 6/6", "Total do cliente", "181"})
        EXPECT_TRUE(tudo.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_EQ(pdf::palavrasForaDoLugar(lidas, report::Printout(doc), pdf::Textos::Inteiros), QStringList());
}
