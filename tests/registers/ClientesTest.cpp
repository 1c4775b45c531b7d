/*
 * Tests the client register by driving it the way a user would. Each test opens it through the
 * main window's Clientes1 action, then clicks toolbar buttons and types into fields. It checks the
 * query state, the focus, the database rows (through exec and count) and the messages the program
 * shows, which `messages` records and answers. A test can plug lambdas into the servicos() hooks
 * for printing, e-mail and postal-code lookup to record what the register passes them. The
 * text-building rule OQueVaiJuntoComOCliente is also called directly, without any window.
 */
#include "Programa.h"

#include "BarraCadastro.h"
#include "Clientes.h"
#include "LivroDuplicatas.h"
#include "PesqCli.h"
#include "Pesquisa.h"
#include "RegrasClientes.h"
#include "Servicos.h"
#include "ui_Clientes.h"
#include "ui_PesqCli.h"
#include "ui_Pesquisa.h"
#include "ui_Principal.h"

#include <QTest>
#include <QTimer>
#include <QAbstractItemView>

using namespace zeltra;

namespace {

class ClientesTest : public Programa {
protected:
    // Uses EXPECT_TRUE rather than ASSERT_TRUE because gtest's ASSERT macros work only in
    // functions returning void. If the register did not open, the caller gets a null pointer.
    TfrmClientes *abre()
    {
        principal->ui()->Clientes1->trigger();
        EXPECT_TRUE(frmClientes);
        return frmClientes.data();
    }
    void clica(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // A new client with a legal name and a municipality, ready to save.
    void novoCliente(TfrmClientes *f, const QString &razao)
    {
        clica(f->ui()->ToolBar1->btNovo);
        digita(f->ui()->RzDBEdit12, razao);
        // The municipality is set on the field directly, not through the lookup combo. Id 5583 is
        // the one the lookup shows as "Brasília - DF" in the postal-code test.
        f->qrClientes.field(QStringLiteral("Municipio_ID")).setValue(5583);
    }
};

} // namespace

// The proposed code is the highest stored Cliente_ID plus one, not the first gap. With an empty
// table it is 1; with codes 1, 2 and 7 it is 8, not 3.
TEST_F(ClientesTest, ProposesTheNextCodeAfterTheHighest)
{
    TfrmClientes *f = abre();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cadastro de Clientes/Avalistas"));
    EXPECT_EQ(f->size(), QSize(639, 299));
    clica(f->ui()->ToolBar1->btNovo);
    EXPECT_EQ(f->ui()->RzDBEdit1->text(), QStringLiteral("1"));
    // After Novo the focus goes to the legal-name input, not to the code.
    EXPECT_EQ(QApplication::focusWidget(), f->ui()->RzDBEdit12);
    clica(f->ui()->ToolBar1->btCancela);
    // These rows are inserted while the register is still open. The second Novo proposes 8, so the
    // highest code is read when Novo is clicked, not when the register opens.
    exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial) VALUES (1, 'A'), (2, 'B'), (7, 'C')"));
    clica(f->ui()->ToolBar1->btNovo);
    EXPECT_EQ(f->ui()->RzDBEdit1->text(), QStringLiteral("8"));
}

TEST_F(ClientesTest, ATakenCodeIsEmptied)
{
    exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial, Municipio_ID) VALUES (1, 'Primeiro', 5583), (2, 'Segundo', 5583)"));
    TfrmClientes *f = abre();
    auto *u = f->ui();
    clica(u->ToolBar1->btNovo);
    u->RzDBEdit1->setFocus();
    // Selecting all makes the typed "2" replace the proposed code, which would be 3, instead of
    // being appended to it.
    u->RzDBEdit1->selectAll();
    QTest::keyClicks(u->RzDBEdit1, QStringLiteral("2"));
    // The expectation is registered before the key press that makes the message appear.
    messages.expect(QStringLiteral("Já existe um cliente com este código"));
    QTest::keyClick(u->RzDBEdit1, Qt::Key_Return);
    EXPECT_EQ(messages.texts(), QStringList{"Já existe um cliente com este código"});
    EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Warning);
    // The taken code is cleared both in the input and in the field, which becomes null. The focus
    // stays on the input so that another code can be typed.
    EXPECT_EQ(u->RzDBEdit1->text(), QString());
    EXPECT_TRUE(f->qrClientes.field(QStringLiteral("Cliente_ID")).isNull());
    EXPECT_EQ(QApplication::focusWidget(), u->RzDBEdit1);
    clica(u->ToolBar1->btCancela);

    // Changing an existing client's code to its own value checks nothing.
    messages.shown.clear();
    clica(u->ToolBar1->btAltera);
    u->RzDBEdit1->setFocus();
    QTest::keyClick(u->RzDBEdit1, Qt::Key_Return);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Every failed save shows exactly one message, so the count of shown messages climbs 1, 2, 3. The
