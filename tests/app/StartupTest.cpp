#include "Fixtures.h"
#include "ScriptedMessages.h"

#include "ClassicoJet.h"
#include "Compactacao.h"
#include "DiscoCheio.h"
#include "ConfigBD.h"
#include "FileReplace.h"
#include "IniFile.h"
#include "ReferenceArchive.h"
#include "Servicos.h"
#include "Splash.h"
#include "dmDados.h"
#include "report/Fonts.h"
#include "report/PreviewWindow.h"
#include "report/Printout.h"
#include "ui_ConfigBD.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zeltra;

namespace {

// A program folder of its own: "zeltra" and, when asked, its "Dados" folder with the database.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ambiente.executavel = program.filePath(QStringLiteral("zeltra"));
        ambiente.instalacao = InstallationSettings::load();
        servicos().ChecaAtualizacao = [this](bool avisar) {
            updateChecks.append(avisar);
            return false;
        };
    }
    void TearDown() override { servicos() = Servicos(); }

    QString defaultFolder() { return program.filePath(QStringLiteral("Dados")); }
    void supplyDefaultFolder()
    {
        QDir(program.path()).mkdir(QStringLiteral("Dados"));
        testing_support::copySuppliedDatabase(defaultFolder());
    }
    QString confPath() { return program.filePath(QStringLiteral("zeltra.conf")); }
    QString banco() { return IniFile(confPath()).readString(QStringLiteral("Dados"), QStringLiteral("Banco")); }
    void setBanco(const QString &folder) { IniFile(confPath()).writeString(QStringLiteral("Dados"), QStringLiteral("Banco"), folder); }

    // Changes the supplied database in the default folder before start-up opens it.
    void alterDatabase(const QString &sql)
    {
        db::Connection c;
        testing_support::openDatabase(c, defaultFolder() + QStringLiteral("/Dados.mdb"));
        c.execute(sql);
    }

    std::unique_ptr<TDados> start()
    {
        auto dados = std::make_unique<TDados>(ambiente);
        dados->DataModuleCreate();
        return dados;
    }

    void expectAskedForTheFolder()
    {
        ASSERT_FALSE(messages.shown.isEmpty());
        const ui::Message &m = messages.shown.first();
        EXPECT_EQ(m.caption, QStringLiteral("Aviso"));
        EXPECT_EQ(m.text, QStringLiteral("Informe o caminho onde encontra-se o banco de dados!"));
        EXPECT_EQ(m.icon, ui::Icon::Error);
        EXPECT_TRUE(m.topmost);
    }

    QTemporaryDir program;
    TDados::Ambiente ambiente;
    QList<bool> updateChecks;
    ScriptedMessages messages;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void answerLocation(const QString &folder)
{
    testing_support::whenDialogShown<TformConfigBD>([folder](TformConfigBD *f) {
        if (folder.isNull()) {
            QTest::mouseClick(f->ui()->btCancela, Qt::LeftButton);
            return;
        }
        f->ui()->Edit1->setText(folder);
        QTest::mouseClick(f->ui()->btOk, Qt::LeftButton);
    });
}

} // namespace

TEST_F(StartupTest, TheDefaultFolderIsUsedAndWrittenWithoutAQuestion)
{
    supplyDefaultFolder();
    auto dados = start();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(dados->terminarPrograma());
    EXPECT_EQ(banco(), defaultFolder());
    EXPECT_EQ(dados->CaminhoBanco, defaultFolder());
    EXPECT_TRUE(dados->Conexao.isOpen());
    EXPECT_TRUE(dados->qrPesqEmpresas.isOpen());
    EXPECT_TRUE(dados->qrConfig.isOpen());
    EXPECT_FALSE(dados->qrVersao.isOpen());
    EXPECT_EQ(dados->VersaoBanco, 4430);
    EXPECT_EQ(dados->Versao, QStringLiteral("4.4.3.0"));
    EXPECT_EQ(updateChecks, QList<bool>{false});   // the supplied date is long past: a quiet check
    EXPECT_EQ(Dados, dados.get());
}

