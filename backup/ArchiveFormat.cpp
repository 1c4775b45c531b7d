#include "ArchiveFormat.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace zeltra::backup {

QByteArray continuationName(int volume)
{
    return QByteArray(kContinuationPrefix) + QByteArray::number(volume % 1000).rightJustified(3, '0');
}

std::optional<int> continuationVolume(const QByteArray &name, bool *malformed)
{
    *malformed = false;
    const QByteArray prefix(kContinuationPrefix);
    if (!name.startsWith(prefix))
        return std::nullopt;
    const QByteArray digits = name.mid(prefix.size(), 3);
    const bool allDigits = digits.size() == 3 && std::all_of(digits.begin(), digits.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (!allDigits) {
        *malformed = true;
        return std::nullopt;
    }
    return digits.toInt();
}

QString volumeFileName(const QString &firstVolume, int volume)
{
    const QFileInfo info(firstVolume);
    const QString extension = QString::number(volume % 1000).rightJustified(3, QLatin1Char('0'));
    QString base = firstVolume;
    if (!info.suffix().isEmpty() || info.fileName().endsWith(QLatin1Char('.')))
        base.chop(info.suffix().size() + 1);
    return base + QLatin1Char('.') + extension;
}

bool isSoundChunkLength(qint32 length)
{
    return length != 0 && length >= -kChunkSize && length <= kChunkSize;
}

qint32 dosStamp(const QDateTime &time)
{
    const QDateTime first(QDate(1980, 1, 1), QTime(0, 0));
    const QDateTime last(QDate(2107, 12, 31), QTime(23, 59, 58));
    const QDateTime local = std::clamp(time.toLocalTime(), first, last);
    const QDate d = local.date();
    const QTime t = local.time();
    const quint32 date = quint32((d.year() - 1980) << 9 | d.month() << 5 | d.day());
    const quint32 clock = quint32(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
    return qint32(date << 16 | clock);
}

std::optional<QDateTime> dateTimeOfDosStamp(qint32 stamp)
{
    const quint32 bits = quint32(stamp);
    const quint32 date = bits >> 16;
    const quint32 clock = bits & 0xFFFF;
    const QDate d(int(date >> 9) + 1980, int(date >> 5 & 0x0F), int(date & 0x1F));
    const QTime t(int(clock >> 11), int(clock >> 5 & 0x3F), int(clock & 0x1F) * 2);
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t);
}

void appendInt32(QByteArray &bytes, qint32 value)
{
    const quint32 v = quint32(value);
    const char le[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    bytes.append(le, 4);
}

qint32 int32At(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return qint32(quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24);
}

} // namespace zeltra::backup
