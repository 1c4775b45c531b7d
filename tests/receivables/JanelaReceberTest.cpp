#include "../registers/Programa.h"

#include "CadTitulos.h"
#include "Clientes.h"
#include "Receber.h"
#include "Recebimentos.h"
#include "BarraCadastro.h"
#include "ui_CadTitulos.h"
#include "ui_Clientes.h"
#include "ui_Principal.h"
#include "ui_Receber.h"

#include <QTableWidget>
#include <QTest>

using namespace zeltra;

namespace {

// Two companies with installments of R$ 1.000,00 due on 10/03/2025, looked at on 11/03/2025 (one
// day late): company 1 charges 2 % and 1 % a month, company 2 charges 10 % and 3 % a month.
class JanelaReceber : public Programa {
protected:
    void SetUp() override
    {
        Programa::SetUp();
        for (const char *sql : {
                 "INSERT INTO Empresa (Empresa_ID, Fantasia, Multa, JurosMes) VALUES (1, 'Matriz', 20000, 10000), "
                 "(2, 'Filial', 100000, 30000)",
                 "INSERT INTO Clientes (Cliente_ID, RazaoSocial, Fantasia) VALUES (1, 'Ana Souza', 'Ana'), (2, 'Bruno Lima', 'Bruno')",
                 "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo) VALUES (1, 1, 1, 0), (1, 2, 2, 0), (2, 1, 1, 0)",
                 "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) VALUES "
                 "(1, 1, 1, '2025-03-10', 10000000), (1, 1, 2, '2025-04-10', 10000000), (1, 2, 1, '2025-03-10', 10000000), "
                 "(2, 1, 1, '2025-03-10', 10000000)",
             })
            exec(QString::fromUtf8(sql));
        dados->qrPesqEmpresas.refresh();
    }

    TfrmReceber *abre()
    {
        principal->ui()->ReceberParcelas1->trigger();
        EXPECT_TRUE(frmReceber);
        return frmReceber.data();
    }

    // Opens the window and finds the open installments as of 11/03/2025.
    TfrmReceber *localiza(const QString &titulo = {})
    {
        TfrmReceber *f = abre();
        f->ui()->dtData->setData(QDate(2025, 3, 11));
        f->ui()->txtTitulo->setText(titulo);
        clica(f->ui()->btLocalizar);
        return f;
    }

    void clica(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    // The grid's rows: installment, open amount, fine, interest, total.
    QStringList linhas(TfrmReceber *f)
    {
        QStringList r;
        QTableWidget *g = f->ui()->grdParcelas;
        for (int i = 0; i < g->rowCount(); ++i)
            r << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(g->item(i, 0)->text(), g->item(i, 2)->text(), g->item(i, 5)->text(), g->item(i, 6)->text(),
                          g->item(i, 7)->text(), g->item(i, 9)->text());
        return r;
    }

    // Picks the rows by clicking them, several with Ctrl held.
    void escolhe(TfrmReceber *f, std::initializer_list<int> rows)
    {
        QTableWidget *g = f->ui()->grdParcelas;
        bool primeira = true;
        for (int row : rows) {
            const QRect r = g->visualRect(g->model()->index(row, 1));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, primeira ? Qt::NoModifier : Qt::ControlModifier, r.center());
            primeira = false;
        }
    }

    QString recebimentos()
    {
        QStringList r;
        db::Query q(&dados->Conexao);
        q.setSql(QStringLiteral("SELECT Empresa_ID || '/' || Duplicata_ID || '-' || Parcela || ' ' || Data || ' ' || Principal || "
                                "' ' || Multa || ' ' || Juros || ' ' || Desconto || ' ' || Meio || coalesce(' estornado: ' || "
                                "MotivoEstorno, '') FROM Recebimentos ORDER BY Recebimento_ID"));
        for (q.open(); !q.eof(); q.next())
            r << q.field(0).asString();
        return r.join(QStringLiteral("; "));
    }

    void fotografa(QWidget *janela, const QString &nome)
    {
        if (const QString pastaTelas = qEnvironmentVariable("ZELTRA_PASTA_TELAS"); !pastaTelas.isEmpty())
            janela->grab().save(pastaTelas + QLatin1Char('/') + nome + QStringLiteral(".png"));
    }
};

} // namespace

