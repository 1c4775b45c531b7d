#include "Programa.h"

#include "BarraCadastro.h"
#include "CampoDocumento.h"
#include "Empresa.h"
#include "ui_Empresa.h"
#include "ui_Principal.h"

#include <QImage>
#include <QLabel>
#include <QTest>

using namespace zeltra;

namespace {

class EmpresaTest : public Programa {
protected:
    TfrmEmpresa *abre()
    {
        principal->ui()->Empresa1->trigger();
        EXPECT_TRUE(frmEmpresa);
        return frmEmpresa.data();
    }
    void clica(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
};

QStringList ligados(const BarraCadastro *b)
{
    QStringList nomes;
    for (const QToolButton *botao : {b->btNovo, b->btAltera, b->btExclui, b->btGrava, b->btCancela, b->btPrimeiro,
                                     b->btUltimo, b->btAnterior, b->btProximo, b->btFechar})
        if (botao->isEnabled())
            nomes << botao->text();
    return nomes;
}

} // namespace

TEST_F(EmpresaTest, AnEmptyTableOffersOnlyIncluirAndFechar)
{
    TfrmEmpresa *f = abre();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Dados da Empresa"));
    EXPECT_EQ(f->size(), QSize(638, 311));
    EXPECT_EQ(ligados(f->ui()->ToolBar1), (QStringList{"&Incluir", "&Fechar"}));
    EXPECT_FALSE(f->ui()->Panel2->isEnabled());
    EXPECT_EQ(f->ui()->Label2->buddy(), f->ui()->RzDBEdit2);
    EXPECT_EQ(f->ui()->RzDBEdit1->maxLength(), 100);
    EXPECT_EQ(f->ui()->RzDBEdit2->maxLength(), 30);
}

TEST_F(EmpresaTest, AWrongTaxIdIsReportedBeforeTheMissingTradeName)
{
    TfrmEmpresa *f = abre();
    auto *u = f->ui();
    clica(u->ToolBar1->btNovo);
    EXPECT_TRUE(u->Panel2->isEnabled());
    EXPECT_EQ(ligados(u->ToolBar1), (QStringList{"&Salvar", "&Cancelar"}));
    EXPECT_EQ(QApplication::focusWidget(), u->RzDBEdit1);
    u->RzDBEdit3->setText(QStringLiteral("12.345.678/0001-00"));
    messages.expect(QStringLiteral("Este CNPJ está incorreto!")).expect(QStringLiteral("O campo Fantasia é de preenchimento obrigatório!"));
    clica(u->ToolBar1->btGrava);
    EXPECT_EQ(messages.texts(), (QStringList{"Este CNPJ está incorreto!", "O campo Fantasia é de preenchimento obrigatório!"}));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.shown[0].icon, ui::Icon::Error);
    EXPECT_EQ(messages.shown[1].icon, ui::Icon::Warning);
    EXPECT_EQ(QApplication::focusWidget(), u->RzDBEdit2);
    EXPECT_EQ(f->qrEmpresa.state(), db::Query::State::Insert);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Empresa")), 0);

    // With a trade name, a wrong tax id still stops the save.
    digita(u->RzDBEdit2, QStringLiteral("Loja"));
    messages.expect(QStringLiteral("Este CNPJ está incorreto!"));
    clica(u->ToolBar1->btGrava);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Este CNPJ está incorreto!"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Empresa")), 0);
}

TEST_F(EmpresaTest, SavesWithAnEmptyTaxIdAndTheMaskedPostalCode)
{
    TfrmEmpresa *f = abre();
    auto *u = f->ui();
    clica(u->ToolBar1->btNovo);
    digita(u->RzDBEdit1, QStringLiteral("Loja do João Ltda"));
    digita(u->RzDBEdit2, QStringLiteral("Loja do João"));
    digita(u->RzDBEdit7, QStringLiteral("120"));
    digita(u->RzDBEdit10, QStringLiteral("12345678"));
    EXPECT_EQ(u->RzDBEdit10->text(), QStringLiteral("12.345-678"));
    // Enter in the e-mail saves.
    digita(u->RzDBEdit11, QStringLiteral("contato@loja.com.br"));
    QTest::keyClick(u->RzDBEdit11, Qt::Key_Return);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->qrEmpresa.state(), db::Query::State::Browse);
    EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("SELECT CEP || '|' || Nro || '|' || email || '|' || ifnull(Cnpj, 'vazio') "
                                                   "FROM Empresa")).toString(),
              QStringLiteral("12.345-678|120|contato@loja.com.br|vazio"));
    EXPECT_FALSE(u->Panel2->isEnabled());
    // The shared company list sees it at once.
    EXPECT_TRUE(dados->qrPesqEmpresas.locate(QStringLiteral("Fantasia"), QStringLiteral("Loja do João")));
}

