/*
 * Drives the client statement window and the aging window the way a user does: menu actions,
 * clicks and typing. JanelasReceber seeds two companies, two clients and four installments, and
 * fixes the program clock at 30/06/2025 09:00 so days late are fixed. Helpers answer the file
 * picker and read back the exported CSV, catch the preview to read its caption and page counter,
 * save screenshots when ZELTRA_PASTA_TELAS is set, flush deferred deletes to tell whether a window
 * closed, and read the chart's bar heights. The tests cover the refusal messages, the filters, the
 * aging limits kept in the configuration file and each way of closing.
 */
#include "../registers/Programa.h"

#include "Ajuda.h"
#include "Clientes.h"
#include "IniFile.h"
#include "JanelaAtraso.h"
#include "JanelaExtrato.h"
#include "report/Fonts.h"
#include "report/PreviewWindow.h"
#include "ui_Atraso.h"
#include "ui_Clientes.h"
#include "ui_Extrato.h"
#include "ui_PreviewWindow.h"
#include "ui_Principal.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QFile>
#include <QTest>

using namespace zeltra;

namespace {

// Two companies, two clients, looked at on 30/06/2025 with the program's clock.
class JanelasReceber : public Programa {
protected:
    void SetUp() override
    {
        Programa::SetUp();
        report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
        // The position defaults to this date. Installment 1/1 of Matriz, due 30/05, is then 31
        // days late, Filial's, due 01/01, 180 days, and Bruno's, due 29/06, 1 day.
        principal->setHoraAtual([] { return QDateTime(QDate(2025, 6, 30), QTime(9, 0)); });
        for (const char *sql : {
                 "INSERT INTO Empresa (Empresa_ID, Fantasia) VALUES (1, 'Matriz'), (2, 'Filial')",
                 "INSERT INTO Clientes (Cliente_ID, RazaoSocial, Fantasia) VALUES (1, 'Ana Souza', 'Ana'), (2, 'Bruno Lima', 'Bruno')",
                 "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo) VALUES (1, 1, 1, 0), (2, 1, 1, 0), (1, 2, 2, 0)",
                 "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) VALUES "
                 "(1, 1, 1, '2025-05-30', 10000000), (1, 1, 2, '2025-07-30', 10000000), (2, 1, 1, '2025-01-01', 5000000), "
                 "(1, 2, 1, '2025-06-29', 2500000)",
             })
            exec(QString::fromUtf8(sql));
        // The pesquisa of companies is refreshed after the inserts; the tests later choose
        // companies 1 and 2 in the pickers.
        dados->qrPesqEmpresas.refresh();
    }

