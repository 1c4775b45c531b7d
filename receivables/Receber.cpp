#include "Receber.h"
#include "ui_Receber.h"

#include "Formats.h"
#include "Recibo.h"
#include "report/PreviewWindow.h"
#include "Icones.h"
#include "Teclas.h"
#include "db/Transaction.h"
#include "dmDados.h"
#include "ui/Messages.h"

#include <QHeaderView>

namespace zeltra {

QPointer<TfrmReceber> frmReceber;

namespace {

using namespace receivables;

const QString kAtencao = QStringLiteral("Atenção");
const QString kAviso = QStringLiteral("Aviso");

QTableWidgetItem *celula(const QString &texto, bool numero = false)
{
    auto *item = new QTableWidgetItem(texto);
    if (numero)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString dinheiro(Money valor)
{
    return formats::formatMoney(valor);
}

} // namespace

TfrmReceber::TfrmReceber(QWidget *parent) : TelaFilha(parent), ui_(std::make_unique<Ui::TfrmReceber>())
{
    ui_->setupUi(this);
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setProperty("topicoAjuda", 60);
    setFechaComEscape(true);
    move(0, 0);
    auto *u = ui_.get();
    u->btFechar->setIcon(icones::imBotaoAtivado(icones::Fechar));

    ui::guarded([] {
        Dados->qrPesqEmpresas.open();
        Dados->qrPesqClientes.open();
    });
    u->lkEmpresa->liga(&Dados->qrPesqEmpresas, QStringLiteral("Empresa_ID"), QStringLiteral("Fantasia"));
    u->lcbCliente->liga(&Dados->qrPesqClientes, QStringLiteral("Cliente_ID"), QStringLiteral("RazaoSocial"));
    u->cbMeio->addItems(meiosDeRecebimento());
    u->dtData->setData(QDate::currentDate());
    u->txtTitulo->setValidator(new QIntValidator(1, 2147483647, u->txtTitulo));

    u->grdParcelas->setColumnCount(12);
    u->grdParcelas->setHorizontalHeaderLabels({QStringLiteral("Empresa"), QStringLiteral("Cliente"), QStringLiteral("Parcela"),
                                               QStringLiteral("Vencimento"), QStringLiteral("Valor"), QStringLiteral("Em Aberto"),
                                               QStringLiteral("Multa"), QStringLiteral("Juros"), QStringLiteral("Desconto"),
                                               QStringLiteral("Total"), QStringLiteral("Atraso"), QStringLiteral("Recebida em")});
    u->grdRecebimentos->setColumnCount(9);
    u->grdRecebimentos->setHorizontalHeaderLabels({QStringLiteral("Nº"), QStringLiteral("Data"), QStringLiteral("Principal"),
                                                   QStringLiteral("Multa"), QStringLiteral("Juros"), QStringLiteral("Desconto"),
                                                   QStringLiteral("Meio"), QStringLiteral("Estornado em"), QStringLiteral("Motivo")});
    for (QTableWidget *grade : {u->grdParcelas, u->grdRecebimentos}) {
        grade->verticalHeader()->hide();
        grade->verticalHeader()->setDefaultSectionSize(20);
    }

    teclas_ = new Teclas(this);
    for (QWidget *campo : {static_cast<QWidget *>(u->lkEmpresa), static_cast<QWidget *>(u->lcbCliente),
                           static_cast<QWidget *>(u->txtTitulo), static_cast<QWidget *>(u->dtIni),
                           static_cast<QWidget *>(u->dtFim), static_cast<QWidget *>(u->dtData),
                           static_cast<QWidget *>(u->cbMeio), static_cast<QWidget *>(u->txtMulta),
                           static_cast<QWidget *>(u->txtJuros), static_cast<QWidget *>(u->txtDesconto),
                           static_cast<QWidget *>(u->txtRecebido)})
        teclas_->enterAvanca(campo);
    teclas_->enterExecuta(u->txtObservacao, [this] { ui::guarded([this] { btReceberClick(); }); });

    connect(u->btLocalizar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btLocalizarClick(); }); });
    connect(u->btReceber, &QPushButton::clicked, this, [this] { ui::guarded([this] { btReceberClick(); }); });
    connect(u->btEstornar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btEstornarClick(); }); });
    connect(u->btRecibo, &QPushButton::clicked, this, [this] { ui::guarded([this] { btReciboClick(); }); });
    connect(u->btFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(u->grdParcelas, &QTableWidget::itemSelectionChanged, this, [this] {
        ui::guarded([this] {
            mostraProposta();
            mostraRecebimentos();
        });
    });
    // A new date changes every proposal.
    connect(u->dtData, &QLineEdit::editingFinished, this, [this] {
        if (ui_->dtData->data().isValid())
            ui::guarded([this] {
                preencheGrade();
                mostraProposta();
            });
    });
    for (ui::CampoValor *campo : {u->txtMulta, u->txtJuros, u->txtDesconto})
        connect(campo, &QLineEdit::editingFinished, this, &TfrmReceber::atualizaTotal);
    mostraProposta();
}

