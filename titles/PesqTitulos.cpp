/*
 * Runs a search over titles: each change to the number field, the notes field or either client
 * list rebuilds the query through MontaPesquisaTitulos and reopens qrPesquisa, ordered by the
 * criterion just touched. Both client lists show the rows of the shared Dados->qrPesqClientes, so
 * a list's index is a row of that query, and clienteEscolhido and escolheCliente translate between
 * the two. F2 on a list opens a search that sets it, and Delete clears it. Choosing a grid row
 * hands escolhe the title's number and company. ordem_ keeps the last order so that a Delete
 * reruns the search the same way.
 */
#include "PesqTitulos.h"
#include "ui_PesqTitulos.h"

#include "CadTitulos.h"
#include "Dialogos.h"
#include "PesqCli.h"
#include "Pesquisa.h"
#include "Teclas.h"
#include "dmDados.h"
#include "db/QueryModel.h"
#include "ui/DbControls.h"
#include "ui/Messages.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace zeltra {

// QPointer turns null by itself once the form is destroyed.
QPointer<TFrmPesqTitulos> frmPesqTitulos;

namespace {

// The key column is used both to read the chosen client's id and to find the row of a given id.
const QString kCliente = QStringLiteral("Cliente_ID");

} // namespace

TFrmPesqTitulos::TFrmPesqTitulos(QWidget *parent)
    : TelaPesquisa(parent), qrPesquisa(&Dados->Conexao), ui_(std::make_unique<Ui::FrmPesqTitulos>())
{
    ui_->setupUi(this);
    preparaDialogo(this);
    auto *u = ui_.get();
    botaoDeBarra(u->btFechar, icones::Fechar);
    // At most nine digits, so the typed number always converts in MontaPesquisaTitulos; an empty
    // field stays valid and means any number.
    u->Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this));

    // The query must be open before the lists are built, because clienteEscolhido reads its rows
    // by list index.
    Dados->qrPesqClientes.open();
    for (QComboBox *lista : {u->lkCliente, u->RzDBLookupComboBox1}) {
        auto *clientes = new db::QueryModel(&Dados->qrPesqClientes, lista);
        clientes->setColumns({QStringLiteral("RazaoSocial")});
        lista->setModel(clientes);
        // With no row current, clienteEscolhido gives nullopt, so the first search has no client
        // filter.
        lista->setCurrentIndex(-1);
        lista->setMaxVisibleItems(16);
        ui::listaLonga(lista);
        lista->installEventFilter(this);
        // activated fires only on a user's choice, so the programmatic index changes in
        // escolheCliente and eventFilter call pesquisa themselves.
        connect(lista, &QComboBox::activated, this,
                [this] { ui::guarded([this] { pesquisa(OrdemPesquisaTitulos::Cliente); }); });
    }
    // The same number may be a title of each company: the company tells the rows apart.
    u->DBGrid1->liga(&qrPesquisa, {{QStringLiteral("Duplicata_ID"), QStringLiteral("Fatura"), 50},
                                   {QStringLiteral("NomeEmpresa"), QStringLiteral("Empresa"), 150},
                                   {QStringLiteral("NomeCliente"), QStringLiteral("Cliente"), 200},
                                   {QStringLiteral("NomeAvalista"), QStringLiteral("Avalista"), 200},
                                   {QStringLiteral("Observacao"), QStringLiteral("Observações"), 160}});

    // textChanged fires on every keystroke, so each digit typed or erased reruns the query.
    connect(u->Edit1, &QLineEdit::textChanged, this,
            [this] { ui::guarded([this] { pesquisa(OrdemPesquisaTitulos::Fatura); }); });
    connect(u->txtObservacoes, &QLineEdit::textChanged, this,
            [this] { ui::guarded([this] { pesquisa(OrdemPesquisaTitulos::Observacao); }); });
    connect(u->DBGrid1, &ui::DbGrid::escolhido, this, &TFrmPesqTitulos::DBGrid1DblClick);
    connect(u->btFechar, &QToolButton::clicked, this, &QDialog::reject);
    auto *teclas = new Teclas(this);
    teclas->f2(u->lkCliente, [this] { pesquisaClienteF2(); });
    teclas->f2(u->RzDBLookupComboBox1, [this] { pesquisaAvalistaF2(); });

    // The explicit call fills the list even when clearing an already empty field emits nothing.
    u->Edit1->clear();
    pesquisa(OrdemPesquisaTitulos::Fatura);
}

