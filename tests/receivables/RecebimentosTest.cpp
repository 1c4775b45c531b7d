#include "Base.h"
#include "Apoio.h"

#include "Formats.h"
#include "LivroDuplicatas.h"
#include "Recebimentos.h"
#include "db/DatabaseError.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>

using namespace zeltra;
using namespace zeltra::receivables;
using receivables_test::d;
using receivables_test::m;
using receivables_test::resumo;

namespace {

NovoRecebimento recebimento(const ChaveParcela &chave, const char *data, const Distribuicao &x)
{
    NovoRecebimento r;
    r.parcela = chave;
    r.data = d(data);
    r.principal = x.principal;
    r.juros = x.juros;
    r.multa = x.multa;
    r.desconto = x.desconto;
    r.meio = QStringLiteral("Dinheiro");
    return r;
}

const QDateTime kAgora(QDate(2025, 4, 10), QTime(9, 30));

} // namespace

class Recebimentos : public BaseRecebimentos {
protected:
    QString dataRecebimento(const ChaveParcela &c)
    {
        return conn.scalar(QStringLiteral("SELECT coalesce(DataRecebimento, '-') FROM ItensDuplicata WHERE Empresa_ID = :e "
                                          "AND Duplicata_ID = :d AND Parcela = :p"),
                           {{QStringLiteral("e"), c.empresa}, {QStringLiteral("d"), c.duplicata}, {QStringLiteral("p"), c.parcela}})
            .toString();
    }

    // Receives what the installment owes on the date, as the window proposes it.
    qint64 recebeTudo(const ChaveParcela &c, const char *data)
    {
        const EstadoParcela e = leParcela(conn, c);
        const Encargos enc = e.encargosEm(d(data));
        auto r = recebimento(c, data, *distribui(enc, enc.total()).distribuicao);
        r.principalAbertoVisto = e.principalAberto;
        return lancaRecebimento(conn, r, kAgora);
    }
};

// The charges are the company's: two companies charge the same late installment differently, and
// a company whose charges were never set charges the defaults.
TEST_F(Recebimentos, EachCompanyChargesItsOwnRates)
{
    const struct {
        ChaveParcela chave;
        const char *esperado;
    } casos[] = {
        // 1000 x 2 % = 20,00; 1000 x 1 % / 30 = 0,33
        {{7, 1, 1}, "1.000,00 20,00 0,33 0,00 = 1.020,33"},
        // 1000 x 10 % = 100,00; 1000 x 3 % / 30 = 1,00
        {{9, 1, 1}, "1.000,00 100,00 1,00 0,00 = 1.101,00"},
        {{11, 1, 1}, "1.000,00 20,00 0,33 0,00 = 1.020,33"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(resumo(leParcela(conn, c.chave).encargosEm(d("11/03/2025"))), QString::fromLatin1(c.esperado))
            << c.chave.empresa;
}

TEST_F(Recebimentos, AReceiptThatSettlesSetsTheInstallmentsReceiptDate)
{
    const ChaveParcela chave{7, 2, 1};
    const qint64 id = recebeTudo(chave, "10/03/2025");
    EXPECT_EQ(dataRecebimento(chave), QStringLiteral("2025-03-10"));
    const QList<Recebimento> lista = recebimentosDaParcela(conn, chave);
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].id, id);
    // The title's "2%" up to the due date: 1000 less 20,00
    EXPECT_EQ(formats::formatMoney(lista[0].total()), QStringLiteral("980,00"));
    EXPECT_EQ(formats::formatMoney(lista[0].desconto), QStringLiteral("20,00"));
    EXPECT_EQ(lista[0].lancadoEm, kAgora);
    EXPECT_EQ(dataRecebimento({7, 1, 2}), QStringLiteral("-"));
    EXPECT_FALSE(leParcela(conn, chave).aberta());
}

TEST_F(Recebimentos, APartialThenAFinalReceipt)
{
    const ChaveParcela chave{7, 1, 1};
    const auto parcial = distribui(leParcela(conn, chave).encargosEm(d("11/03/2025")), m("500"));
    lancaRecebimento(conn, recebimento(chave, "11/03/2025", *parcial.distribuicao), kAgora);
    EXPECT_EQ(dataRecebimento(chave), QStringLiteral("-"));
    // 1000 - (500 - 20,00 - 0,33) = 520,33 open; no second fine; 30 days of interest from 11/03: 5,20
    const EstadoParcela depois = leParcela(conn, chave);
    EXPECT_EQ(formats::formatMoney(depois.principalAberto), QStringLiteral("520,33"));
    EXPECT_EQ(resumo(depois.encargosEm(d("10/04/2025"))), QStringLiteral("520,33 0,00 5,20 0,00 = 525,53"));
    recebeTudo(chave, "10/04/2025");
    EXPECT_EQ(dataRecebimento(chave), QStringLiteral("2025-04-10"));
    EXPECT_EQ(formats::formatMoney(leParcela(conn, chave).principalAberto), QStringLiteral("0,00"));
}

