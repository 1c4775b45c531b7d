#include "Ajuda.h"

#include "Principal.h"
#include "ui/Navegador.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zeltra::ajuda {
namespace {

QPointer<TfrmAjuda> &visualizador()
{
    static QPointer<TfrmAjuda> janela;
    return janela;
}

class TeclaDeAjuda : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1
            && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
            const QWidget *alvo = QApplication::focusWidget();
            if (!alvo)
                alvo = qobject_cast<QWidget *>(watched);
            mostraTopico(topicoDe(alvo));
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QString paginaDoTopico(int topico)
{
    switch (topico) {
    case 5: return QStringLiteral("clientes.html");
    case 10: return QStringLiteral("empresa.html");
    case 15: return QStringLiteral("titulos.html");
    case 30: return QStringLiteral("configuracoes.html");
    case 35: return QStringLiteral("backup.html");
    case 40: return QStringLiteral("relatorio-titulos.html");
    case 50: return QStringLiteral("sobre.html");
    case 60: return QStringLiteral("receber-parcelas.html");
    case 61: return QStringLiteral("parcelas-vencidas.html");
    case 64: return QStringLiteral("livro-duplicatas.html");
    case 62: return QStringLiteral("extrato-cliente.html");
    case 63: return QStringLiteral("contas-por-atraso.html");
    case 65: return QStringLiteral("contas-cobranca.html");
    case 66: return QStringLiteral("remessa-retorno.html");
    case 67: return QStringLiteral("remessa-retorno.html");
    default: return QStringLiteral("indice.html");
    }
}

int topicoDe(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant topico = w->property("topicoAjuda");
        if (topico.isValid())
            return topico.toInt();
    }
    return kConteudo;
}

void mostraPagina(const QString &pagina)
{
    QPointer<TfrmAjuda> &janela = visualizador();
    // Over a modal window the manual opens modal too, or it could not be used.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != janela) {
        TfrmAjuda sobreModal(modal);
        sobreModal.abre(pagina);
        sobreModal.exec();
        return;
    }
    if (!janela) {
        // A window of the main window's: it goes when the program does.
        janela = new TfrmAjuda(frmPrincipal);
        janela->setAttribute(Qt::WA_DeleteOnClose);
    }
    janela->abre(pagina);
    janela->show();
    janela->raise();
    janela->activateWindow();
}

void mostraTopico(int topico)
{
    mostraPagina(paginaDoTopico(topico));
}

void instalaTeclaDeAjuda()
{
    static TeclaDeAjuda *filtro = nullptr;
    if (!filtro) {
        filtro = new TeclaDeAjuda(qApp);
        qApp->installEventFilter(filtro);
    }
}

TfrmAjuda::TfrmAjuda(QWidget *parent)
    : QDialog(parent), texto_(new QTextBrowser(this)), conteudo_(new QPushButton(QStringLiteral("&Conteúdo"), this)),
      voltar_(new QPushButton(QStringLiteral("&Voltar"), this)), avancar_(new QPushButton(QStringLiteral("A&vançar"), this))
{
    setWindowTitle(QStringLiteral("Ajuda do Zeltra"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(760, 620);
    texto_->setSearchPaths({QStringLiteral(":/ajuda")});
    texto_->setAccessibleName(QStringLiteral("Página da ajuda"));
    // Pages of the manual open here; web and e-mail addresses in the system's programs.
    texto_->setOpenLinks(false);
    connect(texto_, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        const QUrl destino = texto_->source().resolved(url);
        if (destino.scheme() == QLatin1String("qrc"))
            texto_->setSource(destino);
        else
            ui::abreEndereco(url);
    });
    connect(conteudo_, &QPushButton::clicked, this, [this] { abre(paginaDoTopico(kConteudo)); });
    connect(voltar_, &QPushButton::clicked, texto_, &QTextBrowser::backward);
    connect(avancar_, &QPushButton::clicked, texto_, &QTextBrowser::forward);
    connect(texto_, &QTextBrowser::backwardAvailable, voltar_, &QPushButton::setEnabled);
    connect(texto_, &QTextBrowser::forwardAvailable, avancar_, &QPushButton::setEnabled);
    voltar_->setEnabled(false);
    avancar_->setEnabled(false);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(conteudo_);
    botoes->addWidget(voltar_);
    botoes->addWidget(avancar_);
    botoes->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(botoes);
    layout->addWidget(texto_);
}

void TfrmAjuda::abre(const QString &pagina)
{
    texto_->setSource(QUrl(QStringLiteral("qrc:/ajuda/") + pagina));
}

} // namespace zeltra::ajuda
