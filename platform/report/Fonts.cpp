#include "report/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

namespace zeltra::report {
namespace {

struct Face {
    Family family;
    bool bold;
    const char *file;
};

constexpr Face kFaces[] = {
    {Family::Arial, false, "LiberationSans-Regular.ttf"},
    {Family::Arial, true, "LiberationSans-Bold.ttf"},
    {Family::TimesNewRoman, false, "LiberationSerif-Regular.ttf"},
    {Family::TimesNewRoman, true, "LiberationSerif-Bold.ttf"},
    {Family::CourierNew, false, "LiberationMono-Regular.ttf"},
    {Family::CourierNew, true, "LiberationMono-Bold.ttf"},
};

QString &folderSetting()
{
    static QString folder;
    return folder;
}

// Family name of each layout font as the loaded files declare it.
QHash<Family, QString> &loadedFamilies()
{
    static QHash<Family, QString> families;
    return families;
}

QString &loadedFrom()
{
    static QString folder;
    return folder;
}

QString pathOf(const QString &folder, const char *file)
{
    return QDir(folder).filePath(QString::fromLatin1(file));
}

// The family a font file declares, once loaded; empty when it is missing or not a font.
QString loadFace(const QString &path)
{
    const int id = QFileInfo(path).isFile() ? QFontDatabase::addApplicationFont(path) : -1;
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return names.isEmpty() ? QString() : names.first();
}

QString missingFileMessage(const QString &path, const QString &consequence)
{
    return QStringLiteral("%1: o arquivo de fonte \"%2\" não foi encontrado ou está danificado. Reinstale o programa.")
        .arg(consequence, QDir::toNativeSeparators(path));
}

// Without the interface's own files: the same face when the system has it, else the face the
// system gives for a sans text unless it is a typewriter one, else any proportional face.
QString nearestProportionalFamily()
{
    if (QFontDatabase::families().contains(kInterfaceFamily))
        return kInterfaceFamily;
    QFont sans;
    sans.setStyleHint(QFont::SansSerif);
    const QFontInfo resolved(sans);
    if (!resolved.fixedPitch())
        return resolved.family();
    for (const QString &family : QFontDatabase::families(QFontDatabase::Latin)) {
        if (!QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family))
            return family;
    }
    return QString();
}

void setApplicationFamily(const QString &family)
{
    const QFont platform = QGuiApplication::font();
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    if (platform.pointSizeF() > 0)
        font.setPointSizeF(platform.pointSizeF());
    else
        font.setPixelSize(platform.pixelSize());
    // Set for every class: the platform's fonts per kind of widget go with it.
    QApplication::setFont(font);
}

} // namespace

void setFontFolder(const QString &folder)
{
    folderSetting() = folder;
}

QString fontFolder()
{
    if (!folderSetting().isEmpty())
        return folderSetting();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fontes"));
}

void loadFonts()
{
    const QString folder = fontFolder();
    if (loadedFrom() == folder && loadedFamilies().size() == 3)
        return;
    QHash<Family, QString> families;
    for (const Face &face : kFaces) {
        const QString path = pathOf(folder, face.file);
        const QString family = loadFace(path);
        if (family.isEmpty())
            throw FontsMissing(missingFileMessage(path, QStringLiteral("Não é possível imprimir")).toStdString());
        families.insert(face.family, family);
    }
    loadedFamilies() = families;
    loadedFrom() = folder;
}

QFont qtFont(const Font &font, double points)
{
    loadFonts();
    QFont f(loadedFamilies().value(font.family));
    f.setPointSizeF(points);
    f.setBold(font.bold);
    f.setStyleStrategy(QFont::PreferOutline);
    // Unhinted outlines give the same advances at every resolution, so that lines break
    // and shrink alike on screen, on paper and in a PDF.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

QString useInterfaceFace()
{
    QString message;
    for (const Face &face : kFaces) {
        if (face.family != Family::Arial)
            continue;
        const QString path = pathOf(fontFolder(), face.file);
        if (loadFace(path) != kInterfaceFamily && message.isEmpty())
            message = missingFileMessage(path, QStringLiteral("As telas usam outra fonte e os documentos não poderão ser impressos"));
    }
    const QString family = message.isEmpty() ? kInterfaceFamily : nearestProportionalFamily();
    if (!family.isEmpty())
        setApplicationFamily(family);
    return message;
}

} // namespace zeltra::report