TEST_F(Recebimentos, AReversalKeepsTheReceiptAndItsReasonAndReopensTheInstallment)
{
    const ChaveParcela chave{9, 1, 1};
    const qint64 id = recebeTudo(chave, "10/03/2025");
    ASSERT_EQ(dataRecebimento(chave), QStringLiteral("2025-03-10"));

    const struct {
        const char *motivo;
        bool aceito;
    } tentativas[] = {{"", false}, {"  \t ", false}, {"Cheque devolvido\u0007", true}, {"de novo", false}};
    for (const auto &t : tentativas) {
        bool recusado = false;
        try {
            estornaRecebimento(conn, id, QString::fromUtf8(t.motivo), kAgora);
        } catch (const RecebimentoRecusado &) {
            recusado = true;
        }
        EXPECT_EQ(recusado, !t.aceito) << t.motivo;
    }
    EXPECT_EQ(dataRecebimento(chave), QStringLiteral("-"));
    const QList<Recebimento> lista = recebimentosDaParcela(conn, chave);
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].motivoEstorno, QStringLiteral("Cheque devolvido"));
    EXPECT_EQ(lista[0].estornadoEm, kAgora);
    // Open again, with all its charges: the reversed receipt paid nothing.
    EXPECT_EQ(resumo(leParcela(conn, chave).encargosEm(d("11/03/2025"))), QStringLiteral("1.000,00 100,00 1,00 0,00 = 1.101,00"));
}

TEST_F(Recebimentos, ReversingOneOfTwoReceiptsReopensOnlyWhatItPaid)
{
    const ChaveParcela chave{7, 1, 1};
    const qint64 parcial = lancaRecebimento(conn, recebimento(chave, "10/03/2025", {m("400"), {}, {}, {}, false, false}), kAgora);
    recebeTudo(chave, "10/03/2025");
    ASSERT_EQ(dataRecebimento(chave), QStringLiteral("2025-03-10"));
    estornaRecebimento(conn, parcial, QStringLiteral("lançado em dobro"), kAgora);
    EXPECT_EQ(dataRecebimento(chave), QStringLiteral("-"));
    EXPECT_EQ(formats::formatMoney(leParcela(conn, chave).principalAberto), QStringLiteral("400,00"));
}

TEST_F(Recebimentos, WrongPostingsAreRefusedAndLeaveNothing)
{
    const ChaveParcela chave{7, 1, 1};
    auto base = [&] { return recebimento(chave, "10/03/2025", {m("100"), {}, {}, {}, false, false}); };
    const struct {
        const char *caso;
        std::function<void(NovoRecebimento &)> muda;
    } casos[] = {
        {"no date", [](NovoRecebimento &r) { r.data = QDate(); }},
        {"no means", [](NovoRecebimento &r) { r.meio = QStringLiteral(" \n"); }},
        {"negative principal", [](NovoRecebimento &r) { r.principal = m("-1"); }},
        {"negative interest", [](NovoRecebimento &r) { r.juros = m("-1"); }},
        {"nothing received", [](NovoRecebimento &r) { r.principal = Money(); }},
        {"a discount as large as the principal", [](NovoRecebimento &r) { r.desconto = r.principal; }},
        {"no such installment", [](NovoRecebimento &r) { r.parcela.parcela = 9; }},
        {"figures read before another receipt", [](NovoRecebimento &r) { r.principalAbertoVisto = m("999"); }},
    };
    for (const auto &c : casos) {
        NovoRecebimento r = base();
        c.muda(r);
        EXPECT_THROW(lancaRecebimento(conn, r, kAgora), RecebimentoRecusado) << c.caso;
        EXPECT_FALSE(conn.inTransaction()) << c.caso;
    }
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM Recebimentos")).toInt(), 0);
}

// A title with receipts keeps them: deleting it is refused by the database.
TEST_F(Recebimentos, ATitleWithReceiptsIsNotDeleted)
{
    recebeTudo({7, 1, 1}, "10/03/2025");
    EXPECT_THROW(conn.execute(QStringLiteral("DELETE FROM Duplicatas WHERE Empresa_ID = 7 AND Duplicata_ID = 1")),
                 db::DatabaseError);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM Recebimentos")).toInt(), 1);
    conn.execute(QStringLiteral("DELETE FROM Duplicatas WHERE Empresa_ID = 9 AND Duplicata_ID = 1"));
}