// legal name is checked first even though the invalid tax id "123" is already typed. The tax id is
// checked before the municipality. An empty tax id passes.
TEST_F(ClientesTest, SaveChecksLegalNameThenTaxIdThenMunicipality)
{
    TfrmClientes *f = abre();
    auto *u = f->ui();
    clica(u->ToolBar1->btNovo);
    u->RzDBEdit3->setText(QStringLiteral("123"));
    messages.expect(QStringLiteral("É necesário cadastrar a razão social!"));
    clica(u->ToolBar1->btGrava);
    EXPECT_EQ(messages.texts(), QStringList{"É necesário cadastrar a razão social!"});
    EXPECT_EQ(messages.last().icon, ui::Icon::Information);
    EXPECT_EQ(QApplication::focusWidget(), u->RzDBEdit12);

    digita(u->RzDBEdit12, QStringLiteral("Maria Souza"));
    messages.expect(QStringLiteral("O número digitado não é CNPJ nem CPF!"));
    clica(u->ToolBar1->btGrava);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("O número digitado não é CNPJ nem CPF!"));
    EXPECT_EQ(messages.shown.size(), 2);

    u->RzDBEdit3->clear();
    messages.expect(QStringLiteral("Selecione a cidade do cliente!"));
    clica(u->ToolBar1->btGrava);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Selecione a cidade do cliente!"));
    EXPECT_EQ(messages.shown.size(), 3);
    // Three refused saves store nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Clientes")), 0);

    f->qrClientes.field(QStringLiteral("Municipio_ID")).setValue(5583);
    u->RzDBEdit3->setText(QStringLiteral("123.456.789-09"));
    // With a valid CPF and a municipality the save shows no message. The CPF is stored as typed,
    // punctuation included.
    clica(u->ToolBar1->btGrava);
    EXPECT_EQ(messages.shown.size(), 3);
    EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("SELECT CNPJ_CPF FROM Clientes")).toString(), QStringLiteral("123.456.789-09"));
}

// The masks store their literal characters along with the digits. CEP "12345678" is stored as
// "12345-678", phone "1134567890" as "(11) 3456-7890", and mobile "11934567890" as "(11)
// 93456-7890". Left stays in the field; Up moves to another field.
TEST_F(ClientesTest, MasksStoreTheirLiteralsAndKeysMoveAsUsersExpect)
{
    TfrmClientes *f = abre();
    auto *u = f->ui();
    novoCliente(f, QStringLiteral("José da Silva"));
    digita(u->RzDBEdit7, QStringLiteral("12345678"));
    digita(u->RzDBEdit8, QStringLiteral("1134567890"));
    digita(u->RzDBEdit14, QStringLiteral("11934567890"));
    QTest::keyClick(u->RzDBEdit14, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), u->RzDBEdit10);
    QTest::keyClick(u->RzDBEdit10, Qt::Key_Left);   // Left stays in the field
    EXPECT_EQ(QApplication::focusWidget(), u->RzDBEdit10);
    digita(u->RzDBMemo1, QStringLiteral("linha 1"));
    // Return inside the memo adds a line break instead of moving on. The stored observations hold
    // "linha 1\nlinha 2".
    QTest::keyClick(u->RzDBMemo1, Qt::Key_Return);
    QTest::keyClicks(u->RzDBMemo1, QStringLiteral("linha 2"));
    digita(u->RzDBEdit11, QStringLiteral("jose@exemplo.com.br"));
    QTest::keyClick(u->RzDBEdit11, Qt::Key_Return);   // saves
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    // The four stored values are joined with '|' in SQL so that one string can be compared.
    EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("SELECT CEP || '|' || Fone1 || '|' || Celular || '|' || Observacoes FROM Clientes"))
                  .toString(),
              QStringLiteral("12345-678|(11) 3456-7890|(11) 93456-7890|linha 1\nlinha 2"));
    EXPECT_EQ(f->qrClientes.state(), db::Query::State::Browse);
}