TFrmPesqTitulos::~TFrmPesqTitulos() = default;

void TFrmPesqTitulos::showEvent(QShowEvent *event)
{
    TelaPesquisa::showEvent(event);
    ui_->Edit1->setFocus();
}

// All four criteria are read again each time, so touching one keeps the others; only the order
// follows the trigger.
void TFrmPesqTitulos::pesquisa(OrdemPesquisaTitulos ordem)
{
    ordem_ = ordem;
    CriteriosPesquisaTitulos criterios;
    criterios.fatura = ui_->Edit1->text();
    criterios.cliente = clienteEscolhido(ui_->lkCliente);
    criterios.avalista = clienteEscolhido(ui_->RzDBLookupComboBox1);
    criterios.observacoes = ui_->txtObservacoes->text();
    criterios.ordem = ordem;
    // aplicaEm closes the query, so it has to be reopened after it.
    MontaPesquisaTitulos(criterios).aplicaEm(qrPesquisa);
    qrPesquisa.open();
}

void TFrmPesqTitulos::DBGrid1DblClick()
{
    // Without an open, non-empty query and a current row there is no title to hand back.
    if (!qrPesquisa.isOpen() || qrPesquisa.isEmpty() || qrPesquisa.currentRow() < 0)
        return;
    escolhe({qrPesquisa.field(QStringLiteral("Duplicata_ID")).asInteger(),
             qrPesquisa.field(QStringLiteral("Empresa_ID")).asInteger()});
}

// The returned value is the Cliente_ID in the query row at the list's index, e.g. index 3 reads
// row 3; it is nullopt when nothing is chosen or the query is closed.
std::optional<qint64> TFrmPesqTitulos::clienteEscolhido(const QComboBox *lista) const
{
    db::Query &clientes = Dados->qrPesqClientes;
    if (lista->currentIndex() < 0 || !clientes.isOpen())
        return std::nullopt;
    return clientes.valueAt(lista->currentIndex(), clientes.field(kCliente).index()).asInteger();
}

void TFrmPesqTitulos::escolheCliente(QComboBox *lista, std::optional<qint64> cliente)
{
    int linha = -1;
    if (cliente) {
        linha = Dados->qrPesqClientes.rowOf(kCliente, *cliente);
        // The list's model may hold fewer rows than the query, so rows are fetched until the found
        // row exists; otherwise setCurrentIndex would land on no item. When no client is given,
        // linha stays -1 and the loop is skipped.
        while (linha >= lista->model()->rowCount() && lista->model()->canFetchMore(QModelIndex()))
            lista->model()->fetchMore(QModelIndex());
    }
    lista->setCurrentIndex(linha);
}

// The client search; the list is searched again by client whether or not one was chosen.
void TFrmPesqTitulos::pesquisaClienteF2()
{
    if (const std::optional<qint64> cliente = pesquisaCliente())
        escolheCliente(ui_->lkCliente, cliente);
    pesquisa(OrdemPesquisaTitulos::Cliente);
}

void TFrmPesqTitulos::pesquisaAvalistaF2()
{
    // Unlike the client search, a cancelled guarantor search leaves the list unchanged and runs no
    // new search.
    const std::optional<qint64> avalista =
        pesquisaChave({QStringLiteral("Pesquisa de Avalistas"), QStringLiteral("Avalista"),
                       QStringLiteral("Cliente_ID, RazaoSocial"), QStringLiteral(" Clientes"),
                       QStringLiteral("RazaoSocial COLLATE PTBR"), kCliente, QStringLiteral("RazaoSocial"),
                       QStringLiteral("LIKE"), 430, 253, false});
    if (avalista) {
        escolheCliente(ui_->RzDBLookupComboBox1, avalista);
        pesquisa(OrdemPesquisaTitulos::Cliente);
    }
}

// Delete in a client list clears its choice.
bool TFrmPesqTitulos::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete
        && (watched == ui_->lkCliente || watched == ui_->RzDBLookupComboBox1)) {
        // Returning true swallows the key, so the list never handles Delete itself.
        static_cast<QComboBox *>(watched)->setCurrentIndex(-1);
        ui::guarded([this] { pesquisa(ordem_); });
        return true;
    }
    return TelaPesquisa::eventFilter(watched, event);
}

} // namespace zeltra
