// A restore from the backup window, with a database of realistic size: the time from "Sim" to
// each step of the restore, to the success box, and to the main window's database open again.
// It works in a folder it makes in the current one, so that the disk measured is the one chosen.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_restauracao [CLIENTES [TITULOS]]
#include "Copia.h"
#include "Janelas.h"
#include "MassaDados.h"
#include "Principal.h"
#include "ProgramaMedido.h"
#include "dmDados.h"
#include "ui/Messages.h"
#include "ui_Copia.h"
#include "ui_Principal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace zeltra;

namespace {

QElapsedTimer relogio;

void marca(const char *oque)
{
    std::printf("%8.2f s  %s\n", relogio.nsecsElapsed() / 1e9, oque);
    std::fflush(stdout);
}

// Picks the folder of the archive, answers Sim, and marks the boxes as they come.
class Respostas final : public ui::MessageService {
public:
    explicit Respostas(QString pasta) : pasta_(std::move(pasta)) {}
    ui::Answer show(const ui::Message &m) override
    {
        if (m.buttons == ui::Buttons::YesNo) {
            relogio.start();
            marca("Sim");
            return ui::Answer::Yes;
        }
        marca(qPrintable(QStringLiteral("caixa: ") + m.text));
        return ui::Answer::Ok;
    }
    QString chooseFolder(const QString &, const QString &) override { return pasta_; }
    QString chooseOpenFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }

private:
    QString pasta_;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int clientes = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    const int titulos = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 200000;

    massa::ProgramaMedido programa(QStringLiteral(ZELTRA_SUPPLIED_DB), QDir::currentPath());
    TDados &dados = *programa.dados;
    const QTemporaryDir &pasta = programa.pasta;
    QDir(pasta.path()).mkdir(QStringLiteral("copia"));
    massa::geraClientes(dados.Conexao, clientes);
    massa::geraEmpresas(dados.Conexao, 2);
    massa::Titulos t;
    t.quantidade = titulos;
    t.clientes = clientes;
    massa::geraTitulos(dados.Conexao, t);
    std::printf("banco: %d clientes, %d títulos, %.1f MB\n", clientes, titulos,
                QFileInfo(dados.ArquivoBanco()).size() / 1e6);

    dados.fechaBanco();
    {
        backup::TBackupFile componente;
        componente.CompressionLevel = backup::clMax;
        if (!componente.Backup({dados.ArquivoBanco()}, pasta.filePath(QStringLiteral("copia/Duplicatas.bkp"))))
            return 1;
    }
    dados.reabreBanco();

    TfrmPrincipal principal(dados.Versao, pasta.path(), dados.ArquivoConf());
    registraJanelas(principal);
    principal.show();
    Respostas respostas(pasta.filePath(QStringLiteral("copia")));
    ui::setMessageService(&respostas);
    TfrmBackup::setSondaRestauracao([](backup::EtapaRestauracao etapa) {
        const char *nomes[] = {"início: restauração do arquivo", "início: verificação do banco restaurado",
                               "início: substituição do banco"};
        marca(nomes[int(etapa)]);
    });
    QTimer::singleShot(100, [] {
        TfrmBackup *janela = frmBackup.data();
        QTest::mouseClick(janela->ui()->btRestaura, Qt::LeftButton);
        marca("fim do comando Restaura");
        QTest::mouseClick(janela->ui()->ToolButton1, Qt::LeftButton);
    });
    principal.ui()->BackupeRestauracao1->trigger();
    marca("banco aberto de novo na janela principal");
    ui::setMessageService(nullptr);
    return 0;
}
