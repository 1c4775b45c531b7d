#include "../registers/Programa.h"

#include "BancoFalso.h"
#include "BarraCadastro.h"
#include "CadTitulos.h"
#include "Cobranca.h"
#include "ContaDoTitulo.h"
#include "ContasExemplo.h"
#include "ContasCobranca.h"
#include "GerarRemessa.h"
#include "Recebimentos.h"
#include "report/Fonts.h"
#include "report/PreviewWindow.h"
#include "report/Printout.h"
#include "ui_CadTitulos.h"
#include "ui_ContasCobranca.h"
#include "ui_GerarRemessa.h"
#include "ui_Principal.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTest>

using namespace zeltra;
using testing_support::BancoFalso;

namespace {

const QDateTime kAgora(QDate(2026, 1, 5), QTime(9, 30, 15));

// Two companies, each with a boleto title of two installments for a client with a CPF.
class JanelasCobranca : public Programa {
protected:
    void SetUp() override
    {
        Programa::SetUp();
        for (const char *sql : {
                 "INSERT INTO Empresa (Empresa_ID, RazaoSocial, Fantasia, Cnpj, Multa, JurosMes) VALUES "
                 "(1, 'Matriz Comércio Ltda', 'Matriz', '11.444.777/0001-61', 20000, 10000), "
                 "(2, 'Filial Serviços ME', 'Filial', '11.222.333/0001-81', 20000, 10000)",
                 "INSERT INTO Clientes (Cliente_ID, RazaoSocial, Fantasia, CNPJ_CPF, Endereco, Bairro, CEP) VALUES "
                 "(1, 'Ana Souza', 'Ana', '123.456.789-09', 'Rua A, 1', 'Centro', '01234-567')",
                 "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo, DataEmissao) VALUES "
                 "(1, 1, 1, 2, '2026-01-05'), (2, 1, 1, 2, '2026-01-05')",
                 "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) VALUES "
                 "(1, 1, 1, '2026-02-05', 1000000), (1, 1, 2, '2026-03-05', 1000000), "
                 "(2, 1, 1, '2026-02-05', 2000000), (2, 1, 2, '2026-03-05', 2000000)",
             })
            exec(QString::fromUtf8(sql));
        dados->qrPesqEmpresas.refresh();
        TfrmGerarRemessa::agora = [] { return kAgora; };
    }
    void TearDown() override
    {
        TfrmGerarRemessa::agora = [] { return QDateTime::currentDateTime(); };
        Programa::TearDown();
    }

    // Company 1 at Banco do Brasil, company 2 at Bradesco, each title charged through its account.
    void contas()
    {
        contaBb = banks::gravaConta(dados->Conexao, testing_support::contaBbExemplo(1));
        contaBradesco = banks::gravaConta(dados->Conexao, testing_support::contaBradescoExemplo(2));
        poeContaNoTitulo(dados->Conexao, {1, 1}, contaBb);
        poeContaNoTitulo(dados->Conexao, {2, 1}, contaBradesco);
    }

