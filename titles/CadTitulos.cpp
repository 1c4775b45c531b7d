/*
 * Keeps titles (table Duplicatas) with their installments (ItensDuplicata) and invoices (Faturas).
 * Three queries share Dados->Conexao. The two detail queries follow the title query's current row
 * through Empresa_ID and Duplicata_ID. The toolbar drives the title query. Its move, save, cancel
 * and delete signals call atualizaDetalhes, and its state changes call aplicaEstado, which
 * switches buttons and panels on and off. Changes to titles and installments that touch the
 * register of duplicatas go through gravaComLivro, which runs them in one transaction and reloads
 * the query when that fails. The event filter reacts when the user leaves the company, client or
 * installment-count fields, and to Delete on either grid.
 */
#include "CadTitulos.h"
#include "ui_CadTitulos.h"

#include "CadFaturas.h"
#include "CampoDocumento.h"
#include "ContaDoTitulo.h"
#include "ExclusaoComRecebimentos.h"
#include "Faturas.h"
#include "Formats.h"
#include "Icones.h"
#include "Parcelamento.h"
#include "PesqCli.h"
#include "PesqTitulos.h"
#include "Pesquisa.h"
#include "Principal.h"
#include "Servicos.h"
#include "SharedQueries.h"
#include "Teclas.h"
#include "dmDados.h"
#include "db/DatabaseError.h"
#include "db/QueryModel.h"
#include "ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

