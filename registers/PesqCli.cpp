#include "PesqCli.h"
#include "ui_PesqCli.h"

#include "Dialogos.h"
#include "Pesquisa.h"
#include "Principal.h"
#include "Teclas.h"
#include "dmDados.h"
#include "ui/Messages.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace zeltra {

QPointer<TfrmPesqCli> frmPesqCli;

TfrmPesqCli::TfrmPesqCli(QWidget *parent)
    : TelaPesquisa(parent), qrPesquisa(&Dados->Conexao), ui_(std::make_unique<Ui::TfrmPesqCli>())
{
    ui_->setupUi(this);
    preparaDialogo(this);
    auto *u = ui_.get();
    botaoDeBarra(u->btPesquisa, icones::Pesquisa);
    botaoDeBarra(u->btFechar, icones::Fechar);
    u->edCodigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this));

    Dados->qrPesqCidades.open();
    qrPesquisa.addLookupField(QStringLiteral("NomeLookup"), QStringLiteral("Municipio_ID"), &Dados->qrPesqCidades,
                              QStringLiteral("Municipio_ID"), QStringLiteral("Nome"), 80);
    qrPesquisa.fieldSettings(QStringLiteral("CEP")).displayFormat = QString();
    u->DBGrid1->liga(&qrPesquisa, {{QStringLiteral("Cliente_ID"), QStringLiteral("Cliente"), 56},
                                   {QStringLiteral("Fantasia"), QStringLiteral("Fantasia"), 153},
                                   {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"), 196},
                                   {QStringLiteral("NomeLookup"), QStringLiteral("Cidade"), 171},
                                   {QStringLiteral("Fone1"), QStringLiteral("Telefone 1"), 97},
                                   {QStringLiteral("Fone2"), QStringLiteral("Telefone 2"), 100},
                                   {QStringLiteral("Fax"), QStringLiteral("Fax"), 111},
                                   {QStringLiteral("Endereco"), QStringLiteral("Endereço"), 204},
                                   {QStringLiteral("Bairro"), QStringLiteral("Bairro"), 82},
                                   {QStringLiteral("CEP"), QStringLiteral("CEP"), 62},
                                   {QStringLiteral("CNPJ_CPF"), QStringLiteral("CNPJ/CPF"), 0},
                                   {QStringLiteral("IE_RG"), QStringLiteral("IE/RG"), 0},
                                   {QStringLiteral("email"), QStringLiteral("E-mail"), 123},
                                   {QStringLiteral("Contato"), QStringLiteral("Contato"), 98}});

    u->cbCidade->ligaLista(&Dados->qrPesqCidades, QStringLiteral("Municipio_ID"), QStringLiteral("Nome"));
    u->cbCidade->installEventFilter(this);

    auto *teclas = new Teclas(this);
    const auto pesquisa = [this] { ui::guarded([this] { btPesquisaClick(); }); };
    for (QLineEdit *e : {u->edCodigo, u->edFantasia, u->edRazao, u->edDocumento, u->edIE, u->edEndereco, u->edBairro,
                         u->edCEP, u->edFone, u->edContato, u->edEmail}) {
        connect(e, &QLineEdit::textChanged, this, pesquisa);
        teclas->enterAvanca(e);
    }
    teclas->enterAvanca(u->cbCidade).f2(u->cbCidade, [this] { pesquisaCidade(); });
    connect(u->cbCidade, &QComboBox::activated, this, pesquisa);
    connect(u->btPesquisa, &QToolButton::clicked, this, pesquisa);
    connect(u->btFechar, &QToolButton::clicked, this, &QDialog::reject);
    connect(u->DBGrid1, &ui::DbGrid::escolhido, this, &TfrmPesqCli::DBGrid1DblClick);

    u->edCodigo->clear();
    btPesquisaClick();
}

TfrmPesqCli::~TfrmPesqCli() = default;

