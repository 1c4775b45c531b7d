#include "report/Fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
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
        const QString path = QDir(folder).filePath(QString::fromLatin1(face.file));
        const int id = QFileInfo(path).isFile() ? QFontDatabase::addApplicationFont(path) : -1;
        const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (names.isEmpty())
            throw FontsMissing(QStringLiteral("Não é possível imprimir: o arquivo de fonte \"%1\" não foi "
                                              "encontrado ou está danificado. Reinstale o programa.")
                                   .arg(QDir::toNativeSeparators(path))
                                   .toStdString());
        families.insert(face.family, names.first());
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

} // namespace zeltra::report
