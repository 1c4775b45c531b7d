#include "../../registers/Programa.h"

#include "Impressos.h"
#include "report/Fonts.h"
#include "report/PreviewWindow.h"

#include <QApplication>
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
        report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
        Programa::SetUp();
        exec(QStringLiteral("INSERT OR REPLACE INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'EMPRESA TESTE')"));
        exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial, Municipio_ID) VALUES (1, 'CLIENTE', 5583)"));
        for (int tipo = 0; tipo <= 2; ++tipo)
            exec(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo, DataEmissao) "
                                "VALUES (1, %1, 1, %2, '2025-03-01')")
                     .arg(10 + tipo)
                     .arg(tipo));
    }
    void parcela(int duplicata)
    {
        exec(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
                            "VALUES (1, %1, 1, '2025-04-01', 1000000)")
                 .arg(duplicata));
    }
    // Prints the title and closes its preview; the preview's caption.
    QString imprime(int duplicata)
    {
        QString legenda;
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
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ImprimeTituloTest, RefusalsAndErrorsAreToldAndNothingOpens)
{
    bool abriu = false;
    auto *vigia = new QTimer(principal.get());
    QObject::connect(vigia, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *previa = qobject_cast<report::PreviewWindow *>(w); previa && previa->isVisible()) {
                abriu = true;
                previa->reject();
            }
    });
    vigia->start(10);

    documentos::imprimeTitulo(1, 10);   // no installments
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Aviso"));
    EXPECT_EQ(messages.last().text, QStringLiteral("O título não tem parcelas para imprimir."));

    parcela(10);
    exec(QStringLiteral("DROP TABLE Faturas"));   // the print query fails
    documentos::imprimeTitulo(1, 10);
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Erro"));
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("Faturas"))) << messages.last().text.toStdString();

    documentos::imprimeTitulo(1, 99);   // no such title
    EXPECT_EQ(messages.shown.size(), 3);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Aviso"));
    EXPECT_FALSE(abriu);
}

} // namespace
