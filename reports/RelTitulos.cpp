#include "RelTitulos.h"
#include "ui_RelTitulos.h"

#include "ExportaRelTitulos.h"
#include "FonteRelTitulos.h"
#include "Icones.h"
#include "LayoutRelTitulos.h"
#include "PesqCli.h"
#include "Servicos.h"
#include "Teclas.h"
#include "dmDados.h"
#include "report/PreviewWindow.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QStandardPaths>

namespace zeltra {

QPointer<TfrmRelTitulos> frmRelTitulos;

namespace {

// Shown while rows are read or written, with "Cancelar"; only when it takes a while.
class Andamento {
public:
    Andamento(QWidget *janela, const QString &texto) : dialogo_(texto, QStringLiteral("Cancelar"), 0, 0, janela)
    {
        dialogo_.setWindowTitle(QStringLiteral("Aguarde"));
        dialogo_.setWindowModality(Qt::WindowModal);
        dialogo_.setMinimumDuration(700);
        dialogo_.setValue(0);
    }
    // Shows the count and lets the user press "Cancelar"; false once pressed.
    bool continua(qint64 linhas, const QString &oQue)
    {
        if (linhas > 0)
            dialogo_.setLabelText(QStringLiteral("%1: %2 parcelas").arg(oQue).arg(linhas));
        QApplication::processEvents();
        return !dialogo_.wasCanceled();
    }

private:
    QProgressDialog dialogo_;
};

} // namespace

TfrmRelTitulos::TfrmRelTitulos(QWidget *parent) : TelaFilha(parent), ui_(std::make_unique<Ui::TfrmRelTitulos>())
{
    ui_->setupUi(this);
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setProperty("topicoAjuda", 40);
    // Escape closes the report; a dropped-down list or an open calendar takes it first.
    setFechaComEscape(true);
    move(0, 0);
    auto *u = ui_.get();
    u->btImprime->setIcon(icones::imBotaoAtivado(icones::Imprime));
    u->btExporta->setIcon(icones::imBotaoAtivado(icones::Grava));
    u->btFechar->setIcon(icones::imBotaoAtivado(icones::Fechar));

    ui::guarded([] {
        Dados->qrPesqEmpresas.open();
        Dados->qrPesqClientes.open();
    });
    u->lkEmpresa->liga(&Dados->qrPesqEmpresas, QStringLiteral("Empresa_ID"), QStringLiteral("Fantasia"));
    u->lcbCliente->liga(&Dados->qrPesqClientes, QStringLiteral("Cliente_ID"), QStringLiteral("RazaoSocial"));
    u->lcbAvalista->liga(&Dados->qrPesqClientes, QStringLiteral("Cliente_ID"), QStringLiteral("RazaoSocial"));

    // Enter moves on through the filters; F2 opens the searches.
    teclas_ = new Teclas(this);
    for (QWidget *campo : {static_cast<QWidget *>(u->rbTodos), static_cast<QWidget *>(u->rbEmAberto),
                           static_cast<QWidget *>(u->rbPagos), static_cast<QWidget *>(u->rbAmbos),
                           static_cast<QWidget *>(u->rbDuplicata), static_cast<QWidget *>(u->rbPromissoria),
                           static_cast<QWidget *>(u->rbBoleto), static_cast<QWidget *>(u->dtIni),
                           static_cast<QWidget *>(u->dtFim), static_cast<QWidget *>(u->lkEmpresa),
                           static_cast<QWidget *>(u->lcbCliente), static_cast<QWidget *>(u->lcbAvalista)})
        teclas_->enterAvanca(campo);
    teclas_->f2(u->lkEmpresa, [this] { pesquisaEmpresa(); });
    teclas_->f2(u->lcbCliente, [this] { pesquisaCliente(ui_->lcbCliente); });
    teclas_->f2(u->lcbAvalista, [this] { pesquisaCliente(ui_->lcbAvalista); });

    for (QRadioButton *tipo : {u->rbAmbos, u->rbDuplicata, u->rbPromissoria, u->rbBoleto})
        connect(tipo, &QRadioButton::toggled, this, &TfrmRelTitulos::rgTipoClick);
    connect(u->btImprime, &QToolButton::clicked, this, [this] { ui::guarded([this] { btImprimeClick(); }); });
    connect(u->btExporta, &QToolButton::clicked, this, [this] { ui::guarded([this] { btExportaClick(); }); });
    connect(u->btFechar, &QToolButton::clicked, this, &TfrmRelTitulos::btFecharClick);
}

TfrmRelTitulos::~TfrmRelTitulos() = default;

FiltroRelTitulos TfrmRelTitulos::filtro() const
{
    const auto *u = ui_.get();
    FiltroRelTitulos f;
    f.controle = u->rbEmAberto->isChecked() ? ControleRelatorio::EmAberto
                 : u->rbPagos->isChecked()  ? ControleRelatorio::Pagos
                                            : ControleRelatorio::Todos;
    f.tipo = u->rbDuplicata->isChecked()     ? TipoRelatorio::Duplicata
             : u->rbPromissoria->isChecked() ? TipoRelatorio::Promissoria
             : u->rbBoleto->isChecked()      ? TipoRelatorio::Boleto
                                             : TipoRelatorio::Ambos;
    f.inicio = u->dtIni->data();
    f.fim = u->dtFim->data();
    f.empresa = u->lkEmpresa->escolha();
    f.cliente = u->lcbCliente->escolha();
    // The guarantor list is enabled only for promissory notes; disabled, it has no choice.
    f.avalista = u->lcbAvalista->escolha();
    return f;
}

void TfrmRelTitulos::rgTipoClick()
{
    ui_->lcbAvalista->setEnabled(ui_->rbPromissoria->isChecked());
}

bool TfrmRelTitulos::datasValidas()
{
    for (ui::CampoData *campo : {ui_->dtIni, ui_->dtFim}) {
        if (const QString recusa = campo->confere(); !recusa.isEmpty()) {
            ui::inform(QStringLiteral("Atenção"), recusa, ui::Icon::Warning);
            campo->setFocus();
            return false;
        }
    }
    return true;
}

bool TfrmRelTitulos::haRegistros(bool existem)
{
    if (!existem)
        ui::inform(QStringLiteral("Atenção"), QStringLiteral("Não existem registros para os parâmetros informados."));
    return existem;
}

void TfrmRelTitulos::btImprimeClick()
{
    if (!datasValidas())
        return;
    const FiltroRelTitulos f = filtro();
    std::shared_ptr<FonteRelTitulos> linhas;
    {
        Andamento andamento(this, QStringLiteral("Lendo os títulos..."));
        try {
            linhas = std::make_shared<FonteRelTitulos>(
                Dados->Conexao, f, [&](qint64 lidas) { return andamento.continua(lidas, QStringLiteral("Lidas")); });
        } catch (const LeitorRelTitulos::LeituraInterrompida &) {
            return;
        }
    }
    if (!haRegistros(linhas->count() > 0))
        return;
    report::preview(
        DocumentoRelTitulos(linhas, TituloRelTitulos(f.controle, f.inicio, f.fim), QDateTime::currentDateTime()), this,
        report::PreviewZoom::PageWidth);
}

void TfrmRelTitulos::btExportaClick()
{
    if (!datasValidas())
        return;
    const FiltroRelTitulos f = filtro();
    if (!haRegistros(ExistemTitulosNoRelatorio(Dados->Conexao, f)))
        return;
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString caminho = ui::messages().chooseSaveFile(QStringLiteral("Exportar para planilha"),
                                                    QDir(pasta).filePath(NomeArquivoCsvRelTitulos()),
                                                    QStringLiteral("Planilha CSV (*.csv)"));
    if (caminho.isEmpty())
        return;
    if (!caminho.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        caminho += QStringLiteral(".csv");
    ExportacaoCsv resultado;
    {
        Andamento andamento(this, QStringLiteral("Exportando..."));
        resultado = ExportaRelTitulosCsv(Dados->Conexao, f, caminho, [&](qint64 gravadas) {
            return andamento.continua(gravadas, QStringLiteral("Gravadas"));
        });
    }
    if (!resultado.erro.isEmpty())
        ui::showError(resultado.erro);
    else if (resultado.gravado)
        ui::inform(QStringLiteral("Aviso"), QStringLiteral("%1 parcelas exportadas para \"%2\".")
                                                .arg(resultado.linhas)
                                                .arg(QDir::toNativeSeparators(caminho)));
}

void TfrmRelTitulos::btFecharClick()
{
    close();
}

void TfrmRelTitulos::pesquisaCliente(ui::ListaEscolha *lista)
{
    if (const std::optional<qint64> escolhido = zeltra::pesquisaCliente())
        lista->escolhe(*escolhido);
}

void TfrmRelTitulos::pesquisaEmpresa()
{
    if (!servicos().Pesquisa)
        return;
    ParametrosPesquisa p;
    p.caption = QStringLiteral("Pesquisa de Empresas");
    p.titulo = QStringLiteral("Empresa");
    p.campos = QStringLiteral("Empresa_ID, Fantasia");
    p.tabela = QStringLiteral("Empresa");
    p.ordem = QStringLiteral("Fantasia");
    p.campoRetorno = QStringLiteral("Empresa_ID");
    p.campoPesquisa = QStringLiteral("Fantasia");
    p.tipo = QStringLiteral("LIKE");
    const QString escolhida = servicos().Pesquisa(p);
    if (escolhida != QStringLiteral("0"))
        ui_->lkEmpresa->escolhe(escolhida.toLongLong());
}

} // namespace zeltra
