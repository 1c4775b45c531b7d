#include "Principal.h"
#include "ui_Principal.h"

#include "Aceleradores.h"
#include "Ajuda.h"
#include "AreaTrabalho.h"
#include "Estilos.h"
#include "Icones.h"
#include "ImagensPadrao.h"
#include "IniFile.h"
#include "Parametros.h"
#include "Servicos.h"
#include "Sobre.h"
#include "TelaFilha.h"
#include "UltimoBackup.h"
#include "dmDados.h"
#include "ui/Messages.h"
#include "ui/Navegador.h"

#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace zeltra {

TfrmPrincipal *frmPrincipal = nullptr;

TfrmPrincipal::TfrmPrincipal(const QString &versao, const QString &pastaPrograma, const QString &arquivoConf,
                             QWidget *parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TfrmPrincipal>()), arquivoConf_(arquivoConf)
{
    frmPrincipal = this;
    ui_->setupUi(this);
    setCentralWidget(ui_->Image1);
    setWindowTitle(QStringLiteral("Zeltra - Versão ") + versao.left(5));

    QPixmap figura;
    const QString bmp = pastaPrograma + QStringLiteral("/Duplicata.bmp");
    if (QFileInfo(bmp).isFile())
        figura.load(bmp);
    ui_->Image1->setFigura(figura.isNull() ? imagens::fundo() : figura);

    montaBarraDeFerramentas();
    montaBarraDeStatus();

    // The saved look, then the style menu built once.
    estilos::aplicaEstiloGravado(arquivoConf_);
    acaoMenu_ = new TAcaoMenu(arquivoConf_, this);
    acaoMenu_->montaMenu(ui_->Aparencia1);

    connect(ui_->Sair1, &QAction::triggered, this, &TfrmPrincipal::Sair1Click);
    connect(ui_->ParametrosdoSistema1, &QAction::triggered, this, &TfrmPrincipal::ParametrosdoSistema1Click);
    connect(ui_->BackupeRestauracao1, &QAction::triggered, this, &TfrmPrincipal::BackupeRestauracao1Click);
    connect(ui_->RepararArquivos1, &QAction::triggered, this, &TfrmPrincipal::RepararArquivos1Click);
    connect(ui_->Ajuda2, &QAction::triggered, this, &TfrmPrincipal::Ajuda2Click);
    connect(ui_->SuporteOnLineviaChat1, &QAction::triggered, this, &TfrmPrincipal::SuporteOnLineviaChat1Click);
    connect(ui_->Checarnovaversao1, &QAction::triggered, this, &TfrmPrincipal::Checarnovaversao1Click);
    connect(ui_->Sobre1, &QAction::triggered, this, &TfrmPrincipal::Sobre1Click);
    // Commands whose service is not plugged in stay disabled.
    ui_->BackupeRestauracao1->setEnabled(static_cast<bool>(servicos().abreBackup));
    ui_->Checarnovaversao1->setEnabled(static_cast<bool>(servicos().ChecaAtualizacao));

    ajuda::instalaTeclaDeAjuda();
    instalaAceleradoresDasTelas();
}

TfrmPrincipal::~TfrmPrincipal()
{
    if (frmPrincipal == this)
        frmPrincipal = nullptr;
}

AreaTrabalho *TfrmPrincipal::areaTrabalho() const
{
    return ui_->Image1;
}

void TfrmPrincipal::montaBarraDeFerramentas()
{
    struct Botao { QAction *acao; icones::Barra figura; const char *dica; };
    const Botao botoes[] = {
        {ui_->Empresa1, icones::Empresa, "Empresa"},
        {ui_->Clientes1, icones::Clientes, "Clientes"},
        {ui_->LancamentodeTitulos1, icones::Titulos, "Títulos"},
        {ui_->SuporteOnLineviaChat1, icones::Suporte, "Suporte"},
        {ui_->Sair1, icones::Sair, "Sair"},
    };
    for (const Botao &b : botoes) {
        b.acao->setIcon(icones::imBarra(b.figura));
        b.acao->setToolTip(QString::fromUtf8(b.dica));
        // 52 x 52, or as wide as its caption needs in the look in use.
        if (QWidget *w = ui_->ToolBar1->widgetForAction(b.acao)) {
            w->setFixedHeight(52);
            w->setMinimumWidth(52);
            w->setAccessibleName(QString::fromUtf8(b.dica));
        }
    }
    ui_->ToolBar1->setFont(TelaFilha::fonteDeFormulario(ui_->ToolBar1->font()));
    ui_->ToolBar1->setFixedHeight(58);
    ui_->ToolBar1->setStyleSheet(QStringLiteral("QToolBar::separator { width: 6px; }"));
}

