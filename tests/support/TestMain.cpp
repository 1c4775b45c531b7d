// The main of every test program: Qt starts offscreen, the user's folders are test folders,
// and the installation settings come from an empty file of the test's own (so that nothing
// of the machine running the tests leaks in).
#include "InstallationSettings.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