TEST_F(StartupTest, AConfiguredFolderWithoutTheDatabaseAsksEvenWhenTheDefaultExists)
{
    supplyDefaultFolder();
    const QString missing = program.filePath(QStringLiteral("outra"));
    setBanco(missing);
    answerLocation(QString());   // Cancel
    messages.expect(QStringLiteral("Informe o caminho onde encontra-se o banco de dados!"));
    auto dados = start();
    expectAskedForTheFolder();
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(dados->terminarPrograma());
    EXPECT_FALSE(dados->Conexao.isOpen());
    EXPECT_EQ(banco(), missing);   // the configuration file keeps what it held
}

TEST_F(StartupTest, TheInstallersFolderIsCopiedFirstThenTheUserIsAskedOnce)
{
    QTemporaryDir chosen;
    testing_support::copySuppliedDatabase(chosen.path());
    ambiente.instalacao.banco = program.filePath(QStringLiteral("sumiu"));
    bool copiedBeforeAsking = false;
    testing_support::whenDialogShown<TformConfigBD>([&](TformConfigBD *f) {
        copiedBeforeAsking = banco() == program.filePath(QStringLiteral("sumiu"));
        EXPECT_EQ(f->ui()->Edit1->text(), program.filePath(QStringLiteral("sumiu")));
        f->ui()->Edit1->setText(program.filePath(QStringLiteral("ainda-nao")));
        QTest::mouseClick(f->ui()->btOk, Qt::LeftButton);   // refused: the dialog stays
        f->ui()->Edit1->setText(chosen.path());
        QTest::mouseClick(f->ui()->btOk, Qt::LeftButton);
    });
    messages.expect(QStringLiteral("Informe o caminho onde encontra-se o banco de dados!"))
        .expect(QStringLiteral("O caminho informado não é válido!"));
    auto dados = start();
    EXPECT_TRUE(copiedBeforeAsking);
    expectAskedForTheFolder();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Informe o caminho onde encontra-se o banco de dados!"),
                                              QStringLiteral("O caminho informado não é válido!")}));
    EXPECT_FALSE(dados->terminarPrograma());
    EXPECT_EQ(banco(), chosen.path());
    EXPECT_EQ(dados->CaminhoBanco, chosen.path());
    EXPECT_TRUE(dados->Conexao.isOpen());
}

