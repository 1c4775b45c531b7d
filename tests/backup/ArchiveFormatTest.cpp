// The archive's bytes: what the component writes against the format and against an
// independent writer and reader of it.
#include "BackupTestSupport.h"
#include "ReferenceArchive.h"

#include "ArchiveFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <zlib.h>

using namespace zeltra::backup;
using namespace backup_testing;

namespace {

// 15/03/2024 10:20:30 as an MS-DOS stamp, worked out by hand:
// date (44 << 9 | 3 << 5 | 15) = 0x586F, time (10 << 11 | 20 << 5 | 30 / 2) = 0x528F.
const QDateTime kStampTime(QDate(2024, 3, 15), QTime(10, 20, 30));
// The date takes the high 16 bits and the time the low 16, so the two halves worked out above
// combine as 0x586F << 16 | 0x528F.
constexpr qint32 kStamp = 0x586F528F;

QByteArray expectedName(const QString &path)
{
    // The record name the component is expected to write: the absolute path with forward slashes
    // turned into backslashes, lowercased and taken as Latin-1, so "/tmp/x/A.txt" becomes
    // "\tmp\x\a.txt".
    return QFileInfo(path).absoluteFilePath().replace(QLatin1Char('/'), QLatin1Char('\\')).toLower().toLatin1();
}

int zlibLevelFor(TCompressionLevel level)
{
    // Indexed by the enum's integer value, so it only holds for levels 0 to 3; 0, -1 and 9 are
    // zlib's levels for no compression, its default and its best.
    const int levels[] = {1, 0, -1, 9};
    return levels[level];
}

// Each test gets a fresh component and folder from BackupFixture; these helpers pair a real file
// on disk with what the reference writer and reader expect of it.
class ArchiveBytes : public BackupFixture {
protected:
    // A file below the folder with the fixed date, and its record for the reference writer.
    reference::File file(const QString &name, const QByteArray &content)
    {
        const QString p = makeFile(name, content);
        // The modification time is forced to the fixed stamp so the record's date field is known
        // in advance.
        touch(p, kStampTime);
        return {expectedName(p), kStamp, content};
    }

    reference::ArchiveSeen backUpAndRead(const QStringList &entries)
    {
        // EXPECT rather than ASSERT lets the archive still be read, and its own error reported,
        // when the backup itself fails.
        EXPECT_TRUE(component.Backup(entries, path("X.bkp")));
        return reference::read(readVolumes(path("X.bkp")));
    }
};

} // namespace

TEST_F(ArchiveBytes, EmptyListGivesTheSixteenByteArchiveThatRestoresNothing)
{
    ASSERT_TRUE(component.Backup({}, path("X.bkp")));
    // Twelve header bytes plus a four-byte zero where the first record's name length would be: no
    // title, no files, no records.
    EXPECT_EQ(readFile(path("X.bkp")), QByteArray(16, '\0'));
    EXPECT_EQ(component.FilesTotal(), 0);
    EXPECT_EQ(component.CompressionRate(), 0);

    ASSERT_TRUE(component.Restaurar(path("X.bkp"), path("alvo")));
    EXPECT_TRUE(QDir(path("alvo")).isEmpty());
    EXPECT_TRUE(errors.codes.isEmpty());
}

TEST_F(ArchiveBytes, HandBuiltArchiveOfOneEmptyFileRestoresWithItsDate)
{
    // A 16-byte header, then the eight characters of the name, then 16 bytes for the stamp, the
    // signature and two zero words.
    const QByteArray archive = QByteArray::fromHex("00000000" "00000000" "01000000" "08000000") + "c:\\a.txt"
                               + QByteArray::fromHex("8F526F58" "45433200" "00000000" "00000000");
    // 16 + 8 + 16 = 40; a mistyped hex group would show here before the restore is blamed.
    ASSERT_EQ(archive.size(), 40);
    writeFile(path("a.bkp"), archive);

    ASSERT_TRUE(component.Restaurar(path("a.bkp"), path("alvo")));
    const QFileInfo restored(path("alvo/a.txt"));
    ASSERT_TRUE(restored.exists());
    EXPECT_EQ(restored.size(), 0);
    EXPECT_EQ(restored.lastModified(), kStampTime);
    EXPECT_EQ(component.FilesProcessed(), 1);
}