namespace zeltra {

// As a QPointer it turns null by itself once the window it points at is destroyed.
QPointer<TfrmCadTitulos> frmCadTitulos;

namespace {

// The two key columns. They form the title keyset and the master link, and they are copied into
// every installment and invoice row.
const QString kEmpresa = QStringLiteral("Empresa_ID");
const QString kDuplicata = QStringLiteral("Duplicata_ID");

// Text colour for the legends and for the cells of unselected installments.
const QColor kAzul(0x00, 0x00, 0xFF);
// Background of an open installment that is selected.
const QColor kMarinho(0x00, 0x00, 0x80);
// Status backgrounds for overdue and received installments, shared by the grid and its legends.
const QColor kVencida(0xFF, 0x6C, 0x70);
const QColor kRecebida(0xD1, 0xFF, 0xA8);
// Background of the Valor column of an open, unselected installment.
const QColor kCinzaMedio(0xA0, 0xA0, 0xA4);
// Switched off, the installments' text reads on every colour of the grid.
const QColor kApagado(0x40, 0x40, 0x40);

// The installment grid painted cell by cell: the installment's status over the selection,
// every text 2 px from the left edge, at the top of its cell.
class PinturaDasParcelas : public QStyledItemDelegate {
public:
    // Holds the installment query so that each cell can read both dates of its row, not only the
    // value it shows.
    PinturaDasParcelas(db::Query *parcelas, QObject *parent) : QStyledItemDelegate(parent), parcelas_(parcelas) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // When the cast fails, modelo is null and no column counts as Valor.
        const auto *modelo = qobject_cast<const db::QueryModel *>(index.model());
        // Reads the query row with the grid's row number, so grid rows and query rows must stay in
        // the same order.
        const db::Record linha = parcelas_->record(index.row());
        // The status is worked out against today's date on every paint, so a repaint after
        // midnight can turn an open installment overdue.
        const SituacaoParcela situacao = SituacaoDaParcela(linha.value(QStringLiteral("Vencimento")).asDate(),
                                                           linha.value(QStringLiteral("DataRecebimento")).asDate(),
                                                           QDate::currentDate());
        const bool colunaValor = modelo && modelo->fieldNameAt(index.column()) == QStringLiteral("Valor");
        // Selection only matters for open installments; see coresDaParcela.
        const CoresDaCelula cores = coresDaParcela(situacao, option.state & QStyle::State_Selected, colunaValor);
        // The pen and font are saved here and restored at the end, so they do not leak into the
        // next cell painted.
        painter->save();
        painter->fillRect(option.rect, cores.fundo);
        // While the title is being edited the grid is switched off: its text shows greyed.
        painter->setPen(option.state & QStyle::State_Enabled ? cores.texto : kApagado);
        painter->setFont(option.font);
        // The text rect is inset by 2 px on the left, 1 px at the top and 1 px on the right.
        painter->drawText(option.rect.adjusted(2, 1, -1, 0), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
        painter->restore();
    }

private:
    db::Query *parcelas_;
};

// Colours a legend label like the grid cell it explains: the given background and blue bold text,
// indented 4 px.
void pintaLegenda(QLabel *legenda, const QColor &fundo)
{
    // A QLabel paints its Window colour only when autoFillBackground is on.
    legenda->setAutoFillBackground(true);
    QPalette cores = legenda->palette();
    cores.setColor(QPalette::Window, fundo);
    cores.setColor(QPalette::WindowText, kAzul);
    legenda->setPalette(cores);
    legenda->setIndent(4);
    QFont f = legenda->font();
    f.setBold(true);
    legenda->setFont(f);
}

// Grids of the installments and invoices: bold values and titles in the look's colours for
// them (blue and navy in the light looks, light on the dark ones).
void vesteGrade(ui::DbGrid *grade)
{
    grade->setProperty("papel", QStringLiteral("campo"));
    grade->horizontalHeader()->setProperty("papel", QStringLiteral("rotulo"));
    // Every row is fixed at 18 px high.
    grade->verticalHeader()->setDefaultSectionSize(18);
}

} // namespace

// Status colours take precedence over selection: an overdue or received installment looks the same
// whether selected or not. Only an open installment shows white on navy when selected. When it is
// not selected it gets blue text on grey in the Valor column and on white elsewhere.
CoresDaCelula coresDaParcela(SituacaoParcela situacao, bool selecionada, bool colunaValor)
{
    switch (situacao) {
    case SituacaoParcela::Vencida:
        return {kAzul, kVencida};
    case SituacaoParcela::Recebida:
        return {kAzul, kRecebida};
    case SituacaoParcela::Aberta:
        break;
    }
    if (selecionada)
        return {Qt::white, kMarinho};
    return {kAzul, colunaValor ? kCinzaMedio : QColor(Qt::white)};
}

// The queries are configured before the widgets that bind to them, and all of this happens before
// the toolbar is linked and the first open.
TfrmCadTitulos::TfrmCadTitulos(QWidget *parent)
    : TelaFilha(parent), qrDuplicatas(&Dados->Conexao), qrItensDuplicata(&Dados->Conexao), qrFaturas(&Dados->Conexao),
      ui_(std::make_unique<Ui::TfrmCadTitulos>())
{
    ui_->setupUi(this);
    // The window keeps the size it was designed with.
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setProperty("topicoAjuda", 15);
    teclas_ = new Teclas(this);

    montaConsultas();
    ligaCabecalho();
    ligaParcelas();
    ligaFaturas();

    BarraCadastro *barra = ui_->ToolBar1;
    barra->configura(true, true, QStringLiteral("Im&primir"));
    barra->ligaAcoes({.novo = [this] { btNovoClick(); },
                      .altera = [this] { btAlteraClick(); },
                      .exclui = [this] { btExcluiClick(); },
                      .pesquisa = [this] { btPesquisaClick(); },
                      .imprime = [this] { btImprimeClick(); },
                      .grava = [this] { btGravaClick(); },
                      .cancela = [this] { btCancelaClick(); },
                      .fechar = [this] { close(); }});
    // Links the toolbar to the title query and to the header panel.
    barra->liga(&qrDuplicatas, ui_->plCadDuplicata);

    // Every move to another title and every save refresh the details; the state rules follow
    // every change of state. The toolbar's own rules run first (connected above).
    for (auto sinal : {&db::Query::afterScroll, &db::Query::afterPost, &db::Query::afterCancel, &db::Query::afterDelete,
                       &db::Query::newRecord})
        connect(&qrDuplicatas, sinal, this, [this] { ui::guarded([this] { atualizaDetalhes(); }); });
    // The state rules run on every change of the title query's state, for example when an insert
    // or edit starts.
    connect(&qrDuplicatas, &db::Query::stateChanged, this, [this] { ui::guarded([this] { aplicaEstado(); }); });

    // Inside ui::guarded, a failure to open is reported rather than stopping construction.
    // aplicaEstado still runs afterwards, so the buttons match whatever state the queries were
    // left in.
    ui::guarded([this] { abre(); });
    aplicaEstado();
}

TfrmCadTitulos::~TfrmCadTitulos() = default;

// Sets up the SQL, keys, update tables, field formats and master links of the three queries.
// Nothing is opened here.
void TfrmCadTitulos::montaConsultas()
{
    qrDuplicatas.setSql(QStringLiteral("SELECT * FROM Duplicatas"));
    // Titles are identified by company plus number, so the same number can exist in different
    // companies.
    qrDuplicatas.setKeyset({kEmpresa, kDuplicata});
    qrDuplicatas.setUpdateTable(QStringLiteral("Duplicatas"));
    qrDuplicatas.addLookupField(QStringLiteral("lkMunicipio"), QStringLiteral("PracaPgto_ID"), &Dados->qrPesqCidades,
                                QStringLiteral("Municipio_ID"), QStringLiteral("Nome"), 55);
    // The number is shown bare, with no grouping.
    qrDuplicatas.fieldSettings(kDuplicata).displayFormat = QStringLiteral("0");
    qrDuplicatas.fieldSettings(QStringLiteral("DataEmissao")).displayFormat = QStringLiteral("dd/MM/yyyy");

    // The details take the title's company and number from its current row.
    qrItensDuplicata.setSql({QStringLiteral("SELECT * FROM ItensDuplicata"),
                             QStringLiteral("WHERE Empresa_ID = :Empresa_ID AND Duplicata_ID = :Duplicata_ID"),
                             QStringLiteral("ORDER BY Parcela")});
    qrItensDuplicata.setUpdateTable(QStringLiteral("ItensDuplicata"));
    // ccDuplicata is built from the row's number, its installment number and the installment
    // query's recordCount(), so its text depends on how many installments the title has.
    qrItensDuplicata.addCalculatedField(
        QStringLiteral("ccDuplicata"), db::FieldKind::Text,
        [this](const db::Record &r) {
            return ccDuplicata(r.value(kDuplicata).asInteger(), r.value(QStringLiteral("Parcela")).asInteger(),
                               qrItensDuplicata.recordCount());
        },
        50);
    for (const char *coluna : {"Vencimento", "DataRecebimento"})
        qrItensDuplicata.fieldSettings(QLatin1String(coluna)).displayFormat = QStringLiteral("dd/MM/yyyy");
    qrItensDuplicata.fieldSettings(QStringLiteral("Valor")).displayFormat = QStringLiteral("###,###,###,###0.00");
    // Both detail queries hang on the same master, so they move together whenever the title
    // changes.
    qrItensDuplicata.setMaster(&qrDuplicatas, {kEmpresa, kDuplicata});

    qrFaturas.setSql({QStringLiteral("SELECT * FROM Faturas"),
                      QStringLiteral("WHERE Empresa_ID = :Empresa_ID AND Duplicata_ID = :Duplicata_ID"),
                      QStringLiteral("ORDER BY Data, Nota")});
    qrFaturas.setUpdateTable(QStringLiteral("Faturas"));
    qrFaturas.fieldSettings(QStringLiteral("Data")).displayFormat = QStringLiteral("dd/MM/yyyy");
    qrFaturas.fieldSettings(QStringLiteral("Valor")).displayFormat = QStringLiteral("###,###,###0.00");
    qrFaturas.setMaster(&qrDuplicatas, {kEmpresa, kDuplicata});
}

// ---- The header -------------------------------------------------------------------------------

void TfrmCadTitulos::ligaCabecalho()
{
    // Binds the header widgets, the type buttons and the keyboard paths of the title row.
    auto *u = ui_.get();
    // The company list is read whole from qrPesqEmpresas.
    u->lcbEmpresa->liga(&qrDuplicatas, kEmpresa, &Dados->qrPesqEmpresas, kEmpresa, QStringLiteral("Fantasia"));
    // The clients may be a hundred thousand: each list shows the title's client by its number
    // and reads the whole list only while the user works it.
    const auto nomeDoCliente = [](const QVariant &cliente) {
        // Reads one client's name by its number. Each on-demand list uses it to show the current
        // title's client without loading the whole client list.
        return Dados->Conexao.scalar(QStringLiteral("SELECT RazaoSocial FROM Clientes WHERE Cliente_ID = :c"),
                                     {{QStringLiteral("c"), cliente}});
    };
    // The client and both guarantors are all chosen from Clientes, with the same search SQL and
    // the same name lookup.
    for (auto [lista, campo] : {std::pair{u->lcbCliente, "Cliente_ID"}, std::pair{u->lcbAvalista, "Avalista_ID"},
                                std::pair{u->lcbAvalista2, "Avalista2_ID"}})
        lista->ligaSobDemanda(&qrDuplicatas, QLatin1String(campo), Dados->Conexao, data::sql::qrPesqClientes(),
                              QStringLiteral("Cliente_ID"), QStringLiteral("RazaoSocial"), nomeDoCliente);
    u->lcbPracaPgto->liga(&qrDuplicatas, QStringLiteral("PracaPgto_ID"), &Dados->qrPesqCidades,
                          QStringLiteral("Municipio_ID"), QStringLiteral("Nome"));
    for (ui::DbLookupCombo *lista : {u->lcbEmpresa, u->lcbCliente, u->lcbAvalista, u->lcbAvalista2, u->lcbPracaPgto})
        lista->setAbreAoEntrar(true);
    u->txtFatura->liga(&qrDuplicatas, kDuplicata);
    u->dtEmissao->liga(&qrDuplicatas, QStringLiteral("DataEmissao"));
    u->txtDescontode->liga(&qrDuplicatas, QStringLiteral("Descontode"));
    u->txtDescontoAte->liga(&qrDuplicatas, QStringLiteral("DescontoAte"));
    u->txtCondEspeciais->liga(&qrDuplicatas, QStringLiteral("CondEspeciais"));
    u->RzDBMemo1->liga(&qrDuplicatas, QStringLiteral("Observacao"));
    // With this, Tab leaves the memo for the next field instead of being typed into the text.
    u->RzDBMemo1->setTabChangesFocus(true);

    // The button ids are the values of the Tipo field: 0 duplicata, 1 promissória, 2 boleto.
    // tipoAtual keeps reads within this range.
    grupoTipo_ = new QButtonGroup(this);
    grupoTipo_->addButton(u->rbDuplicata, 0);
    grupoTipo_->addButton(u->rbPromissoria, 1);
    grupoTipo_->addButton(u->rbBoleto, 2);
    // idToggled also fires for the button being unchecked, so only the checked one counts. Writes
    // are skipped while mostraTipo is showing the stored type. Without that flag, showing the type
    // during an edit would write Tipo back and re-enter tipoMudou through fieldChanged.
    connect(grupoTipo_, &QButtonGroup::idToggled, this, [this](int tipo, bool marcado) {
        if (marcado && !mostrandoTipo_ && qrDuplicatas.isEditing())
            ui::guarded([&] { qrDuplicatas.field(QStringLiteral("Tipo")).setValue(tipo); });
    });
    // Field names are compared without case, so "TIPO" or "empresa_id" also match.
    connect(&qrDuplicatas, &db::Query::fieldChanged, this, [this](const QString &campo) {
        if (campo.compare(QStringLiteral("Tipo"), Qt::CaseInsensitive) == 0)
            ui::guarded([this] { tipoMudou(); });
        // A new company has other collection accounts, so the account list is rebuilt.
        if (campo.compare(kEmpresa, Qt::CaseInsensitive) == 0)
            ui::guarded([this] { mostraContaCobranca(); });
    });
    // The radio buttons and the type-dependent fields are redrawn after every move, open, cancel,
    // new row and save.
    for (auto sinal : {&db::Query::afterScroll, &db::Query::afterOpen, &db::Query::afterCancel, &db::Query::newRecord,
                       &db::Query::afterPost})
        connect(&qrDuplicatas, sinal, this, &TfrmCadTitulos::mostraTipo);
    // Every focus change in the application arrives here; entraNoTipo keeps only moves into the
    // type group.
    connect(qApp, &QApplication::focusChanged, this, &TfrmCadTitulos::entraNoTipo);

    // Enter moves on (in the last field of each row it saves); F2 searches; Left goes back.
    teclas_->enterAvanca(u->lcbEmpresa).f2(u->lcbEmpresa, [this] { pesquisaEmpresa(); });
    teclas_->enterAvanca(u->txtFatura);
    // Enter on any of the three type buttons moves on to the client.
    for (QAbstractButton *tipo : grupoTipo_->buttons())
        teclas_->enterExecuta(tipo, [u] { u->lcbCliente->setFocus(Qt::TabFocusReason); });
    teclas_->enterAvanca(u->lcbCliente)
        .f2(u->lcbCliente, [this] { pesquisaCliente(QStringLiteral("Cliente_ID")); })
        .esquerdaVaiPara(u->lcbCliente, u->txtFatura);
    teclas_->enterAvanca(u->dtEmissao);
    teclas_->enterAvanca(u->lcbAvalista)
        .f2(u->lcbAvalista, [this] { pesquisaCliente(QStringLiteral("Avalista_ID")); })
        .esquerdaVaiPara(u->lcbAvalista, u->lcbCliente);
    // In the promissory row the second guarantor is the last field, so Enter saves there.
    teclas_->enterExecuta(u->lcbAvalista2, [this] { btGravaClick(); })
        .f2(u->lcbAvalista2, [this] { pesquisaCliente(QStringLiteral("Avalista2_ID")); })
        .esquerdaVaiPara(u->lcbAvalista2, u->lcbAvalista);
    teclas_->enterAvanca(u->lcbPracaPgto).f2(u->lcbPracaPgto, [this] { pesquisaPraca(); });
    teclas_->enterAvanca(u->cbContaCobranca);
    teclas_->enterAvanca(u->txtDescontode);
    teclas_->enterAvanca(u->txtDescontoAte);
    teclas_->enterExecuta(u->txtCondEspeciais, [this] { btGravaClick(); });
    // The filter acts on focus-out: leaving the company proposes a number, and leaving the client
    // fills the place of payment.
    u->lcbEmpresa->installEventFilter(this);
    u->lcbCliente->installEventFilter(this);
}

// Clears the installment dates, opens the lookup lists, then the titles, and ends on the last
// title.
void TfrmCadTitulos::abre()
{
    ui_->dtInicio->setData(QDate());
    ui_->txtVencimento->setData(QDate());
    ui_->txtDataRecebimento->setData(QDate());
    // The lookup lists open before the titles, whose lkMunicipio lookup field reads qrPesqCidades.
    for (db::Query *lista : {&Dados->qrPesqCidades, &Dados->qrPesqEmpresas, &Dados->qrConfig})
        lista->open();
    qrDuplicatas.open();
    qrDuplicatas.last();
}

// Gives a key only while browsing a current row. During an insert or edit it gives none, which
// turns off installments, invoices, printing and deletion until the title is saved or cancelled.
std::optional<ChaveTitulo> TfrmCadTitulos::tituloAtual() const
{
    if (qrDuplicatas.state() != db::Query::State::Browse || qrDuplicatas.currentRow() < 0)
        return std::nullopt;
    return ChaveTitulo{qrDuplicatas.field(kEmpresa).asInteger(), qrDuplicatas.field(kDuplicata).asInteger()};
}

// The stored Tipo as 0 to 2. A closed query, or any value outside that range (for example 5),
// reads as 0, a duplicata.
int TfrmCadTitulos::tipoAtual() const
{
    if (!qrDuplicatas.isOpen())
        return 0;
    const int tipo = static_cast<int>(qrDuplicatas.field(QStringLiteral("Tipo")).asInteger());
    return tipo >= 0 && tipo <= 2 ? tipo : 0;
}

// A new title is a duplicata issued today; with a single company it is that company's, with
// its next number.
void TfrmCadTitulos::btNovoClick()
{
    // The row is appended first; the defaults are then written into the new pending row.
    qrDuplicatas.append();
    qrDuplicatas.field(QStringLiteral("Tipo")).setValue(0);
    qrDuplicatas.field(QStringLiteral("DataEmissao")).setValue(QDate::currentDate());
    db::Query &empresas = Dados->qrPesqEmpresas;
    // With two or more companies, or an unopened list, the company stays empty. The number is
    // proposed later, when the user leaves the company field.
    if (empresas.isOpen() && empresas.recordCount() == 1) {
        // Takes Empresa_ID from row 0 of the company list, the only row there is.
        qrDuplicatas.field(kEmpresa).setValue(empresas.valueAt(0, empresas.field(kEmpresa).index()).stored());
        propoeNumero();
    }
    ui_->lcbEmpresa->setFocus(Qt::OtherFocusReason);
}

void TfrmCadTitulos::btAlteraClick()
{
    // In Edit state, btGravaClick also sends the stored key, so the checks know which title this
    // is.
    qrDuplicatas.edit();
    ui_->txtFatura->setFocus(Qt::OtherFocusReason);
}

// Deletes the browsed title after two steps: the receipts check refuses titles with receipts, and
// the user confirms with the number shown. The deletion runs inside gravaComLivro under the
// title's key.
void TfrmCadTitulos::btExcluiClick()
{
    const std::optional<ChaveTitulo> titulo = tituloAtual();
    // A true result means the deletion is refused; the message passed in is the one told to the
    // user.
    if (titulo && RecusaExclusaoComRecebimentos(Dados->Conexao, {.empresa = titulo->empresa, .duplicata = titulo->duplicata},
                                                QStringLiteral("Este título tem recebimentos lançados e não pode ser excluído.")))
        return;
    if (titulo && confirmaExclusao(QStringLiteral("Exclusão de Faturas"), ui_->txtFatura->text()))
        gravaComLivro({*titulo}, qrDuplicatas, [this] { qrDuplicatas.remove(); });
}

// Opens the title search from the main window and moves to the chosen title. Without a main
// window, or a second key, nothing happens.
void TfrmCadTitulos::btPesquisaClick()
{
    if (!frmPrincipal)
        return;
    const std::optional<EscolhaPesquisa> escolha = frmPrincipal->AbrePesquisa(frmPesqTitulos);
    // chave2 carries the company and chave the number, in the order of the keyset.
    if (escolha && escolha->chave2)
        qrDuplicatas.locate({kEmpresa, kDuplicata}, {*escolha->chave2, escolha->chave});
}

void TfrmCadTitulos::btImprimeClick()
{
    const std::optional<ChaveTitulo> titulo = tituloAtual();
    // Printing is only offered when the print service is registered; aplicaEstado also greys the
    // button without it.
    if (titulo && servicos().imprimeTitulo)
        servicos().imprimeTitulo(*titulo, ui_->rbServico->isChecked());
}

// The checks in order (company, number, client, the number free in the company), then the row
// is stored; each refusal puts the focus in its field.
void TfrmCadTitulos::btGravaClick()
{
    // Only a pending insert or edit can be saved.
    if (!qrDuplicatas.isEditing())
        return;
    auto *u = ui_.get();
    TituloDigitado titulo;
    // A null field gives no value, so ConfereTitulo can tell a missing company or client from an
    // id of 0.
    const auto chaveDe = [this](const QString &campo) -> std::optional<qint64> {
        const db::Field &f = qrDuplicatas.field(campo);
        return f.isNull() ? std::nullopt : std::optional<qint64>(f.asInteger());
    };
    titulo.empresa = chaveDe(kEmpresa);
    // The number is taken from the field's text as typed, not from the query field.
    titulo.fatura = u->txtFatura->text();
    titulo.cliente = chaveDe(QStringLiteral("Cliente_ID"));
    // In Edit state oldValue() gives the key the row had when it was stored, so a renumbered title
    // still names its stored row.
    if (qrDuplicatas.state() == db::Query::State::Edit)
        titulo.gravado = ChaveTitulo{qrDuplicatas.field(kEmpresa).oldValue().asInteger(),
                                     qrDuplicatas.field(kDuplicata).oldValue().asInteger()};
    const RecusaTitulo recusa = ConfereTitulo(Dados->Conexao, titulo);
    if (!recusa.ok()) {
        ui::inform(QStringLiteral("Atenção"), recusa.mensagem, recusa.informativo ? ui::Icon::Information : ui::Icon::Warning);
        // Refusals about the company or the client focus that list; every other refusal focuses
        // the number.
        QWidget *foco = recusa.campo == CampoTitulo::Empresa   ? static_cast<QWidget *>(u->lcbEmpresa)
                        : recusa.campo == CampoTitulo::Cliente ? static_cast<QWidget *>(u->lcbCliente)
                                                               : static_cast<QWidget *>(u->txtFatura);
        foco->setFocus(Qt::OtherFocusReason);
        return;
    }
    // While the client list still has focus, its focus-out has not yet filled the place of
    // payment, so it is filled here before saving.
    if (u->lcbCliente->hasFocus())
        pracaDoCliente();
    // A number or company changed moves the installments: the old key's are cancelled in the
    // register of duplicatas and the new key's issued.
    std::vector<ChaveTitulo> chaves{{*titulo.empresa, u->txtFatura->text().trimmed().toLongLong()}};
    // A renumbered title sends both keys. For example, company 1 number 10 changed to 12 gives
    // {1,12} and {1,10}, the new and the old.
    if (titulo.gravado)
        chaves.push_back(*titulo.gravado);
    // The account goes with the title, in the same transaction: a boleto keeps the one chosen, the
    // other types none.
    const QVariant conta = u->cbContaCobranca->currentData();
    gravaComLivro(chaves, qrDuplicatas, [this, &conta] {
        qrDuplicatas.post();
        // After a successful post the query is browsing again, so the saved key is known.
        if (const std::optional<ChaveTitulo> gravado = tituloAtual())
            poeContaNoTitulo(Dados->Conexao, *gravado,
                             tipoAtual() == 2 && conta.isValid() ? std::optional<qint64>(conta.toLongLong()) : std::nullopt);
    });
}

// The change and the entries of the register of duplicatas it makes, in one transaction. When it
// fails, what the query shows is read again: the rolled-back change is not in the file.
void TfrmCadTitulos::gravaComLivro(const std::vector<ChaveTitulo> &titulos, db::Query &consulta,
                                   const std::function<void()> &mudanca)
{
    // Runs the change together with its register entries for the given titles in one transaction.
    try {
        GravaComLivro(Dados->Conexao, titulos, mudanca);
    } catch (...) {
        // A query that has already left editing shows a state the database rolled back, so it is
        // read again. A query still editing keeps the user's typing.
        if (!consulta.isEditing())
            consulta.refresh();
        // The error is passed on to the caller after the reload.
        throw;
    }
}

// The accounts of the title's company, the title's own chosen.
void TfrmCadTitulos::mostraContaCobranca()
{
    QComboBox *lista = ui_->cbContaCobranca;
    // Blocking signals keeps the clear-and-refill from being reported as a user choice.
    const QSignalBlocker bloqueio(lista);
    lista->clear();
    // The first item, which has no data, always stands for "no account".
    lista->addItem(QStringLiteral("(nenhuma: boleto da impressora matricial)"));
    const db::Field &empresa = qrDuplicatas.field(kEmpresa);
    // With the query closed or no company, only the "no account" item is listed.
    if (!qrDuplicatas.isOpen() || empresa.isNull())
        return;
    for (const auto &[id, texto] : contasDeCobrancaDaEmpresa(Dados->Conexao, empresa.asInteger()))
        lista->addItem(texto, id);
    const std::optional<ChaveTitulo> titulo = tituloAtual();
    // During an insert or edit tituloAtual gives nothing, so the list starts at the first item.
    const std::optional<qint64> conta = titulo ? contaDoTitulo(Dados->Conexao, *titulo) : std::nullopt;
    // An account that is not in the list gives findData -1, which is raised to 0, the first item.
    lista->setCurrentIndex(conta ? std::max(0, lista->findData(*conta)) : 0);
}

void TfrmCadTitulos::btCancelaClick()
{
    // The afterCancel signal then refreshes the details and the type.
    qrDuplicatas.cancel();
}

// The type shown picks its radio item and the fields of the second row: the guarantors for a
// promissory note, the place of payment and the discount for a duplicata, neither for a boleto.
void TfrmCadTitulos::mostraTipo()
{
    auto *u = ui_.get();
    const int tipo = tipoAtual();
    // The flag stops the idToggled handler from writing the type back while it is only being
    // shown.
    mostrandoTipo_ = true;
    // tipoAtual stays within 0 to 2, so there is always a button for that id.
    grupoTipo_->button(tipo)->setChecked(true);
    mostrandoTipo_ = false;
    for (QWidget *w : {static_cast<QWidget *>(u->lbAvalista), static_cast<QWidget *>(u->lcbAvalista),
                       static_cast<QWidget *>(u->lbAvalista2), static_cast<QWidget *>(u->lcbAvalista2)})
        w->setVisible(tipo == 1);
    for (QWidget *w : {static_cast<QWidget *>(u->lbPracaPgto), static_cast<QWidget *>(u->lcbPracaPgto),
                       static_cast<QWidget *>(u->lbDescontode), static_cast<QWidget *>(u->txtDescontode),
                       static_cast<QWidget *>(u->lbDescontoAte), static_cast<QWidget *>(u->txtDescontoAte),
                       static_cast<QWidget *>(u->lbCondEspeciais), static_cast<QWidget *>(u->txtCondEspeciais)})
        w->setVisible(tipo == 0);
    // The collection account is only shown for a boleto (type 2).
    for (QWidget *w : {static_cast<QWidget *>(u->lbContaCobranca), static_cast<QWidget *>(u->cbContaCobranca)})
        w->setVisible(tipo == 2);
}

// A type chosen while editing: another than a duplicata has no place of payment; a duplicata
// takes its drawee's municipality.
void TfrmCadTitulos::tipoMudou()
{
    // Called when the Tipo field changes, so the radio buttons and rows follow even when the value
    // was set in code.
    mostraTipo();
    if (!qrDuplicatas.isEditing())
        return;
    // A type other than a duplicata has its place of payment emptied.
    if (tipoAtual() != 0)
        qrDuplicatas.field(QStringLiteral("PracaPgto_ID")).clear();
    else
        pracaDoCliente();
}

// Entering the type group from another field selects "Duplicata", whatever was selected.
void TfrmCadTitulos::entraNoTipo(QWidget *anterior, QWidget *atual)
{
    // A null widget matches no button, so gaining focus from nowhere counts as entering.
    const QList<QAbstractButton *> tipos = grupoTipo_->buttons();
    const auto noGrupo = [&tipos](QWidget *w) {
        return std::any_of(tipos.begin(), tipos.end(), [w](QAbstractButton *b) { return b == w; });
    };
    // Moving between the buttons, for example with arrow keys, keeps the choice, because the
    // previous widget was already in the group. Nothing is forced outside an edit.
    if (!noGrupo(atual) || noGrupo(anterior) || !qrDuplicatas.isEditing())
        return;
    // Checking the button fires idToggled, which writes Tipo 0 into the pending row.
    ui_->rbDuplicata->setChecked(true);
    ui_->rbDuplicata->setFocus(Qt::OtherFocusReason);
}

// Leaving the company proposes its next number, also while editing (which renumbers the title).
void TfrmCadTitulos::propoeNumero()
{
    const db::Field &empresa = qrDuplicatas.field(kEmpresa);
    // Without a company, or outside an edit, there is nothing to number.
    if (!qrDuplicatas.isEditing() || empresa.isNull())
        return;
    // Replaces whatever number was there with the company's next one from the database.
    qrDuplicatas.field(kDuplicata).setValue(ProximoNumeroTitulo(Dados->Conexao, empresa.asInteger()));
}

// A duplicata is payable where its drawee is: the client's municipality replaces the place chosen.
void TfrmCadTitulos::pracaDoCliente()
{
    const db::Field &cliente = qrDuplicatas.field(QStringLiteral("Cliente_ID"));
    // Only a duplicata with a client, and only during an edit, takes the client's municipality.
    if (!qrDuplicatas.isEditing() || tipoAtual() != 0 || cliente.isNull())
        return;
    // Reads the client's municipality by id and writes it as the place of payment, replacing what
    // was chosen.
    const QVariant municipio = Dados->Conexao.scalar(QStringLiteral("SELECT Municipio_ID FROM Clientes WHERE Cliente_ID = :c"),
                                                     {{QStringLiteral("c"), cliente.asInteger()}});
    qrDuplicatas.field(QStringLiteral("PracaPgto_ID")).setValue(municipio);
}

void TfrmCadTitulos::pesquisaEmpresa()
{
    // Opens a company search sorted by trade name. The choice is written only while the title is
    // being edited.
    const std::optional<qint64> empresa =
        pesquisaChave({QStringLiteral("Pesquisa de Empresas"), QStringLiteral("Empresa"), QStringLiteral("Empresa_ID, Fantasia"),
                       QStringLiteral("Empresa"), QStringLiteral("Fantasia COLLATE PTBR"), kEmpresa,
                       QStringLiteral("Fantasia"), QStringLiteral("LIKE"), 430, 253, false});
    if (empresa && qrDuplicatas.isEditing())
        qrDuplicatas.field(kEmpresa).setValue(*empresa);
}

void TfrmCadTitulos::pesquisaCliente(const QString &campo)
{
    // The choice is written into whichever of the three client fields campo names.
    const std::optional<qint64> cliente = zeltra::pesquisaCliente();
    if (cliente && qrDuplicatas.isEditing())
        qrDuplicatas.field(campo).setValue(*cliente);
}

void TfrmCadTitulos::pesquisaPraca()
{
    // The chosen municipality becomes the place of payment only during an edit.
    const std::optional<qint64> municipio = pesquisaMunicipio();
    if (municipio && qrDuplicatas.isEditing())
        qrDuplicatas.field(QStringLiteral("PracaPgto_ID")).setValue(*municipio);
}

// ---- The details and the state ----------------------------------------------------------------

// On every move to another title and after every save: the installments and invoices follow
// the title (through the master link), the totals are read again, the grid takes the height
// of the type (a boleto keeps the height it had), the state rules apply.
void TfrmCadTitulos::atualizaDetalhes()
{
    // The account list is rebuilt first, so it shows the newly current title's account.
    mostraContaCobranca();
    const std::optional<ChaveTitulo> titulo = tituloAtual();
    if (titulo) {
        // The total field is only overwritten when ValorTotalSugerido gives a value; otherwise it
        // keeps what was typed.
        if (const std::optional<Money> total =
                ValorTotalSugerido(qrItensDuplicata.recordCount(), SomaFaturas(Dados->Conexao, *titulo)))
            ui_->txtVrTotal->setValor(*total);
    }
    const int tipo = tipoAtual();
    // A duplicata gets a 95 px grid and shows the invoices; a promissory note gets a 225 px grid
    // and hides them. A boleto leaves both as they were.
    if (tipo == 0 || tipo == 1) {
        ui_->DBGrid1->resize(ui_->DBGrid1->width(), tipo == 0 ? 95 : 225);
        ui_->gbFaturas->setVisible(tipo == 0);
    }
    atualizaTotais();
    aplicaEstado();
}

void TfrmCadTitulos::atualizaTotais()
{
    const std::optional<ChaveTitulo> titulo = tituloAtual();
    // Without a browsed title the line shows a zero total.
    ui_->lbTotalParcelas->setText(LinhaTotal(titulo ? SomaParcelas(Dados->Conexao, *titulo) : Money()));
}

void TfrmCadTitulos::aplicaEstado()
{
    auto *u = ui_.get();
    // The toolbar's own rules come first; printing is then switched off when no print service
    // exists.
    u->ToolBar1->atualiza();
    if (!servicos().imprimeTitulo)
        u->ToolBar1->btImprime->setEnabled(false);
    const bool navegando = qrDuplicatas.state() == db::Query::State::Browse;
    const bool haTitulos = qrDuplicatas.isOpen() && !qrDuplicatas.isEmpty();
    // The installment panel works only while a title is browsed and at least one title exists.
    u->plParcelas->setEnabled(navegando && haTitulos);
    const int parcelas = qrItensDuplicata.isOpen() ? qrItensDuplicata.recordCount() : 0;
    u->btExcluir->setEnabled(parcelas > 0);
    u->btReceber->setEnabled(parcelas > 0 && servicos().recebeParcelas != nullptr);
    u->DBGrid1->actions().constFirst()->setEnabled(parcelas > 0);
    // The invoice buttons depend on three things: a browsed title, the invoice query browsing, and
    // how many invoices there are (0 when the query is closed).
    const BotoesFaturas botoes = EstadoBotoesFaturas(haTitulos && navegando, qrFaturas.state() == db::Query::State::Browse,
                                                     qrFaturas.isOpen() ? qrFaturas.recordCount() : 0);
    u->btNovaFatura->setEnabled(botoes.novo);
    u->btAlteraFatura->setEnabled(botoes.alterar);
    u->btExcluiFatura->setEnabled(botoes.excluir);
}

// ---- The installments -------------------------------------------------------------------------

void TfrmCadTitulos::ligaParcelas()
{
    // Binds the installment plan, the entry row and the grid, with its buttons, keys and legends.
    auto *u = ui_.get();
    u->txtVrTotal->setValor(Money());
    u->txtVrParcela->setValor(Money());
    // The value per installment is recalculated whenever the total or the count changes.
    connect(u->txtVrTotal, &QLineEdit::textChanged, this, &TfrmCadTitulos::calculaVrParcela);
    connect(u->txtParcelamento, &QSpinBox::valueChanged, this, &TfrmCadTitulos::calculaVrParcela);
    // In "every N days" mode the interval is typed; in the other mode the day of the month is
    // typed.
    connect(u->RadioButton1, &QRadioButton::toggled, this, [u](bool aCada) {
        u->txtPrazo->setEnabled(aCada);
        u->txtDia->setEnabled(!aCada);
    });
    u->txtDia->setEnabled(false);
    connect(u->RzBitBtn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { RzBitBtn1Click(); }); });
    // Leaving the installment count resets the first due date to today; see eventFilter.
    u->txtParcelamento->installEventFilter(this);

    // Up to 9 digits, so toInt always fits an int (999,999,999 is below 2^31). An empty entry is
    // accepted and means "no number".
    u->txtParcela->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this));
    u->btInsere->setIcon(icones::imBotaoAtivado(icones::Grava));
    u->btExcluir->setIcon(icones::imBotaoAtivado(icones::Exclui));
    connect(u->btInsere, &QToolButton::clicked, this, [this] { ui::guarded([this] { btInsereClick(); }); });
    connect(u->btExcluir, &QToolButton::clicked, this, [this] { ui::guarded([this] { btExcluirClick(); }); });
    connect(u->btReceber, &QPushButton::clicked, this, [this] {
        if (const std::optional<ChaveTitulo> titulo = tituloAtual(); titulo && servicos().recebeParcelas)
            servicos().recebeParcelas(*titulo);
    });

    u->DBGrid1->liga(&qrItensDuplicata, {{QStringLiteral("Parcela"), QStringLiteral("Parcela"), 56},
                                         {QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 88},
                                         {QStringLiteral("Valor"), QStringLiteral("Valor"), 90},
                                         {QStringLiteral("DataRecebimento"), QStringLiteral("Data Receb."), 88}});
    vesteGrade(u->DBGrid1);
    // The grid owns the delegate, so it is deleted along with the grid.
    u->DBGrid1->setItemDelegate(new PinturaDasParcelas(&qrItensDuplicata, u->DBGrid1));
    u->DBGrid1->setAlternatingRowColors(false);
    // Choosing a row copies it into the entry row.
    connect(u->DBGrid1, &ui::DbGrid::escolhido, this, [this] { ui::guarded([this] { DBGrid1DblClick(); }); });
    auto *apagar = new QAction(QStringLiteral("Apagar todos"), u->DBGrid1);
    connect(apagar, &QAction::triggered, this, [this] { ui::guarded([this] { ApagarTodosClick(); }); });
    u->DBGrid1->addAction(apagar);
    u->DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The filter turns the Delete key on this grid into deleting an installment.
    u->DBGrid1->installEventFilter(this);

    pintaLegenda(u->lbLegendaVencida, kVencida);
    pintaLegenda(u->lbLegendaRecebida, kRecebida);
    pintaLegenda(u->lbLegendaAberta, Qt::white);

    for (QWidget *campo : {static_cast<QWidget *>(u->txtVrTotal), static_cast<QWidget *>(u->txtParcelamento),
                           static_cast<QWidget *>(u->dtInicio), static_cast<QWidget *>(u->txtParcela),
                           static_cast<QWidget *>(u->txtVencimento), static_cast<QWidget *>(u->txtDataRecebimento)})
        teclas_->enterAvanca(campo);
    // Enter on the value, the last field of the entry row, stores the installment.
    teclas_->enterExecuta(u->txtValor, [this] { btInsereClick(); });
    teclas_->enterExecuta(u->btInsere, [this] { btInsereClick(); });
}