TEST_F(ClientesTest, TheRegisterRefusesToCloseWhileEditing)
{
    TfrmClientes *f = abre();
    clica(f->ui()->ToolBar1->btNovo);
    // While inserting, Fechar is disabled. Closing the frame is refused with a message, and the
    // register stays open until Cancel returns it to Browse.
    EXPECT_FALSE(f->ui()->ToolBar1->btFechar->isEnabled());
    messages.expect(QStringLiteral("É necessário salvar o cadastro antes de fechar!!"));
    EXPECT_FALSE(f->parentWidget()->close());
    EXPECT_EQ(messages.texts(), QStringList{"É necessário salvar o cadastro antes de fechar!!"});
    EXPECT_TRUE(frmClientes);
    clica(f->ui()->ToolBar1->btCancela);
    EXPECT_TRUE(f->parentWidget()->close());
}

TEST_F(ClientesTest, PrintAndEmailWaitForTheirServices)
{
    exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial, email) VALUES (1, 'A', 'a@b.com.br'), "
                        "(2, 'B', NULL)"));
    // With both hooks null, printing and the e-mail button are disabled but search stays on. The
    // register is closed and reopened after the hooks are set, so the test never relies on buttons
    // updating while it is open.
    servicos().imprimeRelacaoClientes = nullptr;
    servicos().EnviaEmail = nullptr;
    TfrmClientes *f = abre();
    EXPECT_FALSE(f->ui()->ToolBar1->btImprime->isEnabled());
    EXPECT_FALSE(f->ui()->RzShapeButton1->isEnabled());
    EXPECT_TRUE(f->ui()->ToolBar1->btPesquisa->isEnabled());
    ASSERT_TRUE(f->parentWidget()->close());

    QList<int> impressos;
    QList<QStringList> mensagens;
    // The print hook receives the register's query. It records the number of rows: 2 here, both
    // clients.
    servicos().imprimeRelacaoClientes = [&](db::Query &clientes) { impressos << clientes.recordCount(); };
    servicos().EnviaEmail = [&](QWidget *, const QStringList &campos) {
        mensagens << campos;
        return 0;
    };
    f = abre();
    ASSERT_TRUE(f->ui()->ToolBar1->btImprime->isEnabled());
    clica(f->ui()->ToolBar1->btImprime);
    EXPECT_EQ(impressos, QList<int>{2});
    // The e-mail hook receives one "to=" field built from the current client's email. Client 2's
    // NULL address goes out as a bare "to=".
    clica(f->ui()->RzShapeButton1);
    clica(f->ui()->ToolBar1->btProximo);
    clica(f->ui()->RzShapeButton1);   // an empty address goes as it is
    EXPECT_EQ(mensagens, (QList<QStringList>{{"to=a@b.com.br"}, {"to="}}));
}