TEST_F(EmpresaTest, TheTaxIdIsStoredWithItsPunctuation)
{
    struct Caso { const char *digitado, *gravado; };
    TfrmEmpresa *f = abre();
    auto *u = f->ui();
    for (const Caso &c : {Caso{"12.345.678/0001-95", "12.345.678/0001-95"}, Caso{"11222333000181", "11.222.333/0001-81"},
                          Caso{"CPF 123 456 789 09", "123.456.789-09"}, Caso{"12.abc.345/01de-35", "12.ABC.345/01DE-35"},
                          Caso{"sem numero", ""}}) {
        clica(u->ToolBar1->btNovo);
        digita(u->RzDBEdit2, QStringLiteral("Empresa"));
        digita(u->RzDBEdit3, QString::fromUtf8(c.digitado));
        QTest::keyClick(u->RzDBEdit3, Qt::Key_Tab);   // leaving the field writes the bare characters
        EXPECT_EQ(f->qrEmpresa.field(QStringLiteral("Cnpj")).asString(), QString::fromUtf8(c.gravado).remove(QRegularExpression(QStringLiteral("[./-]"))));
        clica(u->ToolBar1->btGrava);
        EXPECT_EQ(f->qrEmpresa.field(QStringLiteral("Cnpj")).asString(), QString::fromUtf8(c.gravado)) << c.digitado;
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(EmpresaTest, LeavingTheTaxIdWhileBrowsingDoesNothing)
{
    exec(QStringLiteral("INSERT INTO Empresa (Fantasia, Cnpj) VALUES ('A', '12.345.678/0001-95')"));
    TfrmEmpresa *f = abre();
    EXPECT_TRUE(f->documento()->verifica());
    EXPECT_EQ(f->qrEmpresa.field(QStringLiteral("Cnpj")).asString(), QStringLiteral("12.345.678/0001-95"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(EmpresaTest, LeftOrUpMovesBackEvenWithTheCaretInsideTheText)
{
    TfrmEmpresa *f = abre();
    auto *u = f->ui();
    QTest::mouseClick(u->ToolBar1->btNovo, Qt::LeftButton);
    digita(u->RzDBEdit2, QStringLiteral("Loja"));
    QTest::keyClick(u->RzDBEdit2, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), u->RzDBEdit1);
    u->RzDBEdit4->setFocus();
    QTest::keyClick(u->RzDBEdit4, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), u->RzDBEdit3);
    QTest::keyClick(u->RzDBEdit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), u->RzDBEdit2);
}

TEST_F(EmpresaTest, DeletingAsksAndLeavesTheTitlesInPlace)
{
    exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, Fantasia) VALUES (1, 'Razão Um', 'Um')"));
    exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial) VALUES (1, 'C')"));
    exec(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID) VALUES (1, 1, 1)"));
    TfrmEmpresa *f = abre();
    messages.answer(ui::Answer::No);
    clica(f->ui()->ToolBar1->btExclui);
    const ui::Message &pergunta = messages.last();
    EXPECT_EQ(pergunta.caption, QStringLiteral("Exclusão de Empresa"));
    EXPECT_EQ(pergunta.text, QStringLiteral("Confirma exclusão de Razão Um?"));
    EXPECT_EQ(pergunta.icon, ui::Icon::Question);
    EXPECT_EQ(pergunta.defaultAnswer, ui::Answer::No);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Empresa")), 1);
    messages.answer(ui::Answer::Yes);
    clica(f->ui()->ToolBar1->btExclui);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Empresa")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas")), 1);
    EXPECT_EQ(ligados(f->ui()->ToolBar1), (QStringList{"&Incluir", "&Fechar"}));
    EXPECT_TRUE(dados->qrPesqEmpresas.isEmpty());
}