TfrmReceber::~TfrmReceber() = default;

void TfrmReceber::mostraTitulo(qint64 empresa, qint64 duplicata)
{
    ui_->lkEmpresa->escolhe(empresa);
    ui_->lcbCliente->escolhe(std::nullopt);
    ui_->txtTitulo->setText(QString::number(duplicata));
    ui_->dtIni->limpa();
    ui_->dtFim->limpa();
    ui::guarded([this] { btLocalizarClick(); });
}

void TfrmReceber::btLocalizarClick()
{
    auto *u = ui_.get();
    for (ui::CampoData *campo : {u->dtIni, u->dtFim}) {
        if (const QString erro = campo->confere(); !erro.isEmpty()) {
            recusa(campo, erro);
            return;
        }
    }
    if (!u->dtData->data().isValid()) {
        recusa(u->dtData, QStringLiteral("Informe a data do recebimento."));
        return;
    }
    filtro_.empresa = u->lkEmpresa->escolha();
    filtro_.cliente = u->lcbCliente->escolha();
    filtro_.titulo = u->txtTitulo->text().isEmpty() ? std::nullopt : std::optional<qint64>(u->txtTitulo->text().toLongLong());
    filtro_.vencimentoDe = u->dtIni->data();
    filtro_.vencimentoAte = u->dtFim->data();
    filtro_.incluiRecebidas = u->cbRecebidas->isChecked();
    encontradas_ = localizaParcelas(Dados->Conexao, filtro_);
    estados_.clear();
    for (const ParcelaEncontrada &p : std::as_const(encontradas_))
        estados_.append(leParcela(Dados->Conexao, p.chave));
    preencheGrade();
    if (!encontradas_.isEmpty())
        u->grdParcelas->selectRow(0);
    mostraProposta();
    mostraRecebimentos();
    if (encontradas_.isEmpty())
        ui::inform(kAviso, QStringLiteral("Nenhuma parcela encontrada."));
}

