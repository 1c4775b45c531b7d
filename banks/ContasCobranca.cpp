#include "ContasCobranca.h"
#include "ui_ContasCobranca.h"

#include "Bancos.h"
#include "Cobranca.h"
#include "Teclas.h"
#include "dmDados.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QCloseEvent>

namespace zeltra {

QPointer<TfrmContasCobranca> frmContasCobranca;

namespace {

// The banks the program knows, as a list the lookup reads: literals of the program's own table.
QString sqlDosBancos()
{
    QStringList linhas;
    for (const banks::Banco &b : banks::bancos())
        linhas << QStringLiteral("SELECT '%1' AS Codigo, '%1 - %2' AS Nome").arg(b.codigo, b.nome);
    return linhas.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY Codigo");
}

banks::ContaDeCobranca contaDaTela(db::Query &q)
{
    const auto texto = [&q](const char *campo) { return q.field(QLatin1String(campo)).asString().trimmed(); };
    banks::ContaDeCobranca c;
    c.id = q.field(QStringLiteral("ContaCobranca_ID")).isNull() ? 0 : q.field(QStringLiteral("ContaCobranca_ID")).asInteger();
    c.empresa = q.field(QStringLiteral("Empresa_ID")).asInteger();
    c.banco = texto("Banco");
    c.agencia = texto("Agencia");
    c.dvAgencia = texto("DvAgencia");
    c.conta = texto("Conta");
    c.dvConta = texto("DvConta");
    c.carteira = texto("Carteira");
    c.variacao = texto("Variacao");
    c.beneficiario = texto("Beneficiario");
    c.proximoNossoNumero = q.field(QStringLiteral("ProximoNossoNumero")).asInteger();
    c.proximaRemessa = q.field(QStringLiteral("ProximaRemessa")).asInteger();
    c.layout = static_cast<int>(q.field(QStringLiteral("Layout")).asInteger());
    c.instrucoes = texto("Instrucoes");
    c.chavePix = texto("ChavePix");
    c.pixNoBoleto = q.field(QStringLiteral("PixNoBoleto")).asInteger() != 0;
    return c;
}

} // namespace

TfrmContasCobranca::TfrmContasCobranca(QWidget *parent)
    : TelaFilha(parent), qrContas(&Dados->Conexao), qrBancos(&Dados->Conexao), qrLayouts(&Dados->Conexao),
      ui_(std::make_unique<Ui::TfrmContasCobranca>())
{
    ui_->setupUi(this);
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setProperty("topicoAjuda", 65);

    qrContas.setSql(QStringLiteral("SELECT * FROM ContasCobranca ORDER BY Empresa_ID, ContaCobranca_ID"));
    qrContas.setUpdateTable(QStringLiteral("ContasCobranca"));
    qrBancos.setSql(sqlDosBancos());
    qrLayouts.setSql(QStringLiteral("SELECT 240 AS Layout, 'CNAB 240' AS Nome UNION ALL SELECT 400, 'CNAB 400'"));

    auto *u = ui_.get();
    const std::pair<ui::DbEdit *, const char *> campos[] = {
        {u->txtAgencia, "Agencia"},     {u->txtDvAgencia, "DvAgencia"},
        {u->txtConta, "Conta"},         {u->txtDvConta, "DvConta"},
        {u->txtCarteira, "Carteira"},   {u->txtVariacao, "Variacao"},
        {u->txtBeneficiario, "Beneficiario"}, {u->txtProximoNossoNumero, "ProximoNossoNumero"},
        {u->txtProximaRemessa, "ProximaRemessa"}, {u->txtChavePix, "ChavePix"},
    };
    for (const auto &[edit, campo] : campos)
        edit->liga(&qrContas, QLatin1String(campo));
    u->txtInstrucoes->liga(&qrContas, QStringLiteral("Instrucoes"));
    u->cbEmpresa->liga(&qrContas, QStringLiteral("Empresa_ID"), &Dados->qrPesqEmpresas, QStringLiteral("Empresa_ID"),
                       QStringLiteral("Fantasia"));
    u->cbBanco->liga(&qrContas, QStringLiteral("Banco"), &qrBancos, QStringLiteral("Codigo"), QStringLiteral("Nome"));
    u->cbLayout->liga(&qrContas, QStringLiteral("Layout"), &qrLayouts, QStringLiteral("Layout"), QStringLiteral("Nome"));
    // The check box shows the field and writes each change to the pending row.
    auto *pix = new ui::VinculoCampo(
        u->chkPixNoBoleto,
        [this] {
            const db::Field *f = qrContas.isOpen() && !qrContas.isEmpty() ? &qrContas.field(QStringLiteral("PixNoBoleto")) : nullptr;
            const QSignalBlocker bloqueio(ui_->chkPixNoBoleto);
            ui_->chkPixNoBoleto->setChecked(f && f->asInteger() != 0);
        },
        [] {});
    pix->liga(&qrContas, QStringLiteral("PixNoBoleto"));
    connect(u->chkPixNoBoleto, &QCheckBox::toggled, this, [this](bool marcado) {
        if (qrContas.isEditing())
            qrContas.field(QStringLiteral("PixNoBoleto")).setValue(QVariant(marcado ? 1 : 0));
    });

    teclas_ = new Teclas(this);
    for (QWidget *w : {static_cast<QWidget *>(u->cbEmpresa), static_cast<QWidget *>(u->cbBanco),
                       static_cast<QWidget *>(u->txtAgencia), static_cast<QWidget *>(u->txtDvAgencia),
                       static_cast<QWidget *>(u->txtConta), static_cast<QWidget *>(u->txtDvConta),
                       static_cast<QWidget *>(u->txtCarteira), static_cast<QWidget *>(u->txtVariacao),
                       static_cast<QWidget *>(u->cbLayout), static_cast<QWidget *>(u->txtBeneficiario),
                       static_cast<QWidget *>(u->txtProximoNossoNumero), static_cast<QWidget *>(u->txtProximaRemessa)})
        teclas_->enterAvanca(w).voltaCom(w, true, true);
    teclas_->enterExecuta(u->txtChavePix, [this] { btGravaClick(); }).voltaCom(u->txtChavePix, true, true);

    BarraCadastro *barra = u->ToolBar1;
    barra->ligaAcoes({.novo = [this] { btNovoClick(); },
                      .altera = [this] { btAlteraClick(); },
                      .exclui = [this] { btExcluiClick(); },
                      .grava = [this] { btGravaClick(); },
                      .cancela = [this] { qrContas.cancel(); },
                      .fechar = [this] { close(); }});
    ui::guarded([this] {
        Dados->qrPesqEmpresas.open();
        qrBancos.open();
        qrLayouts.open();
        qrContas.open();
    });
    barra->liga(&qrContas, u->Panel2);
}

TfrmContasCobranca::~TfrmContasCobranca() = default;

void TfrmContasCobranca::showEvent(QShowEvent *event)
{
    TelaFilha::showEvent(event);
    if (ui_->Panel2->isEnabled())
        ui_->cbEmpresa->setFocus();
}

void TfrmContasCobranca::btNovoClick()
{
    qrContas.append();
    qrContas.field(QStringLiteral("ProximoNossoNumero")).setValue(QVariant(1));
    qrContas.field(QStringLiteral("ProximaRemessa")).setValue(QVariant(1));
    qrContas.field(QStringLiteral("Layout")).setValue(QVariant(banks::kCnab240));
    qrContas.field(QStringLiteral("PixNoBoleto")).setValue(QVariant(0));
    ui_->cbEmpresa->setFocus();
}

void TfrmContasCobranca::btAlteraClick()
{
    qrContas.edit();
    ui_->cbEmpresa->setFocus();
}

void TfrmContasCobranca::btExcluiClick()
{
    const qint64 id = qrContas.field(QStringLiteral("ContaCobranca_ID")).asInteger();
    const bool usada = Dados->Conexao
                           .scalar(QStringLiteral("SELECT (SELECT count(*) FROM Boletos WHERE ContaCobranca_ID = :id) + "
                                                  "(SELECT count(*) FROM DuplicatasCobranca WHERE ContaCobranca_ID = :id)"),
                                   {{QStringLiteral("id"), id}})
                           .toLongLong()
                       > 0;
    if (usada) {
        ui::inform(QStringLiteral("Atenção"),
                   QStringLiteral("Esta conta de cobrança tem títulos ou boletos e não pode ser excluída."), ui::Icon::Warning);
        return;
    }
    if (confirmaExclusao(QStringLiteral("Exclusão de Conta de Cobrança"), banks::descricaoConta(contaDaTela(qrContas))))
        qrContas.remove();
}

void TfrmContasCobranca::btGravaClick()
{
    for (ui::DbEdit *numero : {ui_->txtProximoNossoNumero, ui_->txtProximaRemessa}) {
        if (!numero->grava())
            return;
    }
    if (qrContas.field(QStringLiteral("Empresa_ID")).isNull()) {
        ui::inform(QStringLiteral("Atenção"), QStringLiteral("Escolha a empresa da conta de cobrança."), ui::Icon::Warning);
        ui_->cbEmpresa->setFocus();
        return;
    }
    const banks::ContaDeCobranca conta = contaDaTela(qrContas);
    QString erro = banks::confereConta(conta);
    if (erro.isEmpty())
        erro = banks::confereAlteracao(Dados->Conexao, conta);
    if (!erro.isEmpty()) {
        ui::inform(QStringLiteral("Atenção"), erro, ui::Icon::Warning);
        return;
    }
    qrContas.post();
}

// As every register: an account still being typed is not dropped by closing the window.
void TfrmContasCobranca::closeEvent(QCloseEvent *event)
{
    fechaSeGravado(qrContas.isEditing(), event);
    if (event->isAccepted())
        qrContas.close();
}

} // namespace zeltra
