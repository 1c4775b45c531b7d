/*
 * Drives the overdue-receivables window. The constructor opens the companies' lookup, loads the
 * bucket limits from the configuration file into the four spin boxes, puts a chart view inside the
 * chart area, draws it with no totals and then runs the report once. Every button goes through
 * atraso(). That method checks the position and the limits, saves the limits only when they differ
 * from the file, reads the report and redraws the chart with its totals. Printing and exporting
 * then use that same report, but only when it has lines.
 */
#include "JanelaAtraso.h"
#include "ui_Atraso.h"

#include "ApoioJanelas.h"
#include "IniFile.h"
#include "RelAtraso.h"
#include "Teclas.h"
#include "dmDados.h"
#include "report/PreviewWindow.h"
#include "ui/Messages.h"

#include <QChartView>
#include <QVBoxLayout>

namespace zeltra {

QPointer<TfrmAtraso> frmAtraso;

using namespace apoio_receber;

namespace {

// The spin boxes in bucket order, so index i of the limits maps to spLimite(i + 1) both when
// loading from and reading back into FaixasAtraso.
std::array<QSpinBox *, 4> limites(Ui::TfrmAtraso *u)
{
    return {u->spLimite1, u->spLimite2, u->spLimite3, u->spLimite4};
}

} // namespace

TfrmAtraso::TfrmAtraso(QWidget *parent) : TelaFilha(parent), ui_(std::make_unique<Ui::TfrmAtraso>())
{
    ui_->setupUi(this);
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setProperty("topicoAjuda", 63);
    setFechaComEscape(true);
    move(0, 0);
    auto *u = ui_.get();
    ui::guarded([] { Dados->qrPesqEmpresas.open(); });
    u->lkEmpresa->liga(&Dados->qrPesqEmpresas, QStringLiteral("Empresa_ID"), QStringLiteral("Fantasia"));
    u->dtPosicao->setData(hoje());
    // The loop indexes the four spin boxes by the stored limits, so guardadas.limites must not
    // hold more than four entries.
    const receivables::FaixasAtraso guardadas = receivables::lerFaixasAtraso(IniFile(Dados->ArquivoConf()));
    for (size_t i = 0; i < guardadas.limites.size(); ++i)
        limites(u)[i]->setValue(guardadas.limites[i]);

    grafico_ = new QChartView(u->areaGrafico);
    grafico_->setRenderHint(QPainter::Antialiasing);
    grafico_->setFocusPolicy(Qt::NoFocus);
    auto *caixa = new QVBoxLayout(u->areaGrafico);
    caixa->setContentsMargins(0, 0, 0, 0);
    caixa->addWidget(grafico_);
    // A default array of totals gives the chart its bucket names before any query, and the chart
    // stays that way if the first report is refused.
    mostraGrafico(guardadas.nomes(), {});

    auto *teclas = new Teclas(this);
    teclas->enterAvanca(u->dtPosicao);
    teclas->enterAvanca(u->lkEmpresa);
    connect(u->btAtualiza, &QPushButton::clicked, this, [this] { ui::guarded([this] { btAtualizaClick(); }); });
    connect(u->btImprime, &QPushButton::clicked, this, [this] { ui::guarded([this] { btImprimeClick(); }); });
    connect(u->btExporta, &QPushButton::clicked, this, [this] { ui::guarded([this] { btExportaClick(); }); });
    connect(u->btFechar, &QPushButton::clicked, this, &QWidget::close);
    // The first report runs at once, for the position set above and whatever company the lookup
    // holds.
    ui::guarded([this] { atraso(); });
}

TfrmAtraso::~TfrmAtraso() = default;

void TfrmAtraso::mostraGrafico(const QStringList &nomes, const std::array<Money, receivables::kFaixas> &totais)
{
    // The view gives the chart it held back to whoever set it.
    std::unique_ptr<QChart> anterior(grafico_->chart());
    // setChart comes before the old chart is deleted (at the end of the scope), so the view never
    // points at a freed chart.
    grafico_->setChart(receivables::graficoAtraso(nomes, totais));
}

receivables::FaixasAtraso TfrmAtraso::faixas() const
{
    receivables::FaixasAtraso f;
    for (size_t i = 0; i < f.limites.size(); ++i)
        f.limites[i] = limites(ui_.get())[i]->value();
    return f;
}

std::optional<receivables::Atraso> TfrmAtraso::atraso()
{
    auto *u = ui_.get();
    // Only the position is checked here. An empty position is then read as today.
    if (!datasValidas({u->dtPosicao}))
        return std::nullopt;
    receivables::FiltroAtraso f;
    f.posicao = u->dtPosicao->data().isValid() ? u->dtPosicao->data() : hoje();
    f.faixas = faixas();
    // confere gives empty text when the limits are acceptable. Otherwise the message is shown and
    // focus goes to the first limit, whichever one is at fault.
    if (const QString recusa = f.faixas.confere(); !recusa.isEmpty()) {
        ui::inform(QStringLiteral("Atenção"), recusa, ui::Icon::Warning);
        u->spLimite1->setFocus();
        return std::nullopt;
    }
    // Comparing first spares a write on every refresh. Because this runs after the check, rejected
    // limits never reach the file.
    if (const IniFile conf(Dados->ArquivoConf()); receivables::lerFaixasAtraso(conf) != f.faixas)
        receivables::gravarFaixasAtraso(conf, f.faixas);
    f.empresa = u->lkEmpresa->escolha();
    f.detalhado = u->rbDetalhe->isChecked();
    // If leAtraso throws, the chart is not redrawn, since mostraGrafico only runs after it
    // returns.
    receivables::Atraso a = receivables::leAtraso(Dados->Conexao, f);
    mostraGrafico(f.faixas.nomes(), a.totais);
    return a;
}

void TfrmAtraso::btAtualizaClick()
{
    atraso();
}

void TfrmAtraso::btImprimeClick()
{
    std::optional<receivables::Atraso> a = atraso();
    // A refused or empty report is neither previewed nor exported. haRegistros is only told
    // whether lines exist.
    if (a && haRegistros(!a->linhas.empty()))
        report::preview(receivables::documentoAtraso(std::move(*a), agora()), this, report::PreviewZoom::PageWidth);
}

void TfrmAtraso::btExportaClick()
{
    const std::optional<receivables::Atraso> a = atraso();
    if (a && haRegistros(!a->linhas.empty()))
        exportaPlanilha(receivables::nomeArquivoCsvAtraso(*a), receivables::csvAtraso(*a), static_cast<qsizetype>(a->linhas.size()));
}

} // namespace zeltra
