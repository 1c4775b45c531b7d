/*
 * Starts the program on a fresh copy of the supplied database before each test and takes it down
 * afterwards, and gives tests direct SQL access and a typing helper.
 */
#include "Programa.h"

#include "Janelas.h"
#include "Servicos.h"
#include "ui_Principal.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

using namespace zeltra;

void Programa::SetUp()
{
    // The supplied database is copied into a fresh Dados folder before the data module is created.
    QDir(pasta.path()).mkdir(QStringLiteral("Dados"));
    testing_support::copySuppliedDatabase(pasta.filePath(QStringLiteral("Dados")));
    registraServicos();
    TDados::Ambiente ambiente;
    ambiente.executavel = pasta.filePath(QStringLiteral("zeltra"));
    ambiente.instalacao = InstallationSettings::load();
    dados = std::make_unique<TDados>(ambiente);
    dados->DataModuleCreate();
    principal = std::make_unique<TfrmPrincipal>(dados->Versao, pasta.path(), dados->ArquivoConf());
    registraJanelas(*principal);
    testing_support::showActive(*principal);
}

void Programa::TearDown()
{
    // The main window goes before the data module it was built from, then the services are reset
    // to an empty set.
    principal.reset();
    dados.reset();
    servicos() = Servicos();
}

int Programa::count(const QString &sql)
{
    return dados->Conexao.scalar(sql).toInt();
}

void Programa::exec(const QString &sql)
{
    dados->Conexao.execute(sql);
}

void Programa::escolheAparencia(const QString &aparencia)
{
    for (QAction *a : principal->ui()->Aparencia1->actions())
        if (a->text() == aparencia) {
            a->trigger();
            return;
        }
    // Reached only when no menu entry has exactly that text.
    ADD_FAILURE() << "no look " << aparencia.toStdString();
}

void digita(QWidget *campo, const QString &texto)
{
    campo->setFocus();
    for (QChar c : texto) {
        // Letters outside ASCII go as text, the way a keyboard layout delivers them.
        if (c.unicode() < 0x80) {
            QTest::keyClick(campo, c.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(campo, &press);
        }
    }
}