// The logo comes from a bitmap, JPEG or PNG file, and the window shows it whole with its
// proportions: a wide logo fills the width of its box and leaves its top and bottom blank.
TEST_F(EmpresaTest, TheLogoComesFromABitmapJpegOrPngFileAndKeepsItsShape)
{
    TfrmEmpresa *f = abre();
    auto *u = f->ui();
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    const QString texto = pasta.filePath(QStringLiteral("logo.txt"));
    QFile(texto).open(QIODevice::WriteOnly);
    const QString xpm = pasta.filePath(QStringLiteral("logo.xpm"));
    ASSERT_TRUE(logo.save(xpm, "XPM"));

    clica(u->ToolBar1->btNovo);
    digita(u->RzDBEdit2, QStringLiteral("Com logo"));
    for (const char *formato : {"BMP", "JPG", "PNG"}) {
        const QString arquivo = pasta.filePath(QStringLiteral("logo.") + QString::fromLatin1(formato).toLower());
        ASSERT_TRUE(logo.save(arquivo, formato));
        messages.pick(arquivo);
        QTest::mouseClick(u->RzBitBtn1, Qt::LeftButton);
        EXPECT_FALSE(u->DBImage1->pixmap().isNull()) << formato;
    }
    EXPECT_EQ(messages.pickerCaptions.last(), QStringLiteral("Selecionar Logotipo"));
    for (const QString &recusado : {texto, xpm}) {   // only what prints later
        messages.pick(recusado).expect(QStringLiteral("O arquivo escolhido não é uma figura BMP, JPEG ou PNG válida."));
        QTest::mouseClick(u->RzBitBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção")) << recusado.toStdString();
    }
    // 2:1 in a box taller than wide: blue across the middle, the box's own colour above and below.
    const QImage visto = u->DBImage1->grab().toImage();
    const QRect dentro = u->DBImage1->contentsRect();
    const auto azul = [&](int x, int y) {
        const QColor cor = visto.pixelColor(x * visto.width() / u->DBImage1->width(), y * visto.height() / u->DBImage1->height());
        return cor.blue() > 200 && cor.red() < 60 && cor.green() < 60;
    };
    const QPoint meio = dentro.center();
    EXPECT_TRUE(azul(meio.x(), meio.y()));
    EXPECT_TRUE(azul(dentro.left() + 2, meio.y()));
    EXPECT_TRUE(azul(dentro.right() - 2, meio.y()));
    const int metadeDaAltura = dentro.width() / 4;   // the logo is half as tall as it is wide
    EXPECT_FALSE(azul(meio.x(), meio.y() - metadeDaAltura - 4));
    EXPECT_FALSE(azul(meio.x(), meio.y() + metadeDaAltura + 4));
    EXPECT_FALSE(azul(meio.x(), dentro.top() + 2));

    clica(u->ToolBar1->btGrava);
    QFile arquivo(pasta.filePath(QStringLiteral("logo.png")));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("SELECT Logotipo FROM Empresa")).toByteArray(), arquivo.readAll());
}

TEST_F(EmpresaTest, NavigationFollowsTheFlags)
{
    exec(QStringLiteral("INSERT INTO Empresa (Fantasia) VALUES ('A'), ('B'), ('C')"));
    TfrmEmpresa *f = abre();
    auto *b = f->ui()->ToolBar1;
    EXPECT_FALSE(b->btPrimeiro->isEnabled());
    EXPECT_TRUE(b->btProximo->isEnabled());
    clica(b->btUltimo);
    EXPECT_EQ(f->ui()->RzDBEdit2->text(), QStringLiteral("C"));
    EXPECT_FALSE(b->btProximo->isEnabled());
    EXPECT_TRUE(b->btAnterior->isEnabled());
    clica(b->btAnterior);
    EXPECT_EQ(f->ui()->RzDBEdit2->text(), QStringLiteral("B"));
    EXPECT_TRUE(b->btProximo->isEnabled());
}

