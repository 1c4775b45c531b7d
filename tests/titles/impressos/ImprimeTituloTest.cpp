/*
 * Tests the print command that opens a title's document from its company and number. SetUp seeds
 * company 1, one client and titles 10, 11 and 12 of types 0, 1 and 2, none with installments;
 * parcela gives a title its one installment. imprime arms a handler that reads the preview's
 * caption and rejects it, then prints, so the preview never blocks the test. The last test drives
 * the title register's print button under a temporary home folder, which CasaDeTeste swaps in and
 * restores around each block.
 */
#include "../../registers/Programa.h"

#include "CadTitulos.h"
#include "Impressos.h"
#include "PdfTexto.h"
#include "ui/Navegador.h"
#include "ui_CadTitulos.h"
#include "ui_PreviewWindow.h"
#include "ui_Principal.h"
#include "report/Fonts.h"
#include "report/PreviewWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <optional>
#include <QTest>
#include <QTimer>

using namespace zeltra;

namespace {

// The print command of the title window, as the program runs it: by the title's type, with
// refusals and database errors told to the user and nothing printed.
class ImprimeTituloTest : public Programa {
protected:
    void SetUp() override
    {
        // The report code looks for its fonts in this folder, and the folder is set before the
        // base fixture starts the program.
        report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
        Programa::SetUp();
        // OR REPLACE makes company 1 carry this name whether or not the base setup already made
        // that row.
        exec(QStringLiteral("INSERT OR REPLACE INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'EMPRESA TESTE')"));
        exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial, Municipio_ID) VALUES (1, 'CLIENTE', 5583)"));
        // tipo 0, 1 and 2 give titles 10, 11 and 12, all of client 1 and company 1.
        for (int tipo = 0; tipo <= 2; ++tipo)
            exec(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo, DataEmissao) "
                                "VALUES (1, %1, 1, %2, '2025-03-01')")
                     .arg(10 + tipo)
                     .arg(tipo));
    }
    void parcela(int duplicata)
    {
        // Always installment 1, with the same due date and value, so a second call for the same
        // title would repeat the key.
        exec(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
                            "VALUES (1, %1, 1, '2025-04-01', 1000000)")
                 .arg(duplicata));
    }
    // Prints the title and closes its preview; the preview's caption.
    QString imprime(int duplicata)
    {
        QString legenda;
        // The handler must be armed before the print call; if no preview opens, legenda stays
        // empty and that is what imprime returns.
        testing_support::whenDialogShown<report::PreviewWindow>([&](report::PreviewWindow *previa) {
            legenda = previa->windowTitle();
            previa->reject();
        });
        documentos::imprimeTitulo(1, duplicata);
        return legenda;
    }
};

TEST_F(ImprimeTituloTest, TheTypeDecidesTheDocument)
{
    parcela(10);
    parcela(11);
    EXPECT_EQ(imprime(10), QStringLiteral("Duplicatas"));
    EXPECT_EQ(imprime(11), QStringLiteral("Notas Promissórias"));
    // The bank slips, one even for a title without installments.
    EXPECT_EQ(imprime(12), QStringLiteral("Visualização"));
    // None of the three prints raised a message.
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ImprimeTituloTest, RefusalsAndErrorsAreToldAndNothingOpens)
{
    bool abriu = false;
    // The timer is parented to the main window, so it goes away with it; every 10 ms it looks for
    // a visible preview, notes it and rejects it, so a preview that wrongly opens is recorded
    // instead of hanging the test.
    auto *vigia = new QTimer(principal.get());
    QObject::connect(vigia, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *previa = qobject_cast<report::PreviewWindow *>(w); previa && previa->isVisible()) {
                abriu = true;
                previa->reject();
            }
    });
    vigia->start(10);

    // The three expected messages are queued in the order of the three calls below; the second is
    // matched by substring only, since the database error text is not fixed.
    messages.expect(QStringLiteral("O título não tem parcelas para imprimir."))
        .expectContaining(QStringLiteral("Faturas"))
        .expect(QStringLiteral("O título não foi encontrado para impressão."));
    documentos::imprimeTitulo(1, 10);   // no installments
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Aviso"));
    EXPECT_EQ(messages.last().text, QStringLiteral("O título não tem parcelas para imprimir."));

    parcela(10);
    // With Faturas gone the print query fails, and the error names the missing table.
    exec(QStringLiteral("DROP TABLE Faturas"));   // the print query fails
    documentos::imprimeTitulo(1, 10);
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Erro"));
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("Faturas"))) << messages.last().text.toStdString();

    // Company 1 has no title 99, which is a warning and not an error.
    documentos::imprimeTitulo(1, 99);   // no such title
    EXPECT_EQ(messages.shown.size(), 3);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Aviso"));
    // Across all three calls the watching timer never saw a preview.
    EXPECT_FALSE(abriu);
}

