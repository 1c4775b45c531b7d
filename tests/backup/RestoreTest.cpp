// Restoring: which files are written where, and what a damaged or hostile archive does.
#include "BackupTestSupport.h"
#include "ReferenceArchive.h"
#include "ScriptedMessages.h"

#include "ArchiveFormat.h"
#include "FileNames.h"
#include "TravaArquivo.h"

#include <QDir>
#include <QFileInfo>

#include <zlib.h>

#include <climits>

using namespace zeltra::backup;
using namespace backup_testing;

namespace {

// Files in the target folder are touched to this moment plus -1, 0 or +1 days, giving the Older,
// Same and Newer cases that each mode is checked against.
const QDateTime kArchived(QDate(2024, 3, 15), QTime(10, 20, 30));
// Each record the fixture writes carries this stamp, and the rename-or-skip test expects the
// restore event to receive it unchanged.
constexpr qint32 kArchivedStamp = 0x586F528F;

// Every test here builds its archive at path("X.bkp"). Split archives put their further volumes
// beside it, and tests read, rewrite or remove X.002 and X.003 directly.
class Restore : public BackupFixture {
protected:
    // An archive of the independent writer, of one file under the stored name.
    void archiveOf(const QByteArray &storedName, const QByteArray &content, qint64 volumeSize = 0)
    {
        // The archive has an empty title and zlib level 9. A volumeSize of 0 keeps everything in
        // one volume; a positive size makes the writer cut further volumes at that limit.
        writeVolumes(path("X.bkp"), reference::write({{storedName, kArchivedStamp, content}}, {"", 9, volumeSize}));
    }

    // Failures reported by code, not raised, leave this false and are then checked through
    // errors.codes and errors.messages.
    bool restore(const QString &target) { return component.Restaurar(path("X.bkp"), target); }

    // Runs a restore that must raise; returns its message.
    QString raisedBy(const QString &target)
    {
        // Even after raising, the component must be idle again. If nothing is raised, the test
        // fails and the empty string returned also fails the caller's message comparison.
        try {
            restore(target);
        } catch (const BackupError &e) {
            EXPECT_FALSE(component.Busy());
            return e.message();
        }
        ADD_FAILURE() << "no error raised";
        return QString();
    }
};

// The buffer is sized by compressBound, the largest output compress2 can produce for this input.
// It is then cut back to the size compress2 reports, so the result holds one bare zlib stream.
QByteArray zlibStream(const QByteArray &data)
{
    QByteArray out(int(compressBound(uLong(data.size()))), '\0');
    uLongf size = uLongf(out.size());
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
              uLong(data.size()), 9);
    out.truncate(qsizetype(size));
    return out;
}

// An archive of one file "c:\a.txt" whose chunk sequence is the given bytes.
QByteArray archiveWithSequence(const QByteArray &sequence)
{
    // Laid out as: title length 0 (empty title), total size 10, file count 1, name length 8 for
    // the eight bytes of c:\a.txt, stamp, the given sequence, then name length 0, which ends the
    // archive. Callers supply the sequence's own chunk terminator when they want one.
    return int32(0) + int32(10) + int32(1) + int32(8) + "c:\\a.txt" + int32(kArchivedStamp) + sequence + int32(0);
}

// Giving the length 4 keeps the trailing zero byte, so the signature is "EC2" plus its NUL.
const QByteArray kSig("EC2", 4);

} // namespace

