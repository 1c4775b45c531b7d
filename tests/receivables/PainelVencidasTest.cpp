#include "../registers/Programa.h"

#include "CadTitulos.h"
#include "Configuracao.h"
#include "PainelVencidas.h"
#include "Receber.h"
#include "Recebimentos.h"
#include "ui_Principal.h"
#include "ui_Receber.h"
#include "ui_Vencidas.h"

#include <QAbstractItemModel>
#include <QSet>
#include <QTableView>
#include <QTest>

using namespace zeltra;

namespace {

// Looked at on 11/03/2025 with the program's clock: installments of two companies overdue, due
// within the week, due later, received, and one partly received.
class PainelVencidas : public Programa {
protected:
    void SetUp() override
    {
        Programa::SetUp();
        for (const char *sql : {
                 "INSERT INTO Empresa (Empresa_ID, Fantasia) VALUES (1, 'Matriz'), (2, 'Filial')",
                 "INSERT INTO Clientes (Cliente_ID, RazaoSocial) VALUES (1, 'Ana Souza'), (2, 'Bruno Lima')",
                 "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo) VALUES (1, 1, 1, 0), (1, 2, 2, 0), "
                 "(2, 1, 2, 0), (2, 2, 1, 0), (2, 3, 1, 0)",
                 "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor, DataRecebimento) VALUES "
                 "(1, 1, 1, '2025-03-10', 10000000, NULL), (1, 1, 2, '2025-04-10', 10000000, NULL), "
                 "(1, 2, 1, '2025-03-15', 2500000, NULL), (2, 1, 1, '2025-02-01', 123456700, NULL), "
                 "(2, 2, 1, '2025-03-01', 5000000, '2025-03-01'), (2, 3, 1, '2025-03-18', 7500000, NULL), "
                 "(2, 3, 2, '2025-03-19', 7500000, NULL)",
             })
            exec(QString::fromUtf8(sql));
        receivables::lancaRecebimento(dados->Conexao, {{1, 1, 1}, QDate(2025, 3, 10), Money::fromReais(400), {}, {}, {},
                                                       QStringLiteral("Pix"), {}, {}});
        dados->qrPesqEmpresas.refresh();
        principal->setHoraAtual([] { return QDateTime(QDate(2025, 3, 11), QTime(8, 0)); });
    }

    void aviso(bool aoIniciar, int dias) { gravarAvisoVencidas(IniFile(dados->ArquivoConf()), {aoIniciar, dias}); }

    // Each row: company, client, title, installment, due, open, days late.
    QStringList linhas()
    {
        QStringList r;
        const QAbstractItemModel *m = frmVencidas->ui()->grdVencidas->model();
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList celulas;
            for (int c = 0; c < m->columnCount(); ++c)
                celulas << m->index(i, c).data().toString();
            r << celulas.join(QLatin1Char('|'));
        }
        return r;
    }

    void clica(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
};

} // namespace