// Two windows on two connections: the second posts figures read before the first posted, and is
// refused; read again, the installment is settled.
TEST_F(Recebimentos, TwoConnectionsNeverPayAnInstallmentTwice)
{
    db::Connection outra;
    testing_support::openDatabase(outra, caminho);
    const ChaveParcela chave{7, 1, 1};
    const EstadoParcela vistoPelaOutra = leParcela(outra, chave);
    recebeTudo(chave, "10/03/2025");

    auto r = recebimento(chave, "10/03/2025", {vistoPelaOutra.principalAberto, {}, {}, {}, true, false});
    r.principalAbertoVisto = vistoPelaOutra.principalAberto;
    EXPECT_THROW(lancaRecebimento(outra, r, kAgora), ParcelaMudou);
    r.principalAbertoVisto.reset();   // even without the figures it saw
    EXPECT_THROW(lancaRecebimento(outra, r, kAgora), ParcelaMudou);
    EXPECT_FALSE(leParcela(outra, chave).aberta());
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM Recebimentos")).toInt(), 1);
}

// Inside a transaction of the caller's (a bank file posting many), a refused receipt undoes only itself.
TEST_F(Recebimentos, InsideTheCallersTransactionARefusalUndoesOnlyItself)
{
    conn.startTransaction();
    recebeTudo({7, 1, 1}, "10/03/2025");
    EXPECT_THROW(lancaRecebimento(conn, recebimento({7, 1, 1}, "10/03/2025", {m("1"), {}, {}, {}, false, false}), kAgora),
                 ParcelaMudou);
    EXPECT_TRUE(conn.inTransaction());
    conn.commit();
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM Recebimentos")).toInt(), 1);
}

// Two programs read the same open installment and post it at the same moment: one posts, the
// other is refused.
TEST_F(Recebimentos, TwoProgramsNeverPayAnInstallmentTwice)
{
    conn.close();
    const QString sinal = pasta.filePath(QStringLiteral("ja"));
    QProcess a, b;
    for (QProcess *p : {&a, &b}) {
        p->start(QStringLiteral(ZELTRA_LANCA_RECEBIMENTO),
                 {caminho, QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("quita"), sinal});
        ASSERT_TRUE(p->waitForStarted());
    }
    for (QProcess *p : {&a, &b}) {   // both have read the installment and wait for the signal
        while (!p->canReadLine())
            ASSERT_TRUE(p->waitForReadyRead(60000));
    }
    QFile(sinal).open(QIODevice::WriteOnly);
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    QList<int> saidas = {a.exitCode(), b.exitCode()};
    std::sort(saidas.begin(), saidas.end());
    EXPECT_EQ(saidas, (QList<int>{0, 3})) << a.readAllStandardError().toStdString() << b.readAllStandardError().toStdString();
    testing_support::openDatabase(conn, caminho);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM Recebimentos")).toInt(), 1);
    EXPECT_EQ(dataRecebimento({7, 1, 1}), QStringLiteral("2025-03-10"));
}