// Nothing is written until a folder is chosen: no configuration file with an empty folder.
TEST_F(StartupTest, NothingFoundAnywhereAsksAndCancelEndsWritingNothing)
{
    QString exemplo;
    testing_support::whenDialogShown<TformConfigBD>([&](TformConfigBD *f) {
        exemplo = f->ui()->Label2->text();
        QTest::mouseClick(f->ui()->btCancela, Qt::LeftButton);
    });
    messages.expect(QStringLiteral("Informe o caminho onde encontra-se o banco de dados!"));
    auto dados = start();
    expectAskedForTheFolder();
    EXPECT_TRUE(dados->terminarPrograma());
    EXPECT_EQ(exemplo, QStringLiteral("Exemplo: ") + QDir::toNativeSeparators(defaultFolder()));
    EXPECT_EQ(QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The build lays the supplied database in the portable folder once, for its owner alone (the
// database password's default is no secret); a database already there is never replaced.
TEST_F(StartupTest, ThePortableFolderGetsTheSuppliedDatabaseForItsOwnerAlone)
{
    QTemporaryDir fornecido;
    const QString origem = testing_support::copySuppliedDatabase(fornecido.path());
    const auto deita = [&](const QString &deQual) {
        QProcess cmake;
        cmake.start(QStringLiteral(ZELTRA_CMAKE), {QStringLiteral("-DORIGEM=") + deQual,
                                                   QStringLiteral("-DDESTINO=") + defaultFolder() + QStringLiteral("/Dados.mdb"),
                                                   QStringLiteral("-P"), QStringLiteral(ZELTRA_COPIA_SE_AUSENTE)});
        ASSERT_TRUE(cmake.waitForFinished(60000));
        ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();
    };
    deita(origem);
    EXPECT_EQ(ownershipOf(defaultFolder())->mode, 0700u);
    EXPECT_EQ(ownershipOf(defaultFolder() + QStringLiteral("/Dados.mdb"))->mode, 0600u);
    EXPECT_EQ(QDir(defaultFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Dados.mdb")});

    QFile outro(fornecido.filePath(QStringLiteral("outro.mdb")));
    ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
    outro.write("outro banco");
    outro.close();
    deita(outro.fileName());
    EXPECT_EQ(readAll(defaultFolder() + QStringLiteral("/Dados.mdb")), readAll(origem));

    // Its first start writes the configuration file for its owner alone too.
    auto dados = start();
    EXPECT_EQ(banco(), defaultFolder());
    EXPECT_EQ(ownershipOf(confPath())->mode, 0600u);
}

TEST_F(StartupTest, AWrongPasswordShowsTheErrorAndStartUpGoesOn)
{
    supplyDefaultFolder();
    ambiente.instalacao.databasePassword = QStringLiteral("errada");
    messages.expectContaining(QStringLiteral("senha não confere"));
    auto dados = start();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Erro"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Error);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("senha não confere")));
    EXPECT_FALSE(dados->terminarPrograma());
    EXPECT_FALSE(dados->Conexao.isOpen());
    EXPECT_FALSE(dados->qrConfig.isOpen());
}

TEST_F(StartupTest, AFailingUpgradeStatementShowsItsTextAndSkipsTheRest)
{
    supplyDefaultFolder();
    alterDatabase(QStringLiteral("DROP TABLE Versao"));
    alterDatabase(QStringLiteral("CREATE VIEW Versao AS SELECT 1 AS Outra"));
    messages.expectContaining(QStringLiteral("Versao"));
    auto dados = start();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Erro"));
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("Versao"))) << messages.last().text.toStdString();
    EXPECT_FALSE(dados->terminarPrograma());
    EXPECT_FALSE(dados->qrPesqEmpresas.isOpen());
    EXPECT_TRUE(updateChecks.isEmpty());
}

TEST_F(StartupTest, AVersionWithoutDigitsRunsEveryVersionStep)
{
    supplyDefaultFolder();
    alterDatabase(QStringLiteral("UPDATE Versao SET Versao = 'versão'"));
    messages.expect(QStringLiteral("Erro durante a atualização do sistema! Entre em contato conosco e envie seu backup!"));
    auto dados = start();
    EXPECT_EQ(dados->VersaoBanco, 0);
    // On a current file the first step cannot add its column again: the upgrade fails and the program ends.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Erro"));
    EXPECT_EQ(messages.last().text,
              QStringLiteral("Erro durante a atualização do sistema! Entre em contato conosco e envie seu backup!"));
    EXPECT_TRUE(dados->terminarPrograma());
}

TEST_F(StartupTest, TheUpdateCheckRunsFromItsDateOn)
{
    supplyDefaultFolder();
    struct Case { int daysFromToday; bool checks; };
    for (const Case c : {Case{0, true}, Case{1, false}, Case{-1, true}, Case{25, false}}) {
        alterDatabase(QStringLiteral("UPDATE Versao SET DataSite = '%1'")
                          .arg(QDate::currentDate().addDays(c.daysFromToday).toString(Qt::ISODate)));
        updateChecks.clear();
        start();
        EXPECT_EQ(updateChecks.size(), c.checks ? 1 : 0) << c.daysFromToday;
    }
}

// What start-up says about a database it cannot use is Portuguese and names the cause.
TEST_F(StartupTest, ADatabaseThatCannotBeUsedIsExplainedInPortuguese)
{
    const QString banco = defaultFolder() + "/Dados.mdb";
    const QString emptyOrForeign = QStringLiteral("O arquivo \"%1\" está vazio ou não é um banco de dados do programa.")
                                       .arg(QDir::toNativeSeparators(banco));
    struct Case { const char *what; std::function<void()> prepare; QString message; };
    const Case cases[] = {
        {"no password set", [this] { ambiente.instalacao.databasePassword.clear(); },
         QStringLiteral("A senha do banco de dados não está configurada (SenhaBanco, em %1).")
             .arg(InstallationSettings::location())},
        {"an empty file", [&banco] { QFile(banco).resize(0); }, emptyOrForeign},
        {"another database", [&banco] {
             QFile::remove(banco);
             db::Connection::createFile(banco, QString::fromLatin1(testing_support::kPassword));
         },
         emptyOrForeign},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(defaultFolder()).removeRecursively();
        supplyDefaultFolder();
        ambiente.instalacao = InstallationSettings::load();
        c.prepare();
        const qint64 size = QFileInfo(banco).size();
        messages.shown.clear();
        messages.expect(c.message);
        auto dados = start();
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.last().caption, QStringLiteral("Erro"));
        EXPECT_FALSE(dados->Conexao.isOpen());
        EXPECT_EQ(QFileInfo(banco).size(), size);   // nothing written into it
    }
}

// The supplied database of the previous version, in its encryption scheme, comes over without a
// word: the program works on the new file and the old one is kept beside it.
TEST_F(StartupTest, TheDatabaseOfThePreviousVersionComesOverByItself)
{
    supplyDefaultFolder();
    const QString arquivo = defaultFolder() + QStringLiteral("/Dados.mdb");
    ASSERT_NO_FATAL_FAILURE(testing_support::toOldScheme(arquivo));
    const QByteArray antigo = readAll(arquivo);
    auto dados = start();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    ASSERT_TRUE(dados->Conexao.isOpen());
    EXPECT_EQ(dados->Conexao.esquema(), db::Esquema::SqlCipher4);
    EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("SELECT count(*) FROM Municipios")).toInt(), 5571);
    EXPECT_TRUE(dados->qrConfig.isOpen());
    EXPECT_EQ(readAll(defaultFolder() + QStringLiteral("/Dados.sqlcipher3.bak")), antigo);
    EXPECT_EQ(QDir(defaultFolder()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("Dados.mdb"), QStringLiteral("Dados.sqlcipher3.bak")}));
}

