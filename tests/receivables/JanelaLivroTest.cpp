/*
 * Tests the duplicata book window: preview, printing, PDF saving, refusal messages and the check
 * that the book was not changed outside the program. SetUp inserts two companies, one without
 * Cnpj, a client and one duplicata per company. It then records two installments in each through
 * GravaParcelas, so the book holds entries for both companies. TearDown clears the static printer
 * hook that one test replaces, so it cannot affect later tests. Helpers open the window from its
 * menu action, optionally choosing a company, click buttons and save screenshots when
 * ZELTRA_PASTA_TELAS is set.
 */
#include "../registers/Programa.h"

#include "Livro.h"
#include "PdfTexto.h"
#include "Titulos.h"
#include "report/PreviewWindow.h"
#include "report/Printout.h"
#include "ui_Livro.h"
#include "ui_Principal.h"

#include <QPrinter>
#include <QTest>

using namespace zeltra;

namespace {

// Two companies, each with a duplicata of two installments entered through the program.
class JanelaLivro : public Programa {
protected:
    void SetUp() override
    {
        Programa::SetUp();
        for (const char *sql : {
                 "INSERT INTO Empresa (Empresa_ID, RazaoSocial, Fantasia, Cnpj) VALUES (1, 'Matriz Comercio Ltda', 'Matriz', "
                 "'12.345.678/0001-95'), (2, 'Filial Comercio Ltda', 'Filial', NULL)",
                 "INSERT INTO Clientes (Cliente_ID, RazaoSocial, Fantasia) VALUES (1, 'Ana Souza', 'Ana')",
                 "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo, DataEmissao) VALUES "
                 "(1, 1, 1, 0, '2025-03-01'), (2, 1, 1, 0, '2025-03-01')",
             })
            exec(QString::fromUtf8(sql));
        // The expected verification message later names entry 2 of company 2 as duplicata 1 - 2.
        for (qint64 empresa : {1, 2})
            GravaParcelas(dados->Conexao, {empresa, 1},
                          {{1, QDate(2025, 4, 1), Money::fromReais(100)}, {2, QDate(2025, 5, 1), Money::fromReais(200)}});
        dados->qrPesqEmpresas.refresh();
    }

    void TearDown() override
    {
        // choosePrinter is static; clearing it here keeps one test's replacement from reaching the
        // next.
        report::PreviewWindow::choosePrinter = nullptr;
        Programa::TearDown();
    }

    TfrmLivro *abre()
    {
        principal->ui()->LivrodeRegistrodeDuplicatas1->trigger();
        EXPECT_TRUE(frmLivro);
        return frmLivro.data();
    }

    TfrmLivro *abreNaEmpresa(qint64 empresa)
    {
        TfrmLivro *f = abre();
        f->ui()->lkEmpresa->setFocus();
        f->ui()->lkEmpresa->escolhe(empresa);
        return f;
    }

