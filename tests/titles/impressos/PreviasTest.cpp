/*
 * Opens each report in its preview window and checks what the user sees. SetUp adds guarantor
 * client 2, title 15 of type 0 with three installments and an invoice, and title 7 of type 1 with
 * four installments backed by client 2. confere arms a preview handler that waits for layout,
 * reads the caption, page label and zoom, then closes the window with Escape, and only after that
 * builds the preview.
 */
#include "BaseTitulos.h"

#include "ScriptedMessages.h"
#include "report/PreviewWindow.h"
#include "report/Printout.h"
#include "ui_PreviewWindow.h"

#include <QDir>
#include <QScrollArea>
#include <QTest>

using namespace zeltra;

namespace {

// Each document in its preview as the user sees it: at real size, captioned with its name,
// counting its pages. ZELTRA_PASTA_TELAS=<folder> keeps a picture of each preview.
class PreviasTest : public BaseTitulos {
protected:
    void SetUp() override
    {
        BaseTitulos::SetUp();
        cliente(2, QStringLiteral("JOSE DA SILVA AVALISTA"), campinas, QStringLiteral("RUA UM, 10"));
        titulo(15, 0, campinas);
        parcelas(15, {QStringLiteral("33,33"), QStringLiteral("33,33"), QStringLiteral("33,34")});
        fatura(15, QStringLiteral("2025-02-20"), 1234, QStringLiteral("100,00"));
        titulo(7, 1, QVariant(), 2);
        parcelas(7, {QStringLiteral("250,00"), QStringLiteral("250,00"), QStringLiteral("250,00"),
                     QStringLiteral("250,00")});
    }

    void confere(std::shared_ptr<report::Document> doc, const QString &nome, const QString &paginas)
    {
        QString legenda, rotulo;
        double zoom = 0;
        testing_support::whenDialogShown<report::PreviewWindow>([&](report::PreviewWindow *j) {
            // The page label is only final once the layout has finished.
            ASSERT_TRUE(QTest::qWaitFor([j] { return j->printout().layoutComplete(); }));
            legenda = j->windowTitle();
            rotulo = j->ui()->lbPagina->text();
            zoom = j->zoom();
            // The picture is taken only when the variable names a folder; the short wait lets the
            // window paint first.
            if (const QString telas = qEnvironmentVariable("ZELTRA_PASTA_TELAS"); !telas.isEmpty()) {
                QTest::qWait(300);
                j->grab().save(QDir(telas).filePath(nome + QStringLiteral(".png")));
            }
            QTest::keyClick(j, Qt::Key_Escape);
        });
        report::preview(std::move(doc));
        EXPECT_EQ(legenda, nome);
        EXPECT_EQ(rotulo, paginas);
        EXPECT_DOUBLE_EQ(zoom, 1.0);
    }

    ScriptedMessages messages;
};

TEST_F(PreviasTest, EachDocumentOpensInItsPreviewAtRealSize)
{
    const QByteArray logo = pdf::figuraAzul("BMP", 400, 120);
    // The same picture is stored as company 1's logo and also passed straight to the client list.
    exec(QStringLiteral("UPDATE Empresa SET Logotipo = ? WHERE Empresa_ID = 1"), {logo});
    // Three installments on the title's document give three pages.
    confere(documentos::duplicatas(conexao, 1, 15, documentos::Natureza::Venda, true), QStringLiteral("Duplicatas"),
            QStringLiteral("Página 1 de 3"));
    // Four notes at three to a sheet take two pages.
    confere(documentos::notasPromissorias(conexao, 1, 7), QStringLiteral("Notas Promissórias"),
            QStringLiteral("Página 1 de 2"));
    confere(documentos::relacaoClientes(conexao, logo), QStringLiteral("Relação de Clientes"),
            QStringLiteral("Página 1 de 1"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

} // namespace