// The classic program's Access "Dados.mdb" is recognised by its header: start-up says what it
// holds and converts it when the user says so, keeping the classic file beside the new one.
TEST_F(StartupTest, TheClassicProgramsDatabaseIsConvertedWhenTheUserSaysSo)
{
    QDir(program.path()).mkdir(QStringLiteral("Dados"));
    const QString arquivo = defaultFolder() + QStringLiteral("/Dados.mdb");
    classico_jet::escreve(arquivo.toStdString(), classico_jet::Forma::Carimbo4200, {.parcelaOrfa = true});
    const QByteArray classico = readAll(arquivo);
    messages.answer(ui::Answer::Ok);
    report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
    QString legenda;
    int paginas = 0;
    testing_support::whenDialogShown<report::PreviewWindow>([&](report::PreviewWindow *previa) {
        legenda = previa->windowTitle();
        previa->printout().layOutAll();
        paginas = previa->printout().pageCount();
        previa->reject();
    });
    auto dados = start();
    ASSERT_EQ(messages.shown.size(), 1) << messages.texts().join('|').toStdString();
    const ui::Message &pergunta = messages.shown[0];
    EXPECT_EQ(pergunta.caption, QStringLiteral("Atenção"));
    EXPECT_EQ(pergunta.buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(pergunta.okText, QStringLiteral("Converter"));
    for (const char *linha : {"Clientes: 4 registro(s)", "ItensDuplicata: 13 registro(s)", "Dados-classico.mdb"})
        EXPECT_TRUE(pergunta.text.contains(QString::fromUtf8(linha))) << linha << "\n" << pergunta.text.toStdString();
    // The report is shown in the preview, and kept in text beside the database.
    EXPECT_EQ(legenda, QStringLiteral("Conversão dos dados do programa clássico"));
    EXPECT_EQ(paginas, 1);

    ASSERT_TRUE(dados->Conexao.isOpen());
    EXPECT_FALSE(dados->terminarPrograma());
    EXPECT_EQ(dados->Conexao.esquema(), db::Esquema::SqlCipher4);
    EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("SELECT count(*) FROM ItensDuplicata")).toInt(), 13);
    EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("SELECT Versao FROM Versao")).toString(), QStringLiteral("4.4.3.0"));
    EXPECT_TRUE(dados->qrConfig.isOpen());
    EXPECT_EQ(readAll(defaultFolder() + QStringLiteral("/Dados-classico.mdb")), classico);
    EXPECT_TRUE(readAll(defaultFolder() + QStringLiteral("/Conversao-classico.txt")).contains("Duplicata_ID 88888"));
}