// Each case states whether the archived content must replace, or create, the target under that
// mode and target state.
TEST_F(Restore, RestoreModeDecidesWhichFilesAreWritten)
{
    enum class Target { Missing, Older, Same, Newer };
    struct Case { TRestoreMode mode; Target target; bool written; };
    const Case cases[] = {
        {rmAll, Target::Missing, true},          {rmAll, Target::Same, true},
        {rmAll, Target::Newer, true},            {rmNoOverwrite, Target::Missing, true},
        {rmNoOverwrite, Target::Older, false},   {rmNewer, Target::Missing, true},
        {rmNewer, Target::Older, true},          {rmNewer, Target::Same, false},
        {rmNewer, Target::Newer, false},         {rmExisting, Target::Missing, false},
        {rmExisting, Target::Newer, true},       {rmExistingNewer, Target::Missing, false},
        {rmExistingNewer, Target::Older, true},  {rmExistingNewer, Target::Same, false},
    };
    archiveOf("c:\\dados\\dados.mdb", "arquivado");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", target " << int(c.target));
        // The target is removed at the start of each case so that the Missing case starts clean
        // and no earlier write carries over.
        const QString target = path("alvo/dados.mdb");
        QFile::remove(target);
        if (c.target != Target::Missing) {
            writeFile(target, "atual");
            // Indexed by Target: the first entry, for Missing, is never used; Older gets -1 day,
            // Same 0 and Newer +1.
            const int days[] = {0, -1, 0, 1};
            touch(target, kArchived.addDays(days[int(c.target)]));
        }
        component.RestoreMode = c.mode;
        ASSERT_TRUE(restore(path("alvo")));
        const QByteArray expected = c.written ? "arquivado" : (c.target == Target::Missing ? "" : "atual");
        EXPECT_EQ(readFile(target), expected);
        // A record the mode skips is not counted, so the count follows the written flag.
        EXPECT_EQ(component.FilesProcessed(), c.written ? 1 : 0);
    }
}

// With RestoreFullPath off, only the last name component is kept. With it on, the drive letter, or
// the server and share of a UNC name, is dropped and the rest is kept below the target; both
// separators are accepted.
TEST_F(Restore, StoredNamesGiveTheirTargets)
{
    struct Case { QByteArray stored; bool fullPath; QString target; };
    const Case cases[] = {
        {"c:\\dados\\dados.mdb", false, "dados.mdb"},
        {"c:\\dados\\dados.mdb", true, "dados/dados.mdb"},
        {"c:/dados/sub/dados.mdb", false, "dados.mdb"},
        {"c:/dados/sub/dados.mdb", true, "dados/sub/dados.mdb"},
        {"\\\\servidor\\copias\\dados\\dados.mdb", true, "dados/dados.mdb"},
        {"\\home\\ana\\dados.mdb", true, "home/ana/dados.mdb"},
        {"dados.mdb", false, "dados.mdb"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.constData());
        // The target is given with and without a trailing slash, and both must lead to the same
        // file.
        for (const QString &folder : {path("alvo"), path("alvo") + QLatin1Char('/')}) {
            QDir(path("alvo")).removeRecursively();
            archiveOf(c.stored, "conteúdo");
            component.RestoreFullPath = c.fullPath;
            ASSERT_TRUE(restore(folder));
            EXPECT_EQ(readFile(path("alvo/") + c.target), QByteArray("conteúdo"));
        }
    }
}

// The existing Dados/Dados.mdb must be matched regardless of letter case. The entry lists show
// that no second folder or file named in lower case was created beside it.
TEST_F(Restore, StoredNameRestoresOntoAnExistingFileOfAnotherLetterCase)
{
    writeFile(path("alvo/Dados/Dados.mdb"), "antigo");
    archiveOf("c:\\dados\\dados.mdb", "novo");
    component.RestoreFullPath = true;
    ASSERT_TRUE(restore(path("alvo")));
    EXPECT_EQ(readFile(path("alvo/Dados/Dados.mdb")), QByteArray("novo"));
    EXPECT_EQ(QDir(path("alvo")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"Dados"}));
    EXPECT_EQ(QDir(path("alvo/Dados")).entryList(QDir::Files), QStringList({"Dados.mdb"}));
}

