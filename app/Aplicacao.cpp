#include "Aplicacao.h"

#include "ImagensPadrao.h"
#include "Principal.h"
#include "Splash.h"
#include "report/Fonts.h"
#include "ui/Messages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace zeltra {

Aplicacao::Aplicacao(int &argc, char **argv) : QApplication(argc, argv) {}

bool Aplicacao::notify(QObject *receiver, QEvent *event)
{
    bool result = false;
    ui::guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

MedidasInicio &medidasInicio()
{
    static MedidasInicio medidas;
    return medidas;
}

void preparaAplicacao(QApplication &app)
{
    // No display name of its own: the platform would append it to every window's caption.
    app.setApplicationName(QStringLiteral("Zeltra"));
    // The desktop finds the menu entry, and with it the icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("zeltra"));
    app.setProperty("helpFile", QStringLiteral("Help.hlp"));
    app.setWindowIcon(QIcon(imagens::fundo()));
    // Dates, numbers and the standard dialogs in Brazilian Portuguese whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto *qtPortugues = new QTranslator(&app);
    if (qtPortugues->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qtPortugues);
    ui::installBusyCursor();
    // The forms are laid out for the program's own face; without its files the program still
    // starts, in the nearest face, and says what to do.
    const QString semFonte = report::useInterfaceFace();
    if (!semFonte.isEmpty())
        ui::inform(QStringLiteral("Aviso"), semFonte, ui::Icon::Warning);
}

ProgramaUnico::ProgramaUnico(QString pastaDasReivindicacoes) : instancia_(std::move(pastaDasReivindicacoes))
{
    QObject::connect(&instancia_, &InstanciaUnica::pedidoParaVirAFrente, [this] { vemAFrente(); });
}

bool ProgramaUnico::reivindica(const QString &arquivoBanco)
{
    switch (instancia_.reivindica(arquivoBanco)) {
    case InstanciaUnica::Resultado::Primeira:
        return true;
    case InstanciaUnica::Resultado::OutraAvisada:
        return false;
    case InstanciaUnica::Resultado::OutraNaoResponde:
        break;
    }
    ui::inform(QStringLiteral("Aviso"),
               QStringLiteral("O Zeltra já está aberto com o banco de dados \"%1\", mas não responde. Feche-o antes "
                              "de abrir o programa de novo.")
                   .arg(QDir::toNativeSeparators(arquivoBanco)),
               ui::Icon::Warning);
    return false;
}

// Whatever answers the user now (a dialog of start-up, a message, the backup window) comes
// forward; otherwise the main window, as it was before it was minimised.
void ProgramaUnico::vemAFrente()
{
    QWidget *janela = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : principal_.data();
    if (!janela || !janela->isVisible())
        return;
    if (janela->isMinimized())
        janela->setWindowState(janela->windowState() & ~Qt::WindowMinimized);
    janela->raise();
    janela->activateWindow();
}

int executaPrograma(TDados::Ambiente ambiente, const std::function<void(TfrmPrincipal &)> &registraJanelas)
{
    QElapsedTimer relogio;
    relogio.start();
    const bool medir = qEnvironmentVariableIsSet("ZELTRA_MEDIR_INICIO");

    const QString pastaPrograma = QFileInfo(ambiente.executavel).absolutePath();
    ProgramaUnico programaUnico;
    ambiente.reivindicaBanco = [&programaUnico](const QString &banco) { return programaUnico.reivindica(banco); };
    TDados dados(std::move(ambiente));
    dados.DataModuleCreate();
    if (dados.terminarPrograma())
        return 0;
    const qint64 dadosProntos = relogio.elapsed();

    TfrmPrincipal principal(dados.Versao, pastaPrograma, dados.ArquivoConf());
    programaUnico.setJanelaPrincipal(&principal);
    if (registraJanelas)
        registraJanelas(principal);
    if (!medir) {
        TfrmSplash splash(imagens::splash(dados.Versao));
        splash.exec();
    }
    // Maximised; the geometry also covers desktops without a window manager to do it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        principal.setGeometry(screen->availableGeometry());
    principal.showMaximized();
    principal.iniciou();

    if (medir) {
        QTimer::singleShot(0, &principal, [&] {
            const MedidasInicio &m = medidasInicio();
            std::printf("abertura do banco: %lld ms\nsondagens da atualização: %lld ms\n"
                        "resto do módulo de dados: %lld ms\njanela principal: %lld ms\ntotal desde o main: %lld ms\n",
                        static_cast<long long>(m.aberturaBancoMs), static_cast<long long>(m.atualizacaoMs),
                        static_cast<long long>(dadosProntos - m.aberturaBancoMs - m.atualizacaoMs),
                        static_cast<long long>(relogio.elapsed() - dadosProntos), static_cast<long long>(relogio.elapsed()));
            std::fflush(stdout);
            QApplication::quit();
        });
    }
    return QApplication::exec();
}

} // namespace zeltra