TEST_F(JanelaReceber, ShowsEachOpenInstallmentWithTheChargesOfItsCompany)
{
    TfrmReceber *f = localiza();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Receber Parcelas"));
    // Company 1: 20,00 + 0,33; company 2: 100,00 + 1.000 x 3 % / 30 = 1,00.
    EXPECT_EQ(linhas(f), (QStringList{"Matriz 1 - 1/2 1.000,00 20,00 0,33 1.020,33", "Matriz 2 - 1/1 1.000,00 20,00 0,33 1.020,33",
                                      "Filial 1 - 1/1 1.000,00 100,00 1,00 1.101,00",
                                      "Matriz 1 - 2/2 1.000,00 0,00 0,00 1.000,00"}));
    for (QLabel *rotulo : f->findChildren<QLabel *>()) {
        if (rotulo != f->ui()->lbAviso) {
            EXPECT_NE(rotulo->buddy(), nullptr) << rotulo->objectName().toStdString();
        }
    }
    fotografa(f, QStringLiteral("receber-parcelas"));
}

TEST_F(JanelaReceber, ReceivesOneInstallment)
{
    TfrmReceber *f = localiza();
    escolhe(f, {2});
    auto *u = f->ui();
    EXPECT_EQ(u->txtTotal->text(), QStringLiteral("1.101,00"));
    EXPECT_EQ(u->txtRecebido->text(), QStringLiteral("1.101,00"));
    u->cbMeio->setCurrentText(QStringLiteral("Pix"));
    clica(u->btReceber);
    EXPECT_EQ(recebimentos(), QStringLiteral("2/1-1 2025-03-11 10000000 1000000 10000 0 Pix"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ItensDuplicata WHERE DataRecebimento = '2025-03-11'")), 1);
    EXPECT_EQ(u->grdParcelas->rowCount(), 3);   // only what is still open
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(JanelaReceber, ReceivesSeveralAtTheirTotals)
{
    TfrmReceber *f = localiza();
    escolhe(f, {0, 2});
    auto *u = f->ui();
    EXPECT_EQ(u->txtTotal->text(), QStringLiteral("2.121,33"));
    EXPECT_TRUE(u->txtRecebido->isReadOnly());
    messages.answer(ui::Answer::Yes);
    clica(u->btReceber);
    EXPECT_EQ(messages.last().text, QStringLiteral("Confirma o recebimento de 2 parcelas, no total de R$ 2.121,33?"));
    EXPECT_EQ(messages.last().defaultAnswer, ui::Answer::No);
    EXPECT_EQ(recebimentos(), QStringLiteral("1/1-1 2025-03-11 10000000 200000 3300 0 Dinheiro; "
                                             "2/1-1 2025-03-11 10000000 1000000 10000 0 Dinheiro"));
}

TEST_F(JanelaReceber, ReceivesPartlyAndProposesTheRest)
{
    TfrmReceber *f = localiza(QStringLiteral("2"));
    auto *u = f->ui();
    ASSERT_EQ(u->grdParcelas->rowCount(), 1);   // title 2 of the first company
    escolhe(f, {0});
    u->txtRecebido->setText(QStringLiteral("500,00"));
    clica(u->btReceber);
    // 500 - 20,00 - 0,33 = 479,67 of principal; 520,33 stays open.
    EXPECT_EQ(recebimentos(), QStringLiteral("1/2-1 2025-03-11 4796700 200000 3300 0 Dinheiro"));
    EXPECT_EQ(linhas(f).first(), QStringLiteral("Matriz 2 - 1/1 520,33 0,00 0,00 520,33"));
}

TEST_F(JanelaReceber, WrongAmountsAreRefusedNamingTheFieldAndMoreThanDueIsAsked)
{
    TfrmReceber *f = localiza();
    escolhe(f, {0});
    auto *u = f->ui();
    const struct {
        const char *campo;
        const char *texto;
        const char *mensagem;
    } casos[] = {
        {"txtRecebido", "abc", "\"Valor Recebido\" não é um valor válido."},
        {"txtRecebido", "0", "\"Valor Recebido\" deve ser maior que zero."},
        {"txtRecebido", "-5,00", "\"Valor Recebido\" deve ser maior que zero."},
        {"txtMulta", "2,0,0", "\"Multa\" não é um valor válido."},
        {"txtJuros", "-1,00", "\"Juros\" não pode ser negativo."},
    };
    for (const auto &c : casos) {
        localiza();
        escolhe(f, {0});
        auto *campo = f->findChild<QLineEdit *>(QString::fromLatin1(c.campo));
        campo->setText(QString::fromUtf8(c.texto));
        clica(u->btReceber);
        ASSERT_FALSE(messages.shown.isEmpty()) << c.campo << " " << c.texto;
        EXPECT_EQ(messages.last().text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
        EXPECT_EQ(QApplication::focusWidget(), campo) << c.campo;
    }
    EXPECT_EQ(recebimentos(), QString());

    // More than is due is asked, "Não" by default; refused, nothing is posted; confirmed, it is.
    localiza();
    escolhe(f, {0});
    u->txtRecebido->setText(QStringLiteral("1.100,00"));
    messages.answer(ui::Answer::No);
    clica(u->btReceber);
    EXPECT_EQ(messages.last().text,
              QStringLiteral("O valor recebido (R$ 1.100,00) é maior que o devido (R$ 1.020,33).\rConfirma o recebimento?"));
    EXPECT_EQ(messages.last().defaultAnswer, ui::Answer::No);
    EXPECT_EQ(recebimentos(), QString());
    messages.answer(ui::Answer::Yes);
    clica(u->btReceber);
    EXPECT_EQ(recebimentos(), QStringLiteral("1/1-1 2025-03-11 10796700 200000 3300 0 Dinheiro"));
}

TEST_F(JanelaReceber, AnotherWindowsReceiptIsNotPaidAgain)
{
    TfrmReceber *f = localiza();
    escolhe(f, {0});
    // Meanwhile another program receives it whole.
    exec(QStringLiteral("INSERT INTO Recebimentos (Empresa_ID, Duplicata_ID, Parcela, Data, Principal, Juros, Multa, Desconto, "
                        "Meio, LancadoEm) VALUES (1, 1, 1, '2025-03-11', 10000000, 0, 0, 0, 'Pix', '2025-03-11 10:00:00')"));
    exec(QStringLiteral("UPDATE ItensDuplicata SET DataRecebimento = '2025-03-11' WHERE Empresa_ID = 1 AND Duplicata_ID = 1 "
                        "AND Parcela = 1"));
    clica(f->ui()->btReceber);
    EXPECT_EQ(messages.last().text, QStringLiteral("A parcela 1 - 1 já foi recebida em 11/03/2025."));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Recebimentos")), 1);
    EXPECT_EQ(f->ui()->grdParcelas->rowCount(), 3);
}

TEST_F(JanelaReceber, EstornarKeepsTheReceiptWithItsReasonAndReopens)
{
    TfrmReceber *f = localiza();
    escolhe(f, {0});
    auto *u = f->ui();
    clica(u->btReceber);
    u->cbRecebidas->setChecked(true);
    clica(u->btLocalizar);
    escolhe(f, {0});
    ASSERT_EQ(u->grdRecebimentos->rowCount(), 1);
    u->grdRecebimentos->selectRow(0);
    clica(u->btEstornar);
    EXPECT_EQ(messages.last().text, QStringLiteral("Informe o motivo do estorno."));
    EXPECT_EQ(QApplication::focusWidget(), u->txtMotivo);
    digita(u->txtMotivo, QStringLiteral("Cheque devolvido"));
    messages.answer(ui::Answer::Yes);
    clica(u->btEstornar);
    EXPECT_EQ(messages.last().defaultAnswer, ui::Answer::No);
    EXPECT_EQ(recebimentos(), QStringLiteral("1/1-1 2025-03-11 10000000 200000 3300 0 Dinheiro estornado: Cheque devolvido"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ItensDuplicata WHERE DataRecebimento IS NOT NULL")), 0);
    EXPECT_EQ(linhas(f).first(), QStringLiteral("Matriz 1 - 1/2 1.000,00 20,00 0,33 1.020,33"));
}

TEST_F(JanelaReceber, TheTitleRegistersButtonShowsTheTitlesInstallments)
{
    principal->ui()->LancamentodeTitulos1->trigger();
    ASSERT_TRUE(frmCadTitulos);
    auto *t = frmCadTitulos->ui();
    ASSERT_TRUE(t->btReceber->isEnabled());
    clica(t->btReceber);
    ASSERT_TRUE(frmReceber);
    QStringList numeros;
    for (int i = 0; i < frmReceber->ui()->grdParcelas->rowCount(); ++i)
        numeros << frmReceber->ui()->grdParcelas->item(i, 2)->text();
    EXPECT_FALSE(numeros.isEmpty());
    for (const QString &n : numeros)
        EXPECT_TRUE(n.startsWith(frmReceber->ui()->txtTitulo->text() + QStringLiteral(" - "))) << n.toStdString();
    // Closed and opened again from the menu, it starts afresh.
    frmReceber->close();
    QApplication::processEvents();
    EXPECT_FALSE(frmReceber);
    EXPECT_EQ(abre()->ui()->grdParcelas->rowCount(), 0);
}

// Receipts are never deleted: a title, an installment or a client whose títulos have receipts
// (a reversed one too) is refused before any question, saying why, and nothing goes; an
// installment without receipts of the same title still goes.
TEST_F(JanelaReceber, WhatHasReceiptsIsNotDeletedAndTheUserIsToldWhy)
{
    const QString explica = QStringLiteral(" Recebimentos nunca são excluídos: para desfazer um recebimento, use "
                                           "\"Estornar\" em Receber Parcelas.");
    struct Caso {
        const char *caso;
        std::function<void()> exclui;
        QString recusa;   // empty: deleted after its question
    };
    const auto titulo = [this](int parcela) {
        principal->ui()->LancamentodeTitulos1->trigger();
        frmCadTitulos->qrDuplicatas.locate({QStringLiteral("Empresa_ID"), QStringLiteral("Duplicata_ID")}, {1, 1});
        frmCadTitulos->qrItensDuplicata.locate(QStringLiteral("Parcela"), parcela);
        return frmCadTitulos->ui();
    };
    const std::vector<Caso> casos = {
        {"the title", [&] { clica(titulo(1)->ToolBar1->btExclui); },
         QStringLiteral("Este título tem recebimentos lançados e não pode ser excluído.")},
        {"its installment", [&] { clica(titulo(1)->btExcluir); },
         QStringLiteral("Esta parcela tem recebimentos lançados e não pode ser excluída.")},
        {"every installment", [&] { titulo(1)->DBGrid1->actions().value(0)->trigger(); },
         QStringLiteral("Este título tem parcelas com recebimentos lançados, que não podem ser excluídas.")},
        {"the client", [&] {
             principal->ui()->Clientes1->trigger();
             frmClientes->qrClientes.locate(QStringLiteral("Cliente_ID"), 1);
             clica(frmClientes->ui()->ToolBar1->btExclui);
         },
         QStringLiteral("Este cliente tem títulos com recebimentos lançados e não pode ser excluído.")},
        {"an installment without receipts", [&] { clica(titulo(2)->btExcluir); }, QString()},
    };
    const qint64 recebimento =
        receivables::lancaRecebimento(dados->Conexao, {{1, 1, 1}, QDate(2025, 3, 10), Money::fromCents(10000), {}, {}, {},
                                                       QStringLiteral("Pix"), {}, {}});
    receivables::estornaRecebimento(dados->Conexao, recebimento, QStringLiteral("Cheque devolvido"));
    const auto situacao = [this] {
        return QStringList{QString::number(count(QStringLiteral("SELECT count(*) FROM Clientes"))),
                           QString::number(count(QStringLiteral("SELECT count(*) FROM Duplicatas"))),
                           QString::number(count(QStringLiteral("SELECT count(*) FROM ItensDuplicata"))),
                           recebimentos()};
    };
    const QStringList antes = situacao();
    for (const Caso &c : casos) {
        messages.shown.clear();
        if (c.recusa.isEmpty())
            messages.answer(ui::Answer::Yes);
        c.exclui();
        if (c.recusa.isEmpty()) {
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ItensDuplicata WHERE Duplicata_ID = 1 AND Empresa_ID = 1")), 1)
                << c.caso;
            continue;
        }
        ASSERT_EQ(messages.texts(), QStringList{c.recusa + explica}) << c.caso;
        EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção")) << c.caso;
        EXPECT_EQ(messages.last().icon, ui::Icon::Warning) << c.caso;
        EXPECT_EQ(situacao(), antes) << c.caso;
    }
}