// Rejected names include those with ".." segments, an empty segment, or a drive letter in the
// middle of the path. With full path off, a last component of ".." or an empty one is also
// refused. Restoring into alvo/interno means one escaped level would land in alvo/fora.txt and two
// in fora.txt, and both are checked.
TEST_F(Restore, NamesThatWouldLeaveTheTargetFolderAreRefused)
{
    struct Case { QByteArray stored; bool fullPath; };
    const Case cases[] = {
        {"c:\\..\\fora.txt", true},
        {"c:\\dados\\..\\..\\fora.txt", true},
        {"..\\fora.txt", true},
        {"c:\\\\fora.txt", true},
        {"c:\\dados\\d:\\fora.txt", true},
        {"c:\\dados\\..", false},
        {"c:\\dados\\", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.constData());
        // errors is reset so that the expected single code belongs to this case only.
        errors = {};
        archiveOf(c.stored, "hostil");
        component.RestoreFullPath = c.fullPath;
        EXPECT_FALSE(restore(path("alvo/interno")));
        EXPECT_EQ(errors.codes, QList<int>({1}));
        EXPECT_EQ(errors.messages, QStringList({"Impossível ler o arquivo"}));
        EXPECT_FALSE(QFileInfo::exists(path("alvo/fora.txt")));
        EXPECT_FALSE(QFileInfo::exists(path("fora.txt")));
        EXPECT_FALSE(component.Busy());
    }
}

// The 50000 random bytes do not shrink much under zlib, so with 30000-byte volumes b.txt spans
// volumes. The empty OnNeedDisk handler lets the restore go on to each further volume.
TEST_F(Restore, EventsMayRenameOrSkipAFileAndSeeItWhole)
{
    writeVolumes(path("X.bkp"), reference::write({{"c:\\a.txt", kArchivedStamp, "A"},
                                                  {"c:\\b.txt", kArchivedStamp, randomBytes(50000)}},
                                                 {"", 9, 30000}));
    QStringList restored;
    component.OnNeedDisk = [](TBackupFile &, quint16, bool &) {};
    component.OnRestoreFile = [&](TBackupFile &, QString &name, qint32 stamp, bool &doRestore) {
        EXPECT_EQ(stamp, kArchivedStamp);
        // The name passed in is the computed target path. Clearing doRestore skips a.txt, and
        // assigning a new name redirects b.txt there.
        if (name.endsWith(QLatin1String("a.txt")))
            doRestore = false;
        else
            name = path("alvo/outro.bin");
    };
    component.OnFileRestored = [&](TBackupFile &, QString &name, QFileDevice &stream) {
        restored.append(name);
        EXPECT_EQ(stream.size(), 50000);   // once, with the whole file, though it spans volumes
    };
    ASSERT_TRUE(restore(path("alvo")));
    EXPECT_EQ(restored, QStringList({path("alvo/outro.bin")}));
    EXPECT_EQ(readFile(path("alvo/outro.bin")), randomBytes(50000));
    EXPECT_FALSE(QFileInfo::exists(path("alvo/a.txt")));
    // The skipped a.txt does not count; only the redirected file does.
    EXPECT_EQ(component.FilesProcessed(), 1);
}

TEST_F(Restore, ProgressCountsEveryChunkOnceAndEndsAt100)
{
    // The progress count expects chunks of at most 16384 original bytes. Then 70000 bytes make 5
    // chunks (4 × 16384 = 65536, plus 4464) and 60000 make 4 (3 × 16384 = 49152, plus 10848).
    writeVolumes(path("X.bkp"), reference::write({{"c:\\a.txt", kArchivedStamp, textBytes(70000)},
                                                  {"c:\\b.bin", kArchivedStamp, randomBytes(60000)}},
                                                 {"", 9, 40000}));
    QList<int> percents;
    QStringList names;
    component.OnNeedDisk = [](TBackupFile &, quint16, bool &) {};
    component.OnProgress = [&](TBackupFile &, const QString &name, TPercentage percent, bool &) {
        percents.append(percent);
        names.append(name);
    };
    ASSERT_TRUE(restore(path("alvo")));
    EXPECT_EQ(percents.size(), 5 + 4 + 1);   // a chunk each, and the end
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.last(), 100);
    // The last chunk's report already reaches 100, and the final report, with an empty name,
    // repeats it.
    EXPECT_EQ(percents[percents.size() - 2], 100);
    EXPECT_EQ(names.last(), QString());
    EXPECT_EQ(names.first(), path("alvo/a.txt"));
}

