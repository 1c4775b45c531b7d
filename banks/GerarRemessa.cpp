#include "GerarRemessa.h"
#include "ui_GerarRemessa.h"

#include "Cobranca.h"
#include "Formats.h"
#include "RelatorioRetorno.h"
#include "dmDados.h"
#include "db/Query.h"
#include "report/PreviewWindow.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>

namespace zeltra {

QPointer<TfrmGerarRemessa> frmGerarRemessa;

namespace {

enum Coluna { Envia, Parcela, Pagador, Vencimento, Valor, Movimento };

QTableWidgetItem *celula(const QString &texto, Qt::Alignment alinha = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(texto);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alinha);
    return item;
}

} // namespace

TfrmGerarRemessa::TfrmGerarRemessa(QWidget *parent) : TelaFilha(parent), ui_(std::make_unique<Ui::TfrmGerarRemessa>())
{
    ui_->setupUi(this);
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setProperty("topicoAjuda", 66);
    setFechaComEscape(true);

    auto *t = ui_->tbBoletos;
    t->setColumnCount(6);
    t->setHorizontalHeaderLabels({QStringLiteral("Enviar"), QStringLiteral("Parcela"), QStringLiteral("Pagador"),
                                  QStringLiteral("Vencimento"), QStringLiteral("Valor"), QStringLiteral("Movimento")});
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setSectionResizeMode(Pagador, QHeaderView::Stretch);
    ui_->txtPasta->setText(QDir::toNativeSeparators(QDir::homePath()));

    db::Query q(&Dados->Conexao);
    q.setSql(QStringLiteral("SELECT C.ContaCobranca_ID, E.Fantasia FROM ContasCobranca C "
                            "LEFT JOIN Empresa E ON E.Empresa_ID = C.Empresa_ID ORDER BY E.Fantasia, C.ContaCobranca_ID"));
    ui::guarded([&] {
        for (q.open(); !q.eof(); q.next()) {
            const qint64 id = q.field(0).asInteger();
            ui_->cbConta->addItem(QStringLiteral("%1 - %2").arg(q.field(1).asString(),
                                                                banks::descricaoConta(banks::leConta(Dados->Conexao, id))),
                                  id);
        }
    });
    connect(ui_->cbConta, &QComboBox::currentIndexChanged, this, [this] { ui::guarded([this] { mostraPendentes(); }); });
    connect(ui_->btPasta, &QPushButton::clicked, this, [this] {
        const QString pasta = ui::messages().chooseFolder(QStringLiteral("Pasta da remessa"), ui_->txtPasta->text());
        if (!pasta.isEmpty())
            ui_->txtPasta->setText(QDir::toNativeSeparators(pasta));
    });
    connect(ui_->btGerar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btGerarClick(); }); });
    connect(ui_->btFechar, &QPushButton::clicked, this, &QWidget::close);
    ui::guarded([this] { mostraPendentes(); });
}

TfrmGerarRemessa::~TfrmGerarRemessa() = default;

// The installments of the account's titles get their boletos first: the number each takes is
// its own from then on.
void TfrmGerarRemessa::mostraPendentes()
{
    auto *t = ui_->tbBoletos;
    t->setRowCount(0);
    if (ui_->cbConta->currentIndex() < 0)
        return;
    const qint64 conta = ui_->cbConta->currentData().toLongLong();
    banks::emiteBoletosDaConta(Dados->Conexao, conta, agora());
    const QList<banks::PendenteRemessa> pendentes = banks::pendentesDaRemessa(Dados->Conexao, conta);
    t->setRowCount(static_cast<int>(pendentes.size()));
    for (int i = 0; i < pendentes.size(); ++i) {
        const banks::PendenteRemessa &p = pendentes[i];
        auto *envia = new QTableWidgetItem();
        envia->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        envia->setCheckState(Qt::Checked);
        envia->setData(Qt::UserRole, p.boleto);
        t->setItem(i, Envia, envia);
        t->setItem(i, Parcela, celula(QStringLiteral("%1 - %2").arg(p.parcela.duplicata).arg(p.parcela.parcela)));
        t->setItem(i, Pagador, celula(p.pagador));
        t->setItem(i, Vencimento, celula(formats::formatDate(p.vencimento)));
        t->setItem(i, Valor, celula(formats::formatMoney(p.valor), Qt::AlignRight | Qt::AlignVCenter));
        t->setItem(i, Movimento, celula(p.baixa ? QStringLiteral("Pedido de baixa") : QStringLiteral("Registro")));
    }
}

