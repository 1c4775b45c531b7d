#include "Copia.h"

#include "ArchiveFormat.h"
#include "ArchiveListing.h"
#include "Icones.h"
#include "IniFile.h"
#include "Principal.h"
#include "Servicos.h"
#include "TravaArquivo.h"
#include "UltimoBackup.h"
#include "dmDados.h"
#include "ui/Messages.h"
#include "ui_Copia.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

namespace zeltra {

QPointer<TfrmBackup> frmBackup;

namespace {

using ui::Answer;
using ui::Buttons;
using ui::Icon;

const QString kArquivoBackup = QStringLiteral("Duplicatas.bkp");
// A diskette's share of an archive.
constexpr qint32 kTamanhoDisquete = 1450000;
const QString kSecao = QStringLiteral("Backup");
const QString kChavePasta = QStringLiteral("Pasta");

backup::SondaRestauracao &sondaRestauracao()
{
    static backup::SondaRestauracao sonda;
    return sonda;
}

// Boxes of the backup and restore stay above every other window.
Answer mostra(const QString &caption, const QString &texto, Icon icone, Buttons botoes = Buttons::Ok,
              Answer padrao = Answer::Ok, bool acima = true)
{
    return ui::messages().show({caption, texto, icone, botoes, padrao, acima, {}});
}

// A folder this program can create a file in (a removable disk that is there and not protected).
bool pastaGravavel(const QString &pasta)
{
    if (!QFileInfo(pasta).isDir())
        return false;
    QTemporaryFile teste(QDir(pasta).filePath(QStringLiteral(".zeltra-XXXXXX")));
    return teste.open();
}

bool pastaLegivel(const QString &pasta)
{
    const QFileInfo info(pasta);
    return info.isDir() && info.isReadable() && QDir(pasta).exists();
}

// The name shown while a file is processed: its file part, whatever the separator.
QString parteDoNome(const QString &nome)
{
    const qsizetype barra = std::max(nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char('\\')));
    return nome.mid(barra + 1);
}

// Every volume of the archive, as its listing names them; the first alone when the archive
// cannot be read through.
QStringList volumesDoBackup(const QString &arquivo)
{
    int ultimo = 1;
    try {
        for (const backup::ArchiveRecord &registro : backup::listArchive(arquivo).records)
            ultimo = std::max(ultimo, registro.lastVolume);
    } catch (const std::exception &) {
        ultimo = 1;
    }
    QStringList volumes{arquivo};
    for (int volume = 2; volume <= ultimo; ++volume)
        volumes << backup::volumeFileName(arquivo, volume);
    return volumes;
}

void avisaEmUso()
{
    mostra(QStringLiteral("Aviso"),
           QStringLiteral("O banco de dados está em uso por outro programa. Feche-o e tente novamente."), Icon::Warning);
}

} // namespace

// While a backup or restore runs: the buttons do nothing and the window does not close.
class TfrmBackup::Operacao {
public:
    explicit Operacao(TfrmBackup &janela) : janela_(janela)
    {
        janela_.ocupado_ = true;
        janela_.desistiu_ = false;
        for (QWidget *w : controles())
            w->setEnabled(false);
    }
    ~Operacao()
    {
        for (QWidget *w : controles())
            w->setEnabled(true);
        janela_.ocupado_ = false;
    }
    Operacao(const Operacao &) = delete;
    Operacao &operator=(const Operacao &) = delete;

private:
    QList<QWidget *> controles() const
    {
        auto *u = janela_.ui();
        return {u->btCopia, u->btRestaura, u->ToolButton1, u->cbVolumes};
    }
    TfrmBackup &janela_;
};

TfrmBackup::TfrmBackup(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::TfrmBackup>())
{
    ui_->setupUi(this);
    setFixedSize(size());
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint
                   & ~Qt::WindowMinMaxButtonsHint);
    setProperty("topicoAjuda", 35);
    ui_->btCopia->setIcon(icones::imBarra(icones::Copia));
    ui_->btRestaura->setIcon(icones::imBarra(icones::Restaura));
    ui_->ToolButton1->setIcon(icones::imBarra(icones::Sair));

    Backup.CompressionLevel = backup::clMax;
    Backup.RestoreMode = backup::rmAll;
    Backup.MaxSize = kTamanhoDisquete;
    Backup.OnProgress = [this](backup::TBackupFile &s, const QString &nome, backup::TPercentage p, bool &c) {
        BackupProgress(s, nome, p, c);
    };
    Backup.OnNeedDisk = [this](backup::TBackupFile &s, quint16 disco, bool &c) { BackupNeedDisk(s, disco, c); };
    // A restore's errors end in one message of its own (nothing changed); a backup's are shown.
    Backup.OnError = [this](backup::TBackupFile &, int, const QString &mensagem) {
        if (!restaurando_)
            mostra(QStringLiteral("Erro"), mensagem, Icon::Error);
    };

    connect(ui_->btCopia, &QToolButton::clicked, this, [this] { ui::guarded([this] { btCopiaClick(); }); });
    connect(ui_->btRestaura, &QToolButton::clicked, this, [this] { ui::guarded([this] { btRestauraClick(); }); });
    connect(ui_->ToolButton1, &QToolButton::clicked, this, &TfrmBackup::ToolButton1Click);
}