void TfrmCadTitulos::calculaVrParcela()
{
    // A total that does not parse counts as zero, so the per-installment value is computed from
    // zero.
    const Money total = ui_->txtVrTotal->valor().value_or(Money());
    ui_->txtVrParcela->setValor(ValorParcela(total, ui_->txtParcelamento->value()));
}

// A date field holds nothing or a whole date; anything else is told and refused.
bool TfrmCadTitulos::dataDigitada(ui::CampoData *campo, QDate &lida)
{
    // lida is filled even when the field is refused.
    lida = campo->data();
    const QString recusa = campo->confere();
    // No message means accepted, including an empty field, which gives an invalid QDate.
    if (recusa.isEmpty())
        return true;
    atencao(recusa, campo);
    return false;
}

// An amount field holds an amount (nothing typed is zero); anything else is told and refused.
std::optional<Money> TfrmCadTitulos::valorDigitado(ui::CampoValor *campo)
{
    const std::optional<Money> valor = campo->valor();
    // A failed parse is told with the text as typed, and focus returns to the field.
    if (!valor)
        atencao(QStringLiteral("'%1' não é um valor válido!").arg(campo->text()), campo);
    return valor;
}

void TfrmCadTitulos::atencao(const QString &mensagem, QWidget *foco)
{
    ui::inform(QStringLiteral("Atenção"), mensagem, ui::Icon::Warning);
    foco->setFocus(Qt::OtherFocusReason);
}