// Like every register, it does not close while a company is being typed: nothing typed is lost.
TEST_F(EmpresaTest, ClosingWhileEditingRefusesAndKeepsWhatWasTyped)
{
    exec(QStringLiteral("INSERT INTO Empresa (Fantasia) VALUES ('A')"));
    TfrmEmpresa *f = abre();
    clica(f->ui()->ToolBar1->btAltera);
    digita(f->ui()->RzDBEdit2, QStringLiteral("lterada"));
    messages.expect(QStringLiteral("É necessário salvar o cadastro antes de fechar!!"));
    EXPECT_FALSE(f->close());
    EXPECT_EQ(messages.last().icon, ui::Icon::Warning);
    EXPECT_EQ(f->ui()->RzDBEdit2->text(), QStringLiteral("Alterada"));
    clica(f->ui()->ToolBar1->btCancela);
    EXPECT_TRUE(f->close());
    EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("SELECT Fantasia FROM Empresa")).toString(), QStringLiteral("A"));
}

// A user types a wrong CNPJ and, with the trade name still empty, saves with the mouse or with
// Alt+S: both ways say the same, in the same order.
TEST_F(EmpresaTest, SavingByMouseOrKeyboardSaysTheSameThings)
{
    messages.answerInAModalWindow();
    TfrmEmpresa *f = abre();
    auto *u = f->ui();
    const std::function<void()> salvar[] = {
        [u] { QTest::mouseClick(u->ToolBar1->btGrava, Qt::LeftButton); },
        [u] { QTest::keyClick(u->RzDBEdit3, Qt::Key_S, Qt::AltModifier); },
    };
    for (const auto &salva : salvar) {
        clica(u->ToolBar1->btNovo);
        digita(u->RzDBEdit3, QStringLiteral("12.345.678/0001-00"));
        messages.shown.clear();
        messages.expect(QStringLiteral("Este CNPJ está incorreto!")).expect(QStringLiteral("O campo Fantasia é de preenchimento obrigatório!"));
        salva();
        EXPECT_EQ(messages.texts(), (QStringList{"Este CNPJ está incorreto!", "O campo Fantasia é de preenchimento obrigatório!"}));
        EXPECT_EQ(QApplication::focusWidget(), u->RzDBEdit2);
        clica(u->ToolBar1->btCancela);
    }
    // A click in another input is leaving the field: its check runs then.
    clica(u->ToolBar1->btNovo);
    digita(u->RzDBEdit3, QStringLiteral("12.345.678/0001-00"));
    messages.expect(QStringLiteral("Este CNPJ está incorreto!"));
    QTest::mouseClick(u->RzDBEdit4, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), u->RzDBEdit3);
}

// Each company has its own charges on late payments: a new one starts at 2 % and 1 % a month,
// and what is typed is kept to the cent of a percent, per company.
TEST_F(EmpresaTest, EachCompanyKeepsItsOwnFineAndInterest)
{
    TfrmEmpresa *f = abre();
    auto *u = f->ui();
    const struct {
        const char *nome;
        const char *multa;   // typed; empty keeps the proposed one
        const char *juros;
        const char *gravado;
    } casos[] = {
        {"Matriz", "", "", "Matriz|20000|10000"},
        {"Filial", "10", "2,5", "Filial|100000|25000"},
    };
    for (const auto &c : casos) {
        clica(u->ToolBar1->btNovo);
        EXPECT_EQ(u->txtMulta->text(), QStringLiteral("2"));
        EXPECT_EQ(u->txtJurosMes->text(), QStringLiteral("1"));
        digita(u->RzDBEdit1, QString::fromLatin1(c.nome));
        digita(u->RzDBEdit2, QString::fromLatin1(c.nome));
        if (*c.multa) {
            u->txtMulta->clear();
            digita(u->txtMulta, QString::fromLatin1(c.multa));
            u->txtJurosMes->clear();
            digita(u->txtJurosMes, QString::fromLatin1(c.juros));
        }
        // Enter in the interest saves.
        u->txtJurosMes->setFocus();
        QTest::keyClick(u->txtJurosMes, Qt::Key_Return);
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(f->qrEmpresa.state(), db::Query::State::Browse);
        EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("SELECT Fantasia || '|' || Multa || '|' || JurosMes FROM Empresa "
                                                       "WHERE Fantasia = :f"), {{QStringLiteral("f"), QString::fromLatin1(c.nome)}})
                      .toString(),
                  QString::fromLatin1(c.gravado));
    }
}