TfrmBackup::~TfrmBackup() = default;

void TfrmBackup::setSondaRestauracao(backup::SondaRestauracao sonda)
{
    sondaRestauracao() = std::move(sonda);
}

QString TfrmBackup::ultimaPasta() const
{
    const QString pasta = IniFile(Dados->ArquivoConf()).readString(kSecao, kChavePasta);
    return !pasta.isEmpty() && QFileInfo(pasta).isDir() ? pasta : QDir::homePath();
}

void TfrmBackup::guardaPasta(const QString &pasta) const
{
    IniFile(Dados->ArquivoConf()).writeString(kSecao, kChavePasta, pasta);
}

// The folder the user picks, starting in the last one; empty when he cancels or the folder
// cannot serve (a removable disk taken out, say: he hears the beep and is told to insert it).
QString TfrmBackup::escolhePasta(const QString &titulo, bool (*serve)(const QString &), const QString &aviso) const
{
    const QString pasta = ui::messages().chooseFolder(titulo, ultimaPasta());
    if (pasta.isEmpty() || serve(pasta))
        return pasta;
    QApplication::beep();
    mostra(QStringLiteral("Atenção"), aviso, Icon::Information);
    return {};
}

void TfrmBackup::btCopiaClick()
{
    if (ocupado_)
        return;
    const QString pasta = escolhePasta(QStringLiteral("Selecione a pasta será feito o Backup"), pastaGravavel,
                                       QStringLiteral("Insira um disquete no drive e \n pressione Copia novamente"));
    if (pasta.isEmpty())
        return;
    guardaPasta(pasta);
    Backup.MaxSize = ui_->cbVolumes->isChecked() ? kTamanhoDisquete : 0;
    const QString alvo = QDir(pasta).filePath(kArquivoBackup);
    const bool sobrescreve = !QFileInfo::exists(alvo)
                             || mostra(QStringLiteral("Atenção"), QStringLiteral("Este backup já existe,\nDeseja sobrescrevê-lo?"),
                                       Icon::Information, Buttons::YesNo, Answer::Yes) == Answer::Yes;
    // What is offered is the archive just made, or the one the user chose to keep: never the
    // previous archive that a failed backup left in place. The question hands the whole
    // database to a message, so Enter answers No.
    if (sobrescreve ? !copia(alvo) : !QFileInfo(alvo).isFile())
        return;
    if (ui::messages().show({QStringLiteral("Duplicata"), QStringLiteral("Deseja enviar o Backup por e-mail?"),
                             Icon::Question, Buttons::YesNo, Answer::No, false, {}}) == Answer::Yes)
        Envia(alvo);
}

bool TfrmBackup::copia(const QString &alvo)
{
    // Each backup archives the database file alone, holding it as the repair does.
    const QString banco = Dados->ArquivoBanco();
    if (!QFileInfo::exists(banco)) {
        ui::showError(QStringLiteral("O arquivo de dados \"%1\" não foi encontrado.").arg(QDir::toNativeSeparators(banco)));
        return false;
    }
    TravaArquivo exclusiva;
    if (!exclusiva.trava(banco, TravaArquivo::Modo::Exclusiva)) {
        avisaEmUso();
        return false;
    }
    Operacao operacao(*this);
    const QDateTime inicio = frmPrincipal ? frmPrincipal->horaAtual() : QDateTime::currentDateTime();
    try {
        if (!Backup.Backup({banco}, alvo))
            return false;   // the component has told why, or the user gave up at a volume
        data::registraBackup(Dados->CaminhoBanco, inicio);
        mostra(QStringLiteral("Cópia"), QStringLiteral("Cópia efetuada com Sucesso!"), Icon::Information);
        return true;
    } catch (const std::exception &) {
        mostra(QStringLiteral("Erro"), QStringLiteral("Erro no Backup! Tente novamente com outro disco!"), Icon::Error);
        return false;
    }
}

