#include "Empresa.h"
#include "Schema.h"
#include "ui_Empresa.h"

#include "CampoDocumento.h"
#include "Teclas.h"
#include "dmDados.h"
#include "ui/Messages.h"

#include <QCloseEvent>

namespace zeltra {

QPointer<TfrmEmpresa> frmEmpresa;

TfrmEmpresa::TfrmEmpresa(QWidget *parent)
    : TelaFilha(parent), qrEmpresa(&Dados->Conexao), ui_(std::make_unique<Ui::TfrmEmpresa>())
{
    ui_->setupUi(this);
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setProperty("topicoAjuda", 10);

    qrEmpresa.setSql({QStringLiteral("SELECT * "), QStringLiteral("FROM Empresa")});
    qrEmpresa.setUpdateTable(QStringLiteral("Empresa"));

    auto *u = ui_.get();
    const std::pair<ui::DbEdit *, const char *> campos[] = {
        {u->RzDBEdit1, "RazaoSocial"}, {u->RzDBEdit2, "Fantasia"},  {u->RzDBEdit3, "Cnpj"},   {u->RzDBEdit4, "InscEst"},
        {u->RzDBEdit5, "InscMun"},     {u->RzDBEdit6, "Endereco"},  {u->RzDBEdit7, "Nro"},    {u->RzDBEdit8, "Complemento"},
        {u->RzDBEdit9, "Bairro"},      {u->RzDBEdit10, "CEP"},      {u->RzDBEdit12, "Fones"}, {u->RzDBEdit13, "site"},
        {u->RzDBEdit11, "email"},      {u->txtMulta, "Multa"},      {u->txtJurosMes, "JurosMes"},
    };
    for (const auto &[edit, campo] : campos)
        edit->liga(&qrEmpresa, QLatin1String(campo));
    u->RzDBEdit10->setMascara(QStringLiteral("99.999-999"));
    u->RzDBLookupComboBox1->liga(&qrEmpresa, QStringLiteral("Municipio_ID"), &Dados->qrPesqCidades,
                                 QStringLiteral("Municipio_ID"), QStringLiteral("Nome"));
    u->RzDBLookupComboBox1->setAbreAoEntrar(true);
    u->DBImage1->liga(&qrEmpresa, QStringLiteral("Logotipo"));
    u->DBImage1->setFormatos({QStringLiteral("bmp"), QStringLiteral("jpeg"), QStringLiteral("png")});

    documento_ = new CampoDocumento(u->RzDBEdit3, &qrEmpresa, QStringLiteral("Cnpj"), this);
    qrEmpresa.onBeforePost([this] { documento_->formataAntesDeGravar(); });
    connect(&qrEmpresa, &db::Query::afterPost, this, &TfrmEmpresa::atualizaListaDeEmpresas);
    connect(&qrEmpresa, &db::Query::afterDelete, this, &TfrmEmpresa::atualizaListaDeEmpresas);

    // Enter moves on, Left or Up moves back; Enter in the e-mail saves.
    teclas_ = new Teclas(this);
    teclas_->enterAvanca(u->RzDBEdit1);
    for (QWidget *w : {static_cast<QWidget *>(u->RzDBEdit2), static_cast<QWidget *>(u->RzDBEdit3),
                       static_cast<QWidget *>(u->RzDBEdit4), static_cast<QWidget *>(u->RzDBEdit5),
                       static_cast<QWidget *>(u->RzDBEdit6), static_cast<QWidget *>(u->RzDBEdit7),
                       static_cast<QWidget *>(u->RzDBEdit8), static_cast<QWidget *>(u->RzDBEdit9),
                       static_cast<QWidget *>(u->RzDBLookupComboBox1), static_cast<QWidget *>(u->RzDBEdit10),
                       static_cast<QWidget *>(u->RzDBEdit12), static_cast<QWidget *>(u->RzDBEdit13)})
        teclas_->enterAvanca(w).voltaCom(w, true, true);
    teclas_->enterExecuta(u->RzDBEdit11, [this] { btGravaClick(); }).voltaCom(u->RzDBEdit11, true, true);
    // The charges on late payments come last: Enter in the interest saves as well.
    teclas_->enterAvanca(u->txtMulta).voltaCom(u->txtMulta, true, true);
    teclas_->enterExecuta(u->txtJurosMes, [this] { btGravaClick(); }).voltaCom(u->txtJurosMes, true, true);

    BarraCadastro *barra = u->ToolBar1;
    barra->ligaAcoes({.novo = [this] { btNovoClick(); },
                      .altera = [this] { btAlteraClick(); },
                      .exclui = [this] { btExcluiClick(); },
                      .grava = [this] { btGravaClick(); },
                      .cancela = [this] { btCancelaClick(); },
                      .fechar = [this] { btFecharClick(); }});
    connect(u->RzBitBtn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { RzBitBtn1Click(); }); });

    ui::guarded([this] {
        Dados->qrPesqCidades.open();
        qrEmpresa.open();
    });
    barra->liga(&qrEmpresa, u->Panel2);
}

