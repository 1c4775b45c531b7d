// Which files a backup list reaches, and the names they are stored and restored under.
#include "BackupTestSupport.h"

#include "FileNames.h"

#include <QDir>
#include <QFile>

using namespace zeltra::backup;
using namespace backup_testing;

// Matching is case-insensitive, also for accented letters, and covers the whole name: "*.*" takes
// a name without a dot, "?" needs exactly one character and an empty mask matches nothing.
TEST(FileMask, MatchesAsTheDirectorySearchDoes)
{
    struct Case { const char *name; const char *mask; bool matches; };
    const Case cases[] = {
        {"Dados.mdb", "*.mdb", true},       {"Dados.mdb", "*.MDB", true},
        {"Dados.mdb", "dados.mdb", true},   {"Dados.mdb.bak", "*.mdb", false},
        {"Dados.mdb", "D?dos.*", true},     {"Dados.mdb", "D?ados.*", false},
        {"Dados", "*.*", true},             {"Dados", "*", true},
        {"a", "?", true},                   {"", "?", false},
        {"abc", "a*c*", true},              {"abcbc", "a*bc", true},
        {"ação.txt", "AÇÃO.*", true},       {"x.txt", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(matchesMask(QString::fromUtf8(c.name), QString::fromUtf8(c.mask)), c.matches)
            << c.name << " ~ " << c.mask;
}

TEST(StoredNames, AreLowerCasedPathsWithBackslashes)
{
    // Every folder is kept and every letter, non-ASCII ones too, is lowered.
    EXPECT_EQ(storedName(QStringLiteral("/home/Ana/Dados/Dados.MDB")), QStringLiteral("\\home\\ana\\dados\\dados.mdb"));
    EXPECT_EQ(storedName(QStringLiteral("/srv/Relatório.txt")), QStringLiteral("\\srv\\relatório.txt"));
}

TEST(StoredNames, GiveTheirRestoreTargets)
{
    // Without fullPath only the last part joins the target. With it, the drive or the
    // \\server\share prefix is dropped and "." and empty parts are skipped. A "..", a colon inside
    // a later part or a name with no file part after its last separator is refused.
    struct Case { const char *stored; bool fullPath; const char *target; };   // "" when refused
    const Case cases[] = {
        {"c:\\dados\\dados.mdb", false, "/alvo/dados.mdb"},
        {"c:\\dados\\dados.mdb", true, "/alvo/dados/dados.mdb"},
        {"c:dados\\dados.mdb", true, "/alvo/dados/dados.mdb"},
        {"c:/dados/./dados.mdb", true, "/alvo/dados/dados.mdb"},
        {"c:\\dados\\\\dados.mdb", true, "/alvo/dados/dados.mdb"},
        {"\\\\srv\\share\\x\\y.txt", true, "/alvo/x/y.txt"},
        {"\\\\srv\\share\\x\\y.txt", false, "/alvo/y.txt"},
        {"c:\\..\\x.txt", true, ""},
        {"c:\\..\\x.txt", false, "/alvo/x.txt"},   // only its file part is used
        {"c:\\\\x.txt", true, ""},
        {"c:\\a\\e:x.txt", true, ""},
        {"c:\\a\\..", false, ""},
        {"c:\\a\\.", false, ""},
        {"c:\\a\\", false, ""},
        {"c:\\", true, ""},
        {"", false, ""},
    };
    for (const Case &c : cases) {
        const auto target = restoreTarget(QString::fromLatin1(c.stored), QStringLiteral("/alvo"), c.fullPath);
        EXPECT_EQ(target.value_or(QString()), QString::fromLatin1(c.target)) << c.stored << " " << c.fullPath;
    }
    // An embedded NUL character is refused as well.
    EXPECT_FALSE(restoreTarget(QStringLiteral("c:\\a") + QChar(u'\0') + QStringLiteral("b.txt"), QStringLiteral("/alvo"),
                               false));
}

// Without a target folder a stored name would be the path written to: none is given.
TEST(StoredNames, WithoutTargetFolderGiveNoTarget)
{
    // Each form, whether relative, rooted, with a drive or UNC, is refused in both modes.
    for (const char *stored : {"\\tmp\\nada\\x.txt", "x.txt", "c:\\dados\\dados.mdb", "\\\\srv\\share\\x.txt"}) {
        EXPECT_FALSE(restoreTarget(QString::fromLatin1(stored), QString(), false)) << stored;
        EXPECT_FALSE(restoreTarget(QString::fromLatin1(stored), QString(), true)) << stored;
    }
}

TEST(StoredNames, ArePrintedWithTheirControlCharactersEscaped)
{
    struct Case { QString stored; QString printed; };
    // Control characters, DEL, C1 codes and U+202E become \x plus lower-case hex with no padding,
    // and tab, newline and return get their letter escapes. Printable non-ASCII text stays as it
    // is.
    const Case cases[] = {
        {QStringLiteral("c:\\dados\\dados.mdb"), QStringLiteral("c:\\dados\\dados.mdb")},
        {QStringLiteral("c:\\a\x1b[2J.txt"), QStringLiteral("c:\\a\\x1b[2J.txt")},
        {QStringLiteral("a\nb\tc\rd"), QStringLiteral("a\\nb\\tc\\rd")},
        {QStringLiteral("del\x7f e c1\u0085"), QStringLiteral("del\\x7f e c1\\x85")},
        {QStringLiteral("invertido\u202Etxt.exe"), QStringLiteral("invertido\\x202etxt.exe")},
        {QStringLiteral("ação ÇÃO €"), QStringLiteral("ação ÇÃO €")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(printableName(c.stored), c.printed) << c.printed.toStdString();
}

namespace {

class FileList : public BackupFixture {
protected:
    // Expands the entries against the archive path, path("X.bkp") by default, and checks that each
    // listed name is the stored form of its path. It returns paths relative to the fixture folder,
    // so expectations don't depend on where that folder lives.
    QStringList expanded(const QStringList &entries, const QString &target = QString())
    {
        QStringList names;
        for (const ListedFile &file : component.ExpandFileList(entries, target.isEmpty() ? path("X.bkp") : target)) {
            EXPECT_EQ(file.name, storedName(file.path));
            names.append(QDir(dir.path()).relativeFilePath(file.path));
        }
        return names;
    }
};

} // namespace

TEST_F(FileList, SubfoldersComeFirstAndEachFileOnce)
{
    for (const char *name : {"d/a.txt", "d/B.txt", "d/c.bin", "d/s1/x.txt", "d/s1/t/y.txt", "d/s2/z.txt", "d/.oculto.txt"})
        makeFile(QString::fromLatin1(name), "x");
    // With " /S", subfolders come before the folder's own files, deeper ones first, and names sort
    // without regard to case. Hidden dot-files are included.
    EXPECT_EQ(expanded({path("d/*.txt") + " /S"}),
              QStringList({"d/s1/t/y.txt", "d/s1/x.txt", "d/s2/z.txt", "d/.oculto.txt", "d/a.txt", "d/B.txt"}));
    // Entries that reach the same file, even through another case of file or folder name, list it
    // once, at its first appearance.
    EXPECT_EQ(expanded({path("d/*.txt"), path("d/a.txt"), path("d/A.TXT"), path("D/b.txt"), path("d/*.*")}),
              QStringList({"d/.oculto.txt", "d/a.txt", "d/B.txt", "d/c.bin"}));
    // Spaces around an entry are trimmed.
    EXPECT_EQ(expanded({"  " + path("d/c.bin") + "  "}), QStringList({"d/c.bin"}));
    // A missing file or folder adds nothing to the list.
    EXPECT_EQ(expanded({path("d/nada.txt"), path("nada/*.*")}), QStringList());
}

TEST_F(FileList, TheArchiveItselfIsNeverListed)
{
    makeFile("d/a.txt", "x");
    makeFile("d/X.bkp", "arquivo antigo");
    // The archive being written is skipped even when named in another case.
    EXPECT_EQ(expanded({path("d/*.*")}, path("d/X.bkp")), QStringList({"d/a.txt"}));
    EXPECT_EQ(expanded({path("d/*.*")}, path("D/x.BKP")), QStringList({"d/a.txt"}));
    // The current folder is process-wide, so it is put back afterwards. EXPECT failures don't stop
    // the test, so the restore always runs.
    const QString current = QDir::currentPath();
    QDir::setCurrent(path("d"));
    // A relative archive name is resolved against the current folder.
    EXPECT_EQ(expanded({"*.*"}, "X.bkp"), QStringList({"d/a.txt"}));
    QDir::setCurrent(current);
}

TEST_F(FileList, LinksToFoldersAreNotFollowed)
{
    makeFile("d/a.txt", "x");
    // ASSERT stops the test if the link can't be made. The link points back at its own folder, so
    // following it under /s, accepted in lower case too, would recurse.
    ASSERT_TRUE(QFile::link(path("d"), path("d/volta")));
    EXPECT_EQ(expanded({path("d/*.* /s")}), QStringList({"d/a.txt"}));
}

TEST_F(FileList, IncrementalTakesEveryFileWhereThereIsNoArchiveAttribute)
{
    makeFile("d/a.txt", "x");
    // Choosing incremental turns SetArchiveFlag on, and the file is still listed since it carries
    // no archive attribute.
    component.setBackupMode(bmIncremental);
    EXPECT_TRUE(component.SetArchiveFlag);
    EXPECT_EQ(expanded({path("d/*.*")}), QStringList({"d/a.txt"}));
    component.SetArchiveFlag = false;
    // Setting the same mode again, or bmAll, leaves a cleared flag as it is.
    component.setBackupMode(bmIncremental);   // the same mode again changes nothing
    EXPECT_FALSE(component.SetArchiveFlag);
    component.setBackupMode(bmAll);
    EXPECT_FALSE(component.SetArchiveFlag);
}
