#include "Sobre.h"
#include "ui_Sobre.h"

#include "ImagensPadrao.h"
#include "dmDados.h"
#include "db/Motor.h"
#include "ui/Navegador.h"

#include <QUrl>

namespace zeltra {

TfrmSobre::TfrmSobre(QWidget *parent)
    : TfrmSobre(Dados ? Dados->Versao : QString(), Dados ? Dados->instalacao() : InstallationSettings::load(),
                parent)
{
}

TfrmSobre::TfrmSobre(const QString &versao, const InstallationSettings &instalacao, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmSobre>())
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    setProperty("topicoAjuda", 50);
    setProperty("mantemAoFechar", true);
    ui_->Image1->setPixmap(imagens::splash(versao).copy(0, 40, 550, 222));
    ui_->lbVersao->setText(QStringLiteral("Zeltra - Versão ") + versao);
    ui_->lbMotor->setText(QStringLiteral("Banco de dados: ") + db::versaoMotor());
    ui_->lbTelefones->setText(QStringLiteral("Fones: ") + instalacao.supportPhones);
    ui_->lbEmail->setText(QStringLiteral("E-mail: <a href=\"mailto:%1\">%1</a>").arg(instalacao.supportEmail.toHtmlEscaped()));
    ui_->lbSite->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                             .arg(QUrl::fromUserInput(instalacao.homePage).toString().toHtmlEscaped(),
                                  instalacao.homePage.toHtmlEscaped()));
    for (QLabel *linha : {ui_->lbEmail, ui_->lbSite}) {
        linha->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(linha, &QLabel::linkActivated, this, [](const QString &link) { ui::abreEndereco(QUrl(link)); });
    }
    connect(ui_->btOk, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmSobre::~TfrmSobre() = default;

} // namespace zeltra