TEST_F(ClientesTest, ThePostalCodeServiceFillsTheAddressAndAnUnknownCityIsZero)
{
    QStringList perguntados;
    // The stub records every postal code it is asked about. Only "70000-000" returns Brasília -
    // DF. Any other code returns the state "ZZ", for which no municipality exists.
    servicos().BuscaCEP = [&](const QString &cep) {
        perguntados << cep;
        if (cep == QStringLiteral("70000-000"))
            return EnderecoCEP{QStringLiteral("Eixo Monumental"), QStringLiteral("Zona Cívico-Administrativa"),
                               QStringLiteral("Brasília"), QStringLiteral("DF"), QString()};
        return EnderecoCEP{QStringLiteral("Rua X"), QStringLiteral("Centro"), QStringLiteral("Cidade O'Neill"),
                           QStringLiteral("ZZ"), QString()};
    };
    TfrmClientes *f = abre();
    auto *u = f->ui();
    clica(u->ToolBar1->btNovo);
    digita(u->RzDBEdit12, QStringLiteral("Cliente de Brasília"));
    // The eight typed digits reach the service masked as "70000-000". The stub compares against
    // that form, and the street, the municipality id and the combo text all come back filled.
    digita(u->RzDBEdit7, QStringLiteral("70000000"));
    QTest::keyClick(u->RzDBEdit7, Qt::Key_Return);
    EXPECT_EQ(u->RzDBEdit5->text(), QStringLiteral("Eixo Monumental"));
    EXPECT_EQ(f->qrClientes.field(QStringLiteral("Municipio_ID")).asInteger(), 5583);
    EXPECT_EQ(u->RzDBLookupComboBox1->currentText(), QStringLiteral("Brasília - DF"));

    u->RzDBEdit7->setFocus();
    // Leaving the input with Tab also asks the service, not only Return. The unknown city sets
    // Municipio_ID to 0 while the neighbourhood is still filled.
    u->RzDBEdit7->setText(QStringLiteral("99999-999"));
    QTest::keyClick(u->RzDBEdit7, Qt::Key_Tab);
    EXPECT_EQ(f->qrClientes.field(QStringLiteral("Municipio_ID")).asInteger(), 0);
    EXPECT_EQ(u->RzDBEdit6->text(), QStringLiteral("Centro"));
    clica(u->ToolBar1->btGrava);   // a municipality of 0 is stored: only an empty one is refused
    EXPECT_TRUE(messages.shown.isEmpty());
    // The stored Municipio_ID reads 0, and exactly one client row exists.
    EXPECT_EQ(count(QStringLiteral("SELECT Municipio_ID FROM Clientes")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Clientes")), 1);

    // Passing through the unchanged postal code of a stored client keeps its street; a new
    // code asks the service again.
    clica(u->ToolBar1->btAltera);
    u->RzDBEdit7->setFocus();
    // The code is unchanged from the stored "99999-999", so the service is not asked. The count
    // stays at 2: one for the Return, one for the first Tab.
    QTest::keyClick(u->RzDBEdit7, Qt::Key_Tab);
    EXPECT_EQ(perguntados.size(), 2);
    u->RzDBEdit7->setFocus();
    u->RzDBEdit7->setText(QStringLiteral("70000-000"));
    QTest::keyClick(u->RzDBEdit7, Qt::Key_Tab);
    // A different code asks the service a third time.
    EXPECT_EQ(perguntados.size(), 3);
}

TEST_F(ClientesTest, F2FindsTheMunicipalityAndEscapeLeavesItAsItWas)
{
    TfrmClientes *f = abre();
    auto *u = f->ui();
    clica(u->ToolBar1->btNovo);
    f->qrClientes.field(QStringLiteral("Municipio_ID")).setValue(5583);
    // The handler is registered before the call that shows the dialog, and runs once the dialog
    // appears. Escape leaves the municipality at 5583.
    testing_support::whenDialogShown<TfrmPesquisa>([](TfrmPesquisa *p) {
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Pesquisa de Cidades"));
        QTest::keyClick(p->ui()->Edit1, Qt::Key_Escape);
    });
    f->pesquisaMunicipio();
    EXPECT_EQ(f->qrClientes.field(QStringLiteral("Municipio_ID")).asInteger(), 5583);

    testing_support::whenDialogShown<TfrmPesquisa>([](TfrmPesquisa *p) {
        // "sao paulo" without the accent finds "São Paulo - SP". F2 on the combo opens the same
        // city search that pesquisaMunicipio opens. The result is read through the lookup field
        // lkCidade.
        QTest::keyClicks(p->ui()->Edit1, QStringLiteral("sao paulo"));
        QTest::keyClick(p->ui()->Edit1, Qt::Key_Return);
    });
    u->RzDBLookupComboBox1->setFocus();
    QTest::keyClick(u->RzDBLookupComboBox1, Qt::Key_F2);
    EXPECT_EQ(f->qrClientes.field(QStringLiteral("lkCidade")).asString(), QStringLiteral("São Paulo - SP"));
}

// The question before deleting a client says what the database deletes with it: the titles whose
// drawee it is, in every company, with their installments and how many were received. "Não" is
// the answer Enter gives.
TEST_F(ClientesTest, DeletingADraweeSaysWhatGoesWithIt)
{
    // Client 1 is the drawee of titles 1/5, 2/5 and 1/6 (company/title), so 3 titles. These have 2
    // + 3 + 1 = 6 installments, of which only 1/5 installment 1 is received. Client 2 is the
    // drawee of 2/7, whose one installment is received.
    exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, Fantasia, RazaoSocial) VALUES "
                        "(1, 'Mercadinho São José', 'Um'), (2, 'Avalista', 'Dois'), (3, 'Sem Títulos', 'Três')"));
    exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, Fantasia) VALUES (1, 'Alfa'), (2, 'Beta')"));
    // Title 5 in both companies and title 6 in the first: three titles of client 1; client 2 only
    // guarantees one of them.
    exec(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Avalista_ID) VALUES "
                        "(1, 5, 1, 2), (2, 5, 1, NULL), (1, 6, 1, NULL), (2, 7, 2, NULL)"));
    exec(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, DataRecebimento) VALUES "
                        "(1, 5, 1, '2025-02-01'), (1, 5, 2, NULL), (2, 5, 1, NULL), (2, 5, 2, NULL), (2, 5, 3, NULL), "
                        "(1, 6, 1, NULL), (2, 7, 1, '2025-03-01')"));
    exec(QStringLiteral("INSERT INTO Faturas (Empresa_ID, Duplicata_ID, Data, Nota, Valor) VALUES (2, 5, '2025-01-10', 1, 10)"));
    // atualizaLivro brings LivroDuplicatas up to date for each title. This gives the cancellation
    // entries written on deletion, and verificaLivro, a consistent book to work from.
    for (const auto &[empresa, duplicata] : {std::pair{1, 5}, {2, 5}, {1, 6}, {2, 7}})
        data::atualizaLivro(dados->Conexao, empresa, duplicata, QDateTime::currentDateTime());
    TfrmClientes *f = abre();
    // The first answer is No: nothing is deleted and all four titles remain.
    messages.answer(ui::Answer::No);
    clica(f->ui()->ToolBar1->btExclui);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Exclusão de Clientes"));
    EXPECT_EQ(messages.last().text,
              QStringLiteral("Confirma exclusão de Mercadinho São José e os seus 3 títulos, com 6 parcelas, 1 delas recebida?"));
    EXPECT_EQ(messages.last().defaultAnswer, ui::Answer::No);
    EXPECT_EQ(messages.last().icon, ui::Icon::Question);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas")), 4);

    // Yes deletes client 1 and its three titles. Their installments go too (7 - 6 = 1 left, the
    // one of 2/7), and so does the invoice of 2/5.
    messages.answer(ui::Answer::Yes);
    clica(f->ui()->ToolBar1->btExclui);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Clientes")), 2);
    EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("SELECT group_concat(Empresa_ID || '/' || Duplicata_ID) FROM Duplicatas")),
              QStringLiteral("2/7"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ItensDuplicata")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Faturas")), 0);
    // Their duplicatas are cancelled in the register of duplicatas; the other client's stays.
    EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("SELECT group_concat(Empresa_ID || '/' || Duplicata_ID || '-' || Parcela, ' ') "
                                                   "FROM (SELECT * FROM LivroDuplicatas WHERE Tipo = 'CANCELAMENTO' "
                                                   "ORDER BY Lancamento_ID)")),
              QStringLiteral("1/5-1 1/5-2 1/6-1 2/5-1 2/5-2 2/5-3"));
    // verificaLivro returns an empty list when the book agrees with the titles after the
    // cancellations.
    EXPECT_TRUE(data::verificaLivro(dados->Conexao).isEmpty());

    // A drawee of one title, all of it received; a client that is the drawee of none.
    ASSERT_TRUE(f->qrClientes.locate(QStringLiteral("Cliente_ID"), 2));
    messages.answer(ui::Answer::No);
    clica(f->ui()->ToolBar1->btExclui);
    EXPECT_EQ(messages.last().text, QStringLiteral("Confirma exclusão de Avalista e o seu título, com 1 parcela, já recebida?"));
    ASSERT_TRUE(f->qrClientes.locate(QStringLiteral("Cliente_ID"), 3));
    messages.answer(ui::Answer::No);
    // A client that is the drawee of no title gets the bare question with its trade name. After
    // the two No answers both clients remain.
    clica(f->ui()->ToolBar1->btExclui);
    EXPECT_EQ(messages.last().text, QStringLiteral("Confirma exclusão de Sem Títulos?"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Clientes")), 2);
}

// The three fields of TitulosDoCliente are titles, installments and received, as the cases show.
// Zero titles gives an empty string. The installment clause appears only when there are
// installments, the received clause only when some are received. All received reads "já recebida"
// for one installment and "todas recebidas" for several.
TEST(RegrasClientes, WhatGoesWithTheClientInSingularAndPlural)
{
    const struct {
        TitulosDoCliente titulos;
        const char *junto;
    } casos[] = {
        {{0, 0, 0}, ""},
        {{1, 0, 0}, " e o seu título"},
        {{2, 0, 0}, " e os seus 2 títulos"},
        {{1, 1, 0}, " e o seu título, com 1 parcela"},
        {{1, 1, 1}, " e o seu título, com 1 parcela, já recebida"},
        {{3, 6, 1}, " e os seus 3 títulos, com 6 parcelas, 1 delas recebida"},
        {{3, 6, 2}, " e os seus 3 títulos, com 6 parcelas, 2 delas recebidas"},
        {{1, 2, 2}, " e o seu título, com 2 parcelas, todas recebidas"},
    };
    // Each failure is labelled with its expected text, which is empty for the first case.
    for (const auto &c : casos)
        EXPECT_EQ(OQueVaiJuntoComOCliente(c.titulos), QString::fromUtf8(c.junto)) << c.junto;
}

// A tax id that another client has is asked about ("Não" the default), for a CNPJ or a CPF
// however punctuated; the client's own, kept while editing, is not.
TEST_F(ClientesTest, ASecondClientWithATaxIdAlreadyRegisteredIsAskedAbout)
{
    exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial, Municipio_ID, CNPJ_CPF) VALUES "
                        "(1, 'Mercadinho São José', 5583, '11.222.333/0001-81'), (2, 'Maria Souza', 5583, '123.456.789-09')"));
    TfrmClientes *f = abre();
    auto *u = f->ui();
    // The CNPJ is typed without punctuation yet still matches the stored "11.222.333/0001-81". The
    // CPF is typed exactly as stored.
    const struct {
        const char *digitado, *pergunta;
    } casos[] = {
        {"11222333000181", "Já existe o cliente Mercadinho São José com este CNPJ. Salvar mesmo assim?"},
        {"123.456.789-09", "Já existe o cliente Maria Souza com este CPF. Salvar mesmo assim?"},
    };
    for (const auto &c : casos) {
        const int antes = count(QStringLiteral("SELECT count(*) FROM Clientes"));
        novoCliente(f, QStringLiteral("Outro"));
        u->RzDBEdit3->setText(QString::fromLatin1(c.digitado));
        // The No answer is queued before Save. Save then keeps the record in Insert, stores
        // nothing and puts the focus back on the tax-id input. The Yes that follows saves the same
        // record anyway.
        messages.answer(ui::Answer::No);
        clica(u->ToolBar1->btGrava);
        ASSERT_FALSE(messages.shown.isEmpty()) << c.digitado;
        EXPECT_EQ(messages.last().text, QString::fromUtf8(c.pergunta));
        EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
        EXPECT_EQ(messages.last().icon, ui::Icon::Question);
        EXPECT_EQ(messages.last().defaultAnswer, ui::Answer::No);
        EXPECT_EQ(f->qrClientes.state(), db::Query::State::Insert);
        EXPECT_EQ(QApplication::focusWidget(), u->RzDBEdit3);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Clientes")), antes);
        messages.answer(ui::Answer::Yes);
        clica(u->ToolBar1->btGrava);
        EXPECT_EQ(f->qrClientes.state(), db::Query::State::Browse) << c.digitado;
    }
    // Both duplicates were stored after Yes; they got codes 3 and 4.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Clientes WHERE RazaoSocial = 'Outro'")), 2);

    // Edited with its tax id as stored, or its own typed again: nothing to ask.
    const int perguntas = static_cast<int>(messages.shown.size());
    ASSERT_TRUE(f->qrClientes.locate(QStringLiteral("Cliente_ID"), 1));
    clica(u->ToolBar1->btAltera);
    // Client 1 retyping its own CNPJ without punctuation asks nothing: its own record is not a
    // conflict.
    u->RzDBEdit3->setText(QStringLiteral("11222333000181"));
    clica(u->ToolBar1->btGrava);
    // Client 3 is the first "Outro", which holds client 1's CNPJ. Editing another of its fields
    // asks nothing about the tax id it already has.
    ASSERT_TRUE(f->qrClientes.locate(QStringLiteral("Cliente_ID"), 3));
    clica(u->ToolBar1->btAltera);
    digita(u->RzDBEdit13, QStringLiteral("Contato"));
    clica(u->ToolBar1->btGrava);
    EXPECT_EQ(messages.shown.size(), perguntas);
    EXPECT_EQ(f->qrClientes.state(), db::Query::State::Browse);
    // A new tax id of no other client stores without a word.
    novoCliente(f, QStringLiteral("Terceiro"));
    u->RzDBEdit3->setText(QStringLiteral("52998224725"));
    clica(u->ToolBar1->btGrava);
    EXPECT_EQ(messages.shown.size(), perguntas);
    // There are 5 clients: the 2 seeded, the 2 "Outro" and "Terceiro".
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Clientes")), 5);
}

