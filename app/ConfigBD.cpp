#include "ConfigBD.h"
#include "ui_ConfigBD.h"

#include "ArquivoBanco.h"
#include "IniFile.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace zeltra {

TformConfigBD::TformConfigBD(QString arquivoConf, const QString &pastaExemplo, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TformConfigBD>()), arquivoConf_(std::move(arquivoConf))
{
    ui_->setupUi(this);
    ui_->Label2->setText(QStringLiteral("Exemplo: ") + QDir::toNativeSeparators(pastaExemplo));
    // Fixed size, no title-bar buttons, above every other window, at the top-left corner.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setFixedSize(size());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().topLeft());
    ui_->Edit1->setText(IniFile(arquivoConf_).readString(QStringLiteral("Dados"), QStringLiteral("Banco")));
    connect(ui_->btProcura, &QPushButton::clicked, this, &TformConfigBD::btProcuraClick);
    connect(ui_->btOk, &QPushButton::clicked, this, &TformConfigBD::btOkClick);
    connect(ui_->btCancela, &QPushButton::clicked, this, &TformConfigBD::btCancelaClick);
}

TformConfigBD::~TformConfigBD() = default;

void TformConfigBD::btProcuraClick()
{
    const QString atual = ui_->Edit1->text();
    const QString inicio = QFileInfo(atual).isDir() ? atual : QDir::homePath();
    const QString pasta = ui::messages().chooseFolder(QStringLiteral("Selecione a pasta está o banco de dados"), inicio);
    if (!pasta.isEmpty())
        ui_->Edit1->setText(QDir::toNativeSeparators(pasta));
}

void TformConfigBD::btOkClick()
{
    const QString pasta = ui_->Edit1->text();
    if (!QFileInfo(data::arquivoBanco(pasta)).isFile()) {
        ui::inform(QStringLiteral("Aviso"), QStringLiteral("O caminho informado não é válido!"), ui::Icon::Warning);
        ui_->Edit1->setFocus();
        return;
    }
    if (ui::guarded([&] { IniFile(arquivoConf_).writeString(QStringLiteral("Dados"), QStringLiteral("Banco"), pasta); }))
        accept();
}

void TformConfigBD::btCancelaClick()
{
    reject();
}

} // namespace zeltra