TEST_F(ArchiveBytes, EmptyFileIsItsRecordWithAnEmptyChunkSequence)
{
    const reference::File empty = file("a.txt", QByteArray());
    component.Backup({path("a.txt")}, path("X.bkp"));
    // Header, name length and name, stamp, signature, then one zero that ends the empty chunk
    // sequence and one that ends the archive.
    EXPECT_EQ(readFile(path("X.bkp")), int32(0) + int32(0) + int32(1) + int32(qint32(empty.name.size())) + empty.name
                                           + int32(kStamp) + QByteArray("EC2", 4) + int32(0) + int32(0));
}

TEST_F(ArchiveBytes, FilesAreCutIntoChunksOfAtMost16384Bytes)
{
    struct Case { qsizetype size; QList<qsizetype> chunks; };
    // 16385 leaves a one-byte tail, and 40000 = 2 * 16384 + 7232.
    const Case cases[] = {
        {1, {1}},
        {16384, {16384}},
        {16385, {16384, 1}},
        {40000, {16384, 16384, 7232}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray content = textBytes(c.size);
        // The same file is rewritten for each case, so the archive holds only the current case's
        // record.
        makeFile("f.txt", content);
        const reference::ArchiveSeen seen = backUpAndRead({path("f.txt")});
        ASSERT_TRUE(seen.ok) << seen.error.constData();
        ASSERT_EQ(seen.records.size(), 1);
        QList<qsizetype> sizes;
        for (const reference::ChunkSeen &chunk : seen.records[0].chunks) {
            // A positive length is a compressed stream; raw chunks are stored with a negative
            // length instead.
            EXPECT_GT(chunk.length, 0);   // text compresses
            sizes.append(chunk.originalSize);
        }
        EXPECT_EQ(sizes, c.chunks);
        EXPECT_EQ(seen.records[0].content, content);
    }
}

TEST_F(ArchiveBytes, RandomDataIsStoredRawAndRestoredByteForByte)
{
    const QByteArray content = randomBytes(3 * 16384);
    makeFile("r.bin", content);
    const reference::ArchiveSeen seen = backUpAndRead({path("r.bin")});
    ASSERT_TRUE(seen.ok) << seen.error.constData();
    // Random data does not shrink, so each of the three full chunks is stored raw, its length
    // written as -16384.
    for (const reference::ChunkSeen &chunk : seen.records[0].chunks)
        EXPECT_EQ(chunk.length, -16384);

    ASSERT_TRUE(component.Restaurar(path("X.bkp"), path("alvo")));
    EXPECT_EQ(readFile(path("alvo/r.bin")), content);
}

// A chunk is stored compressed exactly when its zlib stream fits in 16384 bytes: one whose
// stream takes 16384 bytes or a few less is compressed, one whose stream takes more is raw.
TEST_F(ArchiveBytes, AChunkIsCompressedExactlyWhenItsStreamFitsIn16384Bytes)
{
    // Random bytes followed by zeros: a zero more makes the stream about a byte shorter.
    QMap<qsizetype, QByteArray> chunkWithStreamOf;
    const QByteArray random = randomBytes(16384);
    // Each added zero usually shortens the level-9 stream by about a byte, sweeping stream sizes
    // across the 16384 boundary.
    for (qsizetype zeros = 0; zeros < 200; ++zeros) {
        const QByteArray chunk = random.left(16384 - zeros) + QByteArray(zeros, '\0');
        uLongf size = compressBound(16384);
        QByteArray out(qsizetype(size), '\0');
        compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(chunk.constData()),
                  uLong(chunk.size()), 9);
        // Only the first chunk found for each stream size between 16377 and 16390 is kept, enough
        // to test both sides of the limit.
        if (size >= 16377 && size <= 16390 && !chunkWithStreamOf.contains(qsizetype(size)))
            chunkWithStreamOf.insert(qsizetype(size), chunk);
    }
    // Every size from 16377 to 16384 must be present, otherwise the boundary would go untested for
    // the random data drawn.
    for (qsizetype fits = 16377; fits <= 16384; ++fits)
        ASSERT_TRUE(chunkWithStreamOf.contains(fits)) << fits;
    // And at least one stream must overflow 16384, for the raw side of the rule.
    ASSERT_GT(chunkWithStreamOf.lastKey(), 16384);

    // The probe compressed at zlib level 9, so the component must use its maximum level for the
    // stream sizes to match.
    component.CompressionLevel = clMax;
    for (auto it = chunkWithStreamOf.cbegin(); it != chunkWithStreamOf.cend(); ++it) {
        SCOPED_TRACE(it.key());
        makeFile("limite.bin", it.value());
        const reference::ArchiveSeen seen = backUpAndRead({path("limite.bin")});
        ASSERT_TRUE(seen.ok) << seen.error.constData();
        ASSERT_EQ(seen.records[0].chunks.size(), 1);
        // A stream of 16384 bytes or fewer is stored as it is, with its own size; anything longer
        // falls back to raw, stored as -16384.
        EXPECT_EQ(seen.records[0].chunks[0].length, it.key() <= 16384 ? qint32(it.key()) : -16384);
        EXPECT_EQ(seen.records[0].content, it.value());
    }
}

