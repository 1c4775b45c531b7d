#include "BackupTestSupport.h"
#include "ClassicoJet.h"
#include "DiscoCheio.h"
#include "OlderFiles.h"
#include "Programa.h"
#include "XdgEmailFalso.h"

#include "ArchiveListing.h"
#include "Clientes.h"
#include "Copia.h"
#include "IniFile.h"
#include "Servicos.h"
#include "TravaArquivo.h"
#include "UltimoBackup.h"
#include "db/Connection.h"
#include "report/Fonts.h"
#include "report/PreviewWindow.h"
#include "ui_Clientes.h"
#include "ui_Copia.h"
#include "ui_Principal.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

using namespace zeltra;
using backup::EtapaRestauracao;
using backup_testing::randomBytes;
using backup_testing::readFile;
using backup_testing::writeFile;
using ui::Answer;

namespace {

const QString kSucessoCopia = QStringLiteral("Cópia efetuada com Sucesso!");
const QString kPerguntaEmail = QStringLiteral("Deseja enviar o Backup por e-mail?");
const QString kPerguntaRestaura = QStringLiteral("Este processo repassa os arquivos de um\n   disco de backup para o seu disco,\n"
                                                 "    podendo ocorrer perca de Dados\n              Deseja continuar?");
const QString kSucessoRestaura = QStringLiteral("Restauração efetuada com Sucesso!");
const QString kRecusa = QStringLiteral("O backup não contém um banco de dados válido para esta instalação. Nenhum dado foi alterado.");
const QString kSemEspaco = QStringLiteral("Não foi possível gravar na pasta dos dados. Nenhum dado foi alterado.");
const QString kEmUso = QStringLiteral("O banco de dados está em uso por outro programa. Feche-o e tente novamente.");
const QString kFaltaArquivo = QStringLiteral("Arquivo não encontrado! Insira o disco correto e clique em OK para continuar!");

QString disco(int n)
{
    return QStringLiteral("Coloque o disco %1\ne pressione Ok para continuar.").arg(n);
}

class CopiaTest : public Programa {
protected:
    void SetUp() override
    {
        Programa::SetUp();
        banco = dados->ArquivoBanco();
    }
    void TearDown() override
    {
        TfrmBackup::setSondaRestauracao({});
        Programa::TearDown();
    }

    // Opens the window with its command, works in it, and closes it with its button.
    void naJanela(const std::function<void(TfrmBackup *)> &acao)
    {
        bool aberta = false;
        testing_support::whenDialogShown<TfrmBackup>([&](TfrmBackup *f) {
            aberta = true;
            acao(f);
            clica(f->ui()->ToolButton1);
        });
        principal->ui()->BackupeRestauracao1->trigger();
        EXPECT_TRUE(aberta);
        EXPECT_FALSE(frmBackup);
    }
    void copia() { naJanela([this](TfrmBackup *f) { clica(f->ui()->btCopia); }); }
    void restaura() { naJanela([this](TfrmBackup *f) { clica(f->ui()->btRestaura); }); }
    static void clica(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    QString pastaNova(const QString &nome)
    {
        QDir(pasta.path()).mkpath(nome);
        return pasta.filePath(nome);
    }
    // An archive "Duplicatas.bkp" of the file, made in the folder.
    static QString arquiva(const QString &pastaBackup, const QString &arquivo, qint32 volume = 0)
    {
        backup::TBackupFile componente;
        componente.MaxSize = volume;
        const QString alvo = QDir(pastaBackup).filePath(QStringLiteral("Duplicatas.bkp"));
        EXPECT_TRUE(componente.Backup({arquivo}, alvo));
        return alvo;
    }
    // The database folder holds no temporary folder of a restore.
    QStringList sobras() const
    {
        return QDir(dados->CaminhoBanco).entryList({QStringLiteral(".restauracao-*")},
                                                   QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // A database as large as three diskettes: logos do not compress.
    void aumentaBanco() { exec(QStringLiteral("INSERT INTO Empresa (RazaoSocial, Logotipo) VALUES ('Loja', randomblob(3000000))")); }

    QString banco;
};

} // namespace

TEST_F(CopiaTest, BacksUpToAFolderInOneFileWithoutAskingForDisks)
{
    const QString destino = pastaNova(QStringLiteral("pendrive"));
    messages.pick(destino).answer(Answer::No);
    naJanela([](TfrmBackup *f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Backup e Restauração"));
        EXPECT_EQ(f->property("topicoAjuda").toInt(), 35);
        EXPECT_EQ(f->ui()->ProgressBar1->toolTip(), QStringLiteral("Andamento da Cópia/Restauração"));
        EXPECT_FALSE(f->ui()->cbVolumes->isChecked());
        clica(f->ui()->btCopia);
        EXPECT_EQ(f->ui()->ProgressBar1->value(), 100);
        EXPECT_EQ(f->ui()->Label1->text(), QString());
    });
    EXPECT_EQ(messages.pickerCaptions, QStringList{"Selecione a pasta será feito o Backup"});
    ASSERT_EQ(messages.texts(), (QStringList{kSucessoCopia, kPerguntaEmail}));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Cópia"));
    EXPECT_EQ(messages.shown[1].caption, QStringLiteral("Duplicata"));
    EXPECT_EQ(messages.shown[1].icon, ui::Icon::Question);
    EXPECT_EQ(messages.shown[1].defaultAnswer, Answer::No);   // Enter sends no database away
    EXPECT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden), QStringList{"Duplicatas.bkp"});
    EXPECT_EQ(IniFile(dados->ArquivoConf()).readString(QStringLiteral("Backup"), QStringLiteral("Pasta")), destino);

