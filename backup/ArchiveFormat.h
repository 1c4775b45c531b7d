#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The layout of a backup archive, shared by the writer, the reader and the lister.
//
// All integers are 32-bit signed little-endian; texts are Windows-1252 bytes preceded by
// their length. The first volume starts with the header (title, total size, file count);
// then records follow, each a name and, for a file, its date stamp and one chunk sequence
// (signature, chunks, terminator 0). A chunk is a length L and abs(L) bytes: a complete
// zlib stream when L > 0, the raw bytes when L < 0. A name length of 0 ends the archive.
namespace zeltra::backup {

// A chunk holds at most this many bytes of a file, before and after compression.
inline constexpr int kChunkSize = 16384;
// A volume is full once its size reaches the limit less one chunk and this margin.
inline constexpr int kVolumeMargin = 100;
// Volume numbers are written with three digits.
inline constexpr int kLastVolume = 999;

inline constexpr char kSignature[4] = {'E', 'C', '2', '\0'};
inline constexpr const char *kFileListName = "FILE:LIST";
inline constexpr const char *kContinuationPrefix = "NEXT:DISK";

// The record name that sends the reader to the volume: "NEXT:DISK002".
QByteArray continuationName(int volume);
// The volume number of a continuation record, or nullopt when the name is not one.
// A name that starts like one but has no three digits after the prefix is malformed:
// *malformed is set and nullopt returned.
std::optional<int> continuationVolume(const QByteArray &name, bool *malformed);

// Volume n (from 2) of an archive: the first volume's name with its extension replaced
// by a dot and the last three digits of n ("Duplicatas.bkp" -> "Duplicatas.002").
QString volumeFileName(const QString &firstVolume, int volume);

// A chunk length is sound when its data fits in one chunk: 1..16384 compressed bytes or
// 1..16384 raw bytes. 0 is the terminator, not a chunk.
bool isSoundChunkLength(qint32 length);

// MS-DOS packed date and time in local time: date in the high 16 bits, time in the low 16
// bits, two-second resolution. Times outside 1980..2107 are clamped to the nearest end.
qint32 dosStamp(const QDateTime &time);
// The local time of a stamp; nullopt when its fields are not a valid date and time.
std::optional<QDateTime> dateTimeOfDosStamp(qint32 stamp);

void appendInt32(QByteArray &bytes, qint32 value);
qint32 int32At(const char *bytes);

} // namespace zeltra::backup
