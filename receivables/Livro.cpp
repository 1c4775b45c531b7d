/*
 * Drives the duplicate register book window. livro() checks the company, each date's own validity
 * and the order of the dates, then builds the book through livroDeRegistro. A null result means
 * the message has already been shown. Preview, print and PDF all start from livro(). Print and PDF
 * drive a preview window that is never shown. Verificar checks the chain for the chosen company
 * and shows the findings as an error, or a notice when there are none.
 */
#include "Livro.h"
#include "ui_Livro.h"

#include "LivroDuplicatas.h"
#include "LivroRegistro.h"
#include "Icones.h"
#include "Teclas.h"
#include "dmDados.h"
#include "report/PreviewWindow.h"
#include "report/Printout.h"
#include "ui/Messages.h"

namespace zeltra {

QPointer<TfrmLivro> frmLivro;

namespace {

const QString kAtencao = QStringLiteral("Atenção");

} // namespace

TfrmLivro::TfrmLivro(QWidget *parent) : TelaFilha(parent), ui_(std::make_unique<Ui::TfrmLivro>())
{
    ui_->setupUi(this);
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setProperty("topicoAjuda", 64);
    setFechaComEscape(true);
    move(0, 0);
    auto *u = ui_.get();
    u->btFechar->setIcon(icones::imBotaoAtivado(icones::Fechar));
    ui::guarded([] { Dados->qrPesqEmpresas.open(); });
    u->lkEmpresa->liga(&Dados->qrPesqEmpresas, QStringLiteral("Empresa_ID"), QStringLiteral("Fantasia"));

    auto *teclas = new Teclas(this);
    // Enter moves from the company to the first date. On the last date it previews instead.
    for (QWidget *campo : {static_cast<QWidget *>(u->lkEmpresa), static_cast<QWidget *>(u->dtDe)})
        teclas->enterAvanca(campo);
    teclas->enterExecuta(u->dtAte, [this] { ui::guarded([this] { btVisualizarClick(); }); });

    connect(u->btVisualizar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btVisualizarClick(); }); });
    connect(u->btImprimir, &QPushButton::clicked, this, [this] { ui::guarded([this] { btImprimirClick(); }); });
    connect(u->btPdf, &QPushButton::clicked, this, [this] { ui::guarded([this] { btPdfClick(); }); });
    connect(u->btVerificar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btVerificarClick(); }); });
    connect(u->btFechar, &QPushButton::clicked, this, &QWidget::close);
}

TfrmLivro::~TfrmLivro() = default;

std::shared_ptr<report::Document> TfrmLivro::livro()
{
    auto *u = ui_.get();
    const std::optional<qint64> empresa = u->lkEmpresa->escolha();
    if (!empresa) {
        ui::inform(kAtencao, QStringLiteral("Escolha a empresa do livro."), ui::Icon::Warning);
        u->lkEmpresa->setFocus();
        return nullptr;
    }
    // Each date is checked on its own. The first one that fails takes focus, and the book is not
    // built.
    for (ui::CampoData *campo : {u->dtDe, u->dtAte}) {
        if (const QString recusa = campo->confere(); !recusa.isEmpty()) {
            ui::inform(kAtencao, recusa, ui::Icon::Warning);
            campo->setFocus();
            return nullptr;
        }
    }
    const QDate de = u->dtDe->data();
    const QDate ate = u->dtAte->data();
    // The order is checked only when both dates are given. An empty date is passed on as it is.
    if (de.isValid() && ate.isValid() && ate < de) {
        ui::inform(kAtencao, QStringLiteral("A data final do período é anterior à inicial."), ui::Icon::Warning);
        u->dtAte->setFocus();
        return nullptr;
    }
    // The current moment stamps the "Impresso em" footer and the date written under the terms.
    auto documento = receivables::livroDeRegistro(Dados->Conexao, *empresa, de, ate, QDateTime::currentDateTime());
    // A null document here means the period has no entries. The caller gets null too and does
    // nothing.
    if (!documento)
        ui::inform(kAtencao, QStringLiteral("O livro desta empresa não tem lançamentos no período informado."));
    return documento;
}

void TfrmLivro::btVisualizarClick()
{
    if (auto documento = livro())
        report::preview(documento, this, report::PreviewZoom::PageWidth);
}

// Printing and saving go through the preview's own steps (the printer's dialog, the file's name
// and the question to open it), without showing its pages.
void TfrmLivro::btImprimirClick()
{
    if (auto documento = livro()) {
        // The preview window lives only on the stack. printDocument runs its printer dialog and
        // the window is destroyed on return, never having been shown.
        report::PreviewWindow janela(std::make_shared<report::Printout>(documento), this);
        janela.printDocument();
    }
}

void TfrmLivro::btPdfClick()
{
    if (auto documento = livro()) {
        report::PreviewWindow janela(std::make_shared<report::Printout>(documento), this);
        janela.savePdf();
    }
}

void TfrmLivro::btVerificarClick()
{
    // Unlike livro(), no company is required here. An empty choice is passed to verificaLivro as
    // nullopt.
    const std::optional<qint64> empresa = ui_->lkEmpresa->escolha();
    const QList<data::AchadoLivro> achados = data::verificaLivro(Dados->Conexao, empresa);
    // No findings gives an information box titled "Aviso". Any finding gives an error box with the
    // report of the check.
    ui::inform(achados.isEmpty() ? QStringLiteral("Aviso") : QStringLiteral("Erro"), data::relatorioDaVerificacao(achados),
               achados.isEmpty() ? ui::Icon::Information : ui::Icon::Error);
}

} // namespace zeltra