// A missing source fails before anything else: no error code is reported and the target folder is
// not even created.
TEST_F(Restore, MissingSourceReturnsFalseAtOnce)
{
    EXPECT_FALSE(component.Restaurar(path("nada.bkp"), path("alvo")));
    EXPECT_TRUE(errors.codes.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("alvo")));
}

// A damaged archive, or a stopped restore, never leaves a file truncated or half written:
// the file there before stays as it was.
TEST_F(Restore, AFileIsReplacedOnlyOnceAllItsDataIsRead)
{
    // Empty options give one volume, so first() is the whole archive. It ends with the chunk
    // terminator and the end-of-archive length, 8 bytes in all, so flipping bits at size - 30
    // damages compressed data.
    const QByteArray good = reference::write({{"c:\\dados.mdb", kArchivedStamp, textBytes(60000)}}, {}).first();
    QByteArray damaged = good;
    damaged[damaged.size() - 30] = char(damaged[damaged.size() - 30] ^ 0x55);   // inside the last chunk
    struct Case { const char *what; QByteArray archive; bool stop; int code; };
    const Case cases[] = {
        {"damaged chunk", damaged, false, 6},
        {"cut short", good.left(good.size() / 2), false, 1},
        {"stopped", good, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        errors = {};
        writeFile(path("alvo/dados.mdb"), "o banco de ontem");
        writeFile(path("X.bkp"), c.archive);
        // With stop set, the first progress report stops the restore, before the file can be
        // replaced.
        component.OnProgress = [&](TBackupFile &sender, const QString &, TPercentage, bool &) {
            if (c.stop)
                sender.Stop();
        };
        EXPECT_FALSE(restore(path("alvo")));
        EXPECT_EQ(errors.codes, c.code ? QList<int>{c.code} : QList<int>{});
        EXPECT_EQ(readFile(path("alvo/dados.mdb")), QByteArray("o banco de ontem"));
        // Listing hidden files too shows that no temporary file was left beside the kept one.
        EXPECT_EQ(QDir(path("alvo")).entryList(QDir::Files | QDir::Hidden), QStringList({"dados.mdb"}));
    }
}

// Whatever the bytes, the restore ends with an error the user can read, and idle.
TEST_F(Restore, HostileArchivesEndWithTheirError)
{
    // 16385 bytes inflate to one byte more than the largest chunk the restore accepts.
    const QByteArray stream = zlibStream(textBytes(16385));
    // A length-prefixed chunk that inflates correctly. The no-terminator case ends the file right
    // after it.
    const QByteArray validChunk = int32(qint32(zlibStream("abc").size())) + zlibStream("abc");
    struct Case { const char *what; QByteArray archive; QString raised; int code; };
    // Faults in the header or record framing are raised, while faults inside a chunk sequence give
    // code 1, or code 6 when inflating fails. The continuation name is 12 bytes, as its length
    // says, but its disk number is not all digits. INT_MIN is checked because its magnitude does
    // not fit a positive qint32.
    const Case cases[] = {
        {"empty file", QByteArray(), "Impossível ler o arquivo", 0},
        {"header cut", int32(0) + int32(0), "Impossível ler o arquivo", 0},
        {"title of 2 GiB", int32(INT_MAX) + int32(0), "Impossível ler o arquivo", 0},
        {"no end marker", int32(0) + int32(0) + int32(0), "Impossível ler o arquivo", 0},
        {"name of 2 GiB", int32(0) + int32(0) + int32(1) + int32(INT_MAX) + "c:\\a", "Impossível ler o arquivo", 0},
        {"negative name length", int32(0) + int32(0) + int32(1) + int32(-5), "Tipo de arquivo inválido", 0},
        {"bad continuation", int32(0) + int32(0) + int32(0) + int32(12) + "NEXT:DISK0x2", "Tipo de arquivo inválido", 0},
        {"wrong signature", archiveWithSequence("EC3" + int32(0)), "", 1},
        {"chunk length below -16384", archiveWithSequence(kSig + int32(-16385) + QByteArray(16385, 'x') + int32(0)), "", 1},
        {"chunk length above 16384", archiveWithSequence(kSig + int32(16385) + QByteArray(16385, 'x') + int32(0)), "", 1},
        {"smallest chunk length", archiveWithSequence(kSig + int32(INT_MIN) + int32(0)), "", 1},
        {"chunk longer than the file", archiveWithSequence(kSig + int32(-1000) + "abc"), "", 1},
        {"chunk inflating past 16384", archiveWithSequence(kSig + int32(qint32(stream.size())) + stream + int32(0)), "", 6},
        {"zlib stream cut short", archiveWithSequence(kSig + int32(10) + stream.left(10) + int32(0)), "", 6},
        {"no chunk terminator", int32(0) + int32(0) + int32(1) + int32(8) + "c:\\a.txt" + int32(0) + kSig + validChunk, "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        errors = {};
        writeFile(path("X.bkp"), c.archive);
        // An empty raised message marks the cases that must return false and report their code
        // instead of raising.
        if (c.raised.isEmpty()) {
            EXPECT_FALSE(restore(path("alvo")));
            EXPECT_EQ(errors.codes, QList<int>({c.code}));
        } else {
            EXPECT_EQ(raisedBy(path("alvo")), c.raised);
        }
        EXPECT_FALSE(component.Busy());
        EXPECT_FALSE(QFileInfo::exists(path("alvo/a.txt")));
    }
}

TEST_F(Restore, DamageInASkippedRecordIsRaised)
{
    writeFile(path("alvo/a.txt"), "existe");
    // A skipped record is still parsed, so damage that gives code 1 when the record is restored is
    // raised here instead.
    component.RestoreMode = rmNoOverwrite;   // the record is skipped, by its lengths alone
    struct Case { const char *what; QByteArray sequence; QString raised; };
    const Case cases[] = {
        {"wrong signature", "EC3" + int32(0), "Tipo de arquivo inválido"},
        {"chunk length above 16384", kSig + int32(20000) + QByteArray(20000, 'x') + int32(0), "Tipo de arquivo inválido"},
        {"chunk longer than the file", kSig + int32(-1000) + "abc", "Impossível ler o arquivo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path("X.bkp"), archiveWithSequence(c.sequence));
        EXPECT_EQ(raisedBy(path("alvo")), c.raised);
        EXPECT_EQ(readFile(path("alvo/a.txt")), QByteArray("existe"));
    }
}

// Every prefix of a good multi-record archive: none may crash, hang or leave the component busy.
TEST_F(Restore, EveryTruncationOfAnArchiveFailsCleanly)
{
    // The three records include one with empty content. Only the complete archive ends with the
    // end marker, so every shorter prefix must fail.
    const QByteArray archive = reference::write({{"c:\\a.txt", kArchivedStamp, textBytes(20000)},
                                                 {"c:\\b.bin", kArchivedStamp, randomBytes(300)},
                                                 {"c:\\c.txt", kArchivedStamp, QByteArray()}},
                                                {}).first();
    // Each size is tried within 200 bytes of either end, and every 97th size in between. For
    // example, sizes 0 to 199 go one by one, then 200, 297, 394 and so on.
    for (qsizetype size = 0; size < archive.size(); size += (size < 200 || size > archive.size() - 200) ? 1 : 97) {
        SCOPED_TRACE(size);
        writeFile(path("X.bkp"), archive.left(size));
        bool restored = true;
        try {
            restored = restore(path("alvo"));
        } catch (const BackupError &e) {
            restored = false;
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_FALSE(restored);
        EXPECT_FALSE(component.Busy());
    }
}

TEST_F(Restore, MissingVolumeIsGivenUpWithoutError)
{
    // The test expects these 60000 random bytes to need three volumes, and then removes the third.
    archiveOf("c:\\r.bin", randomBytes(60000), 30000);
    QFile::remove(path("X.003"));
    QList<int> asked;
    component.OnNeedDisk = [&](TBackupFile &, quint16 disk, bool &goOn) {
        asked.append(disk);
        // goOn is set to false when the asked volume's file is absent. At disk 3 the restore then
        // gives up without reporting an error and leaves r.bin unwritten.
        goOn = QFileInfo::exists(volumeFileName(path("X.bkp"), disk));
    };
    EXPECT_FALSE(restore(path("alvo")));
    EXPECT_EQ(asked, QList<int>({2, 3}));
    EXPECT_TRUE(errors.codes.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("alvo/r.bin")));
    EXPECT_FALSE(component.Busy());
}

TEST_F(Restore, ANextVolumeThatDoesNotFollowIsRaised)
{
    // The first case makes volume 2 name itself as the next volume. The second breaks the
    // signature that must open the file's chunk sequence where it goes on in volume 2.
    struct Case { const char *what; QByteArray from; QByteArray to; };
    const Case cases[] = {
        {"continuation back to itself", "NEXT:DISK003", "NEXT:DISK002"},
        {"no signature where the file goes on", QByteArray("EC2", 4), QByteArray("EC3", 4)},
    };
    // The handler leaves goOn as it was given, so the restore goes on to each volume.
    component.OnNeedDisk = [](TBackupFile &, quint16, bool &) {};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        archiveOf("c:\\r.bin", randomBytes(40000), 30000);
        writeFile(path("X.002"), readFile(path("X.002")).replace(c.from, c.to));
        EXPECT_EQ(raisedBy(path("alvo")), QStringLiteral("Tipo de arquivo inválido"));
        EXPECT_FALSE(QFileInfo::exists(path("alvo/r.bin")));
    }
}

// Without a handler nothing is asked: a further volume is looked for beside the first, and a
// missing one ends the restore without error, its file not written.
TEST_F(Restore, WithoutAHandlerFurtherVolumesAreLookedForBesideTheFirst)
{
    // ScriptedMessages records any message shown to the user. The last check shows that neither
    // the failed nor the successful restore asked anything.
    archiveOf("c:\\r.bin", randomBytes(40000), 30000);
    const QByteArray second = readFile(path("X.002"));
    QFile::remove(path("X.002"));
    ScriptedMessages messages;
    EXPECT_FALSE(restore(path("alvo")));
    EXPECT_TRUE(errors.codes.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("alvo/r.bin")));

    writeFile(path("X.002"), second);
    EXPECT_TRUE(restore(path("alvo")));
    EXPECT_EQ(readFile(path("alvo/r.bin")), randomBytes(40000));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// With no target folder the stored names would be the paths written to: nothing is restored.
TEST_F(Restore, AnEmptyTargetFolderIsRefused)
{
    const QString original = makeFile("dados/a.txt", "atual");
    writeVolumes(path("X.bkp"), reference::write({{storedName(original).toLatin1(), kArchivedStamp, "arquivado"}}, {}));
    // A folder of blanks only is refused like an empty one, with code 10 and the original left as
    // it was.
    for (const QString &folder : {QString(), QStringLiteral("  ")}) {
        errors = {};
        EXPECT_FALSE(restore(folder));
        EXPECT_EQ(errors.codes, QList<int>({10}));
        EXPECT_EQ(readFile(original), QByteArray("atual"));
    }
}

// A link where a folder or the file belongs is never written through; the restore stops there.
TEST_F(Restore, LinksInTheTargetFolderAreNeverFollowed)
{
    // The outside file must stay unchanged and alone in its folder. The target folder must hold
    // only the link; QDir::System is in the filter so the dangling link is listed too.
    writeFile(path("fora/dados.mdb"), "fora");
    archiveOf("c:\\dados\\dados.mdb", "arquivado");
    struct Case { const char *what; bool fullPath; QString link; QString pointsTo; };
    const Case cases[] = {
        {"the file", false, "alvo/dados.mdb", path("fora/dados.mdb")},
        {"a dangling link for the file", false, "alvo/dados.mdb", path("fora/nada.mdb")},
        {"a folder", true, "alvo/dados", path("fora")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        errors = {};
        QDir(path("alvo")).removeRecursively();
        QDir().mkpath(path("alvo"));
        ASSERT_TRUE(QFile::link(c.pointsTo, path(c.link)));
        component.RestoreFullPath = c.fullPath;
        EXPECT_FALSE(restore(path("alvo")));
        EXPECT_EQ(errors.codes, QList<int>({11}));
        EXPECT_EQ(readFile(path("fora/dados.mdb")), QByteArray("fora"));
        EXPECT_EQ(QDir(path("fora")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"dados.mdb"});
        EXPECT_EQ(QDir(path("alvo")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  QStringList{QFileInfo(c.link).fileName()});
    }
}

// A file that a running program holds (with the shared lock the program keeps on its
// database) is not replaced; the restore stops with a message saying so.
TEST_F(Restore, AFileThatAProgramHasOpenIsNotReplaced)
{
    writeFile(path("alvo/dados.mdb"), "em uso");
    archiveOf("c:\\dados\\dados.mdb", "arquivado");
    {
        // The shared lock lasts for this scope only. Once it ends, the restore that follows
        // replaces the file.
        zeltra::TravaArquivo program;
        ASSERT_TRUE(program.trava(path("alvo/dados.mdb"), zeltra::TravaArquivo::Modo::Compartilhada));
        EXPECT_FALSE(restore(path("alvo")));
        EXPECT_EQ(errors.codes, QList<int>({8}));
        EXPECT_EQ(errors.messages, QStringList{"Arquivo em uso por outro programa. Feche-o e tente novamente."});
        EXPECT_EQ(readFile(path("alvo/dados.mdb")), QByteArray("em uso"));
        EXPECT_EQ(QDir(path("alvo")).entryList(QDir::Files), QStringList{"dados.mdb"});
    }
    EXPECT_TRUE(restore(path("alvo")));
    EXPECT_EQ(readFile(path("alvo/dados.mdb")), QByteArray("arquivado"));
}

// A restored file that replaces another keeps the other's mode; a new one is its owner's alone.
TEST_F(Restore, AReplacedFileKeepsItsModeAndANewOneIsTheOwnersAlone)
{
    archiveOf("c:\\dados\\dados.mdb", "arquivado");
    // The User permission bits, which describe the current user's access, are masked out so that
    // only the Owner, Group and Other bits are compared.
    const auto mode = [this] {
        return QFileInfo(path("alvo/dados.mdb")).permissions()
               & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    ASSERT_TRUE(restore(path("alvo")));
    EXPECT_EQ(mode(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QFileDevice::Permissions shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::WriteGroup | QFileDevice::ReadOther;
    // The restore that follows replaces this file and must carry these bits over. The listing also
    // shows that it left no temporary file behind.
    ASSERT_TRUE(QFile::setPermissions(path("alvo/dados.mdb"), shared));
    ASSERT_TRUE(restore(path("alvo")));
    EXPECT_EQ(mode(), shared);
    EXPECT_EQ(QDir(path("alvo")).entryList(QDir::Files | QDir::Hidden), QStringList{"dados.mdb"});
}