void TfrmPrincipal::montaBarraDeStatus()
{
    painelAviso_ = new QLabel(QStringLiteral("Zeltra © Quillborne Sistemas - Todos os direitos reservados"), this);
    painelBackup_ = new QLabel(this);
    painelBackup_->setObjectName(QStringLiteral("painelBackup"));
    painelBackup_->setAccessibleName(QStringLiteral("Último backup"));
    painelBackup_->setAlignment(Qt::AlignCenter);
    painelData_ = new QLabel(this);
    painelHora_ = new QLabel(this);
    for (QLabel *relogio : {painelData_, painelHora_}) {
        relogio->setAlignment(Qt::AlignCenter);
        relogio->setProperty("papel", QStringLiteral("relogio"));
    }
    painelData_->setFixedWidth(100);
    painelHora_->setFixedWidth(108);
    painelData_->setAccessibleName(QStringLiteral("Data"));
    painelHora_->setAccessibleName(QStringLiteral("Hora"));
    statusBar()->addWidget(painelAviso_, 1);
    statusBar()->addPermanentWidget(painelBackup_);
    statusBar()->addPermanentWidget(painelData_);
    statusBar()->addPermanentWidget(painelHora_);
    statusBar()->setFixedHeight(19 + 4);
    relogio_ = new QTimer(this);
    connect(relogio_, &QTimer::timeout, this, &TfrmPrincipal::atualizaRelogio);
    relogio_->start(1000);
    atualizaRelogio();
}