TEST_F(ClientesTest, SearchMovesToTheChosenClient)
{
    exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, Fantasia, RazaoSocial) VALUES (1, 'Alfa', 'Alfa Ltda'), "
                        "(2, 'Beta', 'Beta SA'), (3, 'Gama', 'Gama ME')"));
    TfrmClientes *f = abre();
    testing_support::whenDialogShown<TfrmPesqCli>([](TfrmPesqCli *p) {
        // "bet" in the trade-name filter finds "Beta". Return in the grid chooses it, RetornoPesq
        // gives its code "2", and the register moves to that client.
        QTest::keyClicks(p->ui()->edFantasia, QStringLiteral("bet"));
        p->ui()->DBGrid1->setFocus();
        QTest::keyClick(p->ui()->DBGrid1, Qt::Key_Return);
    });
    clica(f->ui()->ToolBar1->btPesquisa);
    EXPECT_EQ(principal->RetornoPesq(), QStringLiteral("2"));
    EXPECT_EQ(f->ui()->RzDBEdit12->text(), QStringLiteral("Beta SA"));

    // Closed with its close box, the search moves nowhere.
    testing_support::whenDialogShown<TfrmPesqCli>([](TfrmPesqCli *p) {
        QTest::keyClicks(p->ui()->edFantasia, QStringLiteral("gam"));
        // Closing the search with its close box leaves RetornoPesq empty, and the register stays
        // on Beta.
        p->close();
    });
    clica(f->ui()->ToolBar1->btPesquisa);
    EXPECT_EQ(principal->RetornoPesq(), QString());
    EXPECT_EQ(f->ui()->RzDBEdit12->text(), QStringLiteral("Beta SA"));
}

