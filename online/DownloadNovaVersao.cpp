#include "DownloadNovaVersao.h"
#include "ui_DownloadNovaVersao.h"

#include "Versoes.h"
#include "text/Controls.h"
#include "ui/Messages.h"

#include <QCloseEvent>
#include <QTimer>
#include <QUrl>

namespace zeltra {
namespace {

constexpr int kEsperaMs = 400;
constexpr std::chrono::seconds kInatividade{60};
constexpr qint64 kMaiorPacote = qint64(512) << 20;

const QString kFalhaAutenticidade =
    QStringLiteral("Falha na atualização: o pacote não é autêntico ou está danificado. Nada foi alterado.");

} // namespace

TfrmDownloadNovaVersao::TfrmDownloadNovaVersao(const ParametrosVersao &parametros, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TfrmDownloadNovaVersao>()), parametros_(parametros), Timer1(new QTimer(this))
{
    ui_->setupUi(this);
    setFixedSize(size());
    Timer1->setInterval(kEsperaMs);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { ui::guarded([this] { Timer1Timer(); }); });
}

TfrmDownloadNovaVersao::~TfrmDownloadNovaVersao() = default;

void TfrmDownloadNovaVersao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (total_ < 0 && !baixando_ && !Timer1->isActive())
        Timer1->start();
}

void TfrmDownloadNovaVersao::Timer1Timer()
{
    Timer1->stop();
    baixa();
}

void TfrmDownloadNovaVersao::baixa()
{
    const QString &servidor = IDCliente % 2 != 0 ? parametros_.servidorAlternativo : parametros_.servidor;
    const QUrl endereco(servidor + arquivoAtualizacao);
    host_ = endereco.host();
    http::HttpClient download;
    download.proxy = parametros_.proxy;
    download.userAgent = QStringLiteral("Mozilla/5.0 (compatible; Web Update)");
    download.headers = {{"Accept", "text/html, */*"}};
    download.inactivityTimeout = kInatividade;
    download.maxBytes = kMaiorPacote;
    download.progress = [this](qint64 recebido, qint64 total) {
        if (total_ < 0)
            downloadWorkBegin(total);
        downloadWork(recebido);
    };

    QByteArray pacote;
    QByteArray assinatura;
    baixando_ = true;
    ui_->lblStatus2->setText(QStringLiteral("Conectando ao site %1...").arg(host_));
    try {
        pacote = download.get(endereco);
        download.progress = nullptr;
        download.maxBytes = 4 * online::kTamanhoAssinatura;
        assinatura = download.get(QUrl(endereco.toString() + QStringLiteral(".sig")));
    } catch (const http::HttpError &e) {
        baixando_ = false;
        mostraFalha(e.text());
        return;
    }
    baixando_ = false;
    downloadWorkEnd();
    instala(pacote, assinatura);
}

void TfrmDownloadNovaVersao::instala(const QByteArray &pacote, const QByteArray &assinatura)
{
    online::Instalacao instalacao{parametros_.executavel, parametros_.chavePublica, parametros_.sonda};
    const online::ResultadoInstalacao r = online::InstalaPacote(instalacao, pacote, assinatura);
    switch (r.situacao) {
    case online::ResultadoInstalacao::Instalada:
        instalada_ = true;
        accept();
        return;
    case online::ResultadoInstalacao::NaoAutentico:
        ui::inform(QStringLiteral("Erro"), kFalhaAutenticidade, ui::Icon::Error);
        break;
    case online::ResultadoInstalacao::Falhou:
        ui::inform(QStringLiteral("Erro"),
                   QStringLiteral("Falha na atualização: %1. Nada foi alterado.").arg(text::withoutControls(r.erro)),
                   ui::Icon::Error);
        break;
    }
    QDialog::reject();
}

void TfrmDownloadNovaVersao::mostraFalha(const QString &motivo)
{
    const QString texto = text::withoutControls(motivo);
    ui_->Label1->setText(QStringLiteral("Falha ao baixar a nova versão."));
    ui_->lblStatus2->setText(texto);
    ui_->lblTempoEstimado->clear();
    // A busy bar (size unknown) would say the transfer goes on; a bar that counted keeps how far it got.
    if (ui_->ProgressBar2->maximum() == 0)
        ui_->ProgressBar2->setRange(0, 1);
    ui::showError(QStringLiteral("Não foi possível baixar a nova versão. ") + texto);
}

void TfrmDownloadNovaVersao::downloadWorkBegin(qint64 total)
{
    unidade = QStringLiteral("kb");
    qtdDiv = 1024;
    total_ = total;
    // The bar counts kilobytes, so that any size fits; an unknown size makes it a busy bar.
    ui_->ProgressBar2->setRange(0, static_cast<int>(total / qtdDiv));
    ui_->ProgressBar2->setValue(0);
    ui_->lblStatus2->setText(QStringLiteral("Conectando ao site %1...").arg(host_));
    Inicio.start();
}

void TfrmDownloadNovaVersao::downloadWork(qint64 recebido)
{
    if (total_ > 0)
        ui_->ProgressBar2->setValue(static_cast<int>(qMin(recebido, total_) / qtdDiv));
    ui_->lblStatus2->setText(online::TextoBaixando(recebido, total_));
    if (recebido > 0)
        ui_->lblTempoEstimado->setText(online::TextoTempoRestante(total_, recebido, Inicio.elapsed()));
    repaint();
}

void TfrmDownloadNovaVersao::downloadWorkEnd()
{
    ui_->lblStatus2->clear();
    repaint();
}

void TfrmDownloadNovaVersao::reject()
{
    if (!baixando_ && !Timer1->isActive())
        QDialog::reject();
}

void TfrmDownloadNovaVersao::closeEvent(QCloseEvent *event)
{
    if (baixando_ || Timer1->isActive())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace zeltra