QString TfrmPrincipal::formataHora(const QTime &hora)
{
    const int h12 = hora.hour() % 12 == 0 ? 12 : hora.hour() % 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(h12)
        .arg(hora.minute(), 2, 10, QLatin1Char('0'))
        .arg(hora.second(), 2, 10, QLatin1Char('0'))
        .arg(hora.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

void TfrmPrincipal::atualizaRelogio()
{
    const QDateTime agora = horaAtual_();
    painelData_->setText(agora.date().toString(QStringLiteral("dd/MM/yyyy")));
    painelHora_->setText(formataHora(agora.time()));
    if (agora.toSecsSinceEpoch() / 60 != minutoDoBackup_)
        atualizaUltimoBackup();
}

void TfrmPrincipal::setHoraAtual(std::function<QDateTime()> horaAtual)
{
    horaAtual_ = std::move(horaAtual);
    atualizaRelogio();
    atualizaUltimoBackup();
}

namespace {

constexpr int kDiasAvisoPadrao = 7;

struct AvisoBackup {
    QString texto;
    bool alerta = false;
};

// What the pane says of the last backup, at that moment; diasAviso 0 never warns.
AvisoBackup avisoDeBackup(const std::optional<QDateTime> &ultimo, const QDateTime &agora, int diasAviso)
{
    if (!ultimo)
        return {QStringLiteral("Nenhum backup registrado"), diasAviso > 0};
    const QString quando = ultimo->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    const qint64 dias = ultimo->date().daysTo(agora.date());
    if (diasAviso > 0 && dias >= diasAviso)
        return {QStringLiteral("Sem backup há %1 dias (último: %2)").arg(dias).arg(quando), true};
    return {QStringLiteral("Último backup: %1").arg(quando), false};
}

int diasAviso(const QString &arquivoConf)
{
    bool numero = false;
    const int dias = IniFile(arquivoConf).readString(QStringLiteral("Backup"), QStringLiteral("DiasAviso")).trimmed().toInt(&numero);
    return numero && dias >= 0 ? dias : kDiasAvisoPadrao;
}

} // namespace

void TfrmPrincipal::atualizaUltimoBackup()
{
    const QDateTime agora = horaAtual_();
    minutoDoBackup_ = agora.toSecsSinceEpoch() / 60;
    painelBackup_->setVisible(Dados != nullptr);
    if (!Dados)
        return;
    const AvisoBackup aviso = avisoDeBackup(data::ultimoBackup(Dados->CaminhoBanco), agora, diasAviso(arquivoConf_));
    painelBackup_->setText(aviso.texto);
    const QString papel = aviso.alerta ? QStringLiteral("alerta") : QString();
    if (painelBackup_->property("papel").toString() != papel) {
        painelBackup_->setProperty("papel", papel);
        painelBackup_->style()->unpolish(painelBackup_);
        painelBackup_->style()->polish(painelBackup_);
    }
    // Its whole text, in the look's bold face; the notice beside it gives way.
    painelBackup_->setMinimumWidth(painelBackup_->sizeHint().width());
}

QString TfrmPrincipal::textoUltimoBackup() const
{
    return painelBackup_->text();
}

QString TfrmPrincipal::textoData() const
{
    return painelData_->text();
}

QString TfrmPrincipal::textoHora() const
{
    return painelHora_->text();
}

// ---- Opening and closing windows ---------------------------------------------------------

void TfrmPrincipal::preparaTela(QWidget *tela, bool modal)
{
    // Windows free themselves on closing, so that the next request creates a fresh one;
    // a window marked "mantemAoFechar" (the About window) hides instead and is shown again.
    if (auto *pesquisa = qobject_cast<TelaPesquisa *>(tela))
        connect(pesquisa, &TelaPesquisa::escolhido, this, [this](const EscolhaPesquisa &e) { devolvePesquisa(e); });
    if (modal || !qobject_cast<TelaFilha *>(tela)) {
        tela->setParent(this, tela->windowFlags() | Qt::Dialog);
        if (!tela->property("mantemAoFechar").toBool())
            tela->setAttribute(Qt::WA_DeleteOnClose);
        return;
    }
    QMdiSubWindow *moldura = ui_->Image1->addSubWindow(tela, tela->windowFlags() | Qt::SubWindow);
    moldura->setAttribute(Qt::WA_DeleteOnClose);
    moldura->setWindowTitle(tela->windowTitle());
    moldura->setWindowIcon(tela->windowIcon());
    moldura->adjustSize();
    if (tela->minimumSize() == tela->maximumSize())
        moldura->setFixedSize(moldura->size());
    moldura->move(0, 0);
}

void TfrmPrincipal::descartaSeFechada(QWidget *tela)
{
    if (!tela)
        return;
    auto *moldura = qobject_cast<QMdiSubWindow *>(tela->parentWidget());
    // Frames are hidden only by closing, which also schedules their destruction.
    if (moldura && moldura->isHidden())
        delete moldura;
}

void TfrmPrincipal::mostraModal(QWidget *tela)
{
    if (qobject_cast<TelaPesquisa *>(tela))
        devolvePesquisa(std::nullopt);
    if (auto *dialogo = qobject_cast<QDialog *>(tela)) {
        // A dialog that frees itself may already be gone when its loop returns.
        const bool libera = dialogo->testAttribute(Qt::WA_DeleteOnClose);
        const QPointer<QDialog> guarda(dialogo);
        dialogo->exec();
        if (libera && guarda)
            delete guarda.data();
        return;
    }
    tela->setWindowModality(Qt::ApplicationModal);
    tela->show();
}

void TfrmPrincipal::mostraFilha(QWidget *tela)
{
    auto *moldura = qobject_cast<QMdiSubWindow *>(tela->parentWidget());
    QWidget *janela = moldura ? static_cast<QWidget *>(moldura) : tela;
    if (janela->isMinimized() || janela->isMaximized())
        janela->showNormal();
    janela->show();
    janela->raise();
    if (moldura)
        ui_->Image1->setActiveSubWindow(moldura);
    else
        janela->activateWindow();
}

QList<QWidget *> TfrmPrincipal::telasFilhas() const
{
    QList<QWidget *> telas;
    for (QMdiSubWindow *moldura : ui_->Image1->subWindowList(QMdiArea::CreationOrder))
        telas << moldura->widget();
    return telas;
}

bool TfrmPrincipal::fechaFilhas()
{
    const QList<QMdiSubWindow *> molduras = ui_->Image1->subWindowList(QMdiArea::CreationOrder);
    for (auto it = molduras.crbegin(); it != molduras.crend(); ++it) {
        if (!(*it)->close())
            return false;
    }
    return true;
}

bool TfrmPrincipal::FechaTelas()
{
    if (ui_->Image1->subWindowList().isEmpty())
        return true;
    const QString pergunta = QStringLiteral("Para efetuar esta operação, o sistema fechará todas\n"
                                            "as telas abertas, podendo ocorrer a perca de Dados\n"
                                            "        caso não tenha sido gravado ainda.\n"
                                            "           Deseja continuar assim mesmo?");
    if (ui::messages().show({QStringLiteral("Atenção"), pergunta, ui::Icon::Warning, ui::Buttons::YesNo,
                             ui::Answer::Yes, false, {}}) != ui::Answer::Yes)
        return false;
    return fechaFilhas();
}

void TfrmPrincipal::closeEvent(QCloseEvent *event)
{
    // Every child is asked first; one that refuses keeps the program running.
    if (!fechaFilhas()) {
        event->ignore();
        return;
    }
    event->accept();
    // The program ends with its main window, whatever other window (the manual) is still open.
    QCoreApplication::exit(0);
}

// ---- Commands ----------------------------------------------------------------------------

// Every way out goes through the closing of the main window, which asks each child first: a
// register whose record is still being typed refuses, and the program goes on.
void TfrmPrincipal::Sair1Click()
{
    close();
}

void TfrmPrincipal::ParametrosdoSistema1Click()
{
    AbreTela(frmParametros, true, arquivoConf_);
}

void TfrmPrincipal::setComando(QAction *acao, std::function<void()> executa)
{
    acao->setEnabled(true);
    connect(acao, &QAction::triggered, this, [executa = std::move(executa)] { ui::guarded(executa); });
}

void TfrmPrincipal::iniciou()
{
    for (const std::function<void()> &executa : aoIniciar_)
        ui::guarded(executa);
}

void TfrmPrincipal::devolvePesquisa(const std::optional<EscolhaPesquisa> &escolha)
{
    escolhaPesquisa_ = escolha;
}

QString TfrmPrincipal::Pesquisa(const QString &caption, const QString &titulo, const QString &campos,
                                const QString &tabela, const QString &ordem, const QString &campoRetorno,
                                const QString &campoPesquisa, const QString &tipo, int largura, int altura, bool visivel)
{
    if (!servicos().Pesquisa)
        return QStringLiteral("0");
    return servicos().Pesquisa({caption, titulo, campos, tabela, ordem, campoRetorno, campoPesquisa, tipo, largura, altura, visivel});
}

void TfrmPrincipal::BackupeRestauracao1Click()
{
    if (!FechaTelas())
        return;
    Dados->fechaBanco();
    // Whatever the window did, the connection is opened again and a restored file upgraded.
    const auto reabre = qScopeGuard([this] {
        ui::guarded([] { Dados->reabreBanco(); });
        atualizaUltimoBackup();
    });
    if (servicos().abreBackup)
        servicos().abreBackup();
}

void TfrmPrincipal::RepararArquivos1Click()
{
    if (!FechaTelas())
        return;
    if (Dados->reparaBanco())
        ui::inform(QStringLiteral("Reparo"), QStringLiteral("Dados reparados com sucesso!"), ui::Icon::Information);
    else
        ui::inform(QStringLiteral("Reparo"), QStringLiteral("Falha na reparação dos Dados!"), ui::Icon::Error);
}

void TfrmPrincipal::Ajuda2Click()
{
    ajuda::mostraTopico(ajuda::kConteudo);
}

void TfrmPrincipal::SuporteOnLineviaChat1Click()
{
    ui::abreEndereco(QUrl::fromUserInput(Dados ? Dados->instalacao().supportChat
                                               : InstallationSettings::load().supportChat));
}

void TfrmPrincipal::Checarnovaversao1Click()
{
    if (servicos().ChecaAtualizacao && servicos().ChecaAtualizacao(true))
        Sair1Click();
}

void TfrmPrincipal::Sobre1Click()
{
    AbreTela(frmSobre, true);
}

} // namespace zeltra
