/*
 * Drives the quick lookup dialog built from ParametrosPesquisa and the client search dialog,
 * against the supplied municipality table and a few inserted clients. The lookup tests check
 * prefix narrowing, literal treatment of quotes and wildcards, and what each way out returns. The
 * client search tests check that each criterion narrows by the stored text and that criteria
 * combine. Results are read straight from the dialogs' queries.
 */
#include "Programa.h"

#include "PesqCli.h"
#include "db/Collation.h"
#include "Pesquisa.h"
#include "ui_PesqCli.h"
#include "ui_Pesquisa.h"

#include <QTest>

#include <functional>

using namespace zeltra;

namespace {

// In order: title, label, selected columns, FROM clause, ORDER BY, key column, search column,
// operator, width and height. The first test confirms the title, label and size. Names sort under
// PTBR, then by UF, so cities sharing a name stay together.
ParametrosPesquisa cidades()
{
    return {QStringLiteral("Pesquisa de Cidades"), QStringLiteral("Município"),
            QStringLiteral("M.Municipio_ID, (M.Nome || ' - ' || U.Sigla) AS Nome"),
            QStringLiteral(" Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"), QStringLiteral("M.Nome COLLATE PTBR, U.Sigla"),
            QStringLiteral("Municipio_ID"), QStringLiteral("M.Nome"), QStringLiteral("LIKE"), 430, 253, false};
}

// Collects at most limite names and stops when moveTo fails past the last row. It then returns to
// the first row so the query is left at its starting position.
QStringList nomes(TfrmPesquisa &p, int limite = 1000)
{
    QStringList n;
    db::Query &q = p.qrProcura;
    for (int r = 0; r < limite && q.moveTo(r); ++r)
        n << q.field(QStringLiteral("Nome")).asString();
    q.first();
    return n;
}

using PesquisaTest = Programa;

} // namespace

TEST_F(PesquisaTest, TheQuickLookupNarrowsByPrefixIgnoringCaseAndAccents)
{
    TfrmPesquisa p(cidades());
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Pesquisa de Cidades"));
    EXPECT_EQ(p.ui()->Label1->text(), QStringLiteral("Município"));
    EXPECT_EQ(p.size(), QSize(430, 253));
    // Column 0 is Municipio_ID, kept for the result but hidden from the user.
    EXPECT_TRUE(p.ui()->DBGrid1->isColumnHidden(0));
    EXPECT_EQ(p.qrProcura.recordCount(), 5571);

    // Typing narrows as each character arrives. Unaccented lowercase must still find every name
    // starting with São Paulo, and nothing else.
    QTest::keyClicks(p.ui()->Edit1, QStringLiteral("sao paulo"));
    QStringList achados = nomes(p);
    EXPECT_TRUE(achados.contains(QStringLiteral("São Paulo - SP")));
    EXPECT_TRUE(achados.contains(QStringLiteral("São Paulo das Missões - RS")));
    for (const QString &n : achados)
        EXPECT_TRUE(n.startsWith(QStringLiteral("São Paulo"))) << n.toStdString();

    p.ui()->Edit1->clear();
    // A lone a also reaches names starting with Á and Â, and under the PTBR order the first row
    // begins with Abad.
    QTest::keyClicks(p.ui()->Edit1, QStringLiteral("a"));
    achados = nomes(p);
    ASSERT_FALSE(achados.isEmpty());
    EXPECT_EQ(achados.first().left(4), QStringLiteral("Abad"));
    EXPECT_TRUE(achados.contains(QStringLiteral("Água Boa - MT")));
    for (const QString &n : achados)
        EXPECT_TRUE(n.startsWith(QLatin1Char('A')) || n.startsWith(QStringLiteral("Á")) || n.startsWith(QStringLiteral("Â")))
            << n.toStdString();

    p.ui()->Edit1->clear();   // the whole list again
    EXPECT_EQ(p.qrProcura.recordCount(), 5571);
}

TEST_F(PesquisaTest, TypedQuotesAndWildcardsAreMatchedLiterally)
{
    TfrmPesquisa p(cidades());
    // Every result must start with the typed text once both are folded for accents and case. So %
    // and _ never act as wildcards, a backslash is no escape, and the quote does not end the SQL
    // string.
    for (const char *texto : {"d'", "Santa Bárbara d'Oeste", "%", "_", "\\", "'; DROP TABLE Municipios; --"}) {
        p.ui()->Edit1->setText(QString::fromUtf8(texto));
        const QStringList achados = nomes(p);
        for (const QString &n : achados)
            EXPECT_TRUE(db::foldAccentsAndCase(n).startsWith(db::foldAccentsAndCase(QString::fromUtf8(texto)))) << texto;
        // The apostrophe in the name must match itself, leaving exactly one city.
        if (QByteArray(texto) == "Santa Bárbara d'Oeste") {
            EXPECT_EQ(achados, QStringList{"Santa Bárbara d'Oeste - SP"});
        }
    }
    // The table still holds every row after the statement-shaped text.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Municipios")), 5571);
}

