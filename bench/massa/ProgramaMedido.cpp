/*
 * Sets up the program's runtime in a new temporary folder. The given database is copied to
 * Dados/Dados.mdb and made writable by its owner, and ZELTRA_SETTINGS is pointed at instalacao.ini
 * inside the folder. Only after that are the services registered, the installation settings
 * loaded, and a TDados built and opened.
 */
#include "ProgramaMedido.h"

#include "InstallationSettings.h"
#include "Janelas.h"

#include <QDir>
#include <QFile>

namespace zeltra::massa {

// The XXXXXX ending is QTemporaryDir's template, replaced by a unique suffix.
ProgramaMedido::ProgramaMedido(const QString &banco, const QString &pastaBase)
    : pasta(pastaBase.isEmpty() ? QDir::tempPath() + QStringLiteral("/zeltra-bench-XXXXXX")
                                : QDir(pastaBase).filePath(QStringLiteral("zeltra-bench-XXXXXX")))
{
    QDir(pasta.path()).mkdir(QStringLiteral("Dados"));
    const QString arquivo = pasta.filePath(QStringLiteral("Dados/Dados.mdb"));
    QFile::copy(banco, arquivo);
    QFile(arquivo).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qputenv("ZELTRA_SETTINGS", pasta.filePath(QStringLiteral("instalacao.ini")).toUtf8());
    registraServicos();
    TDados::Ambiente ambiente;
    ambiente.executavel = pasta.filePath(QStringLiteral("zeltra"));
    ambiente.instalacao = InstallationSettings::load();
    dados = std::make_unique<TDados>(ambiente);
    dados->DataModuleCreate();
}

} // namespace zeltra::massa
