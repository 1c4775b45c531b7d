#include "Parametros.h"
#include "ui_Parametros.h"

#include "Configuracao.h"
#include "IniFile.h"
#include "ui/Messages.h"

#include <QKeyEvent>

namespace zeltra {
namespace {

const QString kProxy = QStringLiteral("Proxy");

} // namespace

TfrmParametros::TfrmParametros(QString arquivoConf, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmParametros>()), arquivoConf_(std::move(arquivoConf))
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());

    const IniFile conf(arquivoConf_);
    ui_->txtServidorProxy->setText(conf.readString(kProxy, QStringLiteral("Servidor")));
    ui_->txtPortaProxy->setText(conf.readString(kProxy, QStringLiteral("Porta")));
    ui_->txtUsuarioProxy->setText(Embaralha(conf.readString(kProxy, QStringLiteral("Usuario"))));
    ui_->txtSenhaProxy->setText(senhaLida(conf.readString(kProxy, QStringLiteral("Senha"))));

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
    const QString porta = ui_->txtPortaProxy->text();
    bool ok = true;
    if (!porta.trimmed().isEmpty()) {
        const uint numero = porta.trimmed().toUInt(&ok);
        ok = ok && numero <= 65535;
    }
    if (!ok) {
        ui::inform(QStringLiteral("Atenção"), QStringLiteral("A porta do servidor proxy deve ser um número inteiro de 0 a 65535."),
                   ui::Icon::Warning);
        ui_->txtPortaProxy->setFocus();
        ui_->txtPortaProxy->selectAll();
        return false;
    }
    return ui::guarded([&] {
        const IniFile conf(arquivoConf_);
        conf.writeString(kProxy, QStringLiteral("Servidor"), ui_->txtServidorProxy->text());
        conf.writeString(kProxy, QStringLiteral("Porta"), porta);
        conf.writeString(kProxy, QStringLiteral("Usuario"), Embaralha(ui_->txtUsuarioProxy->text()));
        conf.writeString(kProxy, QStringLiteral("Senha"), senhaGravada(ui_->txtSenhaProxy->text()));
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
