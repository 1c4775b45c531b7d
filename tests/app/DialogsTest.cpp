#include "Fixtures.h"
#include "ScriptedMessages.h"

#include "ConfigBD.h"
#include "Configuracao.h"
#include "IniFile.h"
#include "Parametros.h"
#include "SecretProtection.h"
#include "ui_ConfigBD.h"
#include "ui_Parametros.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zeltra;
using ui::Icon;

namespace {

class DialogTest : public ::testing::Test {
protected:
    QString read(const char *section, const char *key) { return conf.readString(QLatin1String(section), QLatin1String(key)); }
    QTemporaryDir dir;
    QString confPath = dir.filePath(QStringLiteral("zeltra.conf"));
    IniFile conf{confPath};
    ScriptedMessages messages;
};

// The accessible name of an input is the text of its label.
QString labelOf(QWidget *input)
{
    for (QLabel *label : input->window()->findChildren<QLabel *>()) {
        if (label->buddy() == input)
            return label->text().remove(QLatin1Char('&'));
    }
    return QString();
}

} // namespace

TEST_F(DialogTest, LocationDialogShowsTheConfiguredFolderAndRefusesOneWithoutTheDatabase)
{
    conf.writeString(QStringLiteral("Dados"), QStringLiteral("Banco"), dir.path());
    TformConfigBD form(confPath, dir.filePath(QStringLiteral("Dados")));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Configuração do banco de dados do sistema"));
    EXPECT_EQ(form.size(), QSize(473, 155));
    EXPECT_EQ(form.ui()->Edit1->text(), dir.path());
    EXPECT_EQ(labelOf(form.ui()->Edit1), QStringLiteral("Informe o caminho onde está o banco de dados"));
    // The example is the installation's own default folder, in the system's form.
    EXPECT_EQ(form.ui()->Label2->text(), QStringLiteral("Exemplo: ") + QDir::toNativeSeparators(dir.filePath(QStringLiteral("Dados"))));
    testing_support::showActive(form);
    messages.expect(QStringLiteral("O caminho informado não é válido!"));
    QTest::mouseClick(form.ui()->btOk, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Aviso"));
    EXPECT_EQ(messages.last().text, QStringLiteral("O caminho informado não é válido!"));
    EXPECT_EQ(messages.last().icon, Icon::Warning);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form.ui()->Edit1);
}

