#include "PainelVencidas.h"
#include "ui_Vencidas.h"

#include "CadTitulos.h"
#include "Configuracao.h"
#include "Formats.h"
#include "Icones.h"
#include "Principal.h"
#include "Receber.h"
#include "dmDados.h"
#include "ui/Messages.h"

#include <QAbstractTableModel>
#include <QHeaderView>

#include <algorithm>

namespace zeltra {

QPointer<TfrmVencidas> frmVencidas;

namespace {

using namespace receivables;

enum Coluna { Empresa, Cliente, Titulo, Parcela, Vencimento, Aberto, Atraso, Colunas };

QString textoDe(const ParcelaVencida &v, int coluna)
{
    const ParcelaEncontrada &p = v.parcela;
    switch (coluna) {
    case Empresa: return p.empresa;
    case Cliente: return p.cliente;
    case Titulo: return QString::number(p.chave.duplicata);
    case Parcela: return QStringLiteral("%1/%2").arg(p.chave.parcela).arg(p.parcelas);
    case Vencimento: return formats::formatDate(p.vencimento);
    case Aberto: return formats::formatMoney(v.aberto);
    case Atraso: return v.diasAtraso > 0 ? QString::number(v.diasAtraso) : QString();
    }
    return QString();
}

QString totalDe(const QString &rotulo, int quantidade, Money valor)
{
    return QStringLiteral("%1: %2 %3, R$ %4")
        .arg(rotulo)
        .arg(quantidade)
        .arg(quantidade == 1 ? QStringLiteral("parcela") : QStringLiteral("parcelas"), formats::formatMoney(valor));
}

} // namespace

// The rows are drawn from the list as they scroll into view: a long list shows at once.
class TfrmVencidas::Modelo : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    ParcelasVencidas lista;
    std::function<void(int desde)> aoLerMais;

    void troca(ParcelasVencidas nova)
    {
        beginResetModel();
        lista = std::move(nova);
        endResetModel();
    }
    bool canFetchMore(const QModelIndex &pai) const override { return !pai.isValid() && !lista.todasLidas(); }
    void fetchMore(const QModelIndex &pai) override
    {
        if (pai.isValid())
            return;
        // The next page is read after the last row, apart, and then appended.
        ParcelasVencidas pagina;
        pagina.hoje = lista.hoje;
        pagina.dias = lista.dias;
        pagina.quantidade = lista.quantidade;
        pagina.parcelas = {lista.parcelas.constLast()};
        maisVencidas(Dados->Conexao, pagina);
        pagina.parcelas.removeFirst();
        if (pagina.parcelas.isEmpty()) {
            lista.quantidade = static_cast<int>(lista.parcelas.size());
            return;
        }
        const int antes = static_cast<int>(lista.parcelas.size());
        beginInsertRows({}, antes, antes + static_cast<int>(pagina.parcelas.size()) - 1);
        lista.parcelas.append(pagina.parcelas);
        endInsertRows();
        if (aoLerMais)
            aoLerMais(antes);
    }
    int rowCount(const QModelIndex &pai = {}) const override { return pai.isValid() ? 0 : static_cast<int>(lista.parcelas.size()); }
    int columnCount(const QModelIndex &pai = {}) const override { return pai.isValid() ? 0 : Colunas; }
    QVariant data(const QModelIndex &i, int papel) const override
    {
        const ParcelaVencida &v = lista.parcelas.at(i.row());
        if (papel == Qt::DisplayRole)
            return textoDe(v, i.column());
        if (papel == Qt::TextAlignmentRole && (i.column() == Titulo || i.column() >= Aberto))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (papel == Qt::ForegroundRole && v.diasAtraso > 0)
            return QColor(Qt::red);
        return {};
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        static const QStringList titulos = {QStringLiteral("Empresa"),    QStringLiteral("Cliente"),   QStringLiteral("Título"),
                                            QStringLiteral("Parcela"),    QStringLiteral("Vencimento"), QStringLiteral("Em Aberto"),
                                            QStringLiteral("Dias de Atraso")};
        if (o == Qt::Horizontal && papel == Qt::DisplayRole)
            return titulos.value(secao);
        return QAbstractTableModel::headerData(secao, o, papel);
    }
};

TfrmVencidas::TfrmVencidas(QWidget *parent) : TelaFilha(parent), ui_(std::make_unique<Ui::TfrmVencidas>())
{
    ui_->setupUi(this);
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setProperty("topicoAjuda", 61);
    setFechaComEscape(true);
    auto *u = ui_.get();
    u->btFechar->setIcon(icones::imBotaoAtivado(icones::Fechar));
    modelo_ = new Modelo(this);
    u->grdVencidas->setModel(modelo_);
    modelo_->aoLerMais = [this](int desde) { ajustaColunas(desde); };
    u->grdVencidas->verticalHeader()->hide();
    u->grdVencidas->horizontalHeader()->setStretchLastSection(true);
    u->grdVencidas->verticalHeader()->setDefaultSectionSize(20);
    connect(u->grdVencidas, &QAbstractItemView::doubleClicked, this, [this] { ui::guarded([this] { btAbrirClick(); }); });
    connect(u->btAbrir, &QPushButton::clicked, this, [this] { ui::guarded([this] { btAbrirClick(); }); });
    connect(u->btReceber, &QPushButton::clicked, this, [this] { ui::guarded([this] { btReceberClick(); }); });
    connect(u->btFechar, &QPushButton::clicked, this, &QWidget::close);
}