// A program killed at any moment while it posts leaves each receipt whole or absent: the file is
// sound, and the installment's open amount and receipt date agree with the receipts.
TEST_F(Recebimentos, AKillWhilePostingLeavesEachReceiptWholeOrAbsent)
{
    conn.close();
    auto *rng = QRandomGenerator::global();
    for (int rodada = 0; rodada < 4; ++rodada) {
        QProcess p;
        p.start(QStringLiteral(ZELTRA_LANCA_RECEBIMENTO),
                {caminho, QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("centavos")});
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(300 + rng->bounded(400));
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished();

        testing_support::openDatabase(conn, caminho);
        EXPECT_EQ(conn.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const qint64 recebidos = conn.scalar(QStringLiteral("SELECT count(*) FROM Recebimentos WHERE Principal = 100 "
                                                            "AND Meio = 'Pix' AND LancadoEm IS NOT NULL")).toLongLong();
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM Recebimentos")).toLongLong(), recebidos);
        EXPECT_EQ(leParcela(conn, {7, 1, 1}).principalAberto, Money::fromReais(1000) - Money::fromCents(recebidos));
        EXPECT_EQ(dataRecebimento({7, 1, 1}), QStringLiteral("-"));
        // The register of duplicatas agrees: one entry for each receipt stored, its chain whole.
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM LivroDuplicatas WHERE Tipo = 'RECEBIMENTO' AND "
                                             "Recebimento_ID IN (SELECT Recebimento_ID FROM Recebimentos)")).toLongLong(),
                  recebidos);
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM LivroDuplicatas")).toLongLong(), recebidos);
        EXPECT_TRUE(data::verificaLivro(conn).isEmpty());
        conn.close();
    }

    // An installment of R$ 0,10 paid a cent at a time by programs killed again and again: it ends
    // settled by exactly its amount, never overpaid.
    testing_support::openDatabase(conn, caminho);
    conn.execute(QStringLiteral("UPDATE ItensDuplicata SET Valor = 1000 WHERE Empresa_ID = 7 AND Duplicata_ID = 2"));
    conn.close();
    for (int rodada = 0; rodada < 1000; ++rodada) {
        QProcess p;
        p.start(QStringLiteral(ZELTRA_LANCA_RECEBIMENTO),
                {caminho, QStringLiteral("7"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("centavos")});
        ASSERT_TRUE(p.waitForStarted());
        // Opening the encrypted file takes a moment: the kill lands once posting has begun.
        if (p.waitForFinished(static_cast<int>(300 + rng->bounded(300)))) {
            EXPECT_EQ(p.exitCode(), 3) << p.readAllStandardError().toStdString();
            break;
        }
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished();
    }
    testing_support::openDatabase(conn, caminho);
    EXPECT_EQ(conn.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT sum(Principal) FROM Recebimentos WHERE Duplicata_ID = 2")).toLongLong(), 1000);
    EXPECT_EQ(dataRecebimento({7, 2, 1}), QStringLiteral("2025-03-10"));
}

// A receipt date typed on the installment, as before receipts existed, settles it: nothing is
// open and nothing more is received.
TEST_F(Recebimentos, AnInstallmentWithATypedReceiptDateIsSettled)
{
    conn.execute(QStringLiteral("UPDATE ItensDuplicata SET DataRecebimento = '2025-03-09' WHERE Empresa_ID = 9"));
    const EstadoParcela e = leParcela(conn, {9, 1, 1});
    EXPECT_FALSE(e.aberta());
    EXPECT_EQ(e.principalAberto, Money());
    EXPECT_THROW(lancaRecebimento(conn, recebimento({9, 1, 1}, "10/03/2025", {m("1"), {}, {}, {}, false, false}), kAgora),
                 ParcelaMudou);
}

TEST_F(Recebimentos, FindsInstallmentsByCompanyClientTitleAndDueDates)
{
    recebeTudo({11, 1, 1}, "10/03/2025");
    const struct {
        const char *caso;
        std::function<void(FiltroParcelas &)> filtro;
        const char *esperado;
    } casos[] = {
        {"every open one, by due date", [](FiltroParcelas &) {}, "7/1 - 1/2 7/2 - 1/1 9/1 - 1/1 7/1 - 2/2"},
        {"received ones too", [](FiltroParcelas &f) { f.incluiRecebidas = true; }, "7/1 - 1/2 7/2 - 1/1 9/1 - 1/1 11/1 - 1/1 7/1 - 2/2"},
        {"a company", [](FiltroParcelas &f) { f.empresa = 7; }, "7/1 - 1/2 7/2 - 1/1 7/1 - 2/2"},
        {"a title number in every company", [](FiltroParcelas &f) { f.titulo = 1; }, "7/1 - 1/2 9/1 - 1/1 7/1 - 2/2"},
        {"a client", [](FiltroParcelas &f) { f.cliente = 1; }, "7/1 - 1/2 7/2 - 1/1 9/1 - 1/1 7/1 - 2/2"},
        {"a client without titles", [](FiltroParcelas &f) { f.cliente = 2; }, ""},
        {"due from", [](FiltroParcelas &f) { f.vencimentoDe = d("01/04/2025"); }, "7/1 - 2/2"},
        {"due up to", [](FiltroParcelas &f) { f.vencimentoAte = d("10/03/2025"); }, "7/1 - 1/2 7/2 - 1/1 9/1 - 1/1"},
        {"company and title", [](FiltroParcelas &f) { f.empresa = 9; f.titulo = 1; }, "9/1 - 1/1"},
    };
    for (const auto &c : casos) {
        QStringList achadas;
        FiltroParcelas filtro;
        c.filtro(filtro);
        for (const ParcelaEncontrada &p : localizaParcelas(conn, filtro))
            achadas << QStringLiteral("%1/%2").arg(p.chave.empresa).arg(p.numero());
        EXPECT_EQ(achadas.join(QLatin1Char(' ')), QString::fromLatin1(c.esperado)) << c.caso;
    }
}