// "&Gerar Parcelas": the plan appended after the title's highest installment, all of it or none.
void TfrmCadTitulos::RzBitBtn1Click()
{
    // Only a browsed, stored title can receive installments.
    const std::optional<ChaveTitulo> titulo = tituloAtual();
    if (!titulo)
        return;
    auto *u = ui_.get();
    // The total is checked first; a refusal there ends the generation.
    const std::optional<Money> total = valorDigitado(u->txtVrTotal);
    if (!total)
        return;
    PlanoParcelas plano;
    plano.valorTotal = *total;
    plano.parcelas = u->txtParcelamento->value();
    plano.primeiraParcela = u->dtInicio->data();
    plano.demais = u->RadioButton2->isChecked() ? DemaisParcelas::TodoDia : DemaisParcelas::ACada;
    plano.prazo = u->txtPrazo->value();
    plano.dia = u->txtDia->value();
    // New installments are numbered after the title's highest number in the database.
    plano.ultimaParcela = UltimaParcela(Dados->Conexao, *titulo);
    const ResultadoPlano resultado = GeraParcelas(plano);
    if (!resultado.ok()) {
        // A refusal focuses the total unless it names one of the fields below.
        QWidget *foco = u->txtVrTotal;
        switch (resultado.campo) {
        case CampoPlano::PrimeiraParcela:
            foco = u->dtInicio;
            break;
        case CampoPlano::Parcelas:
            foco = u->txtParcelamento;
            break;
        case CampoPlano::Prazo:
            foco = u->txtPrazo;
            break;
        case CampoPlano::Dia:
            foco = u->txtDia;
            break;
        default:
            break;
        }
        // When the plan refuses the first date, a malformed entry is told with the date field's
        // own message instead of the plan's.
        QDate inicio;
        if (foco == u->dtInicio && !dataDigitada(u->dtInicio, inicio))
            return;
        atencao(resultado.mensagem, foco);
        return;
    }
    // Asks first when the title already has installments; the answer No ends here with nothing
    // stored.
    if (!confirmaMaisParcelas(*titulo, resultado.parcelas))
        return;
    // Whether the write succeeds or fails, the grid is read again, so it shows what the database
    // holds.
    try {
        GravaParcelas(Dados->Conexao, *titulo, resultado.parcelas);
    } catch (...) {
        qrItensDuplicata.refresh();
        throw;
    }
    qrItensDuplicata.refresh();
    // Clearing the total also clears the per-installment value, through textChanged.
    u->txtVrTotal->setValor(Money());
    atualizaTotais();
    aplicaEstado();
}

