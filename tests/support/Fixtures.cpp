#include "Fixtures.h"

#include "db/Connection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include <sqlite3.h>

namespace testing_support {

QString copySuppliedDatabase(const QString &folder)
{
    const QString target = folder + QStringLiteral("/Dados.mdb");
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(ZELTRA_SUPPLIED_DB), target))
        ADD_FAILURE() << "cannot copy the supplied database to " << target.toStdString();
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

void openDatabase(zeltra::db::Connection &connection, const QString &path)
{
    connection.setParameters({path, QString::fromLatin1(kPassword)});
    connection.open();
}

void toOldScheme(const QString &path)
{
    const QString plain = path + QStringLiteral(".plano");
    const QString old = path + QStringLiteral(".antigo");
    QFile::remove(plain);
    QFile::remove(old);
    ASSERT_TRUE(QFile::copy(path, plain));
    {
        zeltra::db::Connection c;
        openDatabase(c, plain);
        // The earlier versions had no index of the notes: no triggers, no full-text tables.
        const QStringList triggers = c.scalar(QStringLiteral("SELECT group_concat(name, '|') FROM sqlite_master "
                                                             "WHERE type = 'trigger'")).toString().split(QLatin1Char('|'), Qt::SkipEmptyParts);
        for (const QString &trigger : triggers)
            c.execute(QStringLiteral("DROP TRIGGER \"%1\"").arg(trigger));
        c.execute(QStringLiteral("DROP TABLE IF EXISTS ObservacoesTrigramas"));
        c.execute(QStringLiteral("DROP TABLE IF EXISTS ObservacoesBusca"));
        c.execute(QStringLiteral("VACUUM"));
        ASSERT_EQ(sqlite3_rekey(c.handle(), nullptr, 0), SQLITE_OK);   // no key: a plain file
    }
    QProcess sqlcipher;
    sqlcipher.start(QStringLiteral(ZELTRA_SQLCIPHER), {QStringLiteral("-bail"), plain});
    sqlcipher.write(QStringLiteral("ATTACH DATABASE '%1' AS antigo KEY '%2';\n"
                                   "SELECT sqlcipher_export('antigo');\n"
                                   "DETACH DATABASE antigo;\n")
                        .arg(old, QLatin1String(kPassword))
                        .toUtf8());
    sqlcipher.closeWriteChannel();
    ASSERT_TRUE(sqlcipher.waitForFinished(60000));
    ASSERT_EQ(sqlcipher.exitCode(), 0) << sqlcipher.readAllStandardError().toStdString();
    QFile::remove(plain);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(old, path));
}

void showActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

void whenShown(const std::function<bool(QWidget *)> &isWanted, const std::function<void(QWidget *)> &action,
               int timeoutMs)
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=]() {
        QWidget *modal = QApplication::activeModalWidget();
        QWidget *found = modal && isWanted(modal) ? modal : nullptr;
        if (!found) {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && isWanted(w)) {
                    found = w;
                    break;
                }
            }
        }
        if (found) {
            action(found);
            return;
        }
        if (timer->elapsed() > timeoutMs) {
            ADD_FAILURE() << "the expected window did not show";
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

} // namespace testing_support
