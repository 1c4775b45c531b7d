// Control characters typed (through an input method, which hands over any text) or pasted into
// the registers never reach the database, and the controls show what is stored.
#include "Programa.h"

#include "BarraCadastro.h"
#include "Clientes.h"
#include "Empresa.h"
#include "TextosHostis.h"
#include "ui_Clientes.h"
#include "ui_Empresa.h"
#include "ui_Principal.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QTest>

using namespace zeltra;
using testing_support::TextoHostil;
using testing_support::textosHostis;

namespace {

class TextosHostisTest : public Programa {
protected:
    void clica(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Ctrl+V of the text, at the end of what the control holds.
    static void cola(QWidget *campo, const QString &texto)
    {
        QGuiApplication::clipboard()->setText(texto);
        campo->setFocus();
        // Ctrl+End puts the cursor after the existing content, so the paste appends.
        QTest::keyClick(campo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
    }
    // The text as an input method commits it.
    static void digitaPeloMetodo(QWidget *campo, const QString &texto)
    {
        campo->setFocus();
        // The commit string reaches the control as finished text with no key event, so any
        // character can arrive.
        QInputMethodEvent evento;
        evento.setCommitString(texto);
        QApplication::sendEvent(campo, &evento);
    }
    QString valor(const QString &sql) { return dados->Conexao.scalar(sql).toString(); }
};

} // namespace

TEST_F(TextosHostisTest, TheClientRegisterStoresNoControlCharacter)
{
    principal->ui()->Clientes1->trigger();
    TfrmClientes *f = frmClientes.data();
    ASSERT_TRUE(f);
    auto *u = f->ui();
    int cliente = 0;
    for (const TextoHostil &h : textosHostis()) {
        clica(u->ToolBar1->btNovo);
        // The Cliente_ID each save is expected to receive, counting from 1.
        ++cliente;
        cola(u->RzDBEdit12, h.texto);
        digitaPeloMetodo(u->RzDBEdit5, h.texto);
        cola(u->RzDBEdit6, h.texto);
        digitaPeloMetodo(u->RzDBEdit13, h.texto);
        cola(u->RzDBMemo1, QStringLiteral("Nota: ") + h.texto);
        // What the controls show is what they store.
        EXPECT_EQ(u->RzDBEdit12->text(), h.linha) << h.caso;
        EXPECT_EQ(u->RzDBEdit5->text(), h.linha) << h.caso;
        // The municipality key is written straight into the record, since the list is not used
        // here.
        f->qrClientes.field(QStringLiteral("Municipio_ID")).setValue(5583);
        clica(u->ToolBar1->btGrava);
        // Browse after Grava means the save went through; otherwise the test stops and prints any
        // messages shown.
        ASSERT_EQ(f->qrClientes.state(), db::Query::State::Browse) << h.caso << messages.texts().join(QLatin1Char('|')).toStdString();
        const QString onde = QStringLiteral(" FROM Clientes WHERE Cliente_ID = %1").arg(cliente);
        // The four columns come back as one string joined with |, so a stray character in any of
        // them fails the single comparison.
        EXPECT_EQ(valor(QStringLiteral("SELECT RazaoSocial || '|' || Endereco || '|' || Bairro || '|' || Contato") + onde),
                  QStringList({h.linha, h.linha, h.linha, h.linha}).join(QLatin1Char('|')))
            << h.caso;
        // A note keeps its line breaks, as the control hands them over.
        EXPECT_EQ(valor(QStringLiteral("SELECT Observacoes") + onde),
                  QString(QStringLiteral("Nota: ") + h.nota).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
            << h.caso;
    }
    // No message box may appear across all the saves.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(TextosHostisTest, TheCompanyRegisterStoresNoControlCharacter)
{
    principal->ui()->Empresa1->trigger();
    TfrmEmpresa *f = frmEmpresa.data();
    ASSERT_TRUE(f);
    auto *u = f->ui();
    for (const TextoHostil &h : textosHostis()) {
        clica(u->ToolBar1->btNovo);
        digitaPeloMetodo(u->RzDBEdit1, h.texto);
        cola(u->RzDBEdit2, h.texto);
        cola(u->RzDBEdit6, h.texto);
        digitaPeloMetodo(u->RzDBEdit9, h.texto);
        EXPECT_EQ(u->RzDBEdit2->text(), h.linha) << h.caso;
        clica(u->ToolBar1->btGrava);
        ASSERT_EQ(f->qrEmpresa.state(), db::Query::State::Browse) << h.caso << messages.texts().join(QLatin1Char('|')).toStdString();
        // The row just saved is the one with the highest Empresa_ID.
        EXPECT_EQ(valor(QStringLiteral("SELECT RazaoSocial || '|' || Fantasia || '|' || Endereco || '|' || Bairro "
                                       "FROM Empresa ORDER BY Empresa_ID DESC LIMIT 1")),
                  QStringList({h.linha, h.linha, h.linha, h.linha}).join(QLatin1Char('|')))
            << h.caso;
    }
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}
