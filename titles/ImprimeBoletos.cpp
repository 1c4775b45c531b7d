/*
 * Prepares a title's bank slips for preview and routes the preview's print button to the chosen
 * slip printer. ImprimeBoletos reads the settings, the rows and the company's trade name, refuses
 * with a message when needed, builds the slips and their drawing, then opens the preview with its
 * print button rewired to escolheEImprime. That helper asks for a destination, stores it and calls
 * EnviaBoletos, which sends the output of ComandosEscP or the drawing according to the
 * destination's type.
 */
#include "ImprimeBoletos.h"

#include "DocumentoBoletos.h"
#include "EscolhaImpressora.h"
#include "IniFile.h"
#include "db/Connection.h"
#include "report/PreviewWindow.h"
#include "report/Printout.h"
#include "ui/Messages.h"
#include "ui_PreviewWindow.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>

namespace zeltra {
namespace {

QString imprimeNaPagina(const QString &impressora, const report::Printout &desenho)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(impressora);
    // The printer is used only if it is valid and kept exactly the name asked for; otherwise
    // nothing is printed.
    if (!printer.isValid() || printer.printerName() != impressora)
        return QStringLiteral("A impressora \"%1\" não está disponível.").arg(impressora);
    try {
        desenho.print(printer);
    } catch (const report::OutputError &e) {
        return QString::fromStdString(e.what());
    }
    return QString();
}

// "Imprimir" of the preview: asks where, keeps the choice, sends the slips there.
void escolheEImprime(QWidget *janela, const QString &arquivoConf, const std::vector<FolhaBoleto> &folhas,
                     const report::Printout &desenho)
{
    ui::guarded([&] {
        // The configuration is reopened on each click, so the choice stored by an earlier click is
        // the one offered next.
        const IniFile conf(arquivoConf);
        TformEscolhaImpressora escolha(DestinoBoletosGravado(conf), FilasCups(), QPrinterInfo::availablePrinterNames(),
                                       janela);
        if (escolha.exec() != QDialog::Accepted)
            return;
        // Stored before sending, so the choice is kept even when the send fails.
        GravaDestinoBoletos(conf, escolha.destino());
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString falha = EnviaBoletos(escolha.destino(), folhas, desenho);
        // Restored before any error is shown, so the message box does not appear under a wait
        // cursor.
        QApplication::restoreOverrideCursor();
        if (!falha.isEmpty())
            ui::showError(falha);
    });
}

} // namespace

QString EnviaBoletos(const DestinoBoletos &destino, const std::vector<FolhaBoleto> &folhas,
                     const report::Printout &desenho)
{
    switch (destino.tipo) {
    case DestinoBoletos::Tipo::Cups:
        return EnviaParaFilaCups(destino.nome, ComandosEscP(folhas));
    case DestinoBoletos::Tipo::Dispositivo:
        return EnviaParaDispositivo(destino.nome, ComandosEscP(folhas));
    case DestinoBoletos::Tipo::Pagina:
        return imprimeNaPagina(destino.nome, desenho);
    case DestinoBoletos::Tipo::Nenhum:
        break;
    }
    // Reached for Nenhum, so printing without a choice asks for one.
    return QStringLiteral("Escolha a impressora dos boletos.");
}

void ImprimeBoletos(db::Connection &conexao, const QString &arquivoConf, const ChaveTitulo &titulo, const QDate &hoje,
                    QWidget *parent)
{
    ConfiguracaoImpressao configuracao;
    std::vector<DadosBoleto> dados;
    QString empresa;
    if (!ui::guarded([&] {
            configuracao = LeConfiguracaoImpressao(conexao);
            dados = LeDadosBoletos(conexao, titulo);
            empresa = conexao.scalar(QStringLiteral("SELECT Fantasia FROM Empresa WHERE Empresa_ID = :empresa"),
                                     {{QStringLiteral("empresa"), titulo.empresa}})
                          .toString();
        }))
        return;
    // Checked only after every read succeeded; a refusal stops before any slip is built.
    if (const QString recusa = RecusaImpressaoBoletos(configuracao); !recusa.isEmpty()) {
        ui::inform(QStringLiteral("Atenção"), recusa, ui::Icon::Warning);
        return;
    }
    if (dados.empty()) {
        ui::inform(QStringLiteral("Aviso"), QStringLiteral("O título não foi encontrado para impressão."));
        return;
    }
    const std::vector<FolhaBoleto> folhas = MontaBoletos(dados, configuracao, hoje);
    std::shared_ptr<report::Printout> desenho;
    if (!ui::guarded([&] {
            auto documento = DocumentoBoletos(folhas);
            documento->report.fileName = NomeDoArquivoDoTitulo(documento->report.name, titulo.duplicata, empresa);
            desenho = std::make_shared<report::Printout>(std::move(documento));
        }))
        return;
    report::PreviewWindow janela(desenho, parent ? parent : QApplication::activeWindow());
    janela.setWindowTitle(QStringLiteral("Visualização"));
    // The preview's "Imprimir" sends the slips to the slip printer, not through the page
    // printer's dialog.
    QObject::disconnect(janela.ui()->btImprimir, &QToolButton::clicked, &janela, nullptr);
    QObject::connect(janela.ui()->btImprimir, &QToolButton::clicked, &janela,
                     [&] { escolheEImprime(&janela, arquivoConf, folhas, *desenho); });
    janela.resize(960, 600);
    janela.exec();
}

} // namespace zeltra