// The installments found, with their charges on the receipt date.
void TfrmReceber::preencheGrade()
{
    const QDate dataRecebimento = ui_->dtData->data();
    QTableWidget *g = ui_->grdParcelas;
    const QSignalBlocker semSinais(g);
    g->clearContents();
    g->setRowCount(static_cast<int>(encontradas_.size()));
    for (int linha = 0; linha < encontradas_.size(); ++linha) {
        const ParcelaEncontrada &p = encontradas_[linha];
        const EstadoParcela &estado = estados_[linha];
        g->setItem(linha, 0, celula(p.empresa));
        g->setItem(linha, 1, celula(p.cliente));
        g->setItem(linha, 2, celula(p.numero()));
        g->setItem(linha, 3, celula(formats::formatDate(p.vencimento)));
        g->setItem(linha, 4, celula(dinheiro(p.valor), true));
        g->setItem(linha, 5, celula(dinheiro(estado.principalAberto), true));
        if (estado.aberta()) {
            const Encargos e = estado.encargosEm(dataRecebimento);
            g->setItem(linha, 6, celula(dinheiro(e.multa), true));
            g->setItem(linha, 7, celula(dinheiro(e.juros), true));
            g->setItem(linha, 8, celula(dinheiro(e.desconto), true));
            g->setItem(linha, 9, celula(dinheiro(e.total()), true));
            g->setItem(linha, 10, celula(e.diasAtraso == 1   ? QStringLiteral("1 dia")
                                           : e.diasAtraso > 1 ? QStringLiteral("%1 dias").arg(e.diasAtraso)
                                                              : QString(),
                                           true));
        }
        g->setItem(linha, 11, celula(formats::formatDate(p.dataRecebimento)));
    }
    g->resizeColumnsToContents();
}

QList<EstadoParcela> TfrmReceber::escolhidas() const
{
    QList<int> linhas;
    for (const QModelIndex &i : ui_->grdParcelas->selectionModel()->selectedRows())
        linhas.append(i.row());
    std::sort(linhas.begin(), linhas.end());
    QList<EstadoParcela> lista;
    for (int linha : linhas) {
        if (linha < estados_.size())
            lista.append(estados_[linha]);
    }
    return lista;
}

void TfrmReceber::mostraProposta()
{
    auto *u = ui_.get();
    const QList<EstadoParcela> lista = escolhidas();
    const QDate dataRecebimento = u->dtData->data().isValid() ? u->dtData->data() : QDate::currentDate();
    Encargos soma;
    QStringList avisos;
    int abertas = 0;
    for (const EstadoParcela &p : lista) {
        if (!p.aberta())
            continue;
        ++abertas;
        const Encargos e = p.encargosEm(dataRecebimento);
        soma.principal += e.principal;
        soma.multa += e.multa;
        soma.juros += e.juros;
        soma.desconto += e.desconto;
        if (!p.desconto.motivo.isEmpty())
            avisos << p.desconto.motivo;
    }
    const bool uma = abertas == 1 && lista.size() == 1;
    for (ui::CampoValor *campo : {u->txtMulta, u->txtJuros, u->txtDesconto, u->txtRecebido})
        campo->setReadOnly(!uma);
    u->txtPrincipal->setValor(soma.principal);
    u->txtMulta->setValor(soma.multa);
    u->txtJuros->setValor(soma.juros);
    u->txtDesconto->setValor(soma.desconto);
    u->txtTotal->setValor(soma.total());
    u->txtRecebido->setValor(soma.total());
    u->btReceber->setEnabled(abertas > 0 && abertas == lista.size());
    if (abertas > 1)
        avisos.prepend(QStringLiteral("%1 parcelas escolhidas: cada uma é recebida pelo seu total.").arg(abertas));
    u->lbAviso->setText(avisos.join(QLatin1Char(' ')));
}

void TfrmReceber::atualizaTotal()
{
    auto *u = ui_.get();
    const auto principal = u->txtPrincipal->valor();
    const auto multa = u->txtMulta->valor();
    const auto juros = u->txtJuros->valor();
    const auto desconto = u->txtDesconto->valor();
    if (principal && multa && juros && desconto) {
        const Money total = *principal + *multa + *juros - *desconto;
        u->txtTotal->setValor(total);
        u->txtRecebido->setValor(total);
    }
}

