#include "Parametros.h"
#include "ui_Parametros.h"

#include "Configuracao.h"
#include "IniFile.h"
#include "ui/Messages.h"

#include <QKeyEvent>

namespace zeltra {

TfrmParametros::TfrmParametros(QString arquivoConf, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmParametros>()), arquivoConf_(std::move(arquivoConf))
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());

    const ConfProxy proxy = lerProxy(IniFile(arquivoConf_));
    ui_->txtServidorProxy->setText(proxy.servidor);
    ui_->txtPortaProxy->setText(proxy.porta);
    ui_->txtUsuarioProxy->setText(proxy.usuario);
    ui_->txtSenhaProxy->setText(proxy.senha);
    const AvisoVencidas aviso = lerAvisoVencidas(IniFile(arquivoConf_));
    ui_->cbAvisoVencidas->setChecked(aviso.aoIniciar);
    ui_->spDiasAviso->setValue(aviso.dias);

    for (QWidget *w : {static_cast<QWidget *>(ui_->txtServidorProxy), static_cast<QWidget *>(ui_->txtPortaProxy),
                       static_cast<QWidget *>(ui_->txtUsuarioProxy)})
        w->installEventFilter(this);
    connect(ui_->btnOk, &QPushButton::clicked, this, &TfrmParametros::btnOkClick);
    connect(ui_->btnCancela, &QPushButton::clicked, this, &TfrmParametros::btnCancelaClick);
    connect(ui_->btnAplica, &QPushButton::clicked, this, &TfrmParametros::btnAplicaClick);
}

TfrmParametros::~TfrmParametros() = default;

// Enter moves to the next field in the server, port and user inputs.
bool TfrmParametros::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmParametros::grava()
{
    if (!portaValida(ui_->txtPortaProxy->text())) {
        ui::inform(QStringLiteral("Atenção"), QStringLiteral("A porta do servidor proxy deve ser um número inteiro de 0 a 65535."),
                   ui::Icon::Warning);
        ui_->txtPortaProxy->setFocus();
        ui_->txtPortaProxy->selectAll();
        return false;
    }
    return ui::guarded([this] {
        gravarProxy(IniFile(arquivoConf_), {ui_->txtServidorProxy->text(), ui_->txtPortaProxy->text(),
                                            ui_->txtUsuarioProxy->text(), ui_->txtSenhaProxy->text()});
        gravarAvisoVencidas(IniFile(arquivoConf_), {ui_->cbAvisoVencidas->isChecked(), ui_->spDiasAviso->value()});
    });
}

void TfrmParametros::btnOkClick()
{
    if (grava())
        accept();
}

void TfrmParametros::btnCancelaClick()
{
    reject();
}

void TfrmParametros::btnAplicaClick()
{
    grava();
}

} // namespace zeltra