TEST_F(ClientesTest, AltLettersReachTheRegisterBeforeTheMainWindow)
{
    exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial, Municipio_ID) VALUES (1, 'Antigo', 5583)"));
    TfrmClientes *f = abre();
    auto *u = f->ui();
    QTest::keyClick(u->RzDBEdit12, Qt::Key_A, Qt::AltModifier);   // &Alterar
    ASSERT_EQ(f->qrClientes.state(), db::Query::State::Edit);
    u->RzDBEdit12->setText(QStringLiteral("Novo nome"));
    // With the register focused, Alt letters go to its toolbar before the main window's menus and
    // toolbar. Alt+C cancels and puts back "Antigo".
    QTest::keyClick(u->RzDBEdit12, Qt::Key_C, Qt::AltModifier);   // &Cancelar, not the "&Cadastros" menu
    EXPECT_EQ(f->qrClientes.state(), db::Query::State::Browse);
    EXPECT_EQ(u->RzDBEdit12->text(), QStringLiteral("Antigo"));

    QTest::keyClick(u->RzDBEdit12, Qt::Key_A, Qt::AltModifier);
    digita(u->RzDBEdit12, QStringLiteral(" editado"));
    QTest::keyClick(u->RzDBEdit12, Qt::Key_S, Qt::AltModifier);   // &Salvar, not the toolbar's "&Sair"
    EXPECT_EQ(f->qrClientes.state(), db::Query::State::Browse);
    EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("SELECT RazaoSocial FROM Clientes")).toString(),
              QStringLiteral("Antigo editado"));

    // While browsing Salvar is off: Alt+S does nothing, and certainly does not end the program.
    bool terminou = false;
    // A nested QApplication::exec is started. The timer sends Alt+S to the toolbar while browsing,
    // then ends the loop with exit code 7 after 50 ms. An exit code of 0 would mean Alt+S had
    // ended the application, so the code must come back as 7.
    QTimer::singleShot(0, [&] {
        QTest::keyClick(f->ui()->ToolBar1, Qt::Key_S, Qt::AltModifier);
        QTimer::singleShot(50, [] { QCoreApplication::exit(7); });
    });
    terminou = QApplication::exec() == 0;
    EXPECT_FALSE(terminou);
    EXPECT_TRUE(frmClientes);
}