    QTemporaryDir volta;
    backup::TBackupFile componente;
    ASSERT_TRUE(componente.Restaurar(QDir(destino).filePath(QStringLiteral("Duplicatas.bkp")), volta.path()));
    const QStringList restaurados = QDir(volta.path()).entryList(QDir::Files);
    ASSERT_EQ(restaurados, QStringList{"dados.mdb"});
    EXPECT_EQ(readFile(volta.filePath(restaurados.first())), readFile(banco));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Municipios")), 5571);   // open again
}

TEST_F(CopiaTest, SplitsIntoDisketteVolumesRestoresThemAndSendsEveryOne)
{
    aumentaBanco();
    dados->Usuario = QStringLiteral("Loja da Ana");
    XdgEmailFalso ferramenta;
    const QString destino = pastaNova(QStringLiteral("disquetes"));
    messages.pick(destino).answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Yes);
    naJanela([](TfrmBackup *f) {
        clica(f->ui()->cbVolumes);
        clica(f->ui()->btCopia);
    });
    ASSERT_EQ(messages.texts(), (QStringList{disco(2), disco(3), kSucessoCopia, kPerguntaEmail}));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Confirmação"));
    EXPECT_EQ(messages.shown[0].buttons, ui::Buttons::OkCancel);
    const QStringList volumes{destino + "/Duplicatas.bkp", destino + "/Duplicatas.002", destino + "/Duplicatas.003"};
    EXPECT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden), (QStringList{"Duplicatas.002", "Duplicatas.003", "Duplicatas.bkp"}));

    ASSERT_EQ(ferramenta.chamadas().size(), 1);
    QStringList argumentos = ferramenta.chamadas().first();
    const QUrl uri(argumentos.takeLast());
    EXPECT_EQ(argumentos, (QStringList{"--utf8", "--attach", volumes[0], "--attach", volumes[1], "--attach", volumes[2]}));
    EXPECT_EQ(uri.path(QUrl::FullyDecoded), dados->instalacao().supportEmail);
    EXPECT_EQ(QUrlQuery(uri).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Backup de Duplicatas - Loja da Ana"));

    // The volumes restore, each asked for in turn.
    exec(QStringLiteral("DELETE FROM Empresa WHERE RazaoSocial = 'Loja'"));
    messages.shown.clear();
    messages.pick(destino).answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Ok);
    restaura();
    EXPECT_EQ(messages.texts(), (QStringList{kPerguntaRestaura, disco(2), disco(3), kSucessoRestaura}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Empresa WHERE RazaoSocial = 'Loja'")), 1);
    EXPECT_TRUE(sobras().isEmpty());

    // Cancel at the volume prompt gives up: no archive, and nothing to send.
    const QString outro = pastaNova(QStringLiteral("outros"));
    messages.shown.clear();
    messages.pick(outro).answer(Answer::Cancel);
    naJanela([](TfrmBackup *f) {
        clica(f->ui()->cbVolumes);
        clica(f->ui()->btCopia);
    });
    EXPECT_EQ(messages.texts(), QStringList{disco(2)});
    EXPECT_TRUE(QDir(outro).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(ferramenta.chamadas().size(), 1);
}

TEST_F(CopiaTest, NoToOverwriteKeepsTheOldArchiveAndStillOffersToSendIt)
{
    const QString destino = pastaNova(QStringLiteral("antigo"));
    const QString antigo = destino + QStringLiteral("/Duplicatas.bkp");
    writeFile(antigo, "o backup de ontem");
    messages.pick(destino).answer(Answer::No).answer(Answer::No);
    copia();
    ASSERT_EQ(messages.texts(), (QStringList{"Este backup já existe,\nDeseja sobrescrevê-lo?", kPerguntaEmail}));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(readFile(antigo), QByteArray("o backup de ontem"));
}

// A backup that fails or is given up leaves the previous archive in place, and that archive is
// not offered by e-mail as if it were the new one.
TEST_F(CopiaTest, AFailedBackupDoesNotOfferToSendThePreviousArchive)
{
    aumentaBanco();
    XdgEmailFalso ferramenta;
    struct Caso {
        const char *oque;
        bool volumes;
        rlim_t espaco;             // the most a file may take on the disk
        QList<Answer> respostas;   // after Sim to overwriting the archive
        QString mensagem;
    };
    const Caso casos[] = {
        {"a full disk", false, 1000000, {}, QStringLiteral("Impossível gravar no arquivo")},
        {"Cancel at the volume prompt", true, RLIM_INFINITY, {Answer::Cancel}, disco(2)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.oque);
        const QString destino = pastaNova(QString::fromLatin1(c.oque));
        const QString antigo = destino + QStringLiteral("/Duplicatas.bkp");
        writeFile(antigo, "o backup de ontem");
        messages.shown.clear();
        messages.pick(destino).answer(Answer::Yes);
        for (Answer r : c.respostas)
            messages.answer(r);
        naJanela([&](TfrmBackup *f) {
            if (c.volumes)
                clica(f->ui()->cbVolumes);
            const testing_support::DiscoCheio cheio(c.espaco);
            ASSERT_TRUE(cheio.limitou());
            clica(f->ui()->btCopia);
        });
        EXPECT_EQ(messages.texts(), (QStringList{"Este backup já existe,\nDeseja sobrescrevê-lo?", c.mensagem}));
        EXPECT_EQ(readFile(antigo), QByteArray("o backup de ontem"));
        EXPECT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden), QStringList{"Duplicatas.bkp"});
    }
    EXPECT_TRUE(ferramenta.chamadas().isEmpty());
}

