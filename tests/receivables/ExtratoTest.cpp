/*
 * Tests the client statement that leExtrato reads. They check which installments it lists, the
 * receipts, days late and running balance of each line, how the company and due-date filters
 * narrow it, the refusal of an unknown client, the semicolon-separated export and a two-page PDF
 * checked against a golden dump. ExtratoCliente posts receipts over the BaseRecebimentos data and
 * gives a default filter for client 1 on 31/03/2025. Its linhas helper flattens each LinhaExtrato
 * into one string, so a whole statement is compared in one assertion. ExtratoImpresso builds a
 * client wide and long enough to force two printed pages.
 */
#include "Apoio.h"
#include "Base.h"
#include "Golden.h"

#include "Extrato.h"
#include "Formats.h"
#include "Recebimentos.h"
#include "RelExtrato.h"
#include "report/Fonts.h"

using namespace zeltra;
using namespace zeltra::receivables;
using receivables_test::d;

namespace {

// Client 1's installments of R$ 1.000,00 in companies 7, 9 and 11 (see BaseRecebimentos), looked
// at on 31/03/2025: part of 7's first one received late, 9's received whole, a reversed receipt
// on 7's second title.
class ExtratoCliente : public BaseRecebimentos {
protected:
    void SetUp() override
    {
        BaseRecebimentos::SetUp();
        // Part of 7's first installment: 400,00 of principal plus fine and interest. It stays open
        // at 1.000,00 - 400,00 = 600,00, and its days late run from the due date 10/03 to the
        // position 31/03, which gives 21.
        posta({7, 1, 1}, "20/03/2025", "400,00", "20,00", "3,33");
        // Received whole on 15/03, five days after it fell due on 10/03, so the expected line
        // shows 5 days and nothing open.
        posta({9, 1, 1}, "15/03/2025", "1.000,00", "100,00", "5,00");
        // The id that posta returns goes straight to estornaRecebimento. After the reversal,
        // installment 7/2 shows 0,00 received and 1.000,00 open.
        estornaRecebimento(conn, posta({7, 2, 1}, "10/03/2025", "1.000,00", "0,00", "0,00"), QStringLiteral("cheque devolvido"));
    }

    // Money strings go through receivables_test::m and dates through d, and the means is always
    // Pix. The id from lancaRecebimento is returned so that a receipt can later be reversed.
    qint64 posta(const ChaveParcela &chave, const char *data, const char *principal, const char *multa, const char *juros)
    {
        NovoRecebimento r;
        r.parcela = chave;
        r.data = d(data);
        r.principal = receivables_test::m(principal);
        r.multa = receivables_test::m(multa);
        r.juros = receivables_test::m(juros);
        r.meio = QStringLiteral("Pix");
        return lancaRecebimento(conn, r);
    }

    // Only the client and the position date are set. Each test changes its own copy to add a
    // company, a period or another client.
    static FiltroExtrato filtro()
    {
        FiltroExtrato f;
        f.cliente = 1;
        f.posicao = d("31/03/2025");
        return f;
    }

    // "company number due amount received-on received fine interest discount open days balance"
    static QStringList linhas(const Extrato &e)
    {
        using formats::formatMoney;
        QStringList r;
        // The single-int arg fills %1. The nine-string arg then takes the lowest remaining
        // markers, %2 to %10, leaving %11 for the days late and %12 for the balance. An
        // installment without a valid receipt date prints "-".
        for (const LinhaExtrato &l : e.linhas)
            r << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12")
                     .arg(l.empresa)
                     .arg(l.numero(), formats::formatDate(l.vencimento), formatMoney(l.valor),
                          l.recebidoEm.isValid() ? formats::formatDate(l.recebidoEm) : QStringLiteral("-"),
                          formatMoney(l.recebido), formatMoney(l.multa), formatMoney(l.juros), formatMoney(l.desconto),
                          formatMoney(l.aberto))
                     .arg(l.diasAtraso)
                     .arg(formatMoney(l.saldo));
        return r;
    }
};

} // namespace

