/*
 * Tests installing a signed zip package over a program folder, through InstalaPacote, and checking
 * a package alone, through ConferePacote. The fixture builds a folder under a temporary root
 * holding an executable "zeltra" that prints "velho", a manual and a database. Each test makes a
 * zip with fazZip, signs it with the fixture's keys and installs it. It then checks the new
 * contents, modes and inodes, or compares the whole root against a retrato snapshot taken before,
 * so that a refused or failed install leaves no trace. The Instalacao's sonda callback reports
 * every Etapa; tests use it to record steps, and a separate probe program stops an install at a
 * chosen step.
 */
#include "Pacote.h"
#include "Pacotes.h"

#include "DiscoCheio.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zeltra::online;

namespace {

// Reads the whole file; when it cannot be opened the result is empty.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The permission bits, setuid, setgid and sticky included (st_mode 0100755 gives 0755), or -1 when
// stat fails.
int modo(const QString &caminho)
{
    struct stat st;
    return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// The inode number, or 0 when stat fails; a file renamed keeps its inode, while one written anew
// gets another.
ino_t inode(const QString &caminho)
{
    struct stat st;
    return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? st.st_ino : 0;
}

// A program's folder: the executable, its manual, its database.
class PacoteTest : public ::testing::Test {
protected:
    // Runs before every test and again between the interruption cases. The manual's 0600 lets a
    // test check that a replaced file keeps its mode; the database has no mode given and must
    // survive every update.
    void SetUp() override
    {
        grava(exe, programa("velho"), 0755);
        grava(caminho("ajuda/manual.html"), "manual velho", 0600);
        grava(caminho("Dados/Dados.mdb"), "dados do cliente");
    }

    QString caminho(const QString &nome) const { return pasta + QLatin1Char('/') + nome; }
    Instalacao instalacao() const { return {exe, chaves.publica, {}}; }
    // Signs exactly the bytes installed with the fixture's key, so any refusal comes from the
    // content, not the signature.
    ResultadoInstalacao instala(const QByteArray &zip) const { return InstalaPacote(instalacao(), zip, chaves.assina(zip)); }

    // The package of a new version: the program, the manual, a file in a new folder.
    QByteArray novaVersao() const
    {
        // Mode 0 means no mode recorded in the package; 040755 marks "modelos/" as a folder entry.
        return fazZip({arquivo(QStringLiteral("zeltra"), programa("novo"), 0755),
                       {QStringLiteral("ajuda/manual.html"), "manual novo", 0},
                       {QStringLiteral("modelos/"), {}, 040755},
                       arquivo(QStringLiteral("modelos/duplicata.txt"), "modelo", 0640),
                       {QStringLiteral("LEIAME.txt"), "leia", 0}});
    }

    // Both the whole tree under the root and the running program's output must be what they were
    // before.
    void esperaIntacta(const QMap<QString, QString> &antes) const
    {
        EXPECT_EQ(retrato(raiz.path()), antes);
        EXPECT_EQ(executa(exe), QByteArray("velho"));
    }

    QTemporaryDir raiz;
    // The program folder sits inside the root, so a snapshot of the root also covers sibling
    // folders like "fora".
    const QString pasta = raiz.filePath(QStringLiteral("programa"));
    const QString exe = pasta + QStringLiteral("/zeltra");
    Chaves chaves;
};

} // namespace

TEST_F(PacoteTest, AnUpdateReplacesTheFilesAndKeepsThePreviousProgram)
{
    // An older ".ant" is present so the test sees it replaced by the program that was running.
    grava(caminho("zeltra.ant"), programa("antigo"), 0755);
    // Taken before the install, to tell later whether "zeltra" was renamed or rewritten.
    const ino_t emExecucao = inode(exe);
    const ResultadoInstalacao r = instala(novaVersao());
    ASSERT_EQ(r.situacao, ResultadoInstalacao::Instalada) << qPrintable(r.erro);

    EXPECT_EQ(executa(exe), QByteArray("novo"));
    EXPECT_EQ(executa(caminho("zeltra.ant")), QByteArray("velho"));
    // The running program's file was never written: it lives on as the ".ant".
    EXPECT_EQ(inode(caminho("zeltra.ant")), emExecucao);
    EXPECT_NE(inode(exe), emExecucao);
    EXPECT_EQ(modo(exe), 0755);
    EXPECT_EQ(le(caminho("ajuda/manual.html")), QByteArray("manual novo"));
    EXPECT_EQ(modo(caminho("ajuda/manual.html")), 0600);            // none recorded: the replaced file's
    EXPECT_EQ(modo(caminho("modelos/duplicata.txt")), 0640);        // recorded in the package
    EXPECT_EQ(modo(caminho("LEIAME.txt")), 0644);                   // none recorded, nothing replaced
    EXPECT_EQ(le(caminho("Dados/Dados.mdb")), QByteArray("dados do cliente"));
    // The downloaded package and the preparation folder are both gone after a successful install.
    EXPECT_FALSE(QFileInfo::exists(caminho("atualizacao.zip")));
    EXPECT_FALSE(QFileInfo::exists(caminho("atualizacao.tmp")));
}

TEST_F(PacoteTest, AnUnsignedOrAlteredPackageChangesNothing)
{
    grava(caminho("zeltra.ant"), programa("antigo"), 0755);
    const QMap<QString, QString> antes = retrato(raiz.path());
    const QByteArray zip = novaVersao();
    QByteArray alterado = zip;
    // Flipping the lowest bit of the middle byte makes the package differ from what was signed.
    alterado[alterado.size() / 2] = static_cast<char>(alterado[alterado.size() / 2] ^ 1);
    const Chaves outras;
    // Every pair must be refused as NaoAutentico, and the folder, ".ant" included, must stay as it
    // was.
    const std::pair<QByteArray, QByteArray> casos[] = {
        {zip, outras.assina(zip)},              // another key
        {alterado, chaves.assina(zip)},         // the package changed after signing
        {zip, chaves.assina(zip).left(63)},     // a short signature
        {zip, QByteArray()},
        {zip, QByteArray(64, '\0')},
    };
    for (const auto &[pacote, assinatura] : casos) {
        const ResultadoInstalacao r = InstalaPacote(instalacao(), pacote, assinatura);
        EXPECT_EQ(r.situacao, ResultadoInstalacao::NaoAutentico);
        esperaIntacta(antes);
    }
}

TEST_F(PacoteTest, EntriesThatCouldLeaveTheFolderAreRefused)
{
    // Each package holds a name that climbs out, is absolute or uses a backslash or drive, is not
    // in plain form, takes the installer's own working names, hides control or direction
    // characters, is a link or pipe, uses a file as a folder, or repeats a name.
    const QList<QList<EntradaTeste>> casos = {
        {arquivo(QStringLiteral("../fora.txt"), "x")},
        {arquivo(QStringLiteral("ajuda/../../fora.txt"), "x")},
        {arquivo(QStringLiteral("/tmp/fora.txt"), "x")},
        {arquivo(QStringLiteral("..\\fora.txt"), "x")},
        {arquivo(QStringLiteral("C:/fora.txt"), "x")},
        {arquivo(QStringLiteral("./zeltra"), "x")},
        {arquivo(QStringLiteral("ajuda//manual.html"), "x")},
        {arquivo(QStringLiteral("atualizacao.tmp/novos/zeltra"), "x")},
        {arquivo(QStringLiteral("atualizacao.zip"), "x")},
        {arquivo(QStringLiteral("leia\u202Etxt.exe"), "x")},         // names with control characters
        {arquivo(QStringLiteral("ajuda/a\u007Fb"), "x")},
        {arquivo(QStringLiteral("c\u0085d"), "x")},
        {arquivo(QStringLiteral("\u2066e"), "x")},
        {{QStringLiteral("atalho"), "/etc/passwd", 0120777}},          // a link
        {{QStringLiteral("fila"), {}, 0010644}},                       // a named pipe
        {arquivo(QStringLiteral("a"), "1"), arquivo(QStringLiteral("a/b"), "2")},
        {arquivo(QStringLiteral("zeltra"), programa("novo"), 0755), arquivo(QStringLiteral("zeltrX"), "outro")},
    };
    const QMap<QString, QString> antes = retrato(raiz.path());
    for (const QList<EntradaTeste> &entradas : casos) {
        // The same name twice, which no tool writes: the second name is patched in the archive.
        const QByteArray zip = fazZip(entradas).replace("zeltrX", "zeltra");
        QString motivo;
        // The check alone refuses with a reason, and the install refuses as NaoAutentico even
        // though the package is signed.
        EXPECT_FALSE(ConferePacote(zip, &motivo)) << qPrintable(entradas.last().nome);
        EXPECT_FALSE(motivo.isEmpty());
        EXPECT_EQ(instala(zip).situacao, ResultadoInstalacao::NaoAutentico) << qPrintable(entradas.last().nome);
        esperaIntacta(antes);
    }
}

TEST_F(PacoteTest, NoEntryGoesThroughOrOverALinkInTheFolder)
{
    const QString fora = raiz.filePath(QStringLiteral("fora"));
    QDir().mkpath(fora);
    grava(caminho("modelos/duplicata.txt"), "modelo velho");
    // Each case places a link in the folder and an entry that would be written through it or over
    // it.
    const struct {
        const char *link, *alvo, *entrada;
    } casos[] = {
        {"fontes", "../fora", "fontes/arial.ttf"},                  // a folder outside
        {"ajuda/imagens", "../../fora", "ajuda/imagens/logo.png"},  // further down
        {"LEIAME.txt", "../fora/leiame.txt", "LEIAME.txt"},         // the file itself
        {"atalho", "modelos", "atalho/duplicata.txt"},              // a folder inside
    };
    for (const auto &c : casos) {
        const QString link = caminho(QString::fromUtf8(c.link));
        // The link's target is relative to the folder holding the link: "ajuda/imagens" to
        // "../../fora" reaches the root's "fora".
        ASSERT_TRUE(QFile::link(QString::fromUtf8(c.alvo), link)) << c.link;
        const QMap<QString, QString> antes = retrato(raiz.path());
        const QByteArray zip = fazZip({arquivo(QStringLiteral("zeltra"), programa("novo"), 0755),
                                       arquivo(QString::fromUtf8(c.entrada), "de fora")});
        const ResultadoInstalacao r = instala(zip);
        EXPECT_EQ(r.situacao, ResultadoInstalacao::NaoAutentico) << c.entrada;
        EXPECT_TRUE(r.erro.contains(QStringLiteral("link simbólico"))) << qPrintable(r.erro);
        esperaIntacta(antes);
        // The link goes before the next case so each starts from the same folder.
        QFile::remove(link);
    }
    // A link that no entry reaches stays as it is, and the update goes through.
    ASSERT_TRUE(QFile::link(QStringLiteral("../fora"), caminho("atalho")));
    ASSERT_EQ(instala(novaVersao()).situacao, ResultadoInstalacao::Instalada);
    EXPECT_TRUE(QFileInfo(caminho("atalho")).isSymLink());
    // Nothing was written through the link into "fora".
    EXPECT_TRUE(QDir(fora).isEmpty());
}

TEST_F(PacoteTest, ALinkLeftWhereThePreparationFolderGoesIsNeverFollowed)
{
    const QString fora = raiz.filePath(QStringLiteral("fora"));
    grava(fora + QStringLiteral("/importante.txt"), "do usuário");
    // A link stands where the preparation folder would go; the install must neither write into
    // "fora" nor delete through it.
    ASSERT_TRUE(QFile::link(QStringLiteral("../fora"), caminho("atualizacao.tmp")));
    const ResultadoInstalacao r = instala(novaVersao());
    EXPECT_EQ(r.situacao, ResultadoInstalacao::Instalada) << qPrintable(r.erro);
    EXPECT_EQ(executa(exe), QByteArray("novo"));
    EXPECT_EQ(QDir(fora).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("importante.txt")});
    EXPECT_EQ(le(fora + QStringLiteral("/importante.txt")), QByteArray("do usuário"));
    // The link itself is removed, and "fora" keeps its single file.
    EXPECT_FALSE(QFileInfo::exists(caminho("atualizacao.tmp")));
}

