/*
 * Drives slip printing end to end on a fixture database. folhas builds the sheets for title 1/7,
 * pdf renders them through DocumentoBoletos and Printout, and pdf::palavras reads back each word's
 * position so columns and lines can be checked in millimetres. Other tests open ImprimeBoletos,
 * whose preview and printer dialog are worked by whenDialogShown handlers registered before the
 * call or click that shows them; ScriptedMessages records every message box. Output goes to a file
 * in the test folder used as a device, or through replaced CUPS functions, and the printer chosen
 * is read back from the configuration file.
 */
#include "BaseBoletos.h"

#include "DocumentoBoletos.h"
#include "EscolhaImpressora.h"
#include "ImprimeBoletos.h"
#include "IniFile.h"
#include "PdfTexto.h"
#include "ScriptedMessages.h"
#include "report/Fonts.h"
#include "report/PreviewWindow.h"
#include "report/Printout.h"
#include "ui_EscolhaImpressora.h"
#include "ui_PreviewWindow.h"

#include <QFile>
#include <QTest>

using namespace zeltra;
using boletos_test::kHoje;

namespace {

// Millimetres allowed between a word's measured and expected position or width.
constexpr double kTolerancia = 0.3;

class SaidaBoletos : public boletos_test::BaseBoletos {
protected:
    void SetUp() override
    {
        BaseBoletos::SetUp();
        // Points the renderer at the fonts folder, so the PDF is drawn with the monospaced font
        // the checks below expect.
        report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
        conf = dir.filePath(QStringLiteral("zeltra.conf"));
        // An empty lp0 file is created so a device path that exists can be chosen; lp9, which is
        // never created, is used for the failing case.
        porta = dir.filePath(QStringLiteral("lp0"));
        QFile f(porta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    void origem(int linha, int coluna)
    {
        // There is no WHERE clause, so every configuration row gets the new origin.
        conn.execute(QStringLiteral("UPDATE Configuracoes SET BoletoLinha = :l, BoletoColuna = :c"),
                     {{QStringLiteral("l"), linha}, {QStringLiteral("c"), coluna}});
    }

    std::vector<FolhaBoleto> folhas(const ChaveTitulo &titulo = {1, 7})
    {
        // Reads the title and print configuration afresh on each call, so a change made by origem
        // applies; kHoje fixes the date.
        return MontaBoletos(LeDadosBoletos(conn, titulo), LeConfiguracaoImpressao(conn), kHoje);
    }

    QString pdf(const std::vector<FolhaBoleto> &f)
    {
        const QString caminho = dir.filePath(QStringLiteral("boletos.pdf"));
        report::Printout(DocumentoBoletos(f)).writePdf(caminho);
        // Copying out is optional. The old copy is removed first because QFile::copy does not
        // overwrite an existing file.
        if (const QString guarda = qEnvironmentVariable("ZELTRA_PASTA_PDF"); !guarda.isEmpty()) {
            QFile::remove(guarda + QStringLiteral("/boletos.pdf"));
            QFile::copy(caminho, guarda + QStringLiteral("/boletos.pdf"));
        }
        return caminho;
    }

    QByteArray lePorta()
    {
        QFile f(porta);
        // Returns empty when the file can't be opened, so a missing device reads as no output.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Opens the slips of the title and, once the preview shows, runs the action in it.
    void naVisualizacao(const std::function<void(report::PreviewWindow *)> &acao, const ChaveTitulo &titulo = {1, 7})
    {
        bool mostrou = false;
        // The handler must be in place before ImprimeBoletos shows the preview. Rejecting closes
        // the preview once the action is done, and mostrou catches a preview that never appeared.
        testing_support::whenDialogShown<report::PreviewWindow>([&](report::PreviewWindow *janela) {
            mostrou = true;
            acao(janela);
            janela->reject();
        });
        ImprimeBoletos(conn, conf, titulo, kHoje);
        EXPECT_TRUE(mostrou);
    }

    // "Imprimir" in the preview, then the printer chosen in its dialog.
    void imprime(report::PreviewWindow *janela, const std::function<void(TformEscolhaImpressora *)> &escolhe)
    {
        // Registered before the click, because the preview's Imprimir opens this dialog. The
        // handler then presses the dialog's own Imprimir with the settings just chosen.
        testing_support::whenDialogShown<TformEscolhaImpressora>([&](TformEscolhaImpressora *d) {
            escolhe(d);
            QTest::mouseClick(d->ui()->btImprimir, Qt::LeftButton);
        });
        QTest::mouseClick(janela->ui()->btImprimir, Qt::LeftButton);
    }

    // Takes a picture of the window when ZELTRA_PASTA_TELAS names a folder.
    static void fotografa(QWidget *janela, const QString &nome)
    {
        if (const QString pasta = qEnvironmentVariable("ZELTRA_PASTA_TELAS"); !pasta.isEmpty()) {
            // Waits briefly so the window has been painted before it is grabbed.
            QTest::qWait(50);
            janela->grab().save(pasta + QLatin1Char('/') + nome + QStringLiteral(".png"));
        }
    }

    QString conf, porta;
};

} // namespace

TEST_F(SaidaBoletos, EachWordAtItsLineAndColumnOnASlipSizedPage)
{
    // Two origins, so every position must shift with the configured line and column.
    for (const auto &[linha, coluna] : {std::pair{2, 1}, std::pair{5, 7}}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(linha).arg(coluna).toStdString());
        origem(linha, coluna);
        const auto f = folhas();
        const QString arquivo = pdf(f);
        EXPECT_EQ(pdf::info(arquivo, QStringLiteral("Pages")), QStringLiteral("3"));
        EXPECT_EQ(pdf::info(arquivo, QStringLiteral("Title")), QStringLiteral("Boletos"));
        // 164.4 × 101.6 mm: "466 x 288 pts".
        const QStringList tamanho = pdf::info(arquivo, QStringLiteral("Page size")).split(QLatin1Char(' '));
        // Page size reads as "W x H pts", so parts 0 and 2 are width and height in points;
        // multiplying by 25.4/72 gives millimetres.
        ASSERT_GE(tamanho.size(), 3);
        EXPECT_NEAR(tamanho[0].toDouble() * 25.4 / 72, 164.4, 0.3);
        EXPECT_NEAR(tamanho[2].toDouble() * 25.4 / 72, 101.6, 0.3);
        // Every font in the file must be Liberation Mono, since the column arithmetic assumes a
        // fixed width.
        for (const QString &fonte : pdf::fontes(arquivo))
            EXPECT_TRUE(fonte.contains(QStringLiteral("LiberationMono"))) << fonte.toStdString();
        const auto palavras = pdf::palavras(arquivo);
        // Sheet i is drawn as page i + 1.
        for (int pagina = 1; pagina <= 3; ++pagina) {
            for (const ItemBoleto &item : f[size_t(pagina - 1)].itens) {
                // The first word of each item, where its first character starts.
                const QString primeira = item.texto.split(QLatin1Char(' '), Qt::SkipEmptyParts).first();
                const pdf::Palavra *p = nullptr;
                // A word may repeat on a page, so only a match within 1 mm of the expected column
                // is taken, the last such one winning; the checks below then tighten to
                // kTolerancia.
                for (const pdf::Palavra &w : pdf::daPagina(palavras, pagina))
                    if (w.texto == primeira && std::abs(w.xMin - (item.coluna - 1) * 25.4 / 17) < 1)
                        p = &w;
                ASSERT_TRUE(p) << item.texto.toStdString();
                EXPECT_NEAR(p->xMin, (item.coluna - 1) * 25.4 / 17, kTolerancia) << item.texto.toStdString();
                EXPECT_NEAR(p->yMin, (item.linha - 1) * 25.4 / 6, kTolerancia) << item.texto.toStdString();
                // A character fills a column, or 1.7 columns in normal width.
                const double largura = primeira.size() * 25.4 / (item.larguraNormal ? 10 : 17);
                EXPECT_NEAR(p->xMax - p->xMin, largura, kTolerancia) << item.texto.toStdString();
            }
        }
    }
}

TEST_F(SaidaBoletos, AnItemPastTheLastColumnWidensTheDrawnSlip)
{
    // Column 100 pushes the right-hand items past the usual slip width.
    origem(2, 100);
    const auto f = folhas();
    const auto palavras = pdf::palavras(pdf(f));
    // The due date in normal width from column 185 ends past column 201.
    const pdf::Palavra *vencimento = pdf::procura(palavras, QStringLiteral("10/03/2025"), 1);
    ASSERT_TRUE(vencimento);
    // The date starts after 184 columns, and its 10 characters at 1.7 columns each take 17 more,
    // ending at column 201. The paper is therefore widened to 201 × 25.4/17 ≈ 300.3 mm.
    EXPECT_NEAR(vencimento->xMin, 184 * 25.4 / 17, kTolerancia);
    EXPECT_NEAR(report::Printout(DocumentoBoletos(f)).paperWidth(), 201 * 25.4 / 17, 0.01);
}

TEST_F(SaidaBoletos, ThePreviewPrintsToTheChosenDeviceAndKeepsTheChoice)
{
    // No message box may appear on this path.
    ScriptedMessages mensagens;
    naVisualizacao([&](report::PreviewWindow *janela) {
        EXPECT_EQ(janela->windowTitle(), QStringLiteral("Visualização"));
        EXPECT_EQ(janela->ui()->lbPagina->text(), QStringLiteral("Página 1 de 3"));
        fotografa(janela, QStringLiteral("previa-boletos"));
        imprime(janela, [&](TformEscolhaImpressora *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Impressora de Boletos"));
            fotografa(d, QStringLiteral("impressora-boletos"));
            d->ui()->rbDispositivo->setChecked(true);
            d->ui()->txtDispositivo->setText(porta);
        });
    });
    EXPECT_EQ(mensagens.shown.size(), 0) << mensagens.texts().join(QLatin1Char('|')).toStdString();
    // The bytes written to the device must equal the ESC/P commands built from the same sheets.
    EXPECT_EQ(lePorta(), ComandosEscP(folhas()));
    // Stored as "dispositivo:" plus the path under Impressao/Boletos, which the next dialog reads
    // back.
    EXPECT_EQ(IniFile(conf).readString(QStringLiteral("Impressao"), QStringLiteral("Boletos")),
              QStringLiteral("dispositivo:") + porta);

    // The next print offers the same device.
    naVisualizacao([&](report::PreviewWindow *janela) {
        imprime(janela, [&](TformEscolhaImpressora *d) {
            EXPECT_TRUE(d->ui()->rbDispositivo->isChecked());
            EXPECT_EQ(d->ui()->txtDispositivo->text(), porta);
            // The queue list is disabled while a device is chosen.
            EXPECT_FALSE(d->ui()->cbFila->isEnabled());
        });
    });
}

TEST_F(SaidaBoletos, AQueueGetsTheCommandsRaw)
{
    // Keeps the real CUPS functions so they can be put back right after the preview closes,
    // leaving later tests unaffected.
    const ApiCups original = apiCups();
    QString formato, titulo, fila;
    QByteArray enviados;
    // A single queue, Epson, which the dialog is expected to preselect; criaTrabalho hands back
    // job 7.
    apiCups().filas = [] { return QStringList{QStringLiteral("Epson")}; };
    apiCups().criaTrabalho = [&](const QString &f, const QString &t) {
        fila = f;
        titulo = t;
        return 7;
    };
    // Captures the format named when the document starts.
    apiCups().iniciaDocumento = [&](const QString &, int, const QString &, const char *f) {
        formato = QLatin1String(f);
        return true;
    };
    apiCups().escreve = [&](const QByteArray &d) {
        enviados += d;
        return true;
    };
    apiCups().terminaDocumento = [](const QString &) { return true; };
    ScriptedMessages mensagens;
    naVisualizacao([&](report::PreviewWindow *janela) {
        imprime(janela, [](TformEscolhaImpressora *d) {
            EXPECT_TRUE(d->ui()->rbFila->isChecked());
            EXPECT_EQ(d->ui()->cbFila->currentText(), QStringLiteral("Epson"));
        });
    });
    apiCups() = original;
    EXPECT_EQ(fila, QStringLiteral("Epson"));
    EXPECT_EQ(titulo, QStringLiteral("Boletos"));
    // The raw format lets the ESC/P bytes reach the printer unchanged.
    EXPECT_EQ(formato, QStringLiteral("application/vnd.cups-raw"));
    EXPECT_EQ(enviados, ComandosEscP(folhas()));
    EXPECT_EQ(mensagens.shown.size(), 0);
}

TEST_F(SaidaBoletos, AFailureIsShownAndNeverTakenForPrinted)
{
    ScriptedMessages mensagens;
    // lp9 is never created in SetUp, so sending to it must fail.
    const QString ausente = dir.filePath(QStringLiteral("lp9"));
    naVisualizacao([&](report::PreviewWindow *janela) {
        imprime(janela, [&](TformEscolhaImpressora *d) {
            d->ui()->rbDispositivo->setChecked(true);
            d->ui()->txtDispositivo->setText(ausente);
        });
        // A page printer that is not there.
        imprime(janela, [&](TformEscolhaImpressora *d) {
            d->ui()->rbPagina->setChecked(true);
            // An editable combo lets a page printer name that is not in the list be typed.
            d->ui()->cbPagina->setEditable(true);
            d->ui()->cbPagina->setCurrentText(QStringLiteral("Nenhuma"));
        });
    });
    // One error per attempt. The preview stays open after each failure, so both attempts run in
    // the same preview.
    ASSERT_EQ(mensagens.shown.size(), 2);
    EXPECT_EQ(mensagens.shown[0].caption, QStringLiteral("Erro"));
    EXPECT_EQ(mensagens.shown[0].icon, ui::Icon::Error);
    EXPECT_EQ(mensagens.shown[0].text, QStringLiteral("Não foi possível enviar os boletos para \"%1\": o dispositivo "
                                                      "não existe ou a impressora está desligada.")
                                           .arg(ausente));
    EXPECT_EQ(mensagens.shown[1].text, QStringLiteral("A impressora \"Nenhuma\" não está disponível."));
    // A failed send must not create the device file.
    EXPECT_FALSE(QFile::exists(ausente));
}

TEST_F(SaidaBoletos, AChoiceWithoutItsPrinterIsAskedFor)
{
    ScriptedMessages mensagens;
    naVisualizacao([&](report::PreviewWindow *janela) {
        testing_support::whenDialogShown<TformEscolhaImpressora>([&](TformEscolhaImpressora *d) {
            // The device option is chosen with an empty path: Imprimir must show a message and
            // keep the dialog open, and Cancelar then closes it.
            d->ui()->rbDispositivo->setChecked(true);
            QTest::mouseClick(d->ui()->btImprimir, Qt::LeftButton);
            EXPECT_TRUE(d->isVisible());
            QTest::mouseClick(d->ui()->btCancelar, Qt::LeftButton);
        });
        QTest::mouseClick(janela->ui()->btImprimir, Qt::LeftButton);
    });
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Informe o dispositivo da impressora.")});
    // Cancelling saves no printer choice.
    EXPECT_EQ(IniFile(conf).readString(QStringLiteral("Impressao"), QStringLiteral("Boletos")), QString());
}

TEST_F(SaidaBoletos, ThePreviewSavesThePdf)
{
    ScriptedMessages mensagens;
    const QString destino = dir.filePath(QStringLiteral("meus boletos.pdf"));
    // Scripts the file picker to return destino, and answers No to the offer to open the saved
    // file.
    mensagens.pick(destino).answer(ui::Answer::No);
    naVisualizacao([&](report::PreviewWindow *janela) { QTest::mouseClick(janela->ui()->btSalvarPdf, Qt::LeftButton); });
    // Proposed under the title's number and company, then offered to open.
    EXPECT_TRUE(mensagens.pickerProposals.value(0).endsWith(QStringLiteral("/Boletos 7 - A.pdf")));
    // The question is the second line of the first message; the first line is not checked.
    EXPECT_EQ(mensagens.texts().value(0).section(QLatin1Char('\n'), 1), QStringLiteral("Deseja abri-lo agora?"));
    EXPECT_EQ(pdf::info(destino, QStringLiteral("Pages")), QStringLiteral("3"));
    // Page 2 carries the amount with dots for thousands and a comma for decimals.
    EXPECT_TRUE(pdf::textoDaPagina(pdf::palavras(destino), 2).contains(QStringLiteral("1.234.567,89")));
}

TEST_F(SaidaBoletos, LineTenIsRefusedBeforeAnythingShows)
{
    ScriptedMessages mensagens;
    origem(10, 1);
    ImprimeBoletos(conn, conf, {1, 7}, kHoje);
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(mensagens.last().text,
              QStringLiteral("A linha de início 10 faz o boleto passar da linha 24. Use no máximo 9 em Configurações."));
    // A title that is not there.
    origem(9, 1);
    // Origin 9 is accepted, so the only message left is the one for the unknown title.
    ImprimeBoletos(conn, conf, {2, 9}, kHoje);
    EXPECT_EQ(mensagens.last().text, QStringLiteral("O título não foi encontrado para impressão."));
}
