/*
 * Tests IniFile, which reads and writes string values under named sections of a text configuration
 * file. Each test sets up raw bytes with writeAll, drives readString and writeString, then checks
 * either the values read back or the exact bytes with readAll. Together the tests fix the layout
 * writeString must leave behind: untouched lines and line endings are kept, names match without
 * regard to case, the first of two duplicate keys wins, and one pair of quotes is dropped. They
 * also cover a legacy single-byte code page, refused values and owner-only new files, with
 * failures reported as IniFileError.
 */
#include "QtPrinters.h"
#include "IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zeltra::IniFile;
using zeltra::IniFileError;

namespace {

// Returns bytes, not text, so the tests can compare exact line endings and code page bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Writes bytes exactly as another program would have left them, including CRLF endings, comments
// or bytes that are not UTF-8.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The name is only inside a fresh temporary folder, so the file does not exist until a test
    // writes it.
    QString path = dir.filePath(QStringLiteral("zeltra.conf"));
};

} // namespace

TEST_F(IniFileTest, MissingFileSectionOrKeyReadsEmpty)
{
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("Dados"), QStringLiteral("Banco")), QString());
    writeAll(path, "[Proxy]\nServidor=proxy\n");
    // A missing section and a missing key in a present section both read as an empty string, just
    // as a missing file does.
    EXPECT_EQ(ini.readString(QStringLiteral("Dados"), QStringLiteral("Banco")), QString());
    EXPECT_EQ(ini.readString(QStringLiteral("Proxy"), QStringLiteral("Porta")), QString());
}

TEST_F(IniFileTest, WritingCreatesTheFileAndSection)
{
    IniFile ini(path);
    ini.writeString(QStringLiteral("Dados"), QStringLiteral("Banco"), QStringLiteral("/srv/dados"));
    // A file created by writeString uses LF endings and has no blank line before its first
    // section.
    EXPECT_EQ(readAll(path), QByteArray("[Dados]\nBanco=/srv/dados\n"));
    // Section and key names are found whatever their case.
    EXPECT_EQ(ini.readString(QStringLiteral("dados"), QStringLiteral("BANCO")), QStringLiteral("/srv/dados"));
}

TEST_F(IniFileTest, WritingOneKeyKeepsEveryOtherLine)
{
    writeAll(path, "; escrito à mão\r\n[Dados]\r\nBanco=C:\\Dados\r\n\r\n[Proxy]\r\nServidor=proxy.local\r\nPorta=3128\r\n"
                   "\r\n[Personalizacao]\r\nSkin=4\r\n");
    IniFile ini(path);
    // The existing Porta line is replaced in place, and it takes the key's spelling from this
    // call, giving porta=8080.
    ini.writeString(QStringLiteral("proxy"), QStringLiteral("porta"), QStringLiteral("8080"));
    // A new key in an existing section goes after that section's last key, before the blank line
    // that separates it from the next section.
    ini.writeString(QStringLiteral("Proxy"), QStringLiteral("Usuario"), QStringLiteral("ana"));
    // A new section goes at the end, after a blank line, and follows the file's CRLF endings.
    ini.writeString(QStringLiteral("Novo"), QStringLiteral("Chave"), QStringLiteral("1"));
    EXPECT_EQ(readAll(path), QByteArray("; escrito à mão\r\n[Dados]\r\nBanco=C:\\Dados\r\n\r\n[Proxy]\r\nServidor=proxy.local\r\n"
                                        "porta=8080\r\nUsuario=ana\r\n\r\n[Personalizacao]\r\nSkin=4\r\n\r\n[Novo]\r\nChave=1\r\n"));
}

TEST_F(IniFileTest, ReadsLikeTheWindowsRoutines)
{
    writeAll(path, "[Dados]\n  Banco = /primeiro  \nBanco=/segundo\nAspas=\"com espaço \"\n;Comentario=1\n[Dados2]\nX=1\n");
    IniFile ini(path);
    // When a key appears twice, the first line wins, and the spaces around both the key and the
    // value are trimmed.
    EXPECT_EQ(ini.readString(QStringLiteral("Dados"), QStringLiteral("Banco")), QStringLiteral("/primeiro"));
    // The quotes come off, but the space inside them stays.
    EXPECT_EQ(ini.readString(QStringLiteral("Dados"), QStringLiteral("Aspas")), QStringLiteral("com espaço "));
    // A line starting with ';' is a comment, so no key named ;Comentario exists.
    EXPECT_EQ(ini.readString(QStringLiteral("Dados"), QStringLiteral(";Comentario")), QString());
    // The search for a key stops at the next section header, so X under [Dados2] is not seen in
    // [Dados].
    EXPECT_EQ(ini.readString(QStringLiteral("Dados"), QStringLiteral("X")), QString());
}

TEST_F(IniFileTest, AFileFromTheOldWindowsProgramReadsAndStaysInItsCodePage)
{
    writeAll(path, QByteArray("[Dados]\r\nBanco=C:\\Sistemas\\Duplicatas Jo\xE3o\r\n"));
    IniFile ini(path);
    // Bytes that are not valid UTF-8 are read in a single-byte code page, which is how the
    // expected João is produced.
    EXPECT_EQ(ini.readString(QStringLiteral("Dados"), QStringLiteral("Banco")), QStringLiteral("C:\\Sistemas\\Duplicatas João"));
    ini.writeString(QStringLiteral("Proxy"), QStringLiteral("Servidor"), QStringLiteral("proxy"));
    // Adding a section leaves the old line's bytes as they were instead of re-encoding them as
    // UTF-8, and the new lines follow the file's CRLF endings.
    EXPECT_EQ(readAll(path), QByteArray("[Dados]\r\nBanco=C:\\Sistemas\\Duplicatas Jo\xE3o\r\n\r\n[Proxy]\r\nServidor=proxy\r\n"));
}