TEST_F(ArchiveBytes, FiveMillionRandomBytesSpanFourVolumesOf88RawChunks)
{
    // 5000000 bytes make 305 full chunks of 16384 (4997120 bytes) and a last one of 2880.
    const QByteArray content = randomBytes(5000000);
    makeFile("r.bin", content);
    QList<int> disksAsked;
    // Only further volumes are asked for: the first is the archive path itself, so disks 2, 3 and
    // 4.
    component.OnNeedDisk = [&](TBackupFile &, quint16 disk, bool &) { disksAsked.append(disk); };
    // A raw chunk takes 4 + 16384 = 16388 bytes; 88 of them make 1442144, and an 89th would pass
    // 1450000.
    component.MaxSize = 1450000;
    const reference::ArchiveSeen seen = backUpAndRead({path("r.bin")});

    EXPECT_EQ(disksAsked, QList<int>({2, 3, 4}));
    const QList<QByteArray> volumes = readVolumes(path("X.bkp"));
    ASSERT_EQ(volumes.size(), 4);
    EXPECT_TRUE(QFileInfo::exists(path("X.004")));
    ASSERT_TRUE(seen.ok) << seen.error.constData();
    EXPECT_EQ(seen.continuations, QList<QByteArray>({"NEXT:DISK002", "NEXT:DISK003", "NEXT:DISK004"}));
    EXPECT_EQ(seen.records[0].content, content);
    // The one record is split into one chunk sequence per volume it touches.
    EXPECT_EQ(seen.records[0].sequences, 4);

    QList<int> chunksPerVolume(4, 0);
    for (const reference::ChunkSeen &chunk : seen.records[0].chunks) {
        if (chunk.originalSize == 16384) {   // the short last chunk fits its buffer compressed
            EXPECT_EQ(chunk.length, -16384);
        }
        ++chunksPerVolume[chunk.volume];
    }
    // The 306 chunks are left as 88 per full volume and 42 on the last.
    EXPECT_EQ(chunksPerVolume, QList<int>({88, 88, 88, 306 - 3 * 88}));
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        EXPECT_GT(volumes[v].size(), 1442000);
        EXPECT_LT(volumes[v].size(), 1443000);
        // A full volume ends with a terminator and the continuation record.
        EXPECT_EQ(volumes[v].right(20), int32(0) + int32(12) + "NEXT:DISK00" + QByteArray::number(v + 2));
        // A later one starts directly with a signature.
        EXPECT_EQ(volumes[v + 1].left(4), QByteArray("EC2", 4));
    }
    // The last volume ends with the chunk terminator and the zero name length that ends the
    // archive.
    EXPECT_EQ(volumes[3].right(8), int32(0) + int32(0));
}