void TfrmGerarRemessa::btGerarClick()
{
    if (ui_->cbConta->currentIndex() < 0) {
        ui::inform(QStringLiteral("Atenção"), QStringLiteral("Cadastre uma conta de cobrança antes de gerar a remessa."),
                   ui::Icon::Warning);
        return;
    }
    banks::PedidoRemessa pedido;
    pedido.conta = ui_->cbConta->currentData().toLongLong();
    pedido.pasta = QDir::fromNativeSeparators(ui_->txtPasta->text().trimmed());
    pedido.teste = ui_->chkTeste->isChecked();
    pedido.agora = agora();
    for (int i = 0; i < ui_->tbBoletos->rowCount(); ++i) {
        const QTableWidgetItem *item = ui_->tbBoletos->item(i, Envia);
        if (item->checkState() == Qt::Checked)
            pedido.boletos.append(item->data(Qt::UserRole).toLongLong());
    }
    if (pedido.boletos.isEmpty()) {
        ui::inform(QStringLiteral("Atenção"), QStringLiteral("Marque os boletos que vão na remessa."), ui::Icon::Warning);
        return;
    }
    if (pedido.pasta.isEmpty() || !QDir(pedido.pasta).exists()) {
        ui::inform(QStringLiteral("Atenção"), QStringLiteral("Escolha uma pasta que exista para gravar a remessa."),
                   ui::Icon::Warning);
        ui_->txtPasta->setFocus();
        return;
    }
    try {
        const banks::RemessaGerada r = banks::geraRemessa(Dados->Conexao, pedido);
        ui::inform(QStringLiteral("Aviso"),
                   QStringLiteral("Remessa %1 gravada em %2: %3 registros e %4 pedidos de baixa.%5")
                       .arg(r.nsa)
                       .arg(QDir::toNativeSeparators(r.arquivo))
                       .arg(r.registros)
                       .arg(r.baixas)
                       .arg(pedido.teste ? QStringLiteral(" Arquivo de teste: nada foi marcado como enviado.") : QString()));
    } catch (const banks::CobrancaRecusada &e) {
        ui::inform(QStringLiteral("Atenção"), e.mensagem(), ui::Icon::Warning);
    }
    mostraPendentes();
}

void importaRetornoEscolhido(QWidget *parent)
{
    const QString arquivo = ui::messages().chooseOpenFile(QStringLiteral("Importar retorno"), QDir::homePath(),
                                                          QStringLiteral("Retornos (*.ret *.RET *.txt *.TXT);;Todos (*)"));
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        ui::inform(QStringLiteral("Erro"), QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                               .arg(QDir::toNativeSeparators(arquivo), f.errorString()),
                   ui::Icon::Error);
        return;
    }
    // A retorno is some hundred bytes a boleto: anything past a few megabytes is no retorno.
    const QByteArray conteudo = f.read(64 * 1024 * 1024);
    try {
        const banks::RetornoImportado r =
            banks::importaRetorno(Dados->Conexao, conteudo, QFileInfo(arquivo).fileName(), TfrmGerarRemessa::agora());
        report::preview(banks::relatorioRetorno(r), parent);
    } catch (const banks::CobrancaRecusada &e) {
        ui::inform(QStringLiteral("Atenção"), e.mensagem(), ui::Icon::Warning);
    }
}

} // namespace zeltra
