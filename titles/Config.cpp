/*
 * The print-settings dialog. The constructor loads the single Configuracoes row through the shared
 * query Dados->qrConfig and shows it. lida copies the widgets into a ConfiguracaoImpressao and
 * mostra copies one back into them. "Salvar" checks the values, writes them with one UPDATE and
 * refreshes the shared query before closing. "Restaurar Padrão" changes only the widgets, so
 * closing any other way leaves the table as it was.
 */
#include "Config.h"
#include "ui_Config.h"

#include "Boletos.h"
#include "Dialogos.h"
#include "Teclas.h"
#include "dmDados.h"
#include "db/DatabaseError.h"
#include "ui/Messages.h"

namespace zeltra {

// Global pointer to the open dialog; a QPointer turns back to null when its dialog is destroyed.
QPointer<TformConfig> formConfig;

TformConfig::TformConfig(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::TformConfig>())
{
    ui_->setupUi(this);
    preparaDialogo(this);
    setProperty("topicoAjuda", 30);
    auto *u = ui_.get();
    botaoDeBarra(u->btGrava, icones::Grava);
    botaoDeBarra(u->btCancela, icones::Cancela);
    u->txtLinha->setRange(kBoletoLinhaMinimo, kBoletoLinhaMaximo);
    u->txtColuna->setRange(kBoletoColunaMinimo, kBoletoColunaMaximo);
    for (QLineEdit *instrucao : {u->txtInstrucao1, u->txtInstrucao2, u->txtInstrucao3})
        instrucao->setMaxLength(kTamanhoInstrucao);
    u->PageControl1->setCurrentIndex(0);
    // The window opens on its first field, and Enter in a check box presses no button.
    for (QToolButton *botao : {u->btGrava, u->btCancela})
        botao->setFocusPolicy(Qt::NoFocus);
    u->btRestaurar->setAutoDefault(false);
    u->chkImpFatura->setFocus();

    // The Teclas object is parented to the dialog, so it goes with it. Only the listed fields are
    // registered with enterAvanca; the check boxes are not.
    auto *teclas = new Teclas(this);
    for (QWidget *campo : {static_cast<QWidget *>(u->txtLinha), static_cast<QWidget *>(u->txtColuna),
                           static_cast<QWidget *>(u->txtInstrucao1), static_cast<QWidget *>(u->txtInstrucao2),
                           static_cast<QWidget *>(u->txtInstrucao3)})
        teclas->enterAvanca(campo);
    connect(u->btGrava, &QToolButton::clicked, this, [this] { ui::guarded([this] { btGravaClick(); }); });
    connect(u->btCancela, &QToolButton::clicked, this, &QDialog::reject);
    connect(u->btRestaurar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btRestaurarClick(); }); });

    // The settings row as stored; the shared query closes with the connection, so it may need opening.
    ui::guarded([this] {
        db::Query &config = Dados->qrConfig;
        config.open();
        // Unlike LeConfiguracaoImpressao, which falls back to the defaults, a missing row here is
        // raised as a db::DatabaseError inside ui::guarded, and nothing is shown.
        if (config.isEmpty())
            throw db::DatabaseError(QStringLiteral("As configurações de impressão não foram encontradas no banco de dados."));
        mostra(ConfiguracaoDaLinha(config));
    });
}

TformConfig::~TformConfig() = default;

// Copies each widget into its field; mostra does the reverse field by field, so mostra(lida())
// leaves the dialog unchanged.
ConfiguracaoImpressao TformConfig::lida() const
{
    const auto *u = ui_.get();
    ConfiguracaoImpressao c;
    c.impFatura = u->chkImpFatura->isChecked();
    c.impLocalPagto = u->chkImpLocalPagto->isChecked();
    c.boletoLinha = u->txtLinha->value();
    c.boletoColuna = u->txtColuna->value();
    c.instrucao1 = u->txtInstrucao1->text();
    c.instrucao2 = u->txtInstrucao2->text();
    c.instrucao3 = u->txtInstrucao3->text();
    return c;
}

void TformConfig::mostra(const ConfiguracaoImpressao &c)
{
    auto *u = ui_.get();
    u->chkImpFatura->setChecked(c.impFatura);
    u->chkImpLocalPagto->setChecked(c.impLocalPagto);
    u->txtLinha->setValue(c.boletoLinha);
    u->txtColuna->setValue(c.boletoColuna);
    u->txtInstrucao1->setText(c.instrucao1);
    u->txtInstrucao2->setText(c.instrucao2);
    u->txtInstrucao3->setText(c.instrucao3);
}

void TformConfig::btGravaClick()
{
    const ConfiguracaoImpressao c = lida();
    // What printing would refuse is refused here, in the same words.
    if (const QString recusa = RecusaImpressaoBoletos(c); !recusa.isEmpty()) {
        // On a refusal nothing is written, and the dialog stays open on tsBoletos with the cursor
        // in Linha.
        ui::inform(QStringLiteral("Atenção"), recusa, ui::Icon::Warning);
        ui_->PageControl1->setCurrentWidget(ui_->tsBoletos);
        ui_->txtLinha->setFocus();
        return;
    }
    // The one row, whatever its place in the table; the shared query shows the new values at once.
    Dados->Conexao.execute(QStringLiteral("UPDATE Configuracoes SET ImpFatura = :ImpFatura, ImpLocalPagto = :ImpLocalPagto, "
                                          "BoletoLinha = :BoletoLinha, BoletoColuna = :BoletoColuna, "
                                          "Instrucao1 = :Instrucao1, Instrucao2 = :Instrucao2, Instrucao3 = :Instrucao3"),
                           {{QStringLiteral("impfatura"), c.impFatura},
                            {QStringLiteral("implocalpagto"), c.impLocalPagto},
                            {QStringLiteral("boletolinha"), c.boletoLinha},
                            {QStringLiteral("boletocoluna"), c.boletoColuna},
                            {QStringLiteral("instrucao1"), c.instrucao1},
                            {QStringLiteral("instrucao2"), c.instrucao2},
                            {QStringLiteral("instrucao3"), c.instrucao3}});
    // The UPDATE goes through the connection, not the query. An open qrConfig still holds the old
    // values until it is refreshed, while a closed one reads afresh when next opened.
    db::Query &config = Dados->qrConfig;
    if (config.isOpen())
        config.refresh();
    // The dialog closes only after the write; if execute throws, the handler leaves before this
    // line and the dialog stays open.
    accept();
}

// The slip's origin and instructions as the system comes; nothing is stored until "&Salvar".
void TformConfig::btRestaurarClick()
{
    if (!ui::askYesNo(QStringLiteral("Atenção"),
                      QStringLiteral("Tem certeza que deseja restaurar as configurações para o padrão do sistema?")))
        return;
    // The widgets are read first so that RestauraPadrao can keep the two check boxes. For example,
    // with ImpFatura unchecked and Linha 5, the result is ImpFatura unchecked, Linha 2, Coluna 1
    // and the default first instruction.
    ConfiguracaoImpressao c = lida();
    RestauraPadrao(c);
    mostra(c);
}

} // namespace zeltra