TEST_F(ArchiveBytes, VolumeFullRightAfterARecordHeaderLeavesAnEmptySequence)
{
    const QByteArray first = randomBytes(3 * 16384);
    // The seed 2 gives data other than the first file's, so its chunks cannot match those of the
    // first.
    const QByteArray second = randomBytes(20000, 2);
    makeFile("a.bin", first);
    makeFile("b.bin", second);
    // Where the second file's first chunk would go: after the first file's three raw chunks,
    // its terminator, the second record's header and signature.
    const qint64 header = 12, firstRecord = 4 + expectedName(path("a.bin")).size() + 4;
    // Twelve header bytes, the first record's name length, name and stamp, its signature, three
    // raw chunks with their lengths, its terminator, then the second record's name length, name,
    // stamp and signature.
    const qint64 secondStart = header + firstRecord + 4 + 3 * (4 + 16384) + 4
                               + 4 + expectedName(path("b.bin")).size() + 4 + 4;
    // Room for the second file's record header but not its first raw chunk with the component's
    // margin, so the volume fills right after the signature.
    component.MaxSize = qint32(secondStart + 16384 + 100);
    component.OnNeedDisk = [](TBackupFile &, quint16, bool &) {};
    const reference::ArchiveSeen seen = backUpAndRead({path("a.bin"), path("b.bin")});

    ASSERT_TRUE(seen.ok) << seen.error.constData();
    const QList<QByteArray> volumes = readVolumes(path("X.bkp"));
    ASSERT_EQ(volumes.size(), 2);
    // Beyond the second record's signature, volume 0 gets only four bytes of empty chunk
    // terminator and the 16-byte continuation record.
    EXPECT_EQ(volumes[0].size(), secondStart + 4 + 16);
    EXPECT_EQ(volumes[0].right(24), QByteArray("EC2", 4) + int32(0) + int32(12) + "NEXT:DISK002");
    // One empty sequence on the first volume and one holding every chunk on the second.
    EXPECT_EQ(seen.records[1].sequences, 2);
    for (const reference::ChunkSeen &chunk : seen.records[1].chunks)
        EXPECT_EQ(chunk.volume, 1);
    EXPECT_EQ(seen.records[1].content, second);
}

// Cancel at the volume prompt ends the backup with no error, and with no archive: a backup
// that did not end is never left where a complete one is looked for.
TEST_F(ArchiveBytes, CancelAtTheVolumePromptEndsWithoutArchiveOrError)
{
    makeFile("r.bin", randomBytes(4 * 16384));
    // Two raw chunks of 16388 bytes fit in 40000 but a third does not, so disk 2 is asked for once
    // before the cancel.
    component.MaxSize = 40000;
    QList<int> asked;
    component.OnNeedDisk = [&](TBackupFile &, quint16 disk, bool &goOn) {
        asked.append(disk);
        goOn = false;
    };
    EXPECT_FALSE(component.Backup({path("r.bin")}, path("X.bkp")));
    EXPECT_EQ(asked, QList<int>({2}));
    EXPECT_TRUE(errors.codes.isEmpty());
    // Not even the first volume nor a temporary file may be left behind.
    EXPECT_EQ(QDir(dir.path()).entryList({"X.*"}, QDir::Files), QStringList());
    EXPECT_FALSE(component.Busy());
}