// "Cancelar" leaves everything as it was and ends the program; the next start asks again.
TEST_F(StartupTest, CancellingTheConversionChangesNothingAndEnds)
{
    QDir(program.path()).mkdir(QStringLiteral("Dados"));
    const QString arquivo = defaultFolder() + QStringLiteral("/Dados.mdb");
    classico_jet::escreve(arquivo.toStdString(), classico_jet::Forma::Atual);
    const QByteArray classico = readAll(arquivo);
    for (int vez = 0; vez < 2; ++vez) {
        messages.answer(ui::Answer::Cancel);
        auto dados = start();
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].okText, QStringLiteral("Converter"));
        EXPECT_TRUE(dados->terminarPrograma());
        EXPECT_FALSE(dados->Conexao.isOpen());
        EXPECT_EQ(readAll(arquivo), classico);
        EXPECT_EQ(QDir(defaultFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Dados.mdb")});
        messages.shown.clear();
    }
}

// When it cannot come over now, the program says why and works on the file as it is; the next
// start brings it over.
TEST_F(StartupTest, AnOldFileThatCannotComeOverNowIsUsedAsItIs)
{
    supplyDefaultFolder();
    ASSERT_NO_FATAL_FAILURE(testing_support::toOldScheme(defaultFolder() + QStringLiteral("/Dados.mdb")));
    QDir(defaultFolder()).mkpath(QStringLiteral("Dados.new/ocupado"));
    messages.expectContaining(QStringLiteral("não pôde ser convertido"));
    auto dados = start();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Aviso"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Warning);
    ASSERT_TRUE(dados->Conexao.isOpen());
    EXPECT_EQ(dados->Conexao.esquema(), db::Esquema::SqlCipher3);
    EXPECT_TRUE(dados->qrConfig.isOpen());
    EXPECT_FALSE(dados->terminarPrograma());

    dados.reset();
    QDir(defaultFolder() + QStringLiteral("/Dados.new")).removeRecursively();
    messages.shown.clear();
    dados = start();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(dados->Conexao.esquema(), db::Esquema::SqlCipher4);
}