TEST_F(PesquisaTest, EscapeAndEmptyListsGiveZeroAndEnterChooses)
{
    // Escape cancels, and the lookup then returns "0" rather than an empty string.
    testing_support::whenDialogShown<TfrmPesquisa>([](TfrmPesquisa *p) { QTest::keyClick(p->ui()->Edit1, Qt::Key_Escape); });
    EXPECT_EQ(abrePesquisa(cidades()), QStringLiteral("0"));

    testing_support::whenDialogShown<TfrmPesquisa>([](TfrmPesquisa *p) {
        // zzzz leaves the grid empty, so OK has no row to return and also gives "0".
        QTest::keyClicks(p->ui()->Edit1, QStringLiteral("zzzz"));
        QTest::mouseClick(p->ui()->btOk, Qt::LeftButton);
    });
    EXPECT_EQ(abrePesquisa(cidades()), QStringLiteral("0"));

    testing_support::whenDialogShown<TfrmPesquisa>([](TfrmPesquisa *p) {
        QTest::keyClicks(p->ui()->Edit1, QStringLiteral("brasilia"));
        p->ui()->DBGrid1->setFocus();
        // Enter after Ctrl+Delete must still return the key of the Brasília row.
        QTest::keyClick(p->ui()->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);   // swallowed
        QTest::keyClick(p->ui()->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(abrePesquisa(cidades()), QStringLiteral("5583"));
    testing_support::whenDialogShown<TfrmPesquisa>([](TfrmPesquisa *p) { QTest::mouseClick(p->ui()->btOk, Qt::LeftButton); });
    EXPECT_EQ(principal->Pesquisa(QStringLiteral("Pesquisa de Empresas"), QStringLiteral("Empresa"),
                                  QStringLiteral("Empresa_ID, Fantasia"), QStringLiteral("Empresa"), QStringLiteral("Fantasia"),
                                  QStringLiteral("Empresa_ID"), QStringLiteral("Fantasia"), QStringLiteral("LIKE"), 430, 253, false),
              QStringLiteral("0"))
        << "an empty list with OK returns 0";
}

namespace {

class PesqCliTest : public Programa {
protected:
    void SetUp() override
    {
        Programa::SetUp();
        // The rows mix a formatted document, an apostrophe, a percent sign, underscores, and
        // phones or fax left NULL on different rows. This lets each criterion and each literal
        // character be told apart.
        exec(QStringLiteral(
            "INSERT INTO Clientes (Cliente_ID, Fantasia, RazaoSocial, CNPJ_CPF, IE_RG, Endereco, Bairro, Municipio_ID, CEP, "
            "Fone1, Fone2, Fax, Contato, email) VALUES "
            "(1, 'José Padaria', 'José Pães Ltda', '123.456.789-09', '12.345', 'Rua A', 'Centro', 5583, '70000-000', "
            "'(11) 3456-7890', NULL, NULL, 'Ana', 'jose@pao.com'), "
            "(2, 'Joana D''Arc', 'Joana Modas', '12.345.678/0001-95', NULL, 'Av. B', 'Centro', 100, '01000-000', "
            "NULL, '(21) 2222-3333', NULL, 'Bia', 'joana@modas.com'), "
            "(3, '100% Lar', 'Cem_Por_Cento', NULL, NULL, 'Rua A', 'Vila', 5583, '70000-000', NULL, NULL, '(11) 3456-0000', "
            "'Caio', NULL)"));
        form = std::make_unique<TfrmPesqCli>();
    }
    // Sorted so the comparison does not depend on the query's row order.
    QStringList codigos()
    {
        QStringList c;
        for (int r = 0; form->qrPesquisa.moveTo(r); ++r)
            c << form->qrPesquisa.field(QStringLiteral("Cliente_ID")).asString();
        c.sort();
        return c;
    }
    std::unique_ptr<TfrmPesqCli> form;
};

} // namespace

TEST_F(PesqCliTest, CriteriaCombineWithAnd)
{
    auto *u = form->ui();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Pesquisa de Clientes"));
    EXPECT_EQ(codigos(), (QStringList{"1", "2", "3"}));
    struct Caso { QLineEdit *campo; const char *texto; QStringList esperado; };
    // Matching runs against the stored text. 123.456 finds the formatted CPF but 123456 does not,
    // and 70000 finds no CEP. (11) 34 reaches client 3 through its fax and (21) reaches client 2
    // through Fone2, so the phone field covers Fone1, Fone2 and Fax.
    const Caso casos[] = {
        {u->edFantasia, "jo", {"1", "2"}},
        {u->edFantasia, "JOSE", {"1"}},
        {u->edFantasia, "Joana D'", {"2"}},
        {u->edFantasia, "100%", {"3"}},
        {u->edRazao, "Cem_", {"3"}},
        {u->edRazao, "Cem%", {}},
        {u->edDocumento, "123.456", {"1"}},
        {u->edDocumento, "123456", {}},
        {u->edFone, "(11) 34", {"1", "3"}},
        {u->edFone, "1134", {}},
        {u->edFone, "(21)", {"2"}},
        {u->edCEP, "70000-000", {"1", "3"}},
        {u->edCEP, "70000", {}},
        {u->edCodigo, "2", {"2"}},
        {u->edEndereco, "rua a", {"1", "3"}},
        {u->edContato, "bi", {"2"}},
        {u->edEmail, "jo", {"1", "2"}},
        {u->edIE, "12.", {"1"}},
        {u->edBairro, "centro", {"1", "2"}},
    };
    // Each case fills one field and clears it afterwards, so only one criterion is active at a
    // time.
    for (const Caso &c : casos) {
        c.campo->setText(QString::fromUtf8(c.texto));
        EXPECT_EQ(codigos(), c.esperado) << c.texto;
        c.campo->clear();
    }
    // Rua A alone gives 1 and 3, and Vila narrows that to 3, so the criteria combine with AND.
    u->edEndereco->setText(QStringLiteral("Rua A"));
    u->edBairro->setText(QStringLiteral("Vila"));
    EXPECT_EQ(codigos(), QStringList{"3"});
    QTest::keyClicks(u->edCodigo, QStringLiteral("abc"));   // only digits are taken
    EXPECT_EQ(u->edCodigo->text(), QString());
}

TEST_F(PesqCliTest, TheMunicipalityListNarrowsToo)
{
    auto *u = form->ui();
    u->cbCidade->setCurrentIndex(dados->qrPesqCidades.rowOf(QStringLiteral("Municipio_ID"), 5583));
    // setCurrentIndex does not emit activated, which Qt sends only on user selection, so the test
    // emits it to apply the filter.
    emit u->cbCidade->activated(u->cbCidade->currentIndex());
    EXPECT_EQ(codigos(), (QStringList{"1", "3"}));
    u->cbCidade->setFocus();
    // Delete empties the combo and drops the municipality criterion with it.
    QTest::keyClick(u->cbCidade, Qt::Key_Delete);
    EXPECT_EQ(u->cbCidade->currentIndex(), -1);
    EXPECT_EQ(codigos(), (QStringList{"1", "2", "3"}));
}

TEST_F(PesqCliTest, TheChoiceComesBackAndEveryOtherWayOutGivesNothing)
{
    using Saida = std::function<void(TfrmPesqCli *)>;
    const auto escolheCodigo = [](const char *codigo) {
        return [codigo](TfrmPesqCli *p) {
            QTest::keyClicks(p->ui()->edCodigo, QLatin1String(codigo));
            p->ui()->DBGrid1->setFocus();
            QTest::keyClick(p->ui()->DBGrid1, Qt::Key_Return);
        };
    };
    struct Caso { const char *como; Saida saida; std::optional<qint64> esperado; };
    // The second case checks that the first case's choice does not carry over when the window is
    // merely closed.
    const Caso casos[] = {
        {"Enter on a row", escolheCodigo("3"), 3},
        {"close box after an earlier choice", [](TfrmPesqCli *p) { p->close(); }, std::nullopt},
        {"double-click", [](TfrmPesqCli *p) {
             QTest::keyClicks(p->ui()->edFantasia, QStringLiteral("joana"));
             p->DBGrid1DblClick();
         }, 2},
        {"Fechar", [](TfrmPesqCli *p) { QTest::mouseClick(p->ui()->btFechar, Qt::LeftButton); }, std::nullopt},
        {"Escape", [](TfrmPesqCli *p) { QTest::keyClick(p->ui()->edFantasia, Qt::Key_Escape); }, std::nullopt},
        {"Enter on an empty list, then the close box", [escolheCodigo](TfrmPesqCli *p) {
             escolheCodigo("42")(p);   // nothing happens: the window stays
             EXPECT_TRUE(p->isVisible());
             p->close();
         }, std::nullopt},
    };
    // Destroys the SetUp form, which this test does not use, since pesquisaCliente opens its own.
    form.reset();
    for (const Caso &c : casos) {
        testing_support::whenDialogShown<TfrmPesqCli>(c.saida);
        EXPECT_EQ(pesquisaCliente(), c.esperado) << c.como;
        // RetornoPesq holds the chosen code as text or stays empty, and RetornoPesq2 stays empty
        // in every case.
        EXPECT_EQ(principal->RetornoPesq(), c.esperado ? QString::number(*c.esperado) : QString()) << c.como;
        EXPECT_EQ(principal->RetornoPesq2(), QString()) << c.como;
        EXPECT_FALSE(frmPesqCli) << c.como;
    }
}