    static void clica(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    static void escolhe(QComboBox *lista, const QString &texto)
    {
        while (lista->model()->canFetchMore({}))
            lista->model()->fetchMore({});
        const int i = lista->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        lista->setCurrentIndex(i);
        emit lista->activated(i);
    }

    TfrmGerarRemessa *abreRemessa()
    {
        principal->ui()->GerarRemessa1->trigger();
        EXPECT_TRUE(frmGerarRemessa);
        return frmGerarRemessa.data();
    }

    qint64 contaBb = 0, contaBradesco = 0;
};

// A picture of the window as the user sees it, when ZELTRA_PASTA_FOTOS names a folder.
void foto(QWidget *janela, const char *nome)
{
    const QString pasta = qEnvironmentVariable("ZELTRA_PASTA_FOTOS");
    if (!pasta.isEmpty())
        janela->grab().save(pasta + u'/' + QLatin1String(nome) + QStringLiteral(".png"));
}

QStringList linhas(const QTableWidget *t)
{
    QStringList l;
    for (int i = 0; i < t->rowCount(); ++i)
        l << QStringLiteral("%1|%2|%3|%4").arg(t->item(i, 1)->text(), t->item(i, 3)->text(), t->item(i, 4)->text(),
                                               t->item(i, 5)->text());
    return l;
}

} // namespace

// The account is typed in the register, refused with the bank's reason while a number is missing,
// stored once it is right, and shown again when the window is opened anew.
TEST_F(JanelasCobranca, AnAccountIsTypedInTheRegisterAndCheckedForItsBank)
{
    principal->ui()->ContasdeCobranca1->trigger();
    ASSERT_TRUE(frmContasCobranca);
    auto *u = frmContasCobranca->ui();
    EXPECT_EQ(frmContasCobranca->windowTitle(), QStringLiteral("Contas de Cobrança"));
    EXPECT_EQ(u->lblBeneficiario->buddy(), u->txtBeneficiario);
    EXPECT_FALSE(u->Panel2->isEnabled());

    clica(u->ToolBar1->btNovo);
    escolhe(u->cbEmpresa, QStringLiteral("Filial"));
    escolhe(u->cbBanco, QStringLiteral("001 - Banco do Brasil"));
    const std::pair<QLineEdit *, const char *> campos[] = {
        {u->txtAgencia, "1234"}, {u->txtDvAgencia, "5"}, {u->txtConta, "12345678"}, {u->txtDvConta, "9"},
        {u->txtCarteira, "17"},  {u->txtVariacao, "019"},
    };
    for (const auto &[campo, texto] : campos) {
        campo->setFocus();
        digita(campo, QString::fromLatin1(texto));
    }
    messages.expect(QStringLiteral("Informe o convênio (código do beneficiário) dado pelo Banco do Brasil."));
    clica(u->ToolBar1->btGrava);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ContasCobranca")), 0);

    u->txtBeneficiario->setFocus();
    digita(u->txtBeneficiario, QStringLiteral("1234567"));
    clica(u->chkPixNoBoleto);
    messages.expect(QStringLiteral("Informe a chave Pix para mostrá-la no boleto."));
    clica(u->ToolBar1->btGrava);
    u->txtChavePix->setFocus();
    digita(u->txtChavePix, QStringLiteral("financeiro@filial.com.br"));
    foto(frmContasCobranca, "contas-de-cobranca");
    clica(u->ToolBar1->btGrava);
    EXPECT_FALSE(u->Panel2->isEnabled());
    EXPECT_EQ(dados->Conexao
                  .scalar(QStringLiteral("SELECT Empresa_ID || '|' || Banco || '|' || Agencia || '-' || DvAgencia || '|' || "
                                         "Conta || '-' || DvConta || '|' || Carteira || '/' || Variacao || '|' || "
                                         "Beneficiario || '|' || ProximoNossoNumero || '|' || ProximaRemessa || '|' || "
                                         "Layout || '|' || ChavePix || '|' || PixNoBoleto FROM ContasCobranca"))
                  .toString(),
              QStringLiteral("2|001|1234-5|12345678-9|17/019|1234567|1|1|240|financeiro@filial.com.br|1"));

    clica(u->ToolBar1->btFechar);
    QApplication::processEvents();
    EXPECT_FALSE(frmContasCobranca);
    principal->ui()->ContasdeCobranca1->trigger();
    ASSERT_TRUE(frmContasCobranca);
    EXPECT_EQ(frmContasCobranca->ui()->txtBeneficiario->text(), QStringLiteral("1234567"));
    EXPECT_TRUE(frmContasCobranca->ui()->chkPixNoBoleto->isChecked());
    frmContasCobranca->close();
}

// "Gerar remessa" lists the installments of the account's titles, writes the ticked ones to the
// bank's file in the folder chosen, and lists only what is left; each account on its own.
TEST_F(JanelasCobranca, GerarRemessaWritesTheTickedBoletosOfTheAccount)
{
    contas();
    TfrmGerarRemessa *f = abreRemessa();
    auto *u = f->ui();
    ASSERT_EQ(u->cbConta->count(), 2);
    escolhe(u->cbConta, u->cbConta->itemText(u->cbConta->findText(QStringLiteral("Filial"), Qt::MatchStartsWith)));
    EXPECT_EQ(linhas(u->tbBoletos), (QStringList{QStringLiteral("1 - 1|05/02/2026|200,00|Registro"),
                                                 QStringLiteral("1 - 2|05/03/2026|200,00|Registro")}));
    escolhe(u->cbConta, u->cbConta->itemText(u->cbConta->findText(QStringLiteral("Matriz"), Qt::MatchStartsWith)));
    ASSERT_EQ(u->tbBoletos->rowCount(), 2);
    u->tbBoletos->item(1, 0)->setCheckState(Qt::Unchecked);
    foto(f, "gerar-remessa");

    QTemporaryDir saida;
    messages.pick(saida.path());
    clica(u->btPasta);
    EXPECT_EQ(u->txtPasta->text(), QDir::toNativeSeparators(saida.path()));
    const QString arquivo = saida.filePath(QStringLiteral("CBR1234567000001.REM"));
    messages.expect(QStringLiteral("Remessa 1 gravada em %1: 1 registros e 0 pedidos de baixa.")
                        .arg(QDir::toNativeSeparators(arquivo)));
    clica(u->btGerar);
    QFile f1(arquivo);
    ASSERT_TRUE(f1.open(QIODevice::ReadOnly));
    EXPECT_EQ(BancoFalso::leRemessa(f1.readAll()).size(), 1u);
    EXPECT_EQ(linhas(u->tbBoletos), QStringList{QStringLiteral("1 - 2|05/03/2026|100,00|Registro")});

    // A folder that is not there is refused before anything is taken.
    u->txtPasta->setText(saida.filePath(QStringLiteral("nao-existe")));
    messages.expect(QStringLiteral("Escolha uma pasta que exista para gravar a remessa."));
    clica(u->btGerar);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Remessas")), 1);
    clica(u->btFechar);
    QApplication::processEvents();
    EXPECT_FALSE(frmGerarRemessa);
}

// "Importar retorno" applies the bank's answer and shows its report; the same file again is
// refused and changes nothing.
TEST_F(JanelasCobranca, ImportarRetornoPostsTheLiquidationsAndShowsTheReport)
{
    contas();
    QTemporaryDir saida;
    banks::emiteBoletosDaConta(dados->Conexao, contaBb, kAgora);
    const banks::RemessaGerada remessa = banks::geraRemessa(dados->Conexao, {contaBb, saida.path(), {}, false, kAgora});
    QFile r(remessa.arquivo);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    const auto noBanco = BancoFalso::leRemessa(r.readAll());
    ASSERT_EQ(noBanco.size(), 2u);
    const QString retorno = saida.filePath(QStringLiteral("IEDR0601.RET"));
    QFile w(retorno);
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    w.write(BancoFalso::retorno240("001234567001417019", 9, {2026, 2, 6},
                                   {{noBanco[0].nossoNumero, "06", "", noBanco[0].centavos, noBanco[0].centavos, 0,
                                     {2026, 2, 5}, {2026, 2, 6}},
                                    {noBanco[1].nossoNumero, "02", "", noBanco[1].centavos, 0, 0, {2026, 1, 6}, {}}}));
    w.close();

    report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
    QString legenda;
    testing_support::whenDialogShown<report::PreviewWindow>([&](report::PreviewWindow *previa) {
        legenda = previa->windowTitle();
        previa->printout().layOutAll();
        previa->resize(1000, 700);
        QApplication::processEvents();
        foto(previa, "retorno-previa");
        previa->reject();
    });
    messages.pick(retorno);
    principal->ui()->ImportarRetorno1->trigger();
    EXPECT_TRUE(legenda.contains(QStringLiteral("Retorno de cobrança"))) << legenda.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Recebimentos WHERE Meio = 'Boleto' AND Empresa_ID = 1 "
                                   "AND Duplicata_ID = 1 AND Parcela = 1 AND Principal = 1000000")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Recebimentos")), 1);