// What a killed backup left beside the archive goes at the next backup from the window; the
// file of a backup still going (which holds its lock) and the user's own files stay.
TEST_F(CopiaTest, ABackupRemovesWhatAKilledOneLeftButNotWhatAnotherIsWriting)
{
    const QString destino = pastaNova(QStringLiteral("pendrive"));
    const QStringList deixados{"Duplicatas.bkp.parcial-Ab12Cd", "Duplicatas.002.parcial-Zx98Yw"};
    const QStringList ficam{"Duplicatas.bkp.antigo", "Duplicatas.bkp.parcial-Vivo42", "Notas.txt.parcial-Ab12Cd"};
    for (const QString &nome : deixados + ficam)
        writeFile(destino + QLatin1Char('/') + nome, "metade de um arquivo");
    TravaArquivo outraCopia;
    ASSERT_TRUE(outraCopia.trava(destino + QStringLiteral("/Duplicatas.bkp.parcial-Vivo42"), TravaArquivo::Modo::Exclusiva));
    messages.pick(destino).answer(Answer::No);
    copia();
    ASSERT_EQ(messages.texts(), (QStringList{kSucessoCopia, kPerguntaEmail}));
    QStringList esperados = ficam;
    esperados << QStringLiteral("Duplicatas.bkp");
    esperados.sort();
    EXPECT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden, QDir::Name), esperados);
}

// The status bar says when the database was last backed up (from the window, or by the nightly
// tool, which records it beside the database the same way), and from seven days without one, or
// as many as the configuration file sets, says so in red.
TEST_F(CopiaTest, TheStatusBarShowsTheLastBackupAndWarnsInRedAfterSevenDays)
{
    QDateTime agora(QDate(2026, 3, 10), QTime(21, 30, 15));
    principal->setHoraAtual([&agora] { return agora; });
    auto *painel = principal->statusBar()->findChild<QLabel *>(QStringLiteral("painelBackup"));
    ASSERT_TRUE(painel);
    principal->resize(800, 600);
    principal->show();
    // Red as the user sees it: the share of the pane painted in a strong red.
    const auto vermelho = [painel] {
        const QImage imagem = painel->grab().toImage();
        int vermelhos = 0;
        for (int y = 0; y < imagem.height(); ++y) {
            for (int x = 0; x < imagem.width(); ++x) {
                const QColor c = imagem.pixelColor(x, y);
                vermelhos += c.red() > 150 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
            }
        }
        return vermelhos * 2 > imagem.width() * imagem.height();
    };
    const auto mostra = [&](const QDateTime &quando) {
        agora = quando;
        principal->setHoraAtual([&agora] { return agora; });
        return principal->textoUltimoBackup();
    };
    EXPECT_EQ(principal->textoUltimoBackup(), QStringLiteral("Nenhum backup registrado"));
    EXPECT_TRUE(vermelho());

    messages.pick(pastaNova(QStringLiteral("pendrive"))).answer(Answer::No);
    copia();
    EXPECT_EQ(messages.texts(), (QStringList{kSucessoCopia, kPerguntaEmail}));
    EXPECT_EQ(principal->textoUltimoBackup(), QStringLiteral("Último backup: 10/03/2026 21:30"));
    EXPECT_FALSE(vermelho());

    struct Caso { QDateTime agora; QString diasAviso; QString texto; bool alerta; };
    const Caso casos[] = {
        {QDateTime(QDate(2026, 3, 16), QTime(23, 59)), "", "Último backup: 10/03/2026 21:30", false},
        {QDateTime(QDate(2026, 3, 17), QTime(0, 1)), "", "Sem backup há 7 dias (último: 10/03/2026 21:30)", true},
        {QDateTime(QDate(2026, 4, 30), QTime(8, 0)), "", "Sem backup há 51 dias (último: 10/03/2026 21:30)", true},
        {QDateTime(QDate(2026, 3, 12), QTime(8, 0)), "2", "Sem backup há 2 dias (último: 10/03/2026 21:30)", true},
        {QDateTime(QDate(2026, 3, 30), QTime(8, 0)), "30", "Último backup: 10/03/2026 21:30", false},
        {QDateTime(QDate(2027, 3, 30), QTime(8, 0)), "0", "Último backup: 10/03/2026 21:30", false},
        {QDateTime(QDate(2026, 3, 17), QTime(8, 0)), "muitos", "Sem backup há 7 dias (último: 10/03/2026 21:30)", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto.toStdString() + " / " + c.diasAviso.toStdString());
        IniFile(dados->ArquivoConf()).writeString(QStringLiteral("Backup"), QStringLiteral("DiasAviso"), c.diasAviso);
        EXPECT_EQ(mostra(c.agora), c.texto);
        QCoreApplication::processEvents();
        EXPECT_EQ(vermelho(), c.alerta);
        EXPECT_GE(painel->width(), painel->fontMetrics().horizontalAdvance(c.texto));   // the whole text shows
    }
    IniFile(dados->ArquivoConf()).writeString(QStringLiteral("Backup"), QStringLiteral("DiasAviso"), QString());

    // A backup by the nightly tool while the program runs shows within the minute; an earlier
    // one does not take the place of a later.
    data::registraBackup(dados->CaminhoBanco, QDateTime(QDate(2026, 3, 20), QTime(21, 0)));
    data::registraBackup(dados->CaminhoBanco, QDateTime(QDate(2026, 3, 18), QTime(21, 0)));
    agora = QDateTime(QDate(2026, 3, 21), QTime(9, 1));
    QTest::qWait(1100);
    EXPECT_EQ(principal->textoUltimoBackup(), QStringLiteral("Último backup: 20/03/2026 21:00"));
    EXPECT_FALSE(vermelho());
}