void TfrmReceber::mostraRecebimentos()
{
    QTableWidget *g = ui_->grdRecebimentos;
    g->clearContents();
    g->setRowCount(0);
    const QList<EstadoParcela> lista = escolhidas();
    if (lista.size() != 1)
        return;
    const QList<Recebimento> recebimentos = recebimentosDaParcela(Dados->Conexao, lista.first().chave);
    g->setRowCount(static_cast<int>(recebimentos.size()));
    for (int linha = 0; linha < recebimentos.size(); ++linha) {
        const Recebimento &r = recebimentos[linha];
        auto *numero = celula(QString::number(r.id), true);
        numero->setData(Qt::UserRole, r.id);
        g->setItem(linha, 0, numero);
        g->setItem(linha, 1, celula(formats::formatDate(r.data)));
        g->setItem(linha, 2, celula(dinheiro(r.principal), true));
        g->setItem(linha, 3, celula(dinheiro(r.multa), true));
        g->setItem(linha, 4, celula(dinheiro(r.juros), true));
        g->setItem(linha, 5, celula(dinheiro(r.desconto), true));
        g->setItem(linha, 6, celula(r.meio));
        g->setItem(linha, 7, celula(r.estornadoEm.isValid() ? formats::formatDate(r.estornadoEm.date()) : QString()));
        g->setItem(linha, 8, celula(r.motivoEstorno));
    }
    g->resizeColumnsToContents();
}

void TfrmReceber::recusa(QWidget *campo, const QString &texto)
{
    ui::inform(kAtencao, texto, ui::Icon::Warning);
    campo->setFocus();
}

std::optional<Money> TfrmReceber::valorDe(ui::CampoValor *campo, const QString &nome)
{
    const auto valor = campo->valor();
    if (!valor)
        recusa(campo, QStringLiteral("\"%1\" não é um valor válido.").arg(nome));
    return valor;
}

void TfrmReceber::btReceberClick()
{
    auto *u = ui_.get();
    if (const QString erro = u->dtData->confere(); !erro.isEmpty() || !u->dtData->data().isValid()) {
        recusa(u->dtData, erro.isEmpty() ? QStringLiteral("Informe a data do recebimento.") : erro);
        return;
    }
    const QList<EstadoParcela> lista = escolhidas();
    if (lista.isEmpty()) {
        ui::inform(kAviso, QStringLiteral("Escolha as parcelas a receber."));
        return;
    }
    QList<qint64> lancados;
    bool mudou = false;
    try {
        lancados = lista.size() == 1 ? recebeUma(lista.first()) : recebeVarias(lista);
    } catch (const ParcelaMudou &e) {
        ui::inform(kAviso, e.mensagem(), ui::Icon::Warning);
        mudou = true;   // show what is open now
    } catch (const RecebimentoRecusado &e) {
        ui::inform(kAtencao, e.mensagem(), ui::Icon::Warning);
    }
    if (!lancados.isEmpty() || mudou) {
        u->txtObservacao->clear();
        btLocalizarClick();
    }
    if (!lancados.isEmpty() && u->cbImprimeRecibo->isChecked())
        report::preview(imprimeRecibos(Dados->Conexao, lancados), this);
}

QList<qint64> TfrmReceber::recebeUma(const EstadoParcela &parcela)
{
    auto *u = ui_.get();
    Encargos e;
    e.principal = parcela.principalAberto;
    const auto multa = valorDe(u->txtMulta, QStringLiteral("Multa"));
    if (!multa)
        return {};
    const auto juros = valorDe(u->txtJuros, QStringLiteral("Juros"));
    if (!juros)
        return {};
    const auto desconto = valorDe(u->txtDesconto, QStringLiteral("Desconto"));
    if (!desconto)
        return {};
    const auto recebido = valorDe(u->txtRecebido, QStringLiteral("Valor Recebido"));
    if (!recebido)
        return {};
    e.multa = *multa;
    e.juros = *juros;
    e.desconto = *desconto;
    const ResultadoDistribuicao r = distribui(e, *recebido);
    if (!r.distribuicao) {
        ui::CampoValor *campo = r.campo == QLatin1String("Multa")  ? u->txtMulta
                                : r.campo == QLatin1String("Juros") ? u->txtJuros
                                : r.campo == QLatin1String("Desconto") ? u->txtDesconto
                                                                       : u->txtRecebido;
        recusa(campo, r.erro);
        return {};
    }
    if (r.distribuicao->acimaDoDevido
        && !ui::askYesNo(kAtencao,
                         QStringLiteral("O valor recebido (R$ %1) é maior que o devido (R$ %2).\rConfirma o recebimento?")
                             .arg(dinheiro(*recebido), dinheiro(e.total())),
                         ui::Answer::No)) {
        u->txtRecebido->setFocus();
        return {};
    }
    NovoRecebimento novo;
    novo.parcela = parcela.chave;
    novo.data = u->dtData->data();
    novo.principal = r.distribuicao->principal;
    novo.multa = r.distribuicao->multa;
    novo.juros = r.distribuicao->juros;
    novo.desconto = r.distribuicao->desconto;
    novo.meio = u->cbMeio->currentText();
    novo.observacao = u->txtObservacao->text();
    novo.principalAbertoVisto = parcela.principalAberto;
    return {lancaRecebimento(Dados->Conexao, novo)};
}