    messages.pick(retorno);
    messages.expect(QStringLiteral("Este arquivo de retorno já foi importado em 05/01/2026."));
    principal->ui()->ImportarRetorno1->trigger();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Recebimentos")), 1);

    // Cancelling the picker does nothing.
    messages.pick(QString());
    principal->ui()->ImportarRetorno1->trigger();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Retornos")), 1);
}

// A boleto title of the title register is tied to one of its company's accounts, and untied;
// the list offers only that company's accounts.
TEST_F(JanelasCobranca, ABoletoTitleIsChargedThroughAnAccountOfItsCompany)
{
    contas();
    poeContaNoTitulo(dados->Conexao, {1, 1}, std::nullopt);
    principal->ui()->LancamentodeTitulos1->trigger();
    ASSERT_TRUE(frmCadTitulos);
    frmCadTitulos->qrDuplicatas.locate({QStringLiteral("Empresa_ID"), QStringLiteral("Duplicata_ID")}, {1, 1});
    auto *t = frmCadTitulos->ui();
    EXPECT_TRUE(t->cbContaCobranca->isVisibleTo(frmCadTitulos));
    EXPECT_EQ(t->lbContaCobranca->buddy(), t->cbContaCobranca);
    ASSERT_EQ(t->cbContaCobranca->count(), 2);
    EXPECT_EQ(t->cbContaCobranca->itemText(1), QStringLiteral("Banco 001 - ag. 1234-5 c/c 12345678-9 - carteira 17"));
    EXPECT_EQ(t->cbContaCobranca->currentIndex(), 0);

    clica(t->ToolBar1->btAltera);
    t->cbContaCobranca->setCurrentIndex(1);
    clica(t->ToolBar1->btGrava);
    EXPECT_EQ(contaDoTitulo(dados->Conexao, {1, 1}), contaBb);

    // The other company's title offers the other company's account.
    frmCadTitulos->qrDuplicatas.locate({QStringLiteral("Empresa_ID"), QStringLiteral("Duplicata_ID")}, {2, 1});
    ASSERT_EQ(t->cbContaCobranca->count(), 2);
    EXPECT_TRUE(t->cbContaCobranca->itemText(1).startsWith(QStringLiteral("Banco 237")));
    EXPECT_EQ(t->cbContaCobranca->currentData().toLongLong(), contaBradesco);

    frmCadTitulos->qrDuplicatas.locate({QStringLiteral("Empresa_ID"), QStringLiteral("Duplicata_ID")}, {1, 1});
    EXPECT_EQ(t->cbContaCobranca->currentData().toLongLong(), contaBb);
    clica(t->ToolBar1->btAltera);
    t->cbContaCobranca->setCurrentIndex(0);
    clica(t->ToolBar1->btGrava);
    EXPECT_EQ(contaDoTitulo(dados->Conexao, {1, 1}), std::nullopt);
    frmCadTitulos->close();
}