// After an e-mail the next backup of the same opening archives the database alone, not the
// archive just sent with it.
TEST_F(CopiaTest, EachBackupArchivesTheDatabaseAloneAndTheMessageNamesIt)
{
    QList<QStringList> enviados;
    servicos().EnviaEmail = [&](QWidget *, const QStringList &campos) {
        enviados << campos;
        return 0;
    };
    dados->Usuario = QStringLiteral("Loja da Ana");
    const QString destino = pastaNova(QStringLiteral("pendrive"));
    const QString arquivo = destino + QStringLiteral("/Duplicatas.bkp");
    messages.pick(destino).answer(Answer::Yes);                    // the first backup, sent
    messages.pick(destino).answer(Answer::Yes).answer(Answer::No);   // overwritten
    naJanela([&](TfrmBackup *f) {
        clica(f->ui()->btCopia);
        clica(f->ui()->btCopia);
        const auto registros = backup::listArchive(arquivo).records;
        ASSERT_EQ(registros.size(), 1);
        EXPECT_TRUE(registros.first().name.endsWith(QLatin1String("\\dados.mdb"))) << qPrintable(registros.first().name);

        // An empty user name leaves the subject's prefix alone.
        dados->Usuario.clear();
        f->Envia(arquivo);
        // A file that went away is asked for; Cancel sends nothing.
        messages.answer(Answer::Ok).answer(Answer::Cancel);
        f->Envia(destino + QStringLiteral("/sumiu.bkp"));
    });
    const QString para = QStringLiteral("to=") + dados->instalacao().supportEmail;
    EXPECT_EQ(enviados, (QList<QStringList>{
                            {para, "subject=Backup de Duplicatas - Loja da Ana", "body=", "attachment0=" + arquivo},
                            {para, "subject=Backup de Duplicatas - ", "body=", "attachment0=" + arquivo}}));
    EXPECT_EQ(messages.texts().mid(messages.texts().size() - 2), (QStringList{kFaltaArquivo, kFaltaArquivo}));
    EXPECT_EQ(messages.last().caption, QStringLiteral("Backup Email"));
    EXPECT_EQ(messages.last().buttons, ui::Buttons::OkCancel);
}

// An archive of an earlier version holds a file of its structure and its encryption scheme: it
// is brought over and upgraded before it takes the database's place, the old file kept beside.
TEST_F(CopiaTest, ARestoredOlderFileIsCurrentAtOnceAndOpensInARegister)
{
    const QString origem = pastaNova(QStringLiteral("antiga"));
    const QString antigo = createOlderFile(origem, Age::Oldest, {.companies = 1});
    ASSERT_NO_FATAL_FAILURE(testing_support::toOldScheme(antigo));
    arquiva(origem, antigo);
    messages.pick(origem).answer(Answer::Yes);
    restaura();
    EXPECT_EQ(messages.pickerCaptions, QStringList{"Onde está o Backup a ser restaurado"});
    ASSERT_EQ(messages.texts(), (QStringList{kPerguntaRestaura, kSucessoRestaura}));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.shown[1].caption, QString());
    EXPECT_EQ(dados->VersaoBanco, 4430);
    EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("SELECT Versao FROM Versao")).toString(), QStringLiteral("4.4.3.0"));
    EXPECT_EQ(dados->Conexao.esquema(), db::Esquema::SqlCipher4);
    QFile guardado(QDir(dados->CaminhoBanco).filePath(QStringLiteral("Dados.sqlcipher3.bak")));
    QFile arquivado(antigo);
    ASSERT_TRUE(guardado.open(QIODevice::ReadOnly) && arquivado.open(QIODevice::ReadOnly));
    EXPECT_EQ(guardado.readAll(), arquivado.readAll());
    exec(QStringLiteral("UPDATE Clientes SET Celular = '(11) 99999-0000'"));
    exec(QStringLiteral("UPDATE Duplicatas SET DataEmissao = '2024-01-02'"));
    EXPECT_TRUE(sobras().isEmpty());

    principal->ui()->Clientes1->trigger();
    ASSERT_TRUE(frmClientes);
    EXPECT_FALSE(frmClientes->ui()->RzDBEdit12->text().isEmpty());
    EXPECT_TRUE(messages.texts().endsWith(kSucessoRestaura));
}