void TfrmPesqCli::showEvent(QShowEvent *event)
{
    TelaPesquisa::showEvent(event);
    ui_->edFantasia->setFocus();
}

// Every criterion that holds something narrows the list; typed text only as bound parameters.
void TfrmPesqCli::btPesquisaClick()
{
    auto *u = ui_.get();
    QStringList sql{QStringLiteral("SELECT *"), QStringLiteral("FROM Clientes"), QStringLiteral("WHERE Cliente_ID IS NOT NULL")};
    db::Params params;
    auto prefixo = [&](QLineEdit *e, const QString &coluna) {
        if (e->text().isEmpty())
            return;
        const QString nome = QStringLiteral("p%1").arg(params.size());
        sql << QStringLiteral("AND semacento(%1) LIKE :%2 ESCAPE '\\'").arg(coluna, nome);
        params.insert(nome, padraoDePrefixo(e->text()));
    };
    if (!u->edCodigo->text().isEmpty()) {
        sql << QStringLiteral("AND Cliente_ID = :codigo");
        params.insert(QStringLiteral("codigo"), u->edCodigo->text().toLongLong());
    }
    prefixo(u->edFantasia, QStringLiteral("Fantasia"));
    prefixo(u->edRazao, QStringLiteral("RazaoSocial"));
    prefixo(u->edDocumento, QStringLiteral("CNPJ_CPF"));
    prefixo(u->edIE, QStringLiteral("IE_RG"));
    prefixo(u->edEndereco, QStringLiteral("Endereco"));
    prefixo(u->edBairro, QStringLiteral("Bairro"));
    if (const QVariant cidade = u->cbCidade->chave(); !cidade.isNull()) {
        sql << QStringLiteral("AND Municipio_ID = :cidade");
        params.insert(QStringLiteral("cidade"), cidade);
    }
    if (!u->edCEP->text().isEmpty()) {
        sql << QStringLiteral("AND CEP = :cep");
        params.insert(QStringLiteral("cep"), u->edCEP->text());
    }
    if (!u->edFone->text().isEmpty()) {
        sql << QStringLiteral("AND ((Fone1 LIKE :fone ESCAPE '\\')") << QStringLiteral("OR (Fone2 LIKE :fone ESCAPE '\\')")
            << QStringLiteral("OR (FAX LIKE :fone ESCAPE '\\'))");
        params.insert(QStringLiteral("fone"), padraoDePrefixo(u->edFone->text()));
    }
    prefixo(u->edContato, QStringLiteral("Contato"));
    prefixo(u->edEmail, QStringLiteral("email"));

    qrPesquisa.setSql(sql);
    qrPesquisa.clearParams();
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        qrPesquisa.setParam(it.key(), it.value());
    qrPesquisa.open();
}

void TfrmPesqCli::DBGrid1DblClick()
{
    if (qrPesquisa.isEmpty() || qrPesquisa.currentRow() < 0)
        return;
    escolhe({qrPesquisa.field(QStringLiteral("Cliente_ID")).asInteger(), std::nullopt});
}

void TfrmPesqCli::pesquisaCidade()
{
    if (const std::optional<qint64> escolhido = pesquisaMunicipio()) {
        ui_->cbCidade->escolheChave(*escolhido);
        btPesquisaClick();
    }
}

// Delete or Backspace in the municipality list clears the choice.
bool TfrmPesqCli::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->cbCidade && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            ui_->cbCidade->setCurrentIndex(-1);
            ui::guarded([this] { btPesquisaClick(); });
            return true;
        }
    }
    return TelaPesquisa::eventFilter(watched, event);
}

std::optional<qint64> pesquisaCliente()
{
    if (!frmPrincipal)
        return std::nullopt;
    if (const std::optional<EscolhaPesquisa> escolha = frmPrincipal->AbrePesquisa(frmPesqCli))
        return escolha->chave;
    return std::nullopt;
}

} // namespace zeltra