// The running balance restarts in each company; a reversed receipt pays nothing; a received
// installment counts its days late to its receipt.
TEST_F(ExtratoCliente, EachInstallmentWithItsReceiptsAndTheRunningBalanceOfItsCompany)
{
    const Extrato e = leExtrato(conn, filtro());
    EXPECT_EQ(e.cliente, QStringLiteral("Cliente Um"));
    // Lines come per company and by due date inside it. Company 7's balance adds up: 600,00, then
    // 600,00 + 1.000,00 = 1.600,00, then 2.600,00. Company 9 ends at 0,00. Company 11 starts again
    // at 1.000,00 instead of carrying 2.600,00.
    EXPECT_EQ(linhas(e), (QStringList{
                             "7 1 - 1/2 10/03/2025 1.000,00 - 400,00 20,00 3,33 0,00 600,00 21 600,00",
                             "7 2 - 1/1 10/03/2025 1.000,00 - 0,00 0,00 0,00 0,00 1.000,00 21 1.600,00",
                             "7 1 - 2/2 10/04/2025 1.000,00 - 0,00 0,00 0,00 0,00 1.000,00 0 2.600,00",
                             "9 1 - 1/1 10/03/2025 1.000,00 15/03/2025 1.000,00 100,00 5,00 0,00 0,00 5 0,00",
                             "11 1 - 1/1 10/03/2025 1.000,00 - 0,00 0,00 0,00 0,00 1.000,00 21 1.000,00",
                         }));
}

TEST_F(ExtratoCliente, TheCompanyAndThePeriodChooseTheInstallments)
{
    // Each case gives a company, or none for all of them, the first and last due dates, with ""
    // for no limit, and the titles expected in order. Both ends are inclusive: an end of 10/03
    // keeps the installments due on 10/03, and a start of 10/04 keeps 7/1 - 2/2. The gap 11/03 to
    // 09/04 holds no due date, and company 13 has no installments.
    const struct {
        std::optional<qint64> empresa;
        const char *inicio, *fim;
        QStringList titulos;   // "company/number"
    } casos[] = {
        {9, "", "", {"9/1 - 1/1"}},
        {7, "", "", {"7/1 - 1/2", "7/2 - 1/1", "7/1 - 2/2"}},
        {std::nullopt, "01/04/2025", "30/04/2025", {"7/1 - 2/2"}},
        {std::nullopt, "10/04/2025", "", {"7/1 - 2/2"}},
        {std::nullopt, "", "10/03/2025", {"7/1 - 1/2", "7/2 - 1/1", "9/1 - 1/1", "11/1 - 1/1"}},
        {std::nullopt, "11/03/2025", "09/04/2025", {}},
        {13, "", "", {}},
    };
    // Every case starts from the default filter, so no setting carries over from the case before
    // it.
    for (const auto &c : casos) {
        FiltroExtrato f = filtro();
        f.empresa = c.empresa;
        f.inicio = d(c.inicio);
        f.fim = d(c.fim);
        QStringList titulos;
        for (const LinhaExtrato &l : leExtrato(conn, f).linhas)
            titulos << QStringLiteral("%1/%2").arg(l.empresa).arg(l.numero());
        // The dates are streamed so that a failing case can be told apart.
        EXPECT_EQ(titulos, c.titulos) << c.inicio << " " << c.fim;
    }
}

TEST_F(ExtratoCliente, AClientNotFoundIsSaid)
{
    FiltroExtrato f = filtro();
    // Client 99 does not exist in the data, so reading its statement must throw
    // RecebimentoRecusado instead of returning an empty statement.
    f.cliente = 99;
    EXPECT_THROW(leExtrato(conn, f), RecebimentoRecusado);
}

TEST_F(ExtratoCliente, TheSpreadsheetHasALinePerInstallment)
{
    // The company name starts with '=' and holds the ';' separator. The expected CSV line wraps it
    // in quotes and prefixes an apostrophe, so it stays one text field.
    conn.execute(QStringLiteral("UPDATE Empresa SET Fantasia = '=Sete; SA' WHERE Empresa_ID = 7"));
    FiltroExtrato f = filtro();
    // With the end set to 31/03, 7's installment due 10/04 drops out, which leaves four lines.
    f.fim = d("31/03/2025");
    const QByteArray arquivo = csvExtrato(leExtrato(conn, f));
    EXPECT_TRUE(arquivo.startsWith("\xEF\xBB\xBF"));   // UTF-8, as spreadsheets read it
    const QStringList linhas = QString::fromUtf8(arquivo).split(QStringLiteral("\r\n"));
    EXPECT_EQ(linhas.value(0), cabecalhoCsvExtrato().join(QLatin1Char(';')));
    // Unlike formatMoney, amounts in the CSV carry no thousands separator (1000,00). The second
    // data line is 7/2, so company 9 is read at index 3.
    EXPECT_EQ(linhas.value(1), QStringLiteral("\"'=Sete; SA\";1 - 1/2;;10/03/2025;1000,00;;400,00;20,00;3,33;0,00;600,00;21;600,00"));
    EXPECT_EQ(linhas.value(3), QStringLiteral("Nove;1 - 1/1;;10/03/2025;1000,00;15/03/2025;1000,00;100,00;5,00;0,00;0,00;5;0,00"));
    EXPECT_EQ(linhas.size(), 6);   // four installments and the end of the last line
}