    void clica(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    void fotografa(QWidget *janela, const QString &nome)
    {
        if (const QString pastaTelas = qEnvironmentVariable("ZELTRA_PASTA_TELAS"); !pastaTelas.isEmpty())
            janela->grab().save(pastaTelas + QLatin1Char('/') + nome + QStringLiteral(".png"));
    }
};

} // namespace

// From "Relatórios", the company's book in the preview: the term of opening, the page of its
// entries, the term of closing; then closed with Escape, with "Fechar" and with the window's
// close box, and opened again each time.
TEST_F(JanelaLivro, PreviewsTheCompanysBookWithItsTermsAndClosesEveryWay)
{
    TfrmLivro *f = abreNaEmpresa(1);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Livro de Registro de Duplicatas"));
    for (QLabel *rotulo : f->findChildren<QLabel *>()) {
        // lbPeriodo is the one label allowed without a buddy.
        if (rotulo != f->ui()->lbPeriodo) {
            EXPECT_NE(rotulo->buddy(), nullptr) << rotulo->objectName().toStdString();
        }
    }
    fotografa(f, QStringLiteral("livro-janela"));

    int folhas = 0;
    QString caption;
    testing_support::whenDialogShown<report::PreviewWindow>([&](report::PreviewWindow *previa) {
        // Pages are counted only after layout completes. A failed ASSERT inside the lambda leaves
        // only the lambda.
        ASSERT_TRUE(QTest::qWaitFor([previa] { return previa->printout().layoutComplete(); }));
        folhas = previa->printout().pageCount();
        caption = previa->windowTitle();
        previa->showPage(1);
        fotografa(previa, QStringLiteral("livro-previa"));
        QTest::keyClick(previa, Qt::Key_Escape);
    });
    clica(f->ui()->btVisualizar);
    // Three pages: the term of opening, one page of entries and the term of closing.
    EXPECT_EQ(folhas, 3);
    EXPECT_EQ(caption, QStringLiteral("Livro de Registro de Duplicatas"));

    QTest::keyClick(f, Qt::Key_Escape);
    // Events are processed so the deferred deletion runs and frmLivro turns null.
    QApplication::processEvents();
    EXPECT_FALSE(frmLivro);
    f = abre();
    clica(f->ui()->btFechar);
    QApplication::processEvents();
    EXPECT_FALSE(frmLivro);
    f = abre();
    f->close();
    QApplication::processEvents();
    EXPECT_FALSE(frmLivro);
    EXPECT_TRUE(abre());
}

// What the window refuses, each with its message: no company, a period upside down, a period
// without entries.
TEST_F(JanelaLivro, SaysWhyThereIsNoBookToShow)
{
    TfrmLivro *f = abre();
    messages.expect(QStringLiteral("Escolha a empresa do livro."));
    clica(f->ui()->btVisualizar);
    f->ui()->lkEmpresa->escolhe(2);
    f->ui()->dtDe->setFocus();
    // A start in 2030 is after every entry, so company 2's book is empty for the period.
    digita(f->ui()->dtDe, QStringLiteral("01/01/2030"));
    messages.expect(QStringLiteral("O livro desta empresa não tem lançamentos no período informado."));
    clica(f->ui()->btVisualizar);
    f->ui()->dtAte->setFocus();
    // The end in 2029 now comes before the 2030 start, which is refused first. The focus goes to
    // the end date.
    digita(f->ui()->dtAte, QStringLiteral("01/01/2029"));
    messages.expect(QStringLiteral("A data final do período é anterior à inicial."));
    clica(f->ui()->btImprimir);
    EXPECT_TRUE(f->ui()->dtAte->hasFocus());
}

// "Imprimir" asks for the printer and "Salvar PDF" for the file, and both write the book whole.
TEST_F(JanelaLivro, PrintsAndSavesTheBookAsPdf)
{
    TfrmLivro *f = abreNaEmpresa(2);
    const QString impresso = pasta.filePath(QStringLiteral("impresso.pdf"));
    // Instead of a printer dialog, the printer is pointed at a PDF file and accepted, so the
    // printed output can be read back.
    report::PreviewWindow::choosePrinter = [&](QPrinter &impressora, QWidget *) {
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(impresso);
        return true;
    };
    clica(f->ui()->btImprimir);
    const QString salvo = pasta.filePath(QStringLiteral("livro.pdf"));
    messages.pick(salvo).answer(ui::Answer::No);
    clica(f->ui()->btPdf);
    // Across printing and saving, exactly one message must have been shown.
    EXPECT_EQ(messages.shown.size(), 1);
    for (const QString &arquivo : {impresso, salvo}) {
        // Pages 1 and 3 hold the two terms, which must name company 2's legal name.
        const QString texto = pdf::textoDaPagina(pdf::palavras(arquivo), 1) + pdf::textoDaPagina(pdf::palavras(arquivo), 3);
        EXPECT_TRUE(texto.contains(QStringLiteral("TERMO DE ABERTURA"))) << arquivo.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("TERMO DE ENCERRAMENTO"))) << arquivo.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Filial Comercio Ltda"))) << arquivo.toStdString();
    }
}

// "Verificar Livro" says the book is whole, and after a change made by hand outside the program
// names the entry and its company.
TEST_F(JanelaLivro, VerifyingTellsWhetherTheBookWasTamperedWith)
{
    TfrmLivro *f = abreNaEmpresa(2);
    messages.expect(QStringLiteral("O Livro de Registro de Duplicatas está íntegro: nenhum lançamento foi alterado, removido "
                                   "ou incluído fora do programa."));
    clica(f->ui()->btVerificar);
    // The trigger is dropped so the UPDATE can change a book entry by hand.
    exec(QStringLiteral("DROP TRIGGER LivroDuplicatas_SemAlteracao"));
    exec(QStringLiteral("UPDATE LivroDuplicatas SET Valor = 1 WHERE Empresa_ID = 2 AND Sequencia = 2"));
    messages.expectContaining(QStringLiteral("Empresa 2: o lançamento 2 (duplicata 1 - 2) foi alterado."));
    clica(f->ui()->btVerificar);
    // The change is reported with the caption "Erro".
    EXPECT_EQ(messages.shown.last().caption, QStringLiteral("Erro"));
    // Company 1 alone is whole.
    f->ui()->lkEmpresa->escolhe(1);
    messages.expectContaining(QStringLiteral("está íntegro"));
    clica(f->ui()->btVerificar);
}