void TfrmBackup::Envia(const QString &arquivo)
{
    const auto presente = [](const QString &nome) {
        while (!QFileInfo(nome).isFile()) {
            if (ui::messages().show({QStringLiteral("Backup Email"),
                                     QStringLiteral("Arquivo não encontrado! Insira o disco correto e clique em OK para continuar!"),
                                     Icon::Question, Buttons::OkCancel, Answer::Ok, false, {}}) != Answer::Ok)
                return false;
        }
        return true;
    };
    QStringList campos{QStringLiteral("to=") + Dados->instalacao().supportEmail,
                       QStringLiteral("subject=Backup de Duplicatas - ") + Dados->Usuario, QStringLiteral("body=")};
    if (!presente(arquivo))
        return;
    const QStringList volumes = volumesDoBackup(arquivo);
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        if (!presente(volumes[i]))
            return;
        campos << QStringLiteral("attachment%1=%2").arg(i).arg(QFileInfo(volumes[i]).absoluteFilePath());
    }
    if (servicos().EnviaEmail)
        servicos().EnviaEmail(window(), campos);
}

void TfrmBackup::btRestauraClick()
{
    if (ocupado_)
        return;
    const QString pasta = escolhePasta(QStringLiteral("Onde está o Backup a ser restaurado"), pastaLegivel,
                                       QStringLiteral("Insira um disquete no drive e \npressione Restaura novamente"));
    if (pasta.isEmpty())
        return;
    const QString arquivo = QDir(pasta).filePath(kArquivoBackup);
    if (!QFileInfo(arquivo).isFile()) {
        mostra(QStringLiteral("Erro"), QStringLiteral("Arquivo não encontrado\nInsira o disco correto"), Icon::Error);
        return;
    }
    if (mostra(QStringLiteral("Atenção"),
               QStringLiteral("Este processo repassa os arquivos de um\n   disco de backup para o seu disco,\n"
                              "    podendo ocorrer perca de Dados\n              Deseja continuar?"),
               Icon::Information, Buttons::YesNo, Answer::No) != Answer::Yes)
        return;
    guardaPasta(pasta);

    Operacao operacao(*this);
    restaurando_ = true;
    const backup::Restauracao restauracao = backup::restauraBanco(
        Backup, arquivo, Dados->CaminhoBanco, [](const QString &restaurado) { return Dados->preparaRestaurado(restaurado); },
        sondaRestauracao());
    restaurando_ = false;
    mostraResultado(restauracao);
    Dados->mostraConversao(restauracao.resultado == backup::ResultadoRestauracao::Restaurado);
}

void TfrmBackup::mostraResultado(const backup::Restauracao &restauracao)
{
    switch (restauracao.resultado) {
    case backup::ResultadoRestauracao::Restaurado:
        if (!restauracao.naoRepostos.isEmpty())
            ui::showError(QStringLiteral("Os dados foram restaurados, mas estes arquivos do backup não puderam ser "
                                         "gravados na pasta dos dados:\n") + restauracao.naoRepostos.join(QLatin1Char('\n')));
        mostra(QString(), QStringLiteral("Restauração efetuada com Sucesso!"), Icon::Information);
        break;
    case backup::ResultadoRestauracao::EmUso:
        avisaEmUso();
        break;
    case backup::ResultadoRestauracao::SemPasta:
        mostra(QStringLiteral("Erro"),
               QStringLiteral("Não foi possível gravar na pasta dos dados. Nenhum dado foi alterado."), Icon::Error);
        break;
    case backup::ResultadoRestauracao::Recusado:
        // Giving up at the volume prompt is the user's own choice: nothing more to say.
        if (!desistiu_)
            mostra(QStringLiteral("Erro"),
                   QStringLiteral("O backup não contém um banco de dados válido para esta instalação. "
                                  "Nenhum dado foi alterado."),
                   Icon::Error);
        break;
    }
}

void TfrmBackup::ToolButton1Click()
{
    if (!ocupado_)
        close();
}

void TfrmBackup::BackupProgress(backup::TBackupFile &, const QString &Filename, backup::TPercentage Percent, bool &)
{
    ui_->ProgressBar1->setValue(Percent);
    ui_->Label1->setText(Percent >= 100 ? QString() : parteDoNome(Filename));
}

void TfrmBackup::BackupNeedDisk(backup::TBackupFile &, quint16 DiskID, bool &Continue)
{
    // Cancel gives up: with OK alone a volume that never comes would be asked for forever.
    Continue = mostra(QStringLiteral("Confirmação"),
                      QStringLiteral("Coloque o disco %1\ne pressione Ok para continuar.").arg(DiskID), Icon::Question,
                      Buttons::OkCancel, Answer::Ok) == Answer::Ok;
    if (!Continue)
        desistiu_ = true;
}

void TfrmBackup::closeEvent(QCloseEvent *event)
{
    if (ocupado_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TfrmBackup::reject()
{
    if (!ocupado_)
        QDialog::reject();
}

} // namespace zeltra
