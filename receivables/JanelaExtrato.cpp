/*
 * Drives the client-statement window. The constructor opens the company and client lookups, sets
 * the position to today, makes Enter move through the fields and makes F2 search for a client.
 * Both buttons build the statement through extrato(). That method checks the client, the dates and
 * their order, fills a FiltroExtrato and reads it. The preview or the spreadsheet follows only
 * when extrato() returns a statement. mostraCliente lets another screen open this window on a
 * given client.
 */
#include "JanelaExtrato.h"
#include "ui_Extrato.h"

#include "ApoioJanelas.h"
#include "PesqCli.h"
#include "RelExtrato.h"
#include "Teclas.h"
#include "dmDados.h"
#include "report/PreviewWindow.h"
#include "ui/Messages.h"

#include <QDateTime>

namespace zeltra {

QPointer<TfrmExtrato> frmExtrato;

using namespace apoio_receber;

TfrmExtrato::TfrmExtrato(QWidget *parent) : TelaFilha(parent), ui_(std::make_unique<Ui::TfrmExtrato>())
{
    ui_->setupUi(this);
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setProperty("topicoAjuda", 62);
    setFechaComEscape(true);
    move(0, 0);
    auto *u = ui_.get();
    ui::guarded([] {
        Dados->qrPesqEmpresas.open();
        Dados->qrPesqClientes.open();
    });
    u->lkEmpresa->liga(&Dados->qrPesqEmpresas, QStringLiteral("Empresa_ID"), QStringLiteral("Fantasia"));
    u->lcbCliente->liga(&Dados->qrPesqClientes, QStringLiteral("Cliente_ID"), QStringLiteral("RazaoSocial"));
    u->dtPosicao->setData(hoje());

    // Enter moves on through the fields; F2 searches the clients.
    teclas_ = new Teclas(this);
    // Enter moves through the fields in this order: client, company, first due date, last due
    // date, position.
    for (QWidget *campo : std::initializer_list<QWidget *>{u->lcbCliente, u->lkEmpresa, u->dtIni, u->dtFim, u->dtPosicao})
        teclas_->enterAvanca(campo);
    teclas_->f2(u->lcbCliente, [this] {
        // A cancelled search returns nothing and leaves the chosen client unchanged.
        if (const std::optional<qint64> escolhido = pesquisaCliente())
            ui_->lcbCliente->escolhe(*escolhido);
    });
    connect(u->btImprime, &QPushButton::clicked, this, [this] { ui::guarded([this] { btImprimeClick(); }); });
    connect(u->btExporta, &QPushButton::clicked, this, [this] { ui::guarded([this] { btExportaClick(); }); });
    connect(u->btFechar, &QPushButton::clicked, this, &QWidget::close);
}

TfrmExtrato::~TfrmExtrato() = default;

void TfrmExtrato::mostraCliente(qint64 cliente)
{
    // Refreshing the lookup first lets a client added since it was opened be found and chosen.
    ui::guarded([] { Dados->qrPesqClientes.refresh(); });
    ui_->lcbCliente->escolhe(cliente);
    // The client is already filled, so the cursor starts at the first due date.
    ui_->dtIni->setFocus();
}

std::optional<receivables::Extrato> TfrmExtrato::extrato()
{
    auto *u = ui_.get();
    const std::optional<qint64> cliente = u->lcbCliente->escolha();
    // The client is the only required field, and there is no default for it.
    if (!cliente) {
        ui::inform(QStringLiteral("Atenção"), QStringLiteral("Escolha o cliente do extrato."), ui::Icon::Warning);
        u->lcbCliente->setFocus();
        return std::nullopt;
    }
    if (!datasValidas({u->dtIni, u->dtFim, u->dtPosicao}))
        return std::nullopt;
    // The order is checked only when both ends are given. An empty end leaves that side of the
    // period open.
    if (u->dtIni->data().isValid() && u->dtFim->data().isValid() && u->dtIni->data() > u->dtFim->data()) {
        ui::inform(QStringLiteral("Atenção"), QStringLiteral("O vencimento inicial é posterior ao final."), ui::Icon::Warning);
        u->dtIni->setFocus();
        return std::nullopt;
    }
    receivables::FiltroExtrato f;
    f.cliente = *cliente;
    f.empresa = u->lkEmpresa->escolha();
    f.inicio = u->dtIni->data();
    f.fim = u->dtFim->data();
    // An empty position counts the days late up to today.
    f.posicao = u->dtPosicao->data().isValid() ? u->dtPosicao->data() : hoje();
    receivables::Extrato e = receivables::leExtrato(Dados->Conexao, f);
    // A statement with no installment goes no further. Both buttons then stop without output.
    if (!haRegistros(!e.linhas.isEmpty()))
        return std::nullopt;
    return e;
}

void TfrmExtrato::btImprimeClick()
{
    if (std::optional<receivables::Extrato> e = extrato())
        report::preview(receivables::documentoExtrato(std::move(*e), agora()),
                        this, report::PreviewZoom::PageWidth);
}

void TfrmExtrato::btExportaClick()
{
    if (const std::optional<receivables::Extrato> e = extrato())
        exportaPlanilha(receivables::nomeArquivoCsvExtrato(*e), receivables::csvExtrato(*e), e->linhas.size());
}

} // namespace zeltra
