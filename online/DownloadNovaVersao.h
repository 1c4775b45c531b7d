#pragma once

#include "Atualizacao.h"

#include <QDialog>
#include <QElapsedTimer>

#include <memory>

class QTimer;

namespace Ui {
class TfrmDownloadNovaVersao;
}

namespace zeltra {

// "Baixando nova versão": 400 ms after it shows, downloads the package and its signature with
// progress and installs it. A failed transfer shows its error and the window stays, saying what
// failed, until the user closes it; nothing is changed.
class TfrmDownloadNovaVersao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDownloadNovaVersao(const ParametrosVersao &parametros, QWidget *parent = nullptr);
    ~TfrmDownloadNovaVersao() override;

    Ui::TfrmDownloadNovaVersao *ui() const { return ui_.get(); }

    QString arquivoAtualizacao;   // the package's path on the server, "/pub/zlt/Duplicatas.zip"
    int IDCliente = 0;            // odd numbers download from the alternate server

    // True once the new version is in place.
    bool instalada() const { return instalada_; }

    void Timer1Timer();
    void downloadWorkBegin(qint64 total);
    void downloadWork(qint64 recebido);
    void downloadWorkEnd();

    // While the transfer runs the window stays.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void baixa();
    void mostraFalha(const QString &motivo);
    void instala(const QByteArray &pacote, const QByteArray &assinatura);

    std::unique_ptr<Ui::TfrmDownloadNovaVersao> ui_;
    const ParametrosVersao &parametros_;
    QTimer *Timer1;
    QString unidade = QStringLiteral("kb");
    int qtdDiv = 1024;
    QElapsedTimer Inicio;
    qint64 total_ = -1;           // -1 until the transfer starts
    QString host_;
    bool baixando_ = false;
    bool instalada_ = false;
};

} // namespace zeltra