// An archive whose database is the classic program's Access file: the restore asks before it
// converts; "Cancelar" leaves the database as it was, "Converter" puts the converted file in its
// place, shows the conversion's report, and the program goes on with the new data.
TEST_F(CopiaTest, AnArchiveOfTheClassicProgramIsConvertedOnlyWhenTheUserSaysSo)
{
    report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
    const QString origem = pastaNova(QStringLiteral("classico"));
    const QString classico = origem + QStringLiteral("/Dados.mdb");
    classico_jet::escreve(classico.toStdString(), classico_jet::Forma::Carimbo4200, {.parcelaOrfa = true});
    const QByteArray bytesDoClassico = readFile(classico);
    arquiva(origem, classico);
    const QByteArray antes = readFile(banco);

    struct Caso {
        Answer resposta;
        bool converte;
    };
    for (const Caso &caso : {Caso{Answer::Cancel, false}, Caso{Answer::Ok, true}}) {
        SCOPED_TRACE(caso.converte);
        messages.shown.clear();
        QString legenda;
        testing_support::whenDialogShown<report::PreviewWindow>([&](report::PreviewWindow *previa) {
            legenda = previa->windowTitle();
            previa->reject();
        });
        messages.pick(origem).answer(Answer::Yes).answer(caso.resposta);
        restaura();
        ASSERT_GE(messages.shown.size(), 2) << messages.texts().join('|').toStdString();
        EXPECT_EQ(messages.shown[1].okText, QStringLiteral("Converter"));
        EXPECT_TRUE(messages.shown[1].text.contains(QStringLiteral("ItensDuplicata: 13 registro(s)"))) << messages.shown[1].text.toStdString();
        EXPECT_TRUE(sobras().isEmpty());
        EXPECT_EQ(readFile(classico), bytesDoClassico);   // the archive's source is never written
        if (!caso.converte) {
            EXPECT_TRUE(legenda.isEmpty());
            EXPECT_EQ(readFile(banco), antes);
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Municipios")), 5571);
            continue;
        }
        EXPECT_EQ(messages.last().text, kSucessoRestaura);
        EXPECT_EQ(legenda, QStringLiteral("Conversão dos dados do programa clássico"));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ItensDuplicata")), 13);
        EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("SELECT Versao FROM Versao")).toString(), QStringLiteral("4.4.3.0"));
        EXPECT_EQ(readFile(QDir(dados->CaminhoBanco).filePath(QStringLiteral("Dados-classico.mdb"))), bytesDoClassico);
    }
    // The program goes on with the converted data: the client register opens on it.
    principal->ui()->Clientes1->trigger();
    ASSERT_TRUE(frmClientes);
    EXPECT_FALSE(frmClientes->ui()->RzDBEdit2->text().isEmpty());
}

// A restore is refused, and the database stays as it was, whenever the archive does not
// hold a sound database of this installation.
TEST_F(CopiaTest, ARestoreThatCannotGiveASoundDatabaseChangesNothing)
{
    struct Caso {
        const char *oque;
        std::function<QString(const QString &pasta)> arquivo;   // the archive made in the folder
    };
    const auto arquivoDe = [this](const QString &p, const QString &nome, const QByteArray &bytes) {
        writeFile(p + QLatin1Char('/') + nome, bytes);
        return arquiva(p, p + QLatin1Char('/') + nome);
    };
    const Caso casos[] = {
        {"random bytes", [&](const QString &p) { return arquivoDe(p, QStringLiteral("Dados.mdb"), randomBytes(300000)); }},
        {"a database of the old Windows program",
         [&](const QString &p) {
             return arquivoDe(p, QStringLiteral("Dados.mdb"),
                              QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + randomBytes(100000));
         }},
        {"another password",
         [&](const QString &p) {
             const QString copia = testing_support::copySuppliedDatabase(p);
             db::Connection c;
             testing_support::openDatabase(c, copia);
             c.execute(QStringLiteral("PRAGMA rekey = 'outra senha'"));
             c.close();
             return arquiva(p, copia);
         }},
        {"a database with a damaged page",
         [&](const QString &p) {
             const QString copia = testing_support::copySuppliedDatabase(p);
             QByteArray bytes = readFile(copia);
             bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
             writeFile(copia, bytes);
             return arquiva(p, copia);
         }},
        {"a database without the program's tables",
         [&](const QString &p) {
             db::Connection::createFile(p + QStringLiteral("/Dados.mdb"), QString::fromLatin1(testing_support::kPassword));
             return arquiva(p, p + QStringLiteral("/Dados.mdb"));
         }},
        {"no database in the archive", [&](const QString &p) { return arquivoDe(p, QStringLiteral("Notas.txt"), "notas"); }},
        {"a truncated archive",
         [&](const QString &p) {
             const QString arquivo = arquiva(p, testing_support::copySuppliedDatabase(p));
             writeFile(arquivo, readFile(arquivo).left(QFileInfo(arquivo).size() / 2));
             return arquivo;
         }},
    };
    const QByteArray antes = readFile(banco);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.oque);
        const QString origem = pastaNova(QString::fromLatin1(c.oque));
        c.arquivo(origem);
        messages.shown.clear();
        messages.pick(origem).answer(Answer::Yes);
        restaura();
        ASSERT_EQ(messages.texts(), (QStringList{kPerguntaRestaura, kRecusa}));
        EXPECT_EQ(messages.last().caption, QStringLiteral("Erro"));
        EXPECT_EQ(readFile(banco), antes);
        EXPECT_TRUE(sobras().isEmpty());
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Municipios")), 5571);
    }
}