// A run goes after the installments the title has, never in their place: with some there
// already, the user says first whether the title is to have both.
bool TfrmCadTitulos::confirmaMaisParcelas(const ChaveTitulo &titulo, const std::vector<Parcela> &novas)
{
    // A title with no installments gets the run without a question.
    const int existentes = qrItensDuplicata.isOpen() ? qrItensDuplicata.recordCount() : 0;
    if (existentes == 0)
        return true;
    // The sums before and after are shown. For example, 3 installments totalling 300.00 plus 2 new
    // ones of 50.00 gives 400.00.
    const Money antes = SomaParcelas(Dados->Conexao, titulo);
    Money depois = antes;
    for (const Parcela &p : novas)
        depois += p.valor;
    // The default answer is No, so pressing Enter adds nothing.
    return ui::askYesNo(QStringLiteral("Atenção"),
                        PerguntaMaisParcelas(existentes, antes, static_cast<int>(novas.size()), depois), ui::Answer::No);
}

// The entry row stores the installment with its number: a new one, or the one that has it.
void TfrmCadTitulos::btInsereClick()
{
    // Installments can only be entered against a browsed, stored title.
    const std::optional<ChaveTitulo> titulo = tituloAtual();
    if (!titulo)
        return;
    auto *u = ui_.get();
    QDate vencimento, recebimento;
    // Both dates go through their field's own check; the receipt date may stay empty.
    if (!dataDigitada(u->txtVencimento, vencimento) || !dataDigitada(u->txtDataRecebimento, recebimento))
        return;
    // A non-empty message from the due-date check refuses the entry with focus on the due date.
    if (const QString falta = ConfereParcelaDigitada(vencimento); !falta.isEmpty()) {
        atencao(falta, u->txtVencimento);
        return;
    }
    const std::optional<Money> valor = valorDigitado(u->txtValor);
    if (!valor)
        return;
    bool numerica = false;
    const int numero = u->txtParcela->text().toInt(&numerica);
    try {
        // A number that already exists on the title is edited in place; otherwise a new row is
        // appended. locate also moves the query to that row.
        if (numerica && qrItensDuplicata.locate(QStringLiteral("Parcela"), numero))
            qrItensDuplicata.edit();
        else
            qrItensDuplicata.append();
        // The key is written in both cases, so an appended row belongs to the browsed title.
        qrItensDuplicata.field(kEmpresa).setValue(titulo->empresa);
        qrItensDuplicata.field(kDuplicata).setValue(titulo->duplicata);
        // A non-numeric entry stores a null installment number.
        qrItensDuplicata.field(QStringLiteral("Parcela")).setValue(numerica ? QVariant(numero) : QVariant());
        qrItensDuplicata.field(QStringLiteral("Vencimento")).setValue(vencimento);
        qrItensDuplicata.field(QStringLiteral("Valor")).setValue(*valor);
        // An empty receipt date is stored as null.
        qrItensDuplicata.field(QStringLiteral("DataRecebimento")).setValue(recebimento.isValid() ? QVariant(recebimento) : QVariant());
        gravaComLivro({*titulo}, qrItensDuplicata, [this] { qrItensDuplicata.post(); });
    } catch (const db::DatabaseError &) {
        qrItensDuplicata.cancel();
        ui::inform(QStringLiteral("Duplicação de Parcelas"),
                   QStringLiteral("A parcela que está sendo inserida já existe, mude a parcela e tente inserir novamente."),
                   ui::Icon::Warning);
        u->txtParcela->setFocus(Qt::OtherFocusReason);
        return;
    }
    qrItensDuplicata.refresh();
    // Suggests the next number: entry 3 gives "4", and an empty entry gives "1", since toInt
    // returned 0.
    u->txtParcela->setText(QString::number(numero + 1));
    limpaLinhaDeLancamento();
    u->txtParcela->setFocus(Qt::OtherFocusReason);
    atualizaTotais();
    aplicaEstado();
}

