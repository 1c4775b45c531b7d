#include "Pesquisa.h"
#include "ui_Pesquisa.h"

#include "Principal.h"
#include "TelaFilha.h"
#include "dmDados.h"
#include "db/Collation.h"
#include "db/QueryModel.h"
#include "ui/Messages.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QScreen>

namespace zeltra {

QString padraoDePrefixo(const QString &digitado)
{
    return db::likeLiteral(digitado) + QLatin1Char('%');
}

TfrmPesquisa::TfrmPesquisa(const ParametrosPesquisa &p, QWidget *parent)
    : QDialog(parent), qrProcura(&Dados->Conexao), ui_(std::make_unique<Ui::TfrmPesquisa>())
{
    ui_->setupUi(this);
    TelaFilha::usaFonteDeFormulario(this);
    setWindowTitle(p.caption);
    ui_->Label1->setText(p.titulo);
    CampoRetorno = p.campoRetorno;
    CampoPesquisa = p.campoPesquisa;
    Campos = p.campos;
    Tabela = p.tabela;
    Ordem = p.ordem;
    Tipo = p.tipo;
    Visivel = p.visivel;

    // The outer size the caller asked for; the list fills what the top panel leaves.
    resize(p.largura, p.altura);
    ui_->Panel1->setFixedHeight(57);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ui_->Panel1);
    layout->addWidget(ui_->DBGrid1);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    QFont lista = ui_->DBGrid1->font();
    lista.setBold(true);
    ui_->DBGrid1->setFont(lista);
    ui_->DBGrid1->setProperty("papel", QStringLiteral("campo"));
    ui_->DBGrid1->horizontalHeader()->setProperty("papel", QStringLiteral("rotulo"));
    ui_->DBGrid1->liga(&qrProcura);
    ui_->DBGrid1->installEventFilter(this);
    ui_->Edit1->installEventFilter(this);

    connect(ui_->Edit1, &QLineEdit::textChanged, this, [this] { ui::guarded([this] { Edit1Change(); }); });
    connect(ui_->btOk, &QPushButton::clicked, this, &TfrmPesquisa::escolhe);
    connect(ui_->DBGrid1, &ui::DbGrid::escolhido, this, &TfrmPesquisa::escolhe);

    qrProcura.setSql({QStringLiteral("SELECT ") + Campos, QStringLiteral("FROM ") + Tabela,
                      QStringLiteral("ORDER BY ") + Ordem});
    qrProcura.open();
    mostraColunas();
}

TfrmPesquisa::~TfrmPesquisa() = default;

void TfrmPesquisa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui_->Edit1->setFocus();
}

void TfrmPesquisa::mostraColunas()
{
    ui_->DBGrid1->setColumnHidden(0, !Visivel);
    ui_->DBGrid1->horizontalHeader()->setStretchLastSection(true);
}

// The typed text enters the statement only as a bound parameter.
void TfrmPesquisa::Edit1Change()
{
    QStringList sql{QStringLiteral("SELECT ") + Campos, QStringLiteral("FROM ") + Tabela};
    const QString digitado = ui_->Edit1->text();
    if (!digitado.isEmpty())
        sql << QStringLiteral("WHERE semacento(%1) %2 :prefixo ESCAPE '\\'").arg(CampoPesquisa, Tipo);
    sql << QStringLiteral("ORDER BY ") + Ordem;
    qrProcura.setSql(sql);
    qrProcura.setParam(QStringLiteral("prefixo"), padraoDePrefixo(digitado));
    qrProcura.open();
    mostraColunas();
}

void TfrmPesquisa::escolhe()
{
    accept();
}

QString TfrmPesquisa::resultado() const
{
    if (result() != QDialog::Accepted || !qrProcura.isOpen() || qrProcura.currentRow() < 0)
        return QStringLiteral("0");
    const QString valor = qrProcura.field(CampoRetorno).asString();
    return valor.isEmpty() ? QStringLiteral("0") : valor;
}

bool TfrmPesquisa::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(event);
        if (watched == ui_->Edit1 && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
            escolhe();
            return true;
        }
        if (tecla->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<qint64> pesquisaChave(const ParametrosPesquisa &p)
{
    if (!frmPrincipal)
        return std::nullopt;
    bool numero = false;
    const qint64 chave = frmPrincipal
                             ->Pesquisa(p.caption, p.titulo, p.campos, p.tabela, p.ordem, p.campoRetorno,
                                        p.campoPesquisa, p.tipo, p.largura, p.altura, p.visivel)
                             .toLongLong(&numero);
    if (!numero || chave == 0)
        return std::nullopt;
    return chave;
}

std::optional<qint64> pesquisaMunicipio()
{
    return pesquisaChave({QStringLiteral("Pesquisa de Cidades"), QStringLiteral("Município"),
                          QStringLiteral("M.Municipio_ID, (M.Nome || ' - ' || U.Sigla) AS Nome"),
                          QStringLiteral(" Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"),
                          QStringLiteral("M.Nome COLLATE PTBR, U.Sigla"), QStringLiteral("Municipio_ID"),
                          QStringLiteral("M.Nome"), QStringLiteral("LIKE"), 430, 253, false});
}

QString abrePesquisa(const ParametrosPesquisa &parametros)
{
    TfrmPesquisa janela(parametros, frmPrincipal);
    janela.exec();
    return janela.resultado();
}

} // namespace zeltra