TEST_F(CopiaTest, CancelAtTheVolumePromptOfARestoreChangesNothing)
{
    aumentaBanco();
    const QString origem = pastaNova(QStringLiteral("volumes"));
    QFile::copy(banco, origem + QStringLiteral("/Dados.mdb"));
    arquiva(origem, origem + QStringLiteral("/Dados.mdb"), 1450000);
    exec(QStringLiteral("DELETE FROM Empresa WHERE RazaoSocial = 'Loja'"));
    const QByteArray antes = readFile(banco);
    messages.pick(origem).answer(Answer::Yes).answer(Answer::Cancel);
    restaura();
    EXPECT_EQ(messages.texts(), (QStringList{kPerguntaRestaura, disco(2)}));
    EXPECT_EQ(readFile(banco), antes);
    EXPECT_TRUE(sobras().isEmpty());
}

// The disk filling up while the archive's database is restored: the failure is told as it
// is, and the database, its folder and the program are as they were.
TEST_F(CopiaTest, AFullDiskDuringTheRestoreChangesNothing)
{
    aumentaBanco();
    const QString origem = pastaNova(QStringLiteral("cheio"));
    QFile::copy(banco, origem + QStringLiteral("/Dados.mdb"));
    arquiva(origem, origem + QStringLiteral("/Dados.mdb"));
    exec(QStringLiteral("DELETE FROM Empresa WHERE RazaoSocial = 'Loja'"));
    const QByteArray antes = readFile(banco);
    const auto conteudo = [this] {
        return QDir(dados->CaminhoBanco).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList pastaAntes = conteudo();
    messages.pick(origem).answer(Answer::Yes);
    naJanela([&](TfrmBackup *f) {
        const testing_support::DiscoCheio cheio(QFileInfo(origem + QStringLiteral("/Dados.mdb")).size() / 2);
        ASSERT_TRUE(cheio.limitou());
        clica(f->ui()->btRestaura);
    });
    ASSERT_EQ(messages.texts(), (QStringList{kPerguntaRestaura, kSemEspaco}));
    EXPECT_EQ(messages.last().caption, QStringLiteral("Erro"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Error);
    EXPECT_EQ(readFile(banco), antes);
    EXPECT_EQ(conteudo(), pastaAntes);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Empresa WHERE RazaoSocial = 'Loja'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Municipios")), 5571);
}

TEST_F(CopiaTest, AnInterruptionAtAnyStepOfTheRestoreChangesNothing)
{
    const QString origem = pastaNova(QStringLiteral("antiga"));
    createOlderFile(origem, Age::Stamped3820, {.companies = 1});
    arquiva(origem, origem + QStringLiteral("/Dados.mdb"));
    const QByteArray antes = readFile(banco);
    for (EtapaRestauracao falha : {EtapaRestauracao::Restauracao, EtapaRestauracao::Verificacao, EtapaRestauracao::Substituicao}) {
        SCOPED_TRACE(static_cast<int>(falha));
        TfrmBackup::setSondaRestauracao([falha](EtapaRestauracao etapa) {
            if (etapa == falha)
                throw std::runtime_error("interrompido");
        });
        messages.shown.clear();
        messages.pick(origem).answer(Answer::Yes);
        restaura();
        EXPECT_EQ(messages.texts(), (QStringList{kPerguntaRestaura, kRecusa}));
        EXPECT_EQ(readFile(banco), antes);
        EXPECT_TRUE(sobras().isEmpty());
        EXPECT_EQ(dados->VersaoBanco, 4430);
    }

    // A folder left by a restore that was killed goes at the next one.
    TfrmBackup::setSondaRestauracao({});
    writeFile(dados->CaminhoBanco + QStringLiteral("/.restauracao-Ab12Cd/dados.mdb"), "metade de um arquivo");
    messages.shown.clear();
    messages.pick(origem).answer(Answer::Yes);
    restaura();
    EXPECT_EQ(messages.texts(), (QStringList{kPerguntaRestaura, kSucessoRestaura}));
    EXPECT_TRUE(sobras().isEmpty());
    EXPECT_NE(readFile(banco), antes);
}

// The program killed at each step of a restore: the database is whole as it was, and the
// temporary folder it leaves goes at the next restore.
TEST_F(CopiaTest, AKillAtAnyStepOfTheRestoreLeavesTheDatabaseWhole)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString origem = pastaNova(QStringLiteral("antiga"));
    createOlderFile(origem, Age::Stamped3820, {.companies = 1});
    arquiva(origem, origem + QStringLiteral("/Dados.mdb"));
    const QByteArray antes = readFile(banco);
    dados->fechaBanco();   // as the main window does before the backup window opens
    for (EtapaRestauracao morte : {EtapaRestauracao::Restauracao, EtapaRestauracao::Verificacao, EtapaRestauracao::Substituicao}) {
        SCOPED_TRACE(static_cast<int>(morte));
        EXPECT_EXIT(
            {
                backup::TBackupFile componente;
                backup::restauraBanco(
                    componente, origem + QStringLiteral("/Duplicatas.bkp"), dados->CaminhoBanco,
                    [this](const QString &arquivo) { return dados->preparaRestaurado(arquivo); },
                    [morte](EtapaRestauracao etapa) {
                        if (etapa == morte)
                            ::raise(SIGKILL);
                    });
                std::exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        EXPECT_EQ(readFile(banco), antes);
        EXPECT_EQ(sobras().size(), 1);
    }
    dados->reabreBanco();
    messages.pick(origem).answer(Answer::Yes);
    restaura();
    EXPECT_EQ(messages.texts(), (QStringList{kPerguntaRestaura, kSucessoRestaura}));
    EXPECT_TRUE(sobras().isEmpty());
    EXPECT_EQ(dados->VersaoBanco, 4430);
}

// A journal left beside the database by a writer that crashed belongs to the file being
// replaced: the restore removes it, for SQLite would otherwise play it back into the restored
// file at the next open.
TEST_F(CopiaTest, ARestoreRemovesTheJournalACrashLeftAndTheRestoredDataStaysWhole)
{
    const QString origem = pastaNova(QStringLiteral("origem"));
    {
        db::Connection restaurado;
        testing_support::openDatabase(restaurado, testing_support::copySuppliedDatabase(origem));
        restaurado.execute(QStringLiteral("UPDATE Municipios SET Nome = 'Restaurado ' || Nome"));
    }
    arquiva(origem, origem + QStringLiteral("/Dados.mdb"));

    messages.pick(origem).answer(Answer::Yes);
    naJanela([&](TfrmBackup *f) {
        // The state a crash leaves: a transaction's pages already written into the database, and
        // its journal, which holds the pages as they were, beside it.
        const QString queda = pastaNova(QStringLiteral("queda"));
        ASSERT_TRUE(QFile::copy(banco, queda + QStringLiteral("/Dados.mdb")));
        db::Connection escritor;
        testing_support::openDatabase(escritor, queda + QStringLiteral("/Dados.mdb"));
        escritor.execute(QStringLiteral("PRAGMA cache_size = 10"));
        escritor.execute(QStringLiteral("BEGIN"));
        escritor.execute(QStringLiteral("UPDATE Municipios SET Nome = 'Interrompido ' || Nome"));
        ASSERT_GT(QFileInfo(queda + QStringLiteral("/Dados.mdb-journal")).size(), 0);
        writeFile(banco, readFile(queda + QStringLiteral("/Dados.mdb")));
        writeFile(banco + QStringLiteral("-journal"), readFile(queda + QStringLiteral("/Dados.mdb-journal")));
        escritor.execute(QStringLiteral("ROLLBACK"));

        clica(f->ui()->btRestaura);
    });
    ASSERT_EQ(messages.texts(), (QStringList{kPerguntaRestaura, kSucessoRestaura}));
    EXPECT_FALSE(QFileInfo::exists(banco + QStringLiteral("-journal")));
    // Opened again by the main window.
    EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Municipios WHERE Nome LIKE 'Restaurado %'")), 5571);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Municipios")), 5571);
}