TEST_F(ClientesTest, KeysReachTheMunicipalityFieldWhileItsListIsOpen)
{
    TfrmClientes *f = abre();
    auto *u = f->ui();
    clica(u->ToolBar1->btNovo);
    u->RzDBEdit6->setFocus();
    auto *lista = u->RzDBLookupComboBox1;
    // Return in the neighbourhood input moves into the municipality combo and drops its list.
    // qWaitFor waits until the list is visible.
    QTest::keyClick(u->RzDBEdit6, Qt::Key_Return);   // into the list, which drops down
    ASSERT_TRUE(QTest::qWaitFor([lista] { return lista->view()->isVisible(); }));
    testing_support::whenDialogShown<TfrmPesquisa>([](TfrmPesquisa *p) {
        QTest::keyClicks(p->ui()->Edit1, QStringLiteral("brasilia"));
        QTest::keyClick(p->ui()->Edit1, Qt::Key_Return);
    });
    // F2 sent to the open list's view still opens the city search. Choosing "brasilia" sets 5583
    // and closes the list.
    QTest::keyClick(u->RzDBLookupComboBox1->view(), Qt::Key_F2);
    EXPECT_EQ(f->qrClientes.field(QStringLiteral("Municipio_ID")).asInteger(), 5583);
    EXPECT_FALSE(u->RzDBLookupComboBox1->view()->isVisible());

    // The main window is made active again after the search dialog, so that setFocus takes effect.
    testing_support::showActive(*principal);   // back from the search window
    u->RzDBEdit6->setFocus();
    QTest::keyClick(u->RzDBEdit6, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([lista] { return lista->view()->isVisible(); }));
    // Left on the open list returns the focus to the neighbourhood input and does not change the
    // municipality.
    QTest::keyClick(lista->view(), Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), u->RzDBEdit6);
    EXPECT_EQ(f->qrClientes.field(QStringLiteral("Municipio_ID")).asInteger(), 5583);   // unchanged by the key
}

TEST_F(ClientesTest, ACodeThatIsNotANumberIsReportedOnce)
{
    TfrmClientes *f = abre();
    auto *u = f->ui();
    clica(u->ToolBar1->btNovo);
    u->RzDBEdit1->setFocus();
    u->RzDBEdit1->selectAll();
    QTest::keyClicks(u->RzDBEdit1, QStringLiteral("ab"));
    // A non-numeric code gives exactly one "Erro" message when the input is left with Tab, and the
    // focus stays on the code input.
    messages.expect(QStringLiteral("'ab' não é um valor inteiro válido para o campo Cliente_ID."));
    QTest::keyClick(u->RzDBEdit1, Qt::Key_Tab);
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Erro"));
    EXPECT_EQ(QApplication::focusWidget(), u->RzDBEdit1);
}