void TfrmCadTitulos::limpaLinhaDeLancamento()
{
    ui_->txtVencimento->setData(QDate());
    ui_->txtValor->clear();
    ui_->txtDataRecebimento->setData(QDate());
}

// Removes the current installment once three steps pass: the receipts check for that installment,
// a confirmation, and a deletion inside gravaComLivro under the title's key.
void TfrmCadTitulos::btExcluirClick()
{
    const std::optional<ChaveTitulo> titulo = tituloAtual();
    // Needs a browsed title and at least one installment.
    if (!titulo || !qrItensDuplicata.isOpen() || qrItensDuplicata.isEmpty())
        return;
    if (RecusaExclusaoComRecebimentos(Dados->Conexao,
                                      {.empresa = titulo->empresa, .duplicata = titulo->duplicata,
                                       .parcela = qrItensDuplicata.field(QStringLiteral("Parcela")).asInteger()},
                                      QStringLiteral("Esta parcela tem recebimentos lançados e não pode ser excluída.")))
        return;
    if (ui::askYesNo(QStringLiteral("Exclusão de Parcelas"), QStringLiteral("Deseja mesmo excluir a(s) Parcela(s) selecionada(s)?")))
        gravaComLivro({*titulo}, qrItensDuplicata, [this] { qrItensDuplicata.remove(); });
    atualizaTotais();
    aplicaEstado();
}