namespace {

// A client of the widest name the register takes (50 characters) with installments in two companies, enough for two pages, and
// the widest amount in every column.
class ExtratoImpresso : public BaseRecebimentos {
protected:
    void SetUp() override
    {
        BaseRecebimentos::SetUp();
        // The report fonts are taken from the test folder; soFontesDoPrograma later checks that
        // only these are embedded.
        report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
        // A name of 50 'W's tests the widest name the register takes.
        conn.execute(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial, CNPJ_CPF) VALUES (2, '%1', '98.765.432/0001-98')")
                         .arg(QString(50, QLatin1Char('W'))));
        // Company 7 gets 30 installments and company 9 gets 20, due every 7 days after 10/01/2025,
        // with slightly different values each. Together they fill two pages.
        for (int empresa : {7, 9}) {
            const int parcelas = empresa == 7 ? 30 : 20;
            conn.execute(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo, DataEmissao) "
                                        "VALUES (%1, 500, 2, 0, '2025-01-02')").arg(empresa));
            for (int p = 1; p <= parcelas; ++p)
                conn.execute(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
                                            "VALUES (%1, 500, %2, date('2025-01-10', '+%3 days'), %4)")
                                 .arg(empresa).arg(p).arg(p * 7).arg(1234560000 + p * 10000));
        }
        // The widest amounts: an installment of 999.999.999,99 received with charges as wide, one as
        // wide still open.
        conn.execute(QStringLiteral("UPDATE ItensDuplicata SET Valor = 9999999999900, DataRecebimento = '2025-02-20' "
                                    "WHERE Empresa_ID = 7 AND Duplicata_ID = 500 AND Parcela = 1"));
        conn.execute(QStringLiteral("UPDATE ItensDuplicata SET Valor = 9999999999900 WHERE Empresa_ID = 9 AND Duplicata_ID = 500 "
                                    "AND Parcela = 2"));
        // The receipt row is inserted directly, so principal, interest, fine and discount can all
        // take the widest value.
        conn.execute(QStringLiteral("INSERT INTO Recebimentos (Empresa_ID, Duplicata_ID, Parcela, Data, Principal, Juros, Multa, "
                                    "Desconto, Meio, LancadoEm) VALUES (7, 500, 1, '2025-02-20', 9999999999900, 9999999999900, "
                                    "9999999999900, 9999999999900, 'Pix', '2025-02-20')"));
    }
};

} // namespace

TEST_F(ExtratoImpresso, GoldenOfATwoPageStatement)
{
    FiltroExtrato f;
    f.cliente = 2;
    f.posicao = d("15/04/2025");
    // The end of 31/12/2025 covers every due date: the last, 30 × 7 days after 10/01, falls in
    // August.
    f.fim = d("31/12/2025");
    // A fixed print time makes the footer "Impresso em 15/04/2025 às 14:05" and keeps the golden
    // dump stable.
    const auto doc = documentoExtrato(leExtrato(conn, f), QDateTime(QDate(2025, 4, 15), QTime(14, 5)));
    const auto lidas = receivables_test::palavrasDoPdf(doc, QDir(pasta.path()), QStringLiteral("extrato.pdf"));
    // A second Printout built from the same document reports two pages, matching "Página : 2 de
    // 2".
    EXPECT_EQ(report::Printout(doc).pageCount(), 2);
    const QString tudo = receivables_test::textoCorrido(lidas);
    for (const char *esperado : {"Extrato do Cliente", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
                                 "CPF/CNPJ: 98.765.432/0001-98", "Vencimentos até 31/12/2025", "Empresa: 7 - Sete",
                                 "Empresa: 9 - Nove", "Total da empresa", "Total Geral", "999.999.999,99", "Página : 2 de 2",
                                 "Impresso em 15/04/2025 às 14:05"})
        EXPECT_TRUE(tudo.contains(QString::fromUtf8(esperado))) << esperado;
    // The word positions read from the PDF are checked against the printout's layout with whole
    // texts, and no word may be reported.
    EXPECT_EQ(pdf::palavrasForaDoLugar(lidas, report::Printout(doc), pdf::Textos::Inteiros), QStringList());
    receivables_test::confereGolden(lidas, QStringLiteral("extrato-2.txt"));
    receivables_test::soFontesDoPrograma(pasta.filePath(QStringLiteral("extrato.pdf")));
}