TEST_F(PacoteTest, APackageThatWouldUnpackPastItsLimitIsRefusedBeforeAnythingIsWritten)
{
    // 1 << 20 is 1048576 bytes.
    constexpr quint64 kLimite = 1 << 20;
    // Zeros compress a thousand to one: a few kilobytes that unpack to megabytes.
    const struct {
        const char *caso;
        QList<EntradaTeste> entradas;
        bool cabe;
    } casos[] = {
        {"one entry past the limit", {arquivo(QStringLiteral("zeltra"), QByteArray(kLimite + 1, '\0'), 0755)}, false},
        {"entries that add up past it",
         {arquivo(QStringLiteral("zeltra"), programa("novo"), 0755), arquivo(QStringLiteral("a.bin"), QByteArray(kLimite / 2, '\0')),
          arquivo(QStringLiteral("b.bin"), QByteArray(kLimite / 2, '\0'))},
         false},
        {"exactly at the limit", {arquivo(QStringLiteral("a.bin"), QByteArray(kLimite, '\0'))}, true},
    };
    // Cases: one entry of 1048577 bytes, entries that add up past 1048576, and one of exactly
    // 1048576, which fits, so the limit is inclusive.
    for (const auto &c : casos) {
        const QByteArray zip = fazZip(c.entradas);
        // The zip stays under 16 KiB, so only the sizes it announces can reveal the size unpacked.
        ASSERT_LT(zip.size(), 16 * 1024) << c.caso;
        QString motivo;
        EXPECT_EQ(ConferePacote(zip, &motivo, kLimite).has_value(), c.cabe) << c.caso;
        if (c.cabe)
            continue;
        EXPECT_EQ(motivo, QStringLiteral("o conteúdo do pacote é grande demais")) << c.caso;

        const QMap<QString, QString> antes = retrato(raiz.path());
        QList<Etapa> etapas;
        Instalacao inst = instalacao();
        inst.limiteDesempacotado = kLimite;
        // Records every step; the refusal must come right after PacoteGravado, before anything is
        // unpacked.
        inst.sonda = [&etapas](Etapa e, const QString &) { etapas << e; };
        ResultadoInstalacao r;
        {
            // Nothing unpacked may be written: the disk takes no more than the package.
            const testing_support::DiscoCheio cheio(64 * 1024);
            // With files limited to 64 KiB, the zip fits but its contents could not be written.
            ASSERT_TRUE(cheio.limitou());
            r = InstalaPacote(inst, zip, chaves.assina(zip));
        }
        EXPECT_EQ(r.situacao, ResultadoInstalacao::NaoAutentico) << c.caso << ": " << qPrintable(r.erro);
        EXPECT_EQ(etapas, QList<Etapa>{Etapa::PacoteGravado}) << c.caso;
        esperaIntacta(antes);
    }
}

