/*
 * GoogleTest cases for the configuration dialog opened from the main menu's Configuracoes1 action.
 * The Configuracoes fixture reads the stored configuration row as one pipe-joined string and opens
 * the dialog through abreConfig. abreConfig registers a callback that runs once the dialog shows,
 * then triggers the menu; by the time trigger returns, the callback has closed the dialog. Each
 * test acts inside that callback and checks the stored row and the recorded messages afterwards.
 */
#include "Titulos.h"

#include "Config.h"
#include "ui_Config.h"
#include "ui_Principal.h"

#include <QApplication>

using namespace zeltra;
using testing_support::whenDialogShown;

namespace {

class Configuracoes : public Titulos {
protected:
    QString gravadas()
    {
        // IFNULL turns a missing instruction into an empty segment, because SQLite's || with NULL
        // would make the whole string NULL.
        return dados->Conexao
            .scalar(QStringLiteral("SELECT ImpFatura || '|' || ImpLocalPagto || '|' || BoletoLinha || '|' || BoletoColuna "
                                   "|| '|' || IFNULL(Instrucao1, '') || '|' || IFNULL(Instrucao2, '') || '|' || "
                                   "IFNULL(Instrucao3, '') FROM Configuracoes"))
            .toString();
    }
    void abreConfig(const std::function<void(TformConfig *)> &faz)
    {
        // faz is captured by value because the callback runs later, when the dialog appears.
        whenDialogShown<TformConfig>([faz](TformConfig *c) {
            ativa(c);
            faz(c);
        });
        principal->ui()->Configuracoes1->trigger();
        // After the dialog closes, formConfig no longer points at a dialog.
        EXPECT_FALSE(formConfig);
    }
};

} // namespace

TEST_F(Configuracoes, RestoreAsksAndOnlySaveStores)
{
    const QString padrao = QStringLiteral("1|1|2|1|Apos o vencimento cobrar 0,33% ao dia||");
    EXPECT_EQ(gravadas(), padrao);
    abreConfig([](TformConfig *c) {
        auto *u = c->ui();
        EXPECT_EQ(c->windowTitle(), QStringLiteral("Configuração"));
        EXPECT_EQ(u->PageControl1->currentWidget(), u->tsDuplicata);
        EXPECT_TRUE(u->chkImpFatura->isChecked());
        u->chkImpFatura->setChecked(false);
        u->PageControl1->setCurrentWidget(u->tsBoletos);
        u->txtLinha->setFocus();
        u->txtLinha->selectAll();
        QTest::keyClicks(u->txtLinha, QStringLiteral("7"));
        QTest::keyClick(u->txtLinha, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), u->txtColuna);
        QTest::keyClick(u->txtColuna, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(u->txtColuna, QStringLiteral("150"));   // at most 100
        QTest::keyClick(u->txtColuna, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), u->txtInstrucao1);
        QTest::keyClick(u->txtInstrucao1, Qt::Key_A, Qt::ControlModifier);
        digita(u->txtInstrucao1, QStringLiteral("Não receber após 30 dias"));
        QTest::keyClick(u->txtInstrucao1, Qt::Key_Return);
        // Eighty characters are typed, but a save keeps only 70, so the field caps the length.
        // Here Cancelar discards everything, and the row stays at the defaults.
        QTest::keyClicks(u->txtInstrucao2, QString(80, QLatin1Char('x')));
        QTest::mouseClick(u->btCancela, Qt::LeftButton);
    });
    EXPECT_EQ(gravadas(), padrao);

    abreConfig([](TformConfig *c) {
        auto *u = c->ui();
        u->chkImpFatura->setChecked(false);
        u->txtLinha->setValue(7);
        QTest::keyClicks(u->txtInstrucao2, QString(80, QLatin1Char('x')));
        QTest::mouseClick(u->btGrava, Qt::LeftButton);
    });
    EXPECT_EQ(gravadas(), QStringLiteral("0|1|7|1|Apos o vencimento cobrar 0,33% ao dia|%1|").arg(QString(70, QLatin1Char('x'))));
    EXPECT_EQ(dados->qrConfig.field(QStringLiteral("BoletoLinha")).asInteger(), 7);

    // Restoring asks; No changes nothing, Yes sets the slip's values but not the check boxes,
    // and nothing is stored until Salvar.
    messages.answer(ui::Answer::No).answer(ui::Answer::Yes);
    abreConfig([](TformConfig *c) {
        auto *u = c->ui();
        EXPECT_FALSE(u->chkImpFatura->isChecked());
        u->chkImpLocalPagto->setChecked(false);
        QTest::mouseClick(u->btRestaurar, Qt::LeftButton);
        EXPECT_EQ(u->txtLinha->value(), 7);
        QTest::mouseClick(u->btRestaurar, Qt::LeftButton);
        EXPECT_EQ(u->txtLinha->value(), 2);
        EXPECT_EQ(u->txtColuna->value(), 1);
        EXPECT_EQ(u->txtInstrucao1->text(), QStringLiteral("Apos o vencimento cobrar 0,33% ao dia"));
        EXPECT_TRUE(u->txtInstrucao2->text().isEmpty());
        EXPECT_FALSE(u->chkImpFatura->isChecked());
        EXPECT_FALSE(u->chkImpLocalPagto->isChecked());
        // Escape closes without storing, so the stored line is still 7.
        QTest::keyClick(u->txtInstrucao1, Qt::Key_Escape);
    });
    EXPECT_EQ(messages.texts(), (QStringList{"Tem certeza que deseja restaurar as configurações para o padrão do sistema?",
                                             "Tem certeza que deseja restaurar as configurações para o padrão do sistema?"}));
    EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Question);
    EXPECT_TRUE(gravadas().startsWith(QStringLiteral("0|1|7|")));

    // The shared row closes with the connection; the window opens it again.
    dados->qrConfig.close();
    abreConfig([](TformConfig *c) {
        EXPECT_EQ(c->ui()->txtLinha->value(), 7);
        c->close();
    });
}