TfrmEmpresa::~TfrmEmpresa() = default;

void TfrmEmpresa::showEvent(QShowEvent *event)
{
    TelaFilha::showEvent(event);
    if (ui_->Panel2->isEnabled())
        ui_->RzDBEdit1->setFocus();
}

void TfrmEmpresa::btNovoClick()
{
    qrEmpresa.append();
    // A new company charges the usual 2 % fine and 1 % interest a month until told otherwise.
    qrEmpresa.field(QStringLiteral("Multa")).setValue(Money::fromUnits(data::kMultaPadrao));
    qrEmpresa.field(QStringLiteral("JurosMes")).setValue(Money::fromUnits(data::kJurosMesPadrao));
    ui_->RzDBEdit1->setFocus();
}

void TfrmEmpresa::btAlteraClick()
{
    qrEmpresa.edit();
    ui_->RzDBEdit1->setFocus();
}

void TfrmEmpresa::btExcluiClick()
{
    if (confirmaExclusao(QStringLiteral("Exclusão de Empresa"), ui_->RzDBEdit1->text()))
        qrEmpresa.remove();
}

void TfrmEmpresa::btGravaClick()
{
    documento_->verifica();
    if (ui_->RzDBEdit2->text().isEmpty()) {
        ui::inform(QStringLiteral("Atenção"), QStringLiteral("O campo Fantasia é de preenchimento obrigatório!"),
                   ui::Icon::Warning);
        ui_->RzDBEdit2->setFocus();
        return;
    }
    if (documento_->CampoValido)
        qrEmpresa.post();
}

void TfrmEmpresa::btCancelaClick()
{
    qrEmpresa.cancel();
}

void TfrmEmpresa::btFecharClick()
{
    close();
}

void TfrmEmpresa::RzBitBtn1Click()
{
    const QString arquivo = ui::messages().chooseOpenFile(
        QStringLiteral("Selecionar Logotipo"), QString(),
        QStringLiteral("Todas (*.jpg *.jpeg *.bmp *.png);;Bitmaps (*.bmp);;JPEG Image File (*.jpg *.jpeg);;PNG (*.png)"));
    if (arquivo.isEmpty())
        return;
    if (!ui_->DBImage1->carregaArquivo(arquivo))
        ui::inform(QStringLiteral("Atenção"), QStringLiteral("O arquivo escolhido não é uma figura BMP, JPEG ou PNG válida."),
                   ui::Icon::Warning);
}

// Other windows see a stored or deleted company at once.
void TfrmEmpresa::atualizaListaDeEmpresas()
{
    if (Dados->qrPesqEmpresas.isOpen())
        Dados->qrPesqEmpresas.refresh();
}

// As every register: a company still being typed is not dropped by closing the window or
// ending the program; the user saves or cancels it first.
void TfrmEmpresa::closeEvent(QCloseEvent *event)
{
    fechaSeGravado(qrEmpresa.isEditing(), event);
    if (event->isAccepted())
        qrEmpresa.close();
}

} // namespace zeltra