TEST_F(PacoteTest, DamagedPackagesAreRefused)
{
    const QByteArray zip = fazZip({arquivo(QStringLiteral("zeltra"), QByteArray(4000, 'z') + programa("novo"), 0755)});
    // A byte of the compressed data changed: it starts after the local header, the name and
    // the extra field.
    const auto tamanho = [&zip](int i) { return static_cast<uchar>(zip[i]) | static_cast<uchar>(zip[i + 1]) << 8; };
    // A local header is 30 fixed bytes, then the name, whose length is at offset 26, then the
    // extra field, whose length is at 28; a 6-byte name and an n-byte extra field put the data at
    // 36 + n.
    const int dados = 30 + tamanho(26) + tamanho(28);
    QByteArray corrompido = zip;
    // Byte 10 of the compressed data is changed, so the entry's data no longer matches the rest of
    // the archive.
    corrompido[dados + 10] = static_cast<char>(corrompido[dados + 10] ^ 0x55);
    // An empty package, a local header signature followed by junk, the first half of a good
    // package, and the corrupted one.
    const QByteArray casos[] = {QByteArray(), QByteArray("PK\x03\x04 nada disso"), zip.left(zip.size() / 2), corrompido};
    const QMap<QString, QString> antes = retrato(raiz.path());
    for (const QByteArray &pacote : casos) {
        EXPECT_FALSE(ConferePacote(pacote)) << pacote.size();
        EXPECT_EQ(instala(pacote).situacao, ResultadoInstalacao::NaoAutentico) << pacote.size();
        esperaIntacta(antes);
    }
    ASSERT_TRUE(ConferePacote(zip));
    // The good package passes, and the check returns its single entry.
    EXPECT_EQ(ConferePacote(zip)->size(), 1);
}