// A leftover temporary folder that is a link goes as a link: what it points to stays, and so
// does what a link inside a leftover folder points to.
TEST_F(CopiaTest, ALeftoverFolderThatIsALinkIsRemovedAsALink)
{
    const QString origem = pastaNova(QStringLiteral("origem"));
    arquiva(origem, testing_support::copySuppliedDatabase(origem));
    const QString fora = pastaNova(QStringLiteral("fora"));
    writeFile(fora + QStringLiteral("/precioso.txt"), "do usuário");
    writeFile(fora + QStringLiteral("/sub/outro.txt"), "também");
    const QString pastaBanco = dados->CaminhoBanco;
    ASSERT_TRUE(QFile::link(fora, pastaBanco + QStringLiteral("/.restauracao-Link01")));
    ASSERT_TRUE(QFile::link(pasta.filePath(QStringLiteral("nada")), pastaBanco + QStringLiteral("/.restauracao-Nada01")));
    writeFile(pastaBanco + QStringLiteral("/.restauracao-Real01/dados.mdb"), "metade de um arquivo");
    ASSERT_TRUE(QFile::link(fora, pastaBanco + QStringLiteral("/.restauracao-Real01/dentro")));

    messages.pick(origem).answer(Answer::Yes);
    restaura();
    EXPECT_EQ(messages.texts(), (QStringList{kPerguntaRestaura, kSucessoRestaura}));
    EXPECT_TRUE(QDir(pastaBanco)
                    .entryList({QStringLiteral(".restauracao-*")}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_EQ(readFile(fora + QStringLiteral("/precioso.txt")), QByteArray("do usuário"));
    EXPECT_EQ(readFile(fora + QStringLiteral("/sub/outro.txt")), QByteArray("também"));
}

TEST_F(CopiaTest, ADatabaseInUseByAnotherProgramIsNeitherCopiedNorReplaced)
{
    const QString origem = pastaNova(QStringLiteral("origem"));
    arquiva(origem, testing_support::copySuppliedDatabase(origem));
    const QString destino = pastaNova(QStringLiteral("destino"));
    db::Connection outroPrograma;
    testing_support::openDatabase(outroPrograma, banco);
    const QByteArray antes = readFile(banco);
    messages.pick(destino).pick(origem).answer(Answer::Yes);
    naJanela([](TfrmBackup *f) {
        clica(f->ui()->btCopia);
        clica(f->ui()->btRestaura);
    });
    EXPECT_EQ(messages.texts(), (QStringList{kEmUso, kPerguntaRestaura, kEmUso}));
    EXPECT_TRUE(QDir(destino).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(readFile(banco), antes);
    EXPECT_TRUE(sobras().isEmpty());
}

TEST_F(CopiaTest, TheChecksBeforeAnyWork)
{
    const QString semBackup = pastaNova(QStringLiteral("vazia"));
    const QString naoExiste = pasta.filePath(QStringLiteral("nao-existe"));
    const QString origem = pastaNova(QStringLiteral("origem"));
    arquiva(origem, testing_support::copySuppliedDatabase(origem));
    const QByteArray antes = readFile(banco);
    messages.pick(QString())          // cancelled picker
        .pick(naoExiste)              // a folder that cannot be written
        .pick(QString())
        .pick(naoExiste)              // a folder that cannot be read
        .pick(semBackup)              // no archive
        .pick(origem);
    messages.answer(Answer::No);   // No to the question
    naJanela([](TfrmBackup *f) {
        clica(f->ui()->btCopia);
        clica(f->ui()->btCopia);
        clica(f->ui()->btRestaura);
        clica(f->ui()->btRestaura);
        clica(f->ui()->btRestaura);
        clica(f->ui()->btRestaura);
    });
    ASSERT_EQ(messages.texts(), (QStringList{"Insira um disquete no drive e \n pressione Copia novamente",
                                             "Insira um disquete no drive e \npressione Restaura novamente",
                                             "Arquivo não encontrado\nInsira o disco correto", kPerguntaRestaura}));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.shown[1].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.shown[2].caption, QStringLiteral("Erro"));
    EXPECT_EQ(messages.shown[3].defaultAnswer, Answer::No);
    EXPECT_EQ(readFile(banco), antes);
}

// The window closes by its button, its close box and Escape, and opens again; while a
// restore runs, none of them (nor the other buttons) does anything.
TEST_F(CopiaTest, ClosesEveryWayButNotWhileItWorks)
{
    for (int forma = 0; forma < 3; ++forma) {
        testing_support::whenDialogShown<TfrmBackup>([forma](TfrmBackup *f) {
            if (forma == 0)
                clica(f->ui()->ToolButton1);
            else if (forma == 1)
                f->close();
            else
                QTest::keyClick(f, Qt::Key_Escape);
        });
        principal->ui()->BackupeRestauracao1->trigger();
        EXPECT_FALSE(frmBackup);
    }

    const QString origem = pastaNova(QStringLiteral("origem"));
    arquiva(origem, testing_support::copySuppliedDatabase(origem));
    QList<bool> abertaDurante;
    TfrmBackup::setSondaRestauracao([&](EtapaRestauracao etapa) {
        if (etapa != EtapaRestauracao::Verificacao)
            return;
        TfrmBackup *f = frmBackup.data();
        EXPECT_TRUE(f->ocupado());
        EXPECT_FALSE(f->ui()->btCopia->isEnabled());
        f->btCopiaClick();
        f->close();
        QTest::keyClick(f, Qt::Key_Escape);
        f->ToolButton1Click();
        abertaDurante << f->isVisible();
    });
    messages.pick(origem).answer(Answer::Yes);
    restaura();
    EXPECT_EQ(abertaDurante, QList<bool>{true});
    EXPECT_EQ(messages.pickerCaptions.size(), 1);
    EXPECT_EQ(messages.texts(), (QStringList{kPerguntaRestaura, kSucessoRestaura}));
}