TEST_F(DialogTest, LocationDialogWritesTheFolderAsTyped)
{
    QTemporaryDir banco;
    testing_support::copySuppliedDatabase(banco.path());
    TformConfigBD form(confPath, dir.filePath(QStringLiteral("Dados")));
    testing_support::showActive(form);
    messages.pick(QString());          // the picker cancelled: the text stays
    form.ui()->Edit1->setText(QStringLiteral("digitado"));
    QTest::mouseClick(form.ui()->btProcura, Qt::LeftButton);
    EXPECT_EQ(form.ui()->Edit1->text(), QStringLiteral("digitado"));
    EXPECT_EQ(messages.pickerCaptions, QStringList{QStringLiteral("Selecione a pasta está o banco de dados")});
    messages.pick(banco.path());
    QTest::mouseClick(form.ui()->btProcura, Qt::LeftButton);
    EXPECT_EQ(form.ui()->Edit1->text(), banco.path());
    QTest::mouseClick(form.ui()->btOk, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(read("Dados", "Banco"), banco.path());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(DialogTest, LocationDialogCancelEndsWithoutWriting)
{
    conf.writeString(QStringLiteral("Dados"), QStringLiteral("Banco"), QStringLiteral("antes"));
    TformConfigBD form(confPath, dir.filePath(QStringLiteral("Dados")));
    testing_support::showActive(form);
    form.ui()->Edit1->setText(QStringLiteral("depois"));
    QTest::mouseClick(form.ui()->btCancela, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(read("Dados", "Banco"), QStringLiteral("antes"));
}

TEST_F(DialogTest, ParametersShowTheStoredProxyAndSaveItProtected)
{
    conf.writeString(QStringLiteral("Proxy"), QStringLiteral("Servidor"), QStringLiteral("proxy.local"));
    conf.writeString(QStringLiteral("Proxy"), QStringLiteral("Porta"), QStringLiteral("3128"));
    conf.writeString(QStringLiteral("Proxy"), QStringLiteral("Usuario"), Embaralha(QStringLiteral("maria")));
    conf.writeString(QStringLiteral("Proxy"), QStringLiteral("Senha"), Embaralha(QStringLiteral("antiga")));
    TfrmParametros form(confPath);
    auto *u = form.ui();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Parâmetros do sistema"));
    EXPECT_EQ(u->txtServidorProxy->text(), QStringLiteral("proxy.local"));
    EXPECT_EQ(u->txtPortaProxy->text(), QStringLiteral("3128"));
    EXPECT_EQ(u->txtUsuarioProxy->text(), QStringLiteral("maria"));
    EXPECT_EQ(u->txtSenhaProxy->text(), QStringLiteral("antiga"));
    EXPECT_EQ(u->txtSenhaProxy->echoMode(), QLineEdit::Password);
    EXPECT_EQ(labelOf(u->txtUsuarioProxy), QStringLiteral("Nome de usuário"));
    EXPECT_EQ(labelOf(u->txtPortaProxy), QStringLiteral("Porta"));

    testing_support::showActive(form);
    u->txtServidorProxy->setFocus();
    QTest::keyClick(u->txtServidorProxy, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), u->txtPortaProxy);
    QTest::keyClick(u->txtPortaProxy, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), u->txtUsuarioProxy);

    u->txtUsuarioProxy->setText(QStringLiteral("joão"));
    QTest::mouseClick(u->btnOk, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Embaralha(read("Proxy", "Usuario")), QStringLiteral("joão"));
    EXPECT_NE(read("Proxy", "Usuario"), QStringLiteral("joão"));
    // The older scrambled password is written back protected.
    EXPECT_TRUE(secrets::isProtected(read("Proxy", "Senha")));
    EXPECT_EQ(senhaLida(read("Proxy", "Senha")), QStringLiteral("antiga"));
    QFile file(confPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("antiga"));
}

// The panel of overdue installments: on and 7 days ahead until the user says otherwise; what is
// stored is what the next start reads, and a stored value out of range reads as the default.
TEST_F(DialogTest, ParametersKeepTheOverduePanelsSetting)
{
    TfrmParametros form(confPath);
    auto *u = form.ui();
    EXPECT_TRUE(u->cbAvisoVencidas->isChecked());
    EXPECT_EQ(u->spDiasAviso->value(), 7);
    EXPECT_EQ(labelOf(u->spDiasAviso), QStringLiteral("Dias à frente"));
    testing_support::showActive(form);
    QTest::mouseClick(u->cbAvisoVencidas, Qt::LeftButton);
    u->spDiasAviso->setValue(3);
    QTest::mouseClick(u->btnOk, Qt::LeftButton);
    EXPECT_EQ(lerAvisoVencidas(conf), (AvisoVencidas{false, 3}));
    TfrmParametros outra(confPath);
    EXPECT_FALSE(outra.ui()->cbAvisoVencidas->isChecked());
    EXPECT_EQ(outra.ui()->spDiasAviso->value(), 3);
    for (const char *lido : {"", "abc", "-1", "366"}) {
        conf.writeString(QStringLiteral("Recebimentos"), QStringLiteral("DiasAviso"), QString::fromLatin1(lido));
        EXPECT_EQ(lerAvisoVencidas(conf).dias, 7) << lido;
    }
}

TEST_F(DialogTest, ParametersRefuseAPortThatIsNotOne)
{
    TfrmParametros form(confPath);
    testing_support::showActive(form);
    for (const char *bad : {"abc", "70000", "-1", "8 0"}) {
        form.ui()->txtServidorProxy->setText(QStringLiteral("proxy"));
        form.ui()->txtPortaProxy->setText(QString::fromLatin1(bad));
        messages.expect(QStringLiteral("A porta do servidor proxy deve ser um número inteiro de 0 a 65535."));
        QTest::mouseClick(form.ui()->btnAplica, Qt::LeftButton);
        EXPECT_EQ(messages.last().text, QStringLiteral("A porta do servidor proxy deve ser um número inteiro de 0 a 65535."));
        EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
        EXPECT_EQ(QApplication::focusWidget(), form.ui()->txtPortaProxy);
        EXPECT_EQ(read("Proxy", "Servidor"), QString()) << bad;
    }
}

TEST_F(DialogTest, AppliedValuesStayWrittenAfterCancel)
{
    TfrmParametros form(confPath);
    testing_support::showActive(form);
    form.ui()->txtServidorProxy->setText(QStringLiteral("proxy"));
    form.ui()->txtPortaProxy->setText(QString());
    QTest::mouseClick(form.ui()->btnAplica, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    form.ui()->txtServidorProxy->setText(QStringLiteral("outro"));
    QTest::mouseClick(form.ui()->btnCancela, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(read("Proxy", "Servidor"), QStringLiteral("proxy"));
    EXPECT_EQ(read("Proxy", "Senha"), QString());
    EXPECT_TRUE(messages.shown.isEmpty());
}