void TfrmCadTitulos::ApagarTodosClick()
{
    // Deletes every installment of the title once the title-wide receipts check passes and the
    // user agrees.
    const std::optional<ChaveTitulo> titulo = tituloAtual();
    if (!titulo)
        return;
    if (RecusaExclusaoComRecebimentos(Dados->Conexao, {.empresa = titulo->empresa, .duplicata = titulo->duplicata},
                                      QStringLiteral("Este título tem parcelas com recebimentos lançados, que não podem ser "
                                                     "excluídas.")))
        return;
    if (!ui::askYesNo(QStringLiteral("Atenção"), QStringLiteral("Deseja apagar todas as parcelas?")))
        return;
    // Deletes on the connection directly; the grid is then read again to show the result.
    ApagaParcelas(Dados->Conexao, *titulo);
    qrItensDuplicata.refresh();
    atualizaTotais();
    aplicaEstado();
}

// A double-click copies the installment into the entry row, to be changed or received.
void TfrmCadTitulos::DBGrid1DblClick()
{
    // Without a current installment row there is nothing to copy.
    if (!qrItensDuplicata.isOpen() || qrItensDuplicata.currentRow() < 0)
        return;
    auto *u = ui_.get();
    u->txtParcela->setText(qrItensDuplicata.field(QStringLiteral("Parcela")).asString());
    u->txtVencimento->setData(qrItensDuplicata.field(QStringLiteral("Vencimento")).asDate());
    // The value is written back as text with two decimals, so the amount field can parse it again.
    u->txtValor->setText(formats::formatMoney(qrItensDuplicata.field(QStringLiteral("Valor")).asMoney(),
                                              QStringLiteral("###,###,###0.00")));
    u->txtDataRecebimento->setData(qrItensDuplicata.field(QStringLiteral("DataRecebimento")).asDate());
}