// The home folder of the test for as long as it lives, with its documents folder or without one.
class CasaDeTeste {
public:
    // HOME is read into antiga_ first, then pointed at the temporary folder; the documents folder
    // is made only when asked, so the other case finds none on disk.
    explicit CasaDeTeste(bool comDocumentos) : antiga_(qgetenv("HOME"))
    {
        qputenv("HOME", casa_.path().toUtf8());
        if (comDocumentos)
            QDir(casa_.path()).mkpath(documentos());
    }
    // The old HOME comes back before the temporary folder itself is removed with casa_.
    ~CasaDeTeste() { qputenv("HOME", antiga_); }
    QString caminho() const { return casa_.path(); }
    // Resolved on each call, so it follows the HOME set in the constructor.
    QString documentos() const { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

private:
    QTemporaryDir casa_;
    QByteArray antiga_;
};

// "Salvar como PDF" from the title register: the documents folder of the desktop and a name with
// the title's number and company (numbers repeat across companies); once saved, the PDF is offered
// to open. Without a documents folder on disk, the home folder.
TEST_F(ImprimeTituloTest, ThePdfIsProposedInTheDocumentsFolderUnderTheTitleAndOfferedToOpen)
{
    // The slash in the trade name turns into a hyphen in the proposed file name, as the checks
    // below expect.
    exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, Fantasia, RazaoSocial) VALUES (2, 'Beta/Filial', 'BETA')"));
    exec(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo, DataEmissao) "
                        "VALUES (2, 10, 1, 0, '2025-03-01'), (2, 11, 1, 1, '2025-03-01')"));
    for (int duplicata : {10, 11})
        exec(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
                            "VALUES (2, %1, 1, '2025-04-01', 1000000)").arg(duplicata));
    QList<QUrl> abertos;
    // Opened addresses are collected instead of launched; the hook is cleared at the end of the
    // test.
    ui::setAbridorDeEnderecos([&](const QUrl &url) { abertos << url; });
    principal->ui()->LancamentodeTitulos1->trigger();
    ASSERT_TRUE(frmCadTitulos);
    TfrmCadTitulos *f = frmCadTitulos.data();
    // Makes company 2's title 10 the current record, which the print button prints.
    ASSERT_TRUE(f->qrDuplicatas.locate({QStringLiteral("Empresa_ID"), QStringLiteral("Duplicata_ID")}, {2, 10}));

    // Queues the file chooser's reply and, if given, the reply to the open question, then clicks
    // Salvar PDF inside the preview before closing it.
    const auto salvaPdf = [&](const QString &destino, std::optional<ui::Answer> abrir) {
        messages.pick(destino);
        if (abrir)
            messages.answer(*abrir);
        testing_support::whenDialogShown<report::PreviewWindow>([](report::PreviewWindow *previa) {
            QTest::mouseClick(previa->ui()->btSalvarPdf, Qt::LeftButton);
            previa->reject();
        });
        QTest::mouseClick(f->ui()->ToolBar1->btImprime, Qt::LeftButton);
    };
    {
        CasaDeTeste casa(true);
        const QString destino = QDir(casa.caminho()).filePath(QStringLiteral("escolhido.pdf"));
        salvaPdf(destino, ui::Answer::Yes);
        // Proposal: the documents folder, the type's name, the number and the company's trade
        // name.
        EXPECT_EQ(messages.pickerProposals.last(), QDir(casa.documentos()).filePath(QStringLiteral("Duplicatas 10 - Beta-Filial.pdf")));
        EXPECT_EQ(pdf::info(destino, QStringLiteral("Pages")), QStringLiteral("1"));
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.last().text,
                  QStringLiteral("O PDF foi salvo em \"%1\".\nDeseja abri-lo agora?").arg(QDir::toNativeSeparators(destino)));
        EXPECT_EQ(messages.last().caption, QStringLiteral("Aviso"));
        EXPECT_EQ(messages.last().icon, ui::Icon::Question);
        // "Sim" opened exactly the chosen file.
        EXPECT_EQ(abertos, QList<QUrl>{QUrl::fromLocalFile(destino)});

        // A name typed without its extension gets it; "Não" opens nothing.
        ASSERT_TRUE(f->qrDuplicatas.locate({QStringLiteral("Empresa_ID"), QStringLiteral("Duplicata_ID")}, {2, 11}));
        // "notas" has no extension, so the file written is notas.pdf; "Não" leaves abertos at one
        // entry.
        salvaPdf(QDir(casa.caminho()).filePath(QStringLiteral("notas")), ui::Answer::No);
        EXPECT_EQ(messages.pickerProposals.last(),
                  QDir(casa.documentos()).filePath(QStringLiteral("Notas Promissórias 11 - Beta-Filial.pdf")));
        EXPECT_TRUE(QFileInfo::exists(QDir(casa.caminho()).filePath(QStringLiteral("notas.pdf"))));
        EXPECT_EQ(abertos.size(), 1);
    }
    {
        CasaDeTeste casa(false);
        // An empty pick cancels the save.
        salvaPdf(QString(), std::nullopt);   // cancelled: nothing written, nothing asked
        // With no documents folder on disk the proposal falls back to the home folder.
        EXPECT_EQ(messages.pickerProposals.last(),
                  QDir(casa.caminho()).filePath(QStringLiteral("Notas Promissórias 11 - Beta-Filial.pdf")));
    }
    // The cancelled save added no message to the two already shown.
    EXPECT_EQ(messages.shown.size(), 2);
    ui::setAbridorDeEnderecos(nullptr);
}

} // namespace