QList<qint64> TfrmReceber::recebeVarias(const QList<EstadoParcela> &parcelas)
{
    auto *u = ui_.get();
    Money total;
    for (const EstadoParcela &p : parcelas)
        total += p.encargosEm(u->dtData->data()).total();
    if (!ui::askYesNo(kAtencao, QStringLiteral("Confirma o recebimento de %1 parcelas, no total de R$ %2?")
                                    .arg(parcelas.size())
                                    .arg(dinheiro(total)),
                      ui::Answer::No))
        return {};
    // All or none: a refusal of one undoes the others.
    db::Transaction transacao(Dados->Conexao);
    QList<qint64> lancados;
    for (const EstadoParcela &p : parcelas) {
        const Encargos e = p.encargosEm(u->dtData->data());
        NovoRecebimento novo;
        novo.parcela = p.chave;
        novo.data = u->dtData->data();
        novo.principal = e.principal;
        novo.multa = e.multa;
        novo.juros = e.juros;
        novo.desconto = e.desconto;
        novo.meio = u->cbMeio->currentText();
        novo.observacao = u->txtObservacao->text();
        novo.principalAbertoVisto = p.principalAberto;
        lancados.append(lancaRecebimento(Dados->Conexao, novo));
    }
    transacao.commit();
    return lancados;
}

std::optional<qint64> TfrmReceber::recebimentoEscolhido(const QString &paraQue)
{
    const QList<QTableWidgetItem *> escolhido = ui_->grdRecebimentos->selectedItems();
    if (escolhido.isEmpty()) {
        ui::inform(kAviso, QStringLiteral("Escolha o recebimento %1.").arg(paraQue));
        return std::nullopt;
    }
    return ui_->grdRecebimentos->item(escolhido.first()->row(), 0)->data(Qt::UserRole).toLongLong();
}

void TfrmReceber::btReciboClick()
{
    if (const auto id = recebimentoEscolhido(QStringLiteral("do recibo")))
        report::preview(imprimeRecibos(Dados->Conexao, {*id}), this);
}

void TfrmReceber::btEstornarClick()
{
    auto *u = ui_.get();
    const auto escolhido = recebimentoEscolhido(QStringLiteral("a estornar"));
    if (!escolhido)
        return;
    const qint64 id = *escolhido;
    if (u->txtMotivo->text().trimmed().isEmpty()) {
        recusa(u->txtMotivo, QStringLiteral("Informe o motivo do estorno."));
        return;
    }
    if (!ui::askYesNo(kAtencao, QStringLiteral("Confirma o estorno do recebimento %1?").arg(id), ui::Answer::No))
        return;
    try {
        estornaRecebimento(Dados->Conexao, id, u->txtMotivo->text());
    } catch (const RecebimentoRecusado &e) {
        ui::inform(kAviso, e.mensagem(), ui::Icon::Warning);
    }
    u->txtMotivo->clear();
    btLocalizarClick();
}

} // namespace zeltra