// ---- The invoices ------------------------------------------------------------------------------

void TfrmCadTitulos::ligaFaturas()
{
    // Binds the invoice grid, its buttons and Delete key, and makes the invoice buttons follow the
    // invoice query's state.
    auto *u = ui_.get();
    // Wide enough for the bold figures of the fonts in use.
    u->DBGrid2->liga(&qrFaturas, {{QStringLiteral("Data"), QStringLiteral("Data"), 86},
                                  {QStringLiteral("Nota"), QStringLiteral("Nota"), 70},
                                  {QStringLiteral("Valor"), QStringLiteral("Valor"), 86}});
    vesteGrade(u->DBGrid2);
    u->DBGrid2->installEventFilter(this);
    connect(u->btNovaFatura, &QPushButton::clicked, this, [this] { ui::guarded([this] { btNovaFaturaClick(); }); });
    connect(u->btAlteraFatura, &QPushButton::clicked, this, [this] { ui::guarded([this] { btAlteraFaturaClick(); }); });
    connect(u->btExcluiFatura, &QPushButton::clicked, this, [this] { ui::guarded([this] { btExcluiFaturaClick(); }); });
    // The invoice buttons follow the invoice query's state, including while the invoice window
    // holds a pending row.
    connect(&qrFaturas, &db::Query::stateChanged, this, [this] { ui::guarded([this] { aplicaEstado(); }); });
}

void TfrmCadTitulos::btNovaFaturaClick()
{
    // Invoices can only be added to a browsed, stored title.
    const std::optional<ChaveTitulo> titulo = tituloAtual();
    if (!titulo)
        return;
    // The new row takes the title's key before the invoice window opens on it.
    qrFaturas.append();
    qrFaturas.field(kEmpresa).setValue(titulo->empresa);
    qrFaturas.field(kDuplicata).setValue(titulo->duplicata);
    editaFatura();
}

void TfrmCadTitulos::btAlteraFaturaClick()
{
    // With no invoices there is nothing to edit.
    if (!qrFaturas.isOpen() || qrFaturas.isEmpty())
        return;
    qrFaturas.edit();
    editaFatura();
}

// The invoice window edits the pending row of the invoice query; however it closes, the
// invoices and the totals are read again.
void TfrmCadTitulos::editaFatura()
{
    {
        // The window lives only inside this block. The global QPointer to it turns null once it is
        // destroyed at the closing brace.
        TfrmCadFaturas janela(&qrFaturas, this);
        frmCadFaturas = &janela;
        janela.exec();
    }
    // Discards any row still pending, for example when the save was refused. After a successful
    // save nothing is pending.
    qrFaturas.cancel();
    // The invoices are read again from the database, and then the details and totals.
    qrFaturas.refresh();
    atualizaDetalhes();
}

void TfrmCadTitulos::btExcluiFaturaClick()
{
    // Needs at least one invoice; the current one is removed once the user agrees.
    if (!qrFaturas.isOpen() || qrFaturas.isEmpty())
        return;
    if (ui::askYesNo(QStringLiteral("Atenção"), QStringLiteral("Deseja mesmo excluir esta fatura?")))
        qrFaturas.remove();
    // The totals and buttons are refreshed whether or not the user agreed.
    atualizaDetalhes();
}

// ---- Events ---------------------------------------------------------------------------------------

bool TfrmCadTitulos::eventFilter(QObject *watched, QEvent *event)
{
    auto *u = ui_.get();
    // Only focus-outs that saidaDoUsuario accepts trigger the follow-ups below.
    if (event->type() == QEvent::FocusOut
        && saidaDoUsuario(qobject_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event))) {
        if (watched == u->lcbEmpresa)
            ui::guarded([this] { propoeNumero(); });
        else if (watched == u->lcbCliente)
            ui::guarded([this] { pracaDoCliente(); });
        else if (watched == u->txtParcelamento)
            u->dtInicio->setData(QDate::currentDate());
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(event);
        // Only a bare Delete counts; Delete with a modifier goes on to the widget.
        if (tecla->key() == Qt::Key_Delete && tecla->modifiers() == Qt::NoModifier) {
            if (watched == u->DBGrid1) {
                ui::guarded([this] { btExcluirClick(); });
                // The key is consumed, so the grid does not handle it as well.
                return true;
            }
            if (watched == u->DBGrid2) {
                ui::guarded([this] { btExcluiFaturaClick(); });
                return true;
            }
        }
    }
    // Every other event goes on to the base window's filter.
    return TelaFilha::eventFilter(watched, event);
}

void TfrmCadTitulos::closeEvent(QCloseEvent *event)
{
    // Whether closing goes ahead is decided by fechaSeGravado, which is told if a title is still
    // being edited.
    fechaSeGravado(qrDuplicatas.isEditing(), event);
}

} // namespace zeltra