// At start the panel lists by due date what is overdue or due within the days set, with the
// open amount left by a partial receipt and the totals; it blocks nothing.
TEST_F(PainelVencidas, AtStartListsWhatIsOverdueOrDueSoonByDueDateWithTotals)
{
    principal->iniciou();
    ASSERT_TRUE(frmVencidas);
    EXPECT_EQ(frmVencidas->windowTitle(), QStringLiteral("Parcelas Vencidas e a Vencer"));
    EXPECT_EQ(linhas(), (QStringList{"Filial|Bruno Lima|1|1/1|01/02/2025|12.345,67|38", "Matriz|Ana Souza|1|1/2|10/03/2025|600,00|1",
                                     "Matriz|Bruno Lima|2|1/1|15/03/2025|250,00|", "Filial|Ana Souza|3|1/2|18/03/2025|750,00|"}));
    EXPECT_EQ(frmVencidas->ui()->lbVencido->text(), QStringLiteral("Vencidas: 2 parcelas, R$ 12.945,67"));
    EXPECT_EQ(frmVencidas->ui()->lbAVencer->text(), QStringLiteral("A vencer em até 7 dias: 2 parcelas, R$ 1.000,00"));
    // Every column shows its widest text.
    QTableView *grade = frmVencidas->ui()->grdVencidas;
    const QFontMetrics medida(grade->font());
    for (int c = 0; c < grade->model()->columnCount(); ++c)
        for (int i = 0; i < grade->model()->rowCount(); ++i)
            EXPECT_GE(grade->columnWidth(c), medida.horizontalAdvance(grade->model()->index(i, c).data().toString())) << c;
    if (const QString pastaTelas = qEnvironmentVariable("ZELTRA_PASTA_TELAS"); !pastaTelas.isEmpty())
        frmVencidas->grab().save(pastaTelas + QStringLiteral("/parcelas-vencidas.png"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    principal->ui()->Clientes1->trigger();
    EXPECT_TRUE(frmVencidas);
}

// The settings of "Parâmetros": off, nothing at start, though the menu still opens it; the days
// ahead set how far it looks; a start with nothing to list opens nothing.
TEST_F(PainelVencidas, FollowsTheSettingsOfParametros)
{
    struct Caso {
        const char *caso;
        bool aoIniciar;
        int dias;
        QDate hoje;
        int aoIniciarLista;   // -1: no panel at start
        int peloMenu;
    };
    const Caso casos[] = {
        {"off", false, 7, QDate(2025, 3, 11), -1, 4},
        {"only what is overdue", true, 0, QDate(2025, 3, 11), 2, 2},
        {"the last day ahead", true, 8, QDate(2025, 3, 11), 5, 5},
        {"nothing due yet", true, 7, QDate(2025, 1, 1), -1, 0},
    };
    for (const Caso &c : casos) {
        aviso(c.aoIniciar, c.dias);
        principal->setHoraAtual([d = c.hoje] { return QDateTime(d, QTime(8, 0)); });
        principal->iniciou();
        EXPECT_EQ(frmVencidas ? frmVencidas->quantidade() : -1, c.aoIniciarLista) << c.caso;
        if (frmVencidas)
            frmVencidas->close();
        QApplication::processEvents();
        if (c.peloMenu == 0)
            messages.expect(QStringLiteral("Nenhuma parcela em aberto vencida ou a vencer em até %1 dias.").arg(c.dias));
        principal->ui()->ParcelasVencidas1->trigger();
        ASSERT_TRUE(frmVencidas) << c.caso;
        EXPECT_EQ(frmVencidas->quantidade(), c.peloMenu) << c.caso;
        frmVencidas->close();
        QApplication::processEvents();
        EXPECT_FALSE(frmVencidas) << c.caso;
    }
}

// A double click opens the title in the title register on its installment; "Receber" opens
// "Receber Parcelas" on the title; Escape closes the panel and the menu opens it again.
TEST_F(PainelVencidas, OpensTheTitleAndReceivesIt)
{
    principal->ui()->ParcelasVencidas1->trigger();
    ASSERT_TRUE(frmVencidas);
    QTableView *grade = frmVencidas->ui()->grdVencidas;
    const QRect linha = grade->visualRect(grade->model()->index(1, 1));
    // A double click is a press, a release, and a second press that is a double click.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, Qt::NoModifier, linha.center());
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, Qt::NoModifier, linha.center());
    ASSERT_TRUE(frmCadTitulos);
    EXPECT_EQ(frmCadTitulos->tituloAtual(), (ChaveTitulo{1, 1}));
    EXPECT_EQ(frmCadTitulos->qrItensDuplicata.field(QStringLiteral("Parcela")).asInteger(), 1);

    principal->ui()->ParcelasVencidas1->trigger();
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, Qt::NoModifier, grade->visualRect(grade->model()->index(0, 1)).center());
    clica(frmVencidas->ui()->btReceber);
    ASSERT_TRUE(frmReceber);
    EXPECT_EQ(frmReceber->ui()->txtTitulo->text(), QStringLiteral("1"));
    EXPECT_EQ(frmReceber->ui()->lkEmpresa->escolha(), std::optional<qint64>(2));

    principal->ui()->ParcelasVencidas1->trigger();
    QTest::keyClick(frmVencidas, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(frmVencidas);
    principal->ui()->ParcelasVencidas1->trigger();
    ASSERT_TRUE(frmVencidas);
    EXPECT_EQ(frmVencidas->quantidade(), 4);
}

// A long list is read a page at a time as it scrolls: every installment once, by due date, and
// the totals count them all from the start.
TEST_F(PainelVencidas, ALongListIsReadAsItScrolls)
{
    exec(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo) VALUES (1, 9, 1, 0)"));
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 450) "
                        "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
                        "SELECT 1, 9, i, date('2025-03-11', '-' || (i % 97) || ' days'), 10000 FROM n"));
    principal->ui()->ParcelasVencidas1->trigger();
    ASSERT_TRUE(frmVencidas);
    EXPECT_EQ(frmVencidas->quantidade(), 454);
    // Of the 450 of R$ 1,00, those whose number is a multiple of 97 fall due today (4): 446 overdue,
    // besides the 2 of R$ 12.345,67 and R$ 600,00.
    EXPECT_EQ(frmVencidas->ui()->lbVencido->text(), QStringLiteral("Vencidas: 448 parcelas, R$ 13.391,67"));
    QTableView *grade = frmVencidas->ui()->grdVencidas;
    const QAbstractItemModel *m = grade->model();
    EXPECT_LT(m->rowCount(), 454);
    for (int vez = 0; vez < 10 && m->rowCount() < 454; ++vez) {
        grade->scrollToBottom();
        QApplication::processEvents();
    }
    ASSERT_EQ(m->rowCount(), 454);
    QSet<QString> vistas;
    QDate anterior;
    for (int i = 0; i < m->rowCount(); ++i) {
        const QDate vencimento = QDate::fromString(m->index(i, 4).data().toString(), QStringLiteral("dd/MM/yyyy"));
        EXPECT_GE(vencimento, anterior) << i;
        anterior = vencimento;
        vistas.insert(QStringList{m->index(i, 0).data().toString(), m->index(i, 2).data().toString(), m->index(i, 3).data().toString()}
                          .join(QLatin1Char('|')));
    }
    EXPECT_EQ(vistas.size(), 454);
}
