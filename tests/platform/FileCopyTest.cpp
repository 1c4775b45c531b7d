// The copy that starts a user's database: placed whole under its name, or not at all.
#include "FileReplace.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>

using zeltra::copyFileIfAbsent;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class FileCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        content.resize(3 << 20);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(content.data()), content.size() / 4);
        writeAll(source, content);
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("modelo.mdb"));
    QString target = dir.filePath(QStringLiteral("Dados.mdb"));
    QByteArray content;
};

} // namespace

TEST_F(FileCopyTest, CopiesOnlyWhereNoFileIs)
{
    ASSERT_TRUE(copyFileIfAbsent(source, target));
    EXPECT_EQ(readAll(target), content);
    EXPECT_EQ(zeltra::ownershipOf(target)->mode, 0600u);

    writeAll(target, "do usuário");
    QString error;
    EXPECT_FALSE(copyFileIfAbsent(source, target, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(target), QByteArray("do usuário"));
    EXPECT_EQ(files(), (QStringList{QStringLiteral("Dados.mdb"), QStringLiteral("modelo.mdb")}));
}

// A limit on the size of the files the process may write: with the default action of the
// signal it raises, the process is killed midway through the copy; with the signal ignored,
// the write fails as on a full disk. Either way nothing appears under the target's name.
TEST_F(FileCopyTest, AKilledOrFailedCopyLeavesNothingUnderTheTargetsName)
{
    struct Case { const char *what; bool killed; };
    for (const Case c : {Case{"disk full", false}, Case{"killed", true}}) {
        SCOPED_TRACE(c.what);
        const auto copyUnderALimit = [&] {
            std::signal(SIGXFSZ, c.killed ? SIG_DFL : SIG_IGN);
            const rlimit limit{512 << 10, 512 << 10};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::_Exit(copyFileIfAbsent(source, target) ? 0 : 3);
        };
        const auto endedAsExpected = [&](int status) {
            return c.killed ? WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ
                            : WIFEXITED(status) && WEXITSTATUS(status) == 3;
        };
        EXPECT_EXIT(copyUnderALimit(), endedAsExpected, "");
        EXPECT_FALSE(QFile::exists(target));
        if (!c.killed) {
            EXPECT_EQ(files(), QStringList{QStringLiteral("modelo.mdb")});   // no piece of the copy left
        }
    }
    // What the killed copy left behind does not hinder the next one.
    ASSERT_TRUE(copyFileIfAbsent(source, target));
    EXPECT_EQ(readAll(target), content);
}