TEST_F(ArchiveBytes, FileListRecordComesFirstAndIsNeverRestored)
{
    const QString tempFolder = path("tmp");
    QDir().mkpath(tempFolder);
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // TMPDIR is pointed at a folder of the test so that the file list's temporary file can be
    // checked as removed afterwards.
    qputenv("TMPDIR", tempFolder.toLocal8Bit());
    const reference::File a = file("dados/a.txt", "abc");
    const reference::File b = file("dados/b.txt", textBytes(20000));
    component.SaveFileID = true;
    const reference::ArchiveSeen seen = backUpAndRead({path("dados/*.txt")});
    // Restored before any ASSERT, so a failing one cannot leave TMPDIR changed for later tests.
    qputenv("TMPDIR", oldTemp);

    ASSERT_TRUE(seen.ok) << seen.error.constData();
    // One line per file: name, tab, stamp in decimal, '=' and the size, ended by CR LF.
    const QByteArray listText = a.name + "\t" + QByteArray::number(kStamp) + "=3\r\n" + b.name + "\t"
                                + QByteArray::number(kStamp) + "=20000\r\n";
    ASSERT_EQ(seen.records.size(), 3);
    EXPECT_EQ(seen.records[0].name, QByteArray("FILE:LIST"));
    EXPECT_EQ(seen.records[0].content, listText);
    // The list record is not counted as a file, though its bytes do count in the total size.
    EXPECT_EQ(seen.fileCount, 2);
    EXPECT_EQ(component.FilesTotal(), 2);
    EXPECT_EQ(component.FilesProcessed(), 2);
    // 3 + 20000 bytes of the two files, plus the list's own length.
    EXPECT_EQ(seen.totalSize, 20003 + listText.size());
    EXPECT_EQ(component.SizeTotal(), 20003 + listText.size());
    EXPECT_TRUE(QDir(tempFolder).isEmpty());

    QStringList announced;
    // The list record must not be offered to the restore handler, so only two names are announced.
    component.OnRestoreFile = [&](TBackupFile &, QString &name, qint32, bool &) { announced.append(name); };
    ASSERT_TRUE(component.Restaurar(path("X.bkp"), path("alvo")));
    EXPECT_EQ(QDir(path("alvo")).entryList(QDir::Files), QStringList({"a.txt", "b.txt"}));
    EXPECT_EQ(announced.size(), 2);
}

TEST_F(ArchiveBytes, TitleAndNamesAreWindows1252)
{
    const QByteArray content = textBytes(100);
    makeFile(QStringLiteral("relatório.txt"), content);
    component.BackupTitle = QStringLiteral("Cópia de segurança");
    const reference::ArchiveSeen seen = backUpAndRead({path(QStringLiteral("relatório.txt"))});
    ASSERT_TRUE(seen.ok) << seen.error.constData();
    // The literal is split because a hex escape would otherwise swallow the following 'a' as
    // another hex digit.
    EXPECT_EQ(seen.title, QByteArray("C\xF3pia de seguran\xE7" "a"));
    EXPECT_TRUE(seen.records[0].name.endsWith("\\relat\xF3rio.txt"));
}

// The component and the independent writer must agree on every byte, for every level and
// with and without volumes.
TEST_F(ArchiveBytes, ArchivesMatchTheIndependentWriterByteForByte)
{
    // Text that compresses, an empty file and random data that stays raw, each with the fixed
    // stamp so the reference writer knows the dates.
    const QList<reference::File> files = {file("dados/texto.txt", textBytes(70000)),
                                          file("dados/vazio.txt", QByteArray()),
                                          file("dados/sorteio.bin", randomBytes(50000))};
    const QStringList entries = {path("dados/texto.txt"), path("dados/vazio.txt"), path("dados/sorteio.bin")};
    component.OnNeedDisk = [](TBackupFile &, quint16, bool &) {};
    for (TCompressionLevel level : {clNone, clFastest, clDefault, clMax}) {
        for (qint32 volumeSize : {0, 30000, 60000}) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", volume size " << volumeSize);
            component.CompressionLevel = level;
            component.MaxSize = volumeSize;
            component.BackupTitle = QStringLiteral("Título");
            // Each case starts in an empty folder, so no volume of an earlier case with more
            // volumes sits beside the new archive.
            QDir(path("arq")).removeRecursively();
            QDir().mkpath(path("arq"));
            ASSERT_TRUE(component.Backup(entries, path("arq/X.bkp")));
            // The title goes to the reference writer already in Windows-1252, with the zlib level
            // the component's level stands for.
            const QList<QByteArray> expected = reference::write(files, {"T\xEDtulo", zlibLevelFor(level), volumeSize});
            EXPECT_EQ(readVolumes(path("arq/X.bkp")), expected);
        }
    }
}