// An archive made on Windows names the database "dados.mdb"; restored into an empty folder
// on a case-sensitive file system, start-up still finds and opens it.
TEST_F(StartupTest, ADatabaseRestoredFromAWindowsArchiveIsFoundWhateverItsLetterCase)
{
    QTemporaryDir supplied;
    QFile original(testing_support::copySuppliedDatabase(supplied.path()));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QList<QByteArray> volumes =
        reference::write({{"c:\\arquivos de programas\\duplicatas\\dados\\dados.mdb", 0x586F528F, original.readAll()}},
                         {"", 9, 0});
    QFile archive(program.filePath(QStringLiteral("Duplicatas.bkp")));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.write(volumes.first());
    archive.close();

    QDir(program.path()).mkdir(QStringLiteral("Dados"));
    QProcess restore;
    restore.start(QStringLiteral(ZELTRA_BKP), {QStringLiteral("restore"), archive.fileName(), defaultFolder()});
    ASSERT_TRUE(restore.waitForFinished(60000));
    ASSERT_EQ(restore.exitCode(), 0) << restore.readAllStandardError().toStdString();
    ASSERT_EQ(QDir(defaultFolder()).entryList(QDir::Files), QStringList{QStringLiteral("dados.mdb")});

    // Were start-up to ask for the folder, the question is turned down.
    QTimer turnDown;
    turnDown.setSingleShot(true);
    QObject::connect(&turnDown, &QTimer::timeout, [] {
        if (QWidget *asked = QApplication::activeModalWidget())
            asked->close();
    });
    turnDown.start(3000);
    auto dados = start();
    turnDown.stop();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(dados->CaminhoBanco, defaultFolder());
    EXPECT_TRUE(dados->Conexao.isOpen());
    EXPECT_EQ(dados->VersaoBanco, 4430);
    EXPECT_EQ(QDir(defaultFolder()).entryList(QDir::Files), QStringList{QStringLiteral("dados.mdb")});

    // The repair works on it where it is.
    dados->Conexao.close();
    EXPECT_TRUE(data::ReparaBanco(defaultFolder(), QString::fromLatin1(testing_support::kPassword)));
    EXPECT_EQ(QDir(defaultFolder()).entryList(QDir::Files), QStringList{QStringLiteral("dados.mdb")});
}

// Installed for the whole system: the configuration file and the database live in the user's
// folders, and a user's first start makes the database from the supplied template.
class SystemInstallationStartup : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        ambiente.arquivoConf = home.filePath(QStringLiteral("config/zeltra/zeltra.conf"));
        ambiente.pastaPadrao = home.filePath(QStringLiteral("dados/zeltra/Dados"));
        ambiente.modelo = testing_support::copySuppliedDatabase(templateFolder.path());
    }
    QString userConf() { return ambiente.arquivoConf; }
    QString userDatabase() { return ambiente.pastaPadrao + QStringLiteral("/Dados.mdb"); }
    QString confBanco() { return IniFile(userConf()).readString(QStringLiteral("Dados"), QStringLiteral("Banco")); }
    QStringList userFolderFiles() { return QDir(ambiente.pastaPadrao).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir home;
    QTemporaryDir templateFolder;
};

TEST_F(SystemInstallationStartup, TheFirstStartCopiesTheTemplateWithoutAQuestion)
{
    const QByteArray pristine = readAll(ambiente.modelo);
    auto dados = start();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_FALSE(dados->terminarPrograma());
    EXPECT_TRUE(dados->Conexao.isOpen());
    EXPECT_EQ(dados->CaminhoBanco, ambiente.pastaPadrao);
    EXPECT_EQ(confBanco(), ambiente.pastaPadrao);
    EXPECT_EQ(dados->ArquivoConf(), userConf());
    EXPECT_FALSE(QFile::exists(confPath()));   // nothing beside the executable
    EXPECT_EQ(userFolderFiles(), QStringList{QStringLiteral("Dados.mdb")});
    // The business's data is the user's alone; the template stays as it was.
    EXPECT_EQ(ownershipOf(userDatabase())->mode, 0600u);
    EXPECT_EQ(ownershipOf(ambiente.pastaPadrao)->mode, 0700u);
    EXPECT_EQ(readAll(ambiente.modelo), pristine);
}