    void clica(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    // The lines a click on "Exportar" writes, without the header; the file answered by the picker.
    QStringList exporta(QAbstractButton *exportar)
    {
        // An older file is removed first, so one left from an earlier call cannot pass as this
        // export.
        const QString arquivo = pasta.filePath(QStringLiteral("saida.csv"));
        QFile::remove(arquivo);
        messages.pick(arquivo);
        clica(exportar);
        QFile csv(arquivo);
        // When nothing was written, for example because the window refused the input, a marker
        // line is returned instead of an empty list, so the comparison fails visibly.
        if (!csv.open(QIODevice::ReadOnly))
            return {QStringLiteral("(nada exportado)")};
        QStringList linhas = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The first line is the header, dropped so the tests compare only data lines.
        linhas.removeFirst();
        // The closing message must count the data lines exactly and name the chosen file.
        EXPECT_EQ(messages.last().text, QStringLiteral("%1 linhas exportadas para \"%2\".").arg(linhas.size()).arg(arquivo));
        return linhas;
    }

    // The preview a click shows: its caption and the text of its page counter; it closes.
    QString previa(QAbstractButton *imprimir, const QString &foto = {})
    {
        // If no preview is shown, this text stays and tells the test so.
        QString visto = QStringLiteral("(nada mostrado)");
        // The handler is armed before the click. It gives the preview 50 ms of event processing,
        // reads the title and page counter, optionally takes a screenshot, and closes the preview
        // with Escape.
        testing_support::whenDialogShown<report::PreviewWindow>([&](report::PreviewWindow *w) {
            QTest::qWait(50);
            visto = w->windowTitle() + QStringLiteral(" | ") + w->ui()->lbPagina->text();
            if (!foto.isEmpty())
                fotografa(w, foto);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        clica(imprimir);
        return visto;
    }

    void fotografa(QWidget *janela, const QString &nome)
    {
        if (const QString pastaTelas = qEnvironmentVariable("ZELTRA_PASTA_TELAS"); !pastaTelas.isEmpty())
            janela->grab().save(pastaTelas + QLatin1Char('/') + nome + QStringLiteral(".png"));
    }

    template <class T>
    bool fechada(const QPointer<T> &janela)
    {
        // Closed windows are deleted later; delivering the pending DeferredDelete events lets the
        // QPointer turn null now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return janela.isNull();
    }

    TfrmExtrato *abreExtrato()
    {
        // Triggering the menu action must fill the frmExtrato pointer. The returned pointer is
        // null if it did not.
        principal->ui()->ExtratodoCliente1->trigger();
        EXPECT_TRUE(frmExtrato);
        return frmExtrato.data();
    }

    TfrmAtraso *abreAtraso()
    {
        principal->ui()->ContasaReceberporAtraso1->trigger();
        EXPECT_TRUE(frmAtraso);
        return frmAtraso.data();
    }

    // The heights of the chart's bars on the window.
    static QList<qreal> barras(TfrmAtraso *f)
    {
        // An empty chart gives an empty list. Otherwise the first series is taken as a bar series
        // and the heights are read from its first set.
        const auto series = f->grafico()->chart()->series();
        if (series.isEmpty())
            return {};
        QList<qreal> r;
        const QBarSet *barras = static_cast<QBarSeries *>(series.first())->barSets().first();
        for (int i = 0; i < barras->count(); ++i)
            r << barras->at(i);
        return r;
    }
};

} // namespace

TEST_F(JanelasReceber, TheStatementOfTheChosenClientInPreviewAndSpreadsheet)
{
    TfrmExtrato *f = abreExtrato();
    auto *u = f->ui();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Extrato do Cliente"));
    EXPECT_EQ(ajuda::paginaDoTopico(ajuda::topicoDe(u->dtIni)), QStringLiteral("extrato-cliente.html"));
    EXPECT_EQ(u->dtPosicao->data(), QDate(2025, 6, 30));
    // Every label on the window must have a buddy widget.
    for (QLabel *rotulo : f->findChildren<QLabel *>())
        EXPECT_NE(rotulo->buddy(), nullptr) << rotulo->objectName().toStdString();
    fotografa(f->parentWidget(), QStringLiteral("extrato-janela"));

    // No client chosen: said, and the focus goes to it.
    messages.expect(QStringLiteral("Escolha o cliente do extrato."));
    clica(u->btImprime);
    // Without a client, a second click still shows no preview.
    EXPECT_EQ(previa(u->btImprime), QStringLiteral("(nada mostrado)"));

    u->lcbCliente->escolhe(1);
    EXPECT_EQ(previa(u->btImprime, QStringLiteral("extrato-previa")), QStringLiteral("Extrato do Cliente | Página 1 de 1"));
    // Matriz's balance runs 1000,00 and then 2000,00, and Filial starts again at 500,00. Bruno's
    // installment belongs to another client and does not appear.
    EXPECT_EQ(exporta(u->btExporta), (QStringList{"Matriz;1 - 1/2;;30/05/2025;1000,00;;0,00;0,00;0,00;0,00;1000,00;31;1000,00",
                                                  "Matriz;1 - 2/2;;30/07/2025;1000,00;;0,00;0,00;0,00;0,00;1000,00;0;2000,00",
                                                  "Filial;1 - 1/1;;01/01/2025;500,00;;0,00;0,00;0,00;0,00;500,00;180;500,00"}));
    u->lkEmpresa->escolhe(2);
    digita(u->dtFim, QStringLiteral("31122025"));
    // Company 2 with an end of 31/12/2025 leaves only Filial's installment.
    EXPECT_EQ(exporta(u->btExporta).size(), 1);
    // A period with nothing in it, and dates that are not dates.
    u->lkEmpresa->escolhe(std::nullopt);
    u->dtIni->setData(QDate(2026, 1, 1));
    u->dtFim->setData(QDate(2026, 1, 31));
    messages.expect(QStringLiteral("Não existem registros para os parâmetros informados."));
    // The 2026 period has no due dates, so the export is refused with a message.
    clica(u->btExporta);
    // An end in January 2025 against a start in January 2026 is refused before the print.
    u->dtFim->setData(QDate(2025, 1, 31));
    messages.expect(QStringLiteral("O vencimento inicial é posterior ao final."));
    clica(u->btImprime);
    // Only the two successful exports asked for a file; the refused actions never reached the
    // picker.
    EXPECT_EQ(messages.pickerCaptions.size(), 2);
}

TEST_F(JanelasReceber, TheClientRegisterOpensTheStatementOfTheClientShown)
{
    principal->ui()->Clientes1->trigger();
    ASSERT_TRUE(frmClientes);
    auto *cadastro = frmClientes->ui();
    // The last record of the register is Bruno Lima, client 2.
    cadastro->ToolBar1->btUltimo->click();   // Bruno Lima
    EXPECT_TRUE(cadastro->btExtrato->isEnabled());
    fotografa(frmClientes->parentWidget(), QStringLiteral("clientes-botao-extrato"));
    clica(cadastro->btExtrato);
    ASSERT_TRUE(frmExtrato);
    // The statement opens with the register's current client already chosen, and its single line
    // is 1 day late.
    EXPECT_EQ(frmExtrato->ui()->lcbCliente->escolha(), 2);
    EXPECT_EQ(exporta(frmExtrato->ui()->btExporta),
              QStringList{"Matriz;2 - 1/1;;29/06/2025;250,00;;0,00;0,00;0,00;0,00;250,00;1;250,00"});
    // While the register is editing there is no client to show.
    clica(cadastro->ToolBar1->btNovo);
    // A new record has no client yet, so the button is disabled until the insert is cancelled.
    EXPECT_FALSE(cadastro->btExtrato->isEnabled());
    clica(cadastro->ToolBar1->btCancela);
    EXPECT_TRUE(cadastro->btExtrato->isEnabled());
}

TEST_F(JanelasReceber, TheStatementClosesEveryWayAndOpensAfresh)
{
    clica(abreExtrato()->ui()->btFechar);
    EXPECT_TRUE(fechada(frmExtrato));
    TfrmExtrato *f = abreExtrato();
    f->ui()->lcbCliente->escolhe(1);
    // Escape inside a date field closes the whole window.
    QTest::keyClick(f->ui()->dtIni, Qt::Key_Escape);
    EXPECT_TRUE(fechada(frmExtrato));
    EXPECT_TRUE(abreExtrato()->parentWidget()->close());   // the close box
    EXPECT_TRUE(fechada(frmExtrato));
    abreExtrato();
    // The Yes answer is queued for the question FechaTelas may ask.
    messages.answer(ui::Answer::Yes);
    EXPECT_TRUE(principal->FechaTelas());
    EXPECT_TRUE(fechada(frmExtrato));
    // After every close, a reopened window starts with no client chosen.
    EXPECT_FALSE(abreExtrato()->ui()->lcbCliente->escolha());
}

TEST_F(JanelasReceber, AgingShowsTheChartOfTodayAndKeepsTheLimitsUsed)
{
    TfrmAtraso *f = abreAtraso();
    auto *u = f->ui();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Contas a Receber por Atraso"));
    EXPECT_EQ(ajuda::paginaDoTopico(ajuda::topicoDe(u->spLimite1)), QStringLiteral("contas-por-atraso.html"));
    EXPECT_EQ(u->dtPosicao->data(), QDate(2025, 6, 30));
    for (QLabel *rotulo : f->findChildren<QLabel *>())
        EXPECT_NE(rotulo->buddy(), nullptr) << rotulo->objectName().toStdString();
    // Not yet due 1.000,00; 1 day 250,00; 31 days 1.000,00; 180 days 500,00.
    EXPECT_EQ(barras(f), (QList<qreal>{1000, 250, 1000, 0, 500, 0}));
    fotografa(f->parentWidget(), QStringLiteral("atraso-janela"));

    EXPECT_EQ(previa(u->btImprime, QStringLiteral("atraso-previa")),
              QStringLiteral("Contas a Receber por Atraso | Página 1 de 1"));
    // Per client, the columns are the same buckets and a total. Ana's total is 1000,00 + 1000,00 +
    // 500,00 = 2500,00.
    EXPECT_EQ(exporta(u->btExporta), (QStringList{"1;Ana Souza;1000,00;0,00;1000,00;0,00;500,00;0,00;2500,00",
                                                  "2;Bruno Lima;0,00;250,00;0,00;0,00;0,00;0,00;250,00"}));
    // Limits edited: the chart follows and the file keeps them.
    u->spLimite1->setValue(31);
    u->spLimite4->setValue(179);
    clica(u->btAtualiza);
    // With limits 31, 60, 90 and 179, the 31-day installment joins the 1-day one, 250,00 + 1000,00
    // = 1250,00. The 180-day one moves to the last bar, above 179.
    EXPECT_EQ(barras(f), (QList<qreal>{1000, 1250, 0, 0, 0, 500}));
    // The limits kept are read from the configuration file under section Recebimentos and key
    // FaixasAtraso.
    const auto guardadas = [this] {
        return IniFile(dados->ArquivoConf()).readString(QStringLiteral("Recebimentos"), QStringLiteral("FaixasAtraso"));
    };
    EXPECT_EQ(guardadas(), QStringLiteral("31,60,90,179"));
    // Limits that do not rise are refused, and nothing is kept.
    u->spLimite3->setValue(20);
    messages.expect(QStringLiteral("Os limites das faixas de atraso devem crescer de uma faixa à seguinte, de 1 a 9999 dias."));
    clica(u->btImprime);
    EXPECT_EQ(guardadas(), QStringLiteral("31,60,90,179"));
    // Detail by installment, one company.
    u->spLimite3->setValue(90);
    clica(u->rbDetalhe);
    u->lkEmpresa->escolhe(1);
    // In detail by installment, company 1 gives Ana's two installments and Bruno's one.
    EXPECT_EQ(exporta(u->btExporta).size(), 3);

    clica(u->btFechar);
    EXPECT_TRUE(fechada(frmAtraso));
    f = abreAtraso();
    // A reopened window loads the limits kept earlier instead of the defaults.
    EXPECT_EQ(f->faixas(), (receivables::FaixasAtraso{{31, 60, 90, 179}}));
    QTest::keyClick(f->ui()->dtPosicao, Qt::Key_Escape);
    EXPECT_TRUE(fechada(frmAtraso));
    EXPECT_TRUE(abreAtraso()->parentWidget()->close());
    EXPECT_TRUE(fechada(frmAtraso));
}

TEST_F(JanelasReceber, AgingOnAnotherDay)
{
    TfrmAtraso *f = abreAtraso();
    f->ui()->dtPosicao->setFocus();
    // Home puts the cursor at the start of the field, so the typed digits replace the whole date.
    QTest::keyClick(f->ui()->dtPosicao, Qt::Key_Home);
    digita(f->ui()->dtPosicao, QStringLiteral("01012025"));
    clica(f->ui()->btAtualiza);
    // On 01/01/2025 nothing is late yet, including Filial's installment due that same day: 1000,00
    // + 1000,00 + 500,00 + 250,00 = 2750,00 not yet due.
    EXPECT_EQ(barras(f), (QList<qreal>{2750, 0, 0, 0, 0, 0}));
    f->ui()->dtPosicao->setText(QStringLiteral("32/13/2025"));
    messages.expectContaining(QStringLiteral("data"));
    // An impossible date is refused with a message mentioning the date, and the file picker never
    // opens.
    clica(f->ui()->btExporta);
    EXPECT_TRUE(messages.pickerCaptions.isEmpty());
}