TEST_F(IniFileTest, RefusesValuesThatWouldBreakTheLayout)
{
    IniFile ini(path);
    // A newline would split the value across lines, so it is refused before anything is written,
    // and no file is created.
    EXPECT_THROW(ini.writeString(QStringLiteral("Proxy"), QStringLiteral("Usuario"), QStringLiteral("a\nb")), IniFileError);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IniFileTest, AFileThatCannotBeWrittenRaisesAnErrorNamingIt)
{
    writeAll(dir.filePath(QStringLiteral("arquivo")), "não é uma pasta");
    // A plain file stands where a folder should be, so the path cannot be written.
    IniFile ini(dir.filePath(QStringLiteral("arquivo/zeltra.conf")));
    try {
        ini.writeString(QStringLiteral("Dados"), QStringLiteral("Banco"), QStringLiteral("x"));
        FAIL() << "no error";
    } catch (const IniFileError &e) {
        // On failure, the message itself is printed so the missing path can be seen.
        EXPECT_TRUE(e.message().contains(QStringLiteral("arquivo/zeltra.conf"))) << e.message().toStdString();
    }
}

// The file may hold the proxy's password: a new one is its owner's alone, in the folders made
// for it; a file already there keeps the mode it was given.
TEST_F(IniFileTest, ANewFileIsTheOwnersAloneAndAnExistingOneKeepsItsMode)
{
    const QString novo = dir.filePath(QStringLiteral("config/zeltra/zeltra.conf"));
    // The missing folders config/zeltra are created along the way.
    IniFile(novo).writeString(QStringLiteral("Dados"), QStringLiteral("Banco"), QStringLiteral("/srv/dados"));
    EXPECT_EQ(QFile::permissions(novo), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                            | QFileDevice::WriteUser);

    writeAll(path, "[Dados]\nBanco=/srv\n");
    const QFileDevice::Permissions doGrupo = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser | QFileDevice::ReadGroup;
    // Group read access is added before the rewrite, to show that writeString keeps an existing
    // file's mode instead of resetting it to owner-only.
    QFile::setPermissions(path, doGrupo);
    IniFile(path).writeString(QStringLiteral("Dados"), QStringLiteral("Banco"), QStringLiteral("/srv/dados"));
    EXPECT_EQ(QFile::permissions(path), doGrupo);
}

TEST_F(IniFileTest, EveryValueReadsBackAsItWasWritten)
{
    IniFile ini(path);
    // Outer spaces, quotes of either kind, a non-breaking space, '=' and ';', a tab, a lone quote
    // and the empty string must each be stored so that the trimming and quote removal in
    // readString give them back unchanged.
    const QStringList valores = {QStringLiteral(" espaço antes"), QStringLiteral("espaço depois "), QStringLiteral("\"entre aspas\""),
                                 QStringLiteral("'simples'"), QStringLiteral("\u00A0nbsp\u00A0"), QStringLiteral("a=b;c"),
                                 QStringLiteral("\t"), QStringLiteral("\""), QString()};
    for (const QString &v : valores) {
        // Each pass rewrites the same key, so this also tests replacing the value from the
        // previous pass.
        ini.writeString(QStringLiteral("Teste"), QStringLiteral("Valor"), v);
        EXPECT_EQ(ini.readString(QStringLiteral("Teste"), QStringLiteral("Valor")), v) << v.toStdString();
    }
}

// As the Windows routines read them: one pair of matching quotes, single or double, around
// a value is dropped, and only a matching pair; anything else stands as written.
TEST_F(IniFileTest, AHandWrittenValueLosesOnePairOfMatchingQuotes)
{
    writeAll(path, "[Proxy]\n"
                   "Simples='proxy.local'\n"
                   "Duplas=\"proxy.local\"\n"
                   "ComBrancos=  ' com brancos '  \n"
                   "Mistas='proxy.local\"\n"
                   "SoAbre='proxy.local\n"
                   "Dentro=pro'xy'\n"
                   "DuasVezes=''dupla''\n"
                   "OutraDentro=\"'interna'\"\n"
                   "Vazias=''\n"
                   "Uma='\n");
    // readString is called through a const object.
    const IniFile ini(path);
    struct Case { const char *key; QString value; };
    // In ComBrancos the outer spaces are trimmed before the quotes come off, so the inner spaces
    // stay. DuasVezes loses only its outer pair. In Uma, the single quote is both the first and
    // the last character but is not a pair, so it stays.
    const Case cases[] = {
        {"Simples", QStringLiteral("proxy.local")},     {"Duplas", QStringLiteral("proxy.local")},
        {"ComBrancos", QStringLiteral(" com brancos ")}, {"Mistas", QStringLiteral("'proxy.local\"")},
        {"SoAbre", QStringLiteral("'proxy.local")},     {"Dentro", QStringLiteral("pro'xy'")},
        {"DuasVezes", QStringLiteral("'dupla'")},       {"OutraDentro", QStringLiteral("'interna'")},
        {"Vazias", QString()},                          {"Uma", QStringLiteral("'")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.readString(QStringLiteral("Proxy"), QString::fromLatin1(c.key)), c.value) << c.key;
}