// A database already in the user's folder, or a folder named by the configuration file, is
// used as it is: the template never replaces it.
TEST_F(SystemInstallationStartup, AnExistingOrConfiguredDatabaseIsNeverReplaced)
{
    QTemporaryDir other;
    testing_support::copySuppliedDatabase(other.path());
    struct Case { const char *what; QString folder; bool configured; };
    const Case cases[] = {{"in the user's folder", ambiente.pastaPadrao, false}, {"named by zeltra.conf", other.path(), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(home.path()).removeRecursively();
        QDir().mkpath(c.folder);
        if (!QFile::exists(c.folder + QStringLiteral("/Dados.mdb")))
            testing_support::copySuppliedDatabase(c.folder);
        {
            db::Connection marked;
            testing_support::openDatabase(marked, c.folder + QStringLiteral("/Dados.mdb"));
            marked.execute(QStringLiteral("UPDATE Versao SET DataSite = '2031-01-02'"));
        }
        if (c.configured) {
            QDir().mkpath(QFileInfo(userConf()).absolutePath());
            IniFile(userConf()).writeString(QStringLiteral("Dados"), QStringLiteral("Banco"), c.folder);
        }
        auto dados = start();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(dados->CaminhoBanco, c.folder);
        EXPECT_TRUE(dados->Conexao.scalar(QStringLiteral("SELECT DataSite FROM Versao")).toString().startsWith(QStringLiteral("2031-01-02")));
        EXPECT_EQ(QFileInfo::exists(ambiente.pastaPadrao), !c.configured);
    }
}

// Without a template to copy (a damaged installation), start-up says what is missing and what to
// do, then asks for the folder with an example of this system; nothing is written meanwhile.
TEST_F(SystemInstallationStartup, AMissingTemplateIsExplainedThenTheFolderIsAskedAndNothingIsWritten)
{
    ambiente.modelo = templateFolder.filePath(QStringLiteral("sumiu.mdb"));
    QString exemplo;
    testing_support::whenDialogShown<TformConfigBD>([&](TformConfigBD *f) {
        exemplo = f->ui()->Label2->text();
        QTest::mouseClick(f->ui()->btCancela, Qt::LeftButton);
    });
    auto dados = start();
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Erro"));
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("O banco de dados fornecido com o programa não foi encontrado (\"%1\"): a instalação está "
                             "incompleta. Reinstale o pacote zeltra (sudo apt install --reinstall zeltra) ou, se já tem um "
                             "banco de dados, informe a sua pasta.")
                  .arg(QDir::toNativeSeparators(ambiente.modelo)));
    EXPECT_EQ(messages.shown[1].text, QStringLiteral("Informe o caminho onde encontra-se o banco de dados!"));
    EXPECT_EQ(exemplo, QStringLiteral("Exemplo: ") + QDir::toNativeSeparators(ambiente.pastaPadrao));
    EXPECT_TRUE(dados->terminarPrograma());
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// A copy that fails (a full disk) leaves no folder it made behind.
TEST_F(SystemInstallationStartup, ATemplateThatCannotBeCopiedLeavesNoFolder)
{
    answerLocation(QString());
    std::unique_ptr<TDados> dados;
    {
        testing_support::DiscoCheio cheio(4096);
        ASSERT_TRUE(cheio.limitou());
        dados = start();
    }
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(messages.shown[0].text.startsWith(
        QStringLiteral("Não foi possível criar o banco de dados em \"%1\": ").arg(QDir::toNativeSeparators(ambiente.pastaPadrao))))
        << messages.shown[0].text.toStdString();
    EXPECT_TRUE(dados->terminarPrograma());
    EXPECT_FALSE(QFileInfo::exists(ambiente.pastaPadrao));
}

TEST(Splash, ClosesItselfAfterASecond)
{
    TfrmSplash splash(QPixmap(10, 10));
    EXPECT_EQ(splash.size(), QSize(550, 319));
    QElapsedTimer timer;
    timer.start();
    splash.exec();
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_LT(timer.elapsed(), 3000);
}