TEST_F(ArchiveBytes, ArchiveOfTheIndependentWriterRestoresByteForByte)
{
    const QByteArray text = textBytes(90000);
    const QByteArray random = randomBytes(40000);
    // Names are given as the reference writer stores them; the restore places each file under the
    // target by its last path part.
    const QList<reference::File> files = {{"c:\\dados\\dados.mdb", kStamp, text},
                                          {"c:\\dados\\relat\xF3rio.bin", kStamp, random},
                                          {"c:\\dados\\vazio.txt", kStamp, QByteArray()}};
    // Level 9 and 40000-byte volumes, so the 90000 bytes of text and the raw random data are
    // spread across several volumes.
    writeVolumes(path("X.bkp"), reference::write(files, {"", 9, 40000}));
    component.OnNeedDisk = [](TBackupFile &, quint16, bool &) {};

    ASSERT_TRUE(component.Restaurar(path("X.bkp"), path("alvo")));
    EXPECT_EQ(readFile(path("alvo/dados.mdb")), text);
    EXPECT_EQ(readFile(path(QStringLiteral("alvo/relatório.bin"))), random);
    EXPECT_TRUE(QFileInfo::exists(path("alvo/vazio.txt")));
    EXPECT_EQ(QFileInfo(path("alvo/dados.mdb")).lastModified(), kStampTime);
    EXPECT_EQ(component.FilesProcessed(), 3);
    EXPECT_EQ(component.FilesTotal(), 3);
    EXPECT_TRUE(errors.codes.isEmpty());
}

// Chunks are compressed on worker threads; the archive must not depend on how many.
TEST_F(ArchiveBytes, WorkerThreadsDoNotChangeAByte)
{
    makeFile("dados/texto.txt", textBytes(150000));
    makeFile("dados/sorteio.bin", randomBytes(100000));
    makeFile("dados/pequeno.txt", "x");
    component.OnNeedDisk = [](TBackupFile &, quint16, bool &) {};
    for (TCompressionLevel level : {clNone, clFastest, clDefault, clMax}) {
        for (qint32 volumeSize : {0, 25000, 70000}) {
            QList<QList<QByteArray>> archives;
            // Zero threads is the run every other thread count is compared with, since it is the
            // first archive appended.
            for (int threads : {0, 1, 2, 3}) {
                SCOPED_TRACE(testing::Message() << "level " << level << ", volume size " << volumeSize
                                                << ", threads " << threads);
                component.CompressionLevel = level;
                component.MaxSize = volumeSize;
                component.setWorkerThreads(threads);
                // Each thread count writes into its own folder, so the archives can be compared
                // with each other.
                const QString archive = path(QStringLiteral("arq%1/X.bkp").arg(threads));
                QDir().mkpath(QFileInfo(archive).absolutePath());
                ASSERT_TRUE(component.Backup({path("dados/*.*")}, archive));
                archives.append(readVolumes(archive));
                EXPECT_EQ(archives.last(), archives.first());
            }
        }
    }
}

TEST_F(ArchiveBytes, CountersAndCompressionRate)
{
    makeFile("texto.txt", textBytes(100000));
    const reference::ArchiveSeen seen = backUpAndRead({path("texto.txt")});
    ASSERT_TRUE(seen.ok);
    // Per chunk, the stored payload plus its four-byte length field; the terminator and record
    // header are not counted.
    qint64 compressed = 4;   // the signature
    for (const reference::ChunkSeen &chunk : seen.records[0].chunks)
        compressed += qAbs(chunk.length) + 4;
    EXPECT_EQ(component.SizeTotal(), 100000);
    EXPECT_EQ(component.FilesTotal(), 1);
    EXPECT_EQ(component.FilesProcessed(), 1);
    // The rate is the rounded part of the original size saved: a compressed size of 30000 for
    // 100000 bytes gives 100 - 30 = 70.
    EXPECT_EQ(component.CompressionRate(), 100 - qRound(double(compressed) / 100000 * 100));
    EXPECT_GT(component.CompressionRate(), 50);
}