TEST_F(PacoteTest, AFailureWhileReplacingPutsEverythingBack)
{
    grava(caminho("zeltra.ant"), programa("antigo"), 0755);
    const QMap<QString, QString> antes = retrato(raiz.path());
    // "ajuda" is a folder here: the file of that name cannot take its place.
    const QByteArray zip = fazZip({arquivo(QStringLiteral("zeltra"), programa("novo"), 0755),
                                   arquivo(QStringLiteral("novo.txt"), "novo"),
                                   arquivo(QStringLiteral("ajuda"), "um arquivo")});
    QStringList trocados;
    Instalacao inst = instalacao();
    inst.sonda = [&trocados](Etapa e, const QString &arquivo) {
        if (e == Etapa::ArquivoTrocado)
            trocados << arquivo;
    };
    const ResultadoInstalacao r = InstalaPacote(inst, zip, chaves.assina(zip));
    EXPECT_EQ(r.situacao, ResultadoInstalacao::Falhou);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("ajuda"))) << qPrintable(r.erro);
    // Files are replaced in the package's order, and the sonda is told of each one.
    EXPECT_EQ(trocados, (QStringList{QStringLiteral("zeltra"), QStringLiteral("novo.txt")}));
    esperaIntacta(antes);
}

TEST_F(PacoteTest, AFullDiskWhileUnpackingChangesNothing)
{
    const QMap<QString, QString> antes = retrato(raiz.path());
    // 200000 newlines compress to little: the zip stays under 50000 bytes while the program
    // unpacks to over 200 kB.
    const QByteArray zip = fazZip({arquivo(QStringLiteral("zeltra"), programa("novo") + QByteArray(200000, '\n'), 0755)});
    ASSERT_LT(zip.size(), 50000);
    // Files may not grow past 100 kB: the package fits, the unpacked program does not.
    ResultadoInstalacao r;
    {
        const testing_support::DiscoCheio cheio(100000);
        ASSERT_TRUE(cheio.limitou());
        r = instala(zip);
    }
    // Falhou, not NaoAutentico: the package is genuine and the failure happened while writing.
    EXPECT_EQ(r.situacao, ResultadoInstalacao::Falhou);
    esperaIntacta(antes);
}