TfrmVencidas::~TfrmVencidas() = default;

void TfrmVencidas::mostra(const QDate &hoje, int dias)
{
    mostra(parcelasVencidas(Dados->Conexao, hoje, dias), dias);
}

void TfrmVencidas::mostra(ParcelasVencidas lista, int dias)
{
    auto *u = ui_.get();
    modelo_->troca(std::move(lista));
    const ParcelasVencidas &l = modelo_->lista;
    ajustaColunas(0);
    u->lbVencido->setText(totalDe(QStringLiteral("Vencidas"), l.quantidadeVencidas, l.vencido));
    u->lbAVencer->setText(totalDe(QStringLiteral("A vencer em até %1 dias").arg(dias), l.quantidade - l.quantidadeVencidas,
                                  l.aVencer));
    if (!l.parcelas.isEmpty())
        u->grdVencidas->selectRow(0);
    const bool ha = !l.parcelas.isEmpty();
    u->btAbrir->setEnabled(ha);
    u->btReceber->setEnabled(ha);
}

int TfrmVencidas::quantidade() const
{
    return modelo_->lista.quantidade;
}

// Each column as wide as the widest text read so far: the longest text of each is measured.
void TfrmVencidas::ajustaColunas(int desde)
{
    QTableView *grade = ui_->grdVencidas;
    const QFontMetrics medida(grade->font());
    const QFontMetrics cabecalho = grade->horizontalHeader()->fontMetrics();
    const QList<ParcelaVencida> &parcelas = modelo_->lista.parcelas;
    for (int c = 0; c < Colunas; ++c) {
        QString maior;
        for (qsizetype i = desde; i < parcelas.size(); ++i)
            if (const QString t = textoDe(parcelas.at(i), c); t.size() > maior.size())
                maior = t;
        const QString titulo = modelo_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const int largura = std::max(medida.horizontalAdvance(maior), cabecalho.horizontalAdvance(titulo)) + 16;
        if (desde == 0 || largura > grade->columnWidth(c))
            grade->setColumnWidth(c, largura);
    }
}

std::optional<ChaveParcela> TfrmVencidas::escolhida() const
{
    const QModelIndex atual = ui_->grdVencidas->currentIndex();
    if (!atual.isValid())
        return std::nullopt;
    return modelo_->lista.parcelas.at(atual.row()).parcela.chave;
}

void TfrmVencidas::btAbrirClick()
{
    const std::optional<ChaveParcela> chave = escolhida();
    if (!chave)
        return;
    if (TfrmCadTitulos *titulos = frmPrincipal->AbreTela(frmCadTitulos, false)) {
        titulos->qrDuplicatas.locate({QStringLiteral("Empresa_ID"), QStringLiteral("Duplicata_ID")}, {chave->empresa, chave->duplicata});
        titulos->qrItensDuplicata.locate(QStringLiteral("Parcela"), chave->parcela);
    }
}

void TfrmVencidas::btReceberClick()
{
    const std::optional<ChaveParcela> chave = escolhida();
    if (!chave)
        return;
    if (TfrmReceber *receber = frmPrincipal->AbreTela(frmReceber, false))
        receber->mostraTitulo(chave->empresa, chave->duplicata);
}

void avisaVencidasAoIniciar(const QDate &hoje)
{
    const AvisoVencidas aviso = lerAvisoVencidas(IniFile(Dados->ArquivoConf()));
    if (!aviso.aoIniciar)
        return;
    ParcelasVencidas lista = parcelasVencidas(Dados->Conexao, hoje, aviso.dias);
    if (lista.parcelas.isEmpty())
        return;
    if (TfrmVencidas *painel = frmPrincipal->AbreTela(frmVencidas, false))
        painel->mostra(std::move(lista), aviso.dias);
}

void abrePainelVencidas(const QDate &hoje)
{
    const AvisoVencidas aviso = lerAvisoVencidas(IniFile(Dados->ArquivoConf()));
    if (TfrmVencidas *painel = frmPrincipal->AbreTela(frmVencidas, false)) {
        painel->mostra(hoje, aviso.dias);
        if (painel->quantidade() == 0)
            ui::inform(QStringLiteral("Aviso"),
                       QStringLiteral("Nenhuma parcela em aberto vencida ou a vencer em até %1 dias.").arg(aviso.dias));
    }
}

} // namespace zeltra
