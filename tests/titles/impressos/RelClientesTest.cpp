/*
 * Checks the client list report. RelClientesTest adds numbered clients after the fixture's client
 * 1 and renders the list, with no logo, to a PDF whose words are located by page and position. The
 * list puts ten clients a page, each block 20.638 below the last, under a header and above a
 * footer that repeat on every page. RelClientesNoCadastro drives the same report from the client
 * register's print button, through the program's messages and preview.
 */
#include "BaseTitulos.h"

#include "MaisLargos.h"

#include "../../registers/Programa.h"

#include "BarraCadastro.h"
#include "Clientes.h"
#include "report/Fonts.h"
#include "report/PreviewWindow.h"
#include "ui_Clientes.h"
#include "ui_Principal.h"
#include "ui_PreviewWindow.h"

#include <QTest>

using namespace zeltra;

namespace {

constexpr double kX = 6.35;
constexpr double kTolerancia = 0.3;

// Top of the i-th client block on a page: i = 0 gives 61.119, i = 9 gives 246.861.
double topoDoCliente(int i) { return 61.119 + 20.638 * i; }

class RelClientesTest : public BaseTitulos {
protected:
    // Clients 2.. up to the count, after the fixture's client 1.
    void clientes(int quantos)
    {
        // Starts at 2 so the fixture's client 1 stays first; clientes(25) leaves 25 clients.
        for (int i = 2; i <= quantos; ++i)
            cliente(i, QStringLiteral("CLIENTE NUMERO %1").arg(i), campinas, QStringLiteral("RUA %1").arg(i),
                    QStringLiteral("BAIRRO %1").arg(i));
    }
    // An empty logo, so the list is built without a picture.
    std::vector<pdf::Palavra> imprime() { return pdf::palavras(pdf(documentos::relacaoClientes(conexao, {}))); }
};

TEST_F(RelClientesTest, TenClientsAPageInCodeOrderWithEachItemInItsPlace)
{
    clientes(25);
    exec(QStringLiteral("UPDATE Clientes SET Fantasia = 'TESTE', Fone2 = '(19) 3222-1111', Fax = '(19) 3222-0000', "
                        "Contato = 'FULANO', email = 'compras@teste.com.br' WHERE Cliente_ID = 1"));
    const auto palavras = imprime();
    const QString arquivo = pasta.filePath(QStringLiteral("doc.pdf"));
    // 25 clients at ten a page make three pages: 10, 10 and 5.
    EXPECT_EQ(pdf::info(arquivo, QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_EQ(pdf::info(arquivo, QStringLiteral("Title")), QStringLiteral("Relação de Clientes"));
    // Every font the PDF names must be a Liberation font.
    for (const QString &fonte : pdf::fontes(arquivo))
        EXPECT_TRUE(fonte.contains(QStringLiteral("Liberation"))) << fonte.toStdString();

    const struct {
        const char *texto;
        double left, top, width;
        bool direita, centro;
    } cabecalho[] = {
        {"Relação de Clientes", 2.117, 25.135, 194.734, false, true},
        {"Código", 3.175, 34.396, 0, false, false},
        {"Razão Social", 111.654, 34.396, 0, false, false},
        {"CEP", 167.746, 39.423, 0, false, false},
        {"CNPJ / CPF", 147.445, 44.715, 0, false, false},
        {"Inc. Est. / RG", 3.177, 49.477, 0, false, false},
        {"e-mail", 122.045, 49.477, 0, false, false},
    };
    // The header is searched on page 2, which shows it repeats; its tops add 6.35, while lefts add
    // kX.
    for (const auto &c : cabecalho) {
        SCOPED_TRACE(c.texto);
        const auto f = frase(palavras, QString::fromUtf8(c.texto), 2, 6.35 + c.top, 0.5);
        ASSERT_TRUE(f);
        EXPECT_NEAR(f->yMin, 6.35 + c.top, kTolerancia);
        if (c.centro) {
            // The title is centered across its 194.734-wide box.
            EXPECT_NEAR(f->meioX(), kX + c.left + c.width / 2, kTolerancia);
        }
        else
            EXPECT_NEAR(f->xMin, kX + c.left, kTolerancia);
    }
    // Client 1's fields, relative to the top of the first block.
    const struct {
        const char *texto;
        double left, top, width;
        bool direita;
    } primeiro[] = {
        {"1", 2.910, 0.529, 17.198, true},
        {"TESTE", 23.283, 0.529, 0, false},
        {"COMERCIO DE TESTE S/A", 110.596, 0.529, 0, false},
        {"AV. BRASIL, 500", 2.910, 5.556, 0, false},
        {"JARDIM", 71.438, 5.556, 0, false},
        {"Campinas - SP", 110.067, 5.556, 0, false},
        {"13015-000", 167.482, 5.556, 0, false},
        {"(19) 3333-4444", 2.910, 10.583, 0, false},
        {"(19) 3222-1111", 38.365, 10.583, 0, false},
        {"(19) 3222-0000", 74.352, 10.583, 0, false},
        {"(19) 98888-7777", 110.127, 10.583, 0, false},
        {"98.765.432/0001-98", 147.446, 10.583, 0, false},
        {"987.654.321", 2.910, 15.611, 0, false},
        {"FULANO", 49.815, 15.875, 0, false},
        {"compras@teste.com.br", 121.516, 15.875, 0, false},
    };
    for (const auto &c : primeiro) {
        SCOPED_TRACE(c.texto);
        const auto f = frase(palavras, QString::fromUtf8(c.texto), 1, topoDoCliente(0) + c.top, 0.5);
        ASSERT_TRUE(f);
        EXPECT_NEAR(f->yMin, topoDoCliente(0) + c.top, kTolerancia);
        if (c.direita) {
            // The code is right-aligned: it ends at 6.35 + 2.910 + 17.198 = 26.458.
            EXPECT_NEAR(f->xMax, kX + c.left + c.width, kTolerancia);
        }
        else
            EXPECT_NEAR(f->xMin, kX + c.left, kTolerancia);
    }
    for (int i = 1; i < 10; ++i) {   // clients 2 to 10 on page 1, each 20.638 mm below the last
        const auto nome = frase(palavras, QStringLiteral("CLIENTE NUMERO %1").arg(i + 1), 1,
                                topoDoCliente(i) + 0.529, 0.5);
        ASSERT_TRUE(nome) << i;
        EXPECT_NEAR(nome->xMin, kX + 110.596, kTolerancia);
    }
    // Client 11 opens page 2 and client 25 is the fifth block of page 3.
    EXPECT_TRUE(frase(palavras, QStringLiteral("CLIENTE NUMERO 11"), 2, topoDoCliente(0) + 0.529, 0.5));
    EXPECT_TRUE(frase(palavras, QStringLiteral("CLIENTE NUMERO 25"), 3, topoDoCliente(4) + 0.529, 0.5));

    // 297 - 6.35 - 22.225 = 268.425, the footer's top on every page.
    const double rodape = 297 - 6.35 - 22.225;
    for (int pagina = 1; pagina <= 3; ++pagina) {
        const auto impresso = frase(palavras, QStringLiteral("Impresso em:"), pagina, rodape + 0.265, 0.5);
        ASSERT_TRUE(impresso);
        EXPECT_NEAR(impresso->xMax, kX + 19.050, kTolerancia);
        const auto quando = frase(palavras, QStringLiteral("10/06/2025 14:30:05"), pagina, rodape + 0.265, 0.5);
        ASSERT_TRUE(quando);
        EXPECT_NEAR(quando->xMin, kX + 20.902, kTolerancia);
        const auto rotulo = frase(palavras, QStringLiteral("Página :"), pagina, rodape, 0.5);
        ASSERT_TRUE(rotulo);
        EXPECT_NEAR(rotulo->xMin, kX + 162.984, kTolerancia);
        // Right-aligned page count, ending at 6.35 + 197.115 = 203.465.
        const auto numero = frase(palavras, QStringLiteral("%1 de 3").arg(pagina), pagina, rodape + 0.265, 0.5);
        ASSERT_TRUE(numero);
        EXPECT_NEAR(numero->xMax, kX + 175.419 + 21.696, kTolerancia);
    }
}

TEST_F(RelClientesTest, GoldenOfTwentyFiveClients)
{
    clientes(25);
    confereGolden(imprime(), QStringLiteral("relacao-clientes-25.txt"));
}

TEST_F(RelClientesTest, FiftyCharacterNamesStayInsideTheirBoxes)
{
    // Fifty wide capitals, enough to overflow the boxes unless the text is shrunk.
    const QString nome50 = QStringLiteral("WWWWWWWWWW MMMMMMMMMM WWWWWWWWWW MMMMMMMMMM WWWWWW");
    exec(QStringLiteral("UPDATE Clientes SET Fantasia = ?, RazaoSocial = ?, Endereco = ?, Contato = ?, email = ? "
                        "WHERE Cliente_ID = 1"),
         {nome50, nome50, nome50, nome50, QStringLiteral("um.endereco.de.email.comprido@empresa-teste.com.br")});
    const auto palavras = imprime();
    const struct {
        double left, top, width;
    } caixas[] = {{23.283, 0.529, 85.725}, {110.596, 0.529, 80.698}, {2.910, 5.556, 66.411},
                  {49.815, 15.875, 70.112}, {121.516, 15.875, 68.527}};
    // Each word starting inside a box on the first client's row must end by the box's right edge.
    for (const auto &c : caixas)
        for (const pdf::Palavra &p : pdf::daPagina(palavras, 1))
            if (std::abs(p.yMin - (topoDoCliente(0) + c.top)) < 0.6 && p.xMin >= kX + c.left - 0.1 &&
                p.xMin < kX + c.left + c.width) {
                EXPECT_LE(p.xMax, kX + c.left + c.width + kTolerancia) << p.texto.toStdString();
            }
}

TEST_F(RelClientesTest, TheWidestValuesStayInsideTheirBoxesClearOfTheRules)
{
    titulo(1, 0);
    valoresMaisLargos(1);
    // Gives client 3 the number mais_largos::kParcela, so the code field holds the widest value
    // too.
    exec(QStringLiteral("UPDATE Clientes SET Cliente_ID = ? WHERE Cliente_ID = 3"), {qint64(mais_largos::kParcela)});
    EXPECT_EQ(foraDoLugar(documentos::relacaoClientes(conexao, pdf::figuraAzul("JPEG", 400, 100))), QStringList());
}

TEST_F(RelClientesTest, NoClientsNoList)
{
    exec(QStringLiteral("DELETE FROM Clientes"));
    // With no clients the report throws NadaParaImprimir; reaching FAIL means nothing was thrown.
    try {
        documentos::relacaoClientes(conexao, {});
        FAIL();
    } catch (const documentos::NadaParaImprimir &e) {
        EXPECT_EQ(e.legenda, QStringLiteral("Atenção"));
        EXPECT_STREQ(e.what(), "Não existem Clientes Cadastrados!!");
    }
}

// From the client register's print button, as the user reaches it.
class RelClientesNoCadastro : public Programa {
protected:
    void SetUp() override
    {
        // The same font setup as the title tests, ahead of the base setup.
        report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
        Programa::SetUp();
    }
};

TEST_F(RelClientesNoCadastro, ThePrintButtonPreviewsTheListOrSaysThereIsNone)
{
    principal->ui()->Clientes1->trigger();
    ASSERT_TRUE(frmClientes);
    TfrmClientes *f = frmClientes.data();
    // With no record the button is disabled, so the report is called directly for the empty case.
    EXPECT_FALSE(f->ui()->ToolBar1->btImprime->isEnabled());   // no record to print
    messages.expect(QStringLiteral("Não existem Clientes Cadastrados!!"));
    documentos::imprimeRelacao(f->qrClientes);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.last().text, QStringLiteral("Não existem Clientes Cadastrados!!"));

    exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial, Municipio_ID) VALUES (1, 'A', 5583), "
                         "(2, 'B', 5583)"));
    // Refresh loads the two new rows; last makes client 2 current before printing.
    f->qrClientes.refresh();
    f->qrClientes.last();
    QString legenda, pagina;
    testing_support::whenDialogShown<report::PreviewWindow>([&](report::PreviewWindow *j) {
        legenda = j->windowTitle();
        pagina = j->ui()->lbPagina->text();
        QTest::keyClick(j, Qt::Key_Escape);
    });
    QTest::mouseClick(f->ui()->ToolBar1->btImprime, Qt::LeftButton);
    EXPECT_EQ(legenda, QStringLiteral("Relação de Clientes"));
    EXPECT_EQ(pagina, QStringLiteral("Página 1 de 1"));
    // Printing the list leaves the register on the record it was on.
    EXPECT_EQ(f->qrClientes.field(QStringLiteral("Cliente_ID")).asInteger(), 2);   // still the current record
    // The preview path raised no message beyond the earlier empty-list one.
    EXPECT_EQ(messages.shown.size(), 1);
}

} // namespace