TEST_F(PacoteTest, AFolderThatCannotBeWrittenChangesNothing)
{
    const QMap<QString, QString> antes = retrato(raiz.path());
    ::chmod(QFile::encodeName(pasta).constData(), 0555);
    ResultadoInstalacao r;
    {
        const SemPrivilegio semPrivilegio;
        // The mode goes back before skipping, so the temporary root can still be removed.
        if (!semPrivilegio.ok()) {
            ::chmod(QFile::encodeName(pasta).constData(), 0755);
            GTEST_SKIP() << "this system does not let root give up writing anywhere";
        }
        r = instala(novaVersao());
    }
    ::chmod(QFile::encodeName(pasta).constData(), 0755);
    EXPECT_EQ(r.situacao, ResultadoInstalacao::Falhou);
    EXPECT_FALSE(r.erro.isEmpty());
    esperaIntacta(antes);
}

TEST_F(PacoteTest, AnUpdateInterruptedAtAnyStepLeavesAProgramThatStarts)
{
    const QByteArray zip = novaVersao();
    const QString arquivoZip = raiz.filePath(QStringLiteral("pacote.zip"));
    const QString arquivoSig = raiz.filePath(QStringLiteral("pacote.sig"));
    grava(arquivoZip, zip);
    grava(arquivoSig, chaves.assina(zip));
    // Each point is a step and which time it is reached; ArquivoTrocado 1 to 4 stop after each of
    // the first four replacements.
    const std::pair<Etapa, int> pontos[] = {
        {Etapa::PacoteGravado, 1},  {Etapa::PacoteConferido, 1}, {Etapa::Desempacotado, 1}, {Etapa::AnteriorGuardado, 1},
        {Etapa::ArquivoTrocado, 1}, {Etapa::ArquivoTrocado, 2},  {Etapa::ArquivoTrocado, 3}, {Etapa::ArquivoTrocado, 4},
        {Etapa::Concluida, 1},
    };
    for (const auto &[etapa, vez] : pontos) {
        // Each point starts from the untouched folder, as after SetUp.
        QDir(pasta).removeRecursively();
        SetUp();
        QProcess sonda;
        // The probe gets the executable, package, signature, public key in hex, the step number
        // and the occurrence at which to stop, and is expected to end with code 9.
        sonda.start(QStringLiteral(ZELTRA_SONDA_ATUALIZACAO),
                    {exe, arquivoZip, arquivoSig, QString::fromLatin1(chaves.publica.toHex()),
                     QString::number(static_cast<int>(etapa)), QString::number(vez)});
        ASSERT_TRUE(sonda.waitForFinished(20000));
        EXPECT_EQ(sonda.exitCode(), 9) << static_cast<int>(etapa) << "/" << vez;
        // Whatever step it stopped at, the program still runs and is either wholly old or wholly
        // new.
        const QByteArray versao = executa(exe);
        EXPECT_TRUE(versao == "velho" || versao == "novo") << static_cast<int>(etapa) << "/" << vez << ": " << versao.constData();
        // The next update finds the leftovers and goes through.
        const ResultadoInstalacao r = instala(zip);
        EXPECT_EQ(r.situacao, ResultadoInstalacao::Instalada) << qPrintable(r.erro);
        EXPECT_EQ(executa(exe), QByteArray("novo"));
        EXPECT_FALSE(QFileInfo::exists(caminho("atualizacao.tmp")));
        EXPECT_FALSE(QFileInfo::exists(caminho("atualizacao.zip")));
    }
}

TEST(Pacote, ThePreviousProgramsName)
{
    // A ".exe" suffix gives way to ".ant"; a name without one gets ".ant" added.
    EXPECT_EQ(ExecutavelAnterior(QStringLiteral("/opt/zeltra/zeltra")), QStringLiteral("/opt/zeltra/zeltra.ant"));
    EXPECT_EQ(ExecutavelAnterior(QStringLiteral("/opt/zeltra/zeltra.exe")), QStringLiteral("/opt/zeltra/zeltra.ant"));
}
