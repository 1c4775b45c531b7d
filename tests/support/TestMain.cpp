// The main of every test program: Qt starts offscreen, the user's folders are test folders,
// and the installation settings come from a file of the test's own (so that nothing of the
// machine running the tests leaks in), whose online services lie on a closed local port. The
// interface has the program's own face, taken from the fonts the build lays beside it.
#include "InstallationSettings.h"
#include "report/Fonts.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settingsDir;
    if (qEnvironmentVariableIsEmpty(zeltra::InstallationSettings::kEnvironmentVariable))
        qputenv(zeltra::InstallationSettings::kEnvironmentVariable,
                (settingsDir.path() + QStringLiteral("/instalacao.ini")).toUtf8());
    QApplication app(argc, argv);
    zeltra::report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
    if (const QString semFonte = zeltra::report::useInterfaceFace(); !semFonte.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(semFonte));
        return 1;
    }
    {
        // The maker's servers are a closed local port: no test reaches the network.
        QSettings instalacao(qEnvironmentVariable(zeltra::InstallationSettings::kEnvironmentVariable), QSettings::IniFormat);
        for (const char *chave : {"ServicoCEP/Endereco", "Atualizacao/Servidor", "Atualizacao/ServidorAlternativo"})
            if (!instalacao.contains(QLatin1String(chave)))
                instalacao.setValue(QLatin1String(chave), QStringLiteral("http://127.0.0.1:9/"));
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
