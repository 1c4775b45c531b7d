// Builds the database file supplied with the installation.
//   zeltra-criabanco OUTPUT UFS_CSV MUNICIPIOS_CSV
// The file is protected by the default database password of the installation settings;
// a file already at OUTPUT is replaced.
#include "InstallationSettings.h"
#include "SuppliedDatabase.h"
#include "db/DatabaseError.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: zeltra-criabanco OUTPUT UFS_CSV MUNICIPIOS_CSV\n");
        return 2;
    }
    const QString output = args[1];
    const QString temporary = output + QStringLiteral(".tmp");
    try {
        QFile::remove(temporary);
        const auto reference = zeltra::data::loadReferenceData(args[2], args[3]);
        zeltra::data::createSuppliedDatabase(temporary, QString::fromLatin1(zeltra::InstallationSettings::kDefaultDatabasePassword), reference);
        QFile::remove(output);
        if (!QFile::rename(temporary, output))
            throw std::runtime_error("cannot write " + output.toStdString());
        std::printf("%s: %lld states, %lld municipalities\n", qPrintable(output),
                    static_cast<long long>(reference.states.size()), static_cast<long long>(reference.municipalities.size()));
    } catch (const zeltra::db::DatabaseError &e) {
        QFile::remove(temporary);
        std::fprintf(stderr, "zeltra-criabanco: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception &e) {
        QFile::remove(temporary);
        std::fprintf(stderr, "zeltra-criabanco: %s\n", e.what());
        return 1;
    }
    return 0;
}