// The window opens on its first field, where Enter stores nothing; a line that printing would
// refuse is refused at "&Salvar" in the same words, with the field to mend in front.
TEST_F(Configuracoes, OpensOnTheFirstFieldAndRefusesALineThatPrintingWouldRefuse)
{
    const QString antes = gravadas();
    abreConfig([](TformConfig *c) {
        auto *u = c->ui();
        // The dialog opens with focus on the first check box, and Enter there neither saves nor
        // closes.
        EXPECT_EQ(QApplication::focusWidget(), u->chkImpFatura);
        QTest::keyClick(u->chkImpFatura, Qt::Key_Return);
        EXPECT_TRUE(c->isVisible());
        u->PageControl1->setCurrentWidget(u->tsBoletos);
        u->chkImpLocalPagto->setFocus();
        QTest::keyClick(u->chkImpLocalPagto, Qt::Key_Return);   // not "Restaurar Padrão"
        EXPECT_TRUE(c->isVisible());
        u->PageControl1->setCurrentWidget(u->tsDuplicata);
        u->txtLinha->setValue(10);
        QTest::mouseClick(u->btGrava, Qt::LeftButton);
        EXPECT_TRUE(c->isVisible());
        EXPECT_EQ(u->PageControl1->currentWidget(), u->tsBoletos);
        EXPECT_EQ(QApplication::focusWidget(), u->txtLinha);
        u->txtLinha->setValue(9);
        QTest::mouseClick(u->btGrava, Qt::LeftButton);
    });
    EXPECT_EQ(messages.texts(),
              QStringList{"A linha de início 10 faz o boleto passar da linha 24. Use no máximo 9 em Configurações."});
    EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Warning);
    // The stored row differs from before only in the line: "1|1|2|" becomes "1|1|9|".
    EXPECT_EQ(gravadas(), QString(antes).replace(QStringLiteral("1|1|2|"), QStringLiteral("1|1|9|")));
}
