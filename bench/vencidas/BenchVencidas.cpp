// The panel of overdue installments at start, on a file of 100,000 clients and 1,000,000
// installments (due from two years ago to a year ahead, about half received): the totals and
// the first page as read, and the panel from the start hook until it has drawn.
//   build/bin/bench_vencidas [rodadas]
#include "Janelas.h"
#include "MassaDados.h"
#include "PainelVencidas.h"
#include "Principal.h"
#include "ProgramaMedido.h"
#include "Vencidas.h"
#include "ui_Vencidas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace zeltra;

namespace {

double mediana(int rodadas, const std::function<void()> &antes, const std::function<void()> &medido)
{
    std::vector<double> tempos;
    for (int i = 0; i < rodadas; ++i) {
        antes();
        QElapsedTimer relogio;
        relogio.start();
        medido();
        tempos.push_back(static_cast<double>(relogio.nsecsElapsed()) / 1e6);
    }
    std::sort(tempos.begin(), tempos.end());
    return tempos[tempos.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rodadas = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 7;

    massa::ProgramaMedido programa(QStringLiteral(ZELTRA_SUPPLIED_DB));
    TDados &dados = *programa.dados;
    QElapsedTimer gerar;
    gerar.start();
    massa::geraClientes(dados.Conexao, 100000);
    massa::Titulos titulos;
    titulos.quantidade = 200000;
    titulos.clientes = 100000;
    massa::geraEmpresas(dados.Conexao, titulos.empresas);
    massa::geraTitulos(dados.Conexao, titulos);
    std::printf("banco preenchido em %.0f s\n\n", static_cast<double>(gerar.elapsed()) / 1000);

    TfrmPrincipal principal(dados.Versao, programa.pasta.path(), dados.ArquivoConf());
    registraJanelas(principal);
    principal.show();
    const QDate hoje = principal.horaAtual().date();
    const auto fecha = [] {
        if (frmVencidas) {
            delete frmVencidas->parentWidget();
            QCoreApplication::processEvents();
        }
    };

    int listadas = 0;
    const double sql = mediana(rodadas, [] {}, [&] { listadas = receivables::parcelasVencidas(dados.Conexao, hoje, 7).quantidade; });
    const double painel = mediana(rodadas, fecha, [&] {
        principal.iniciou();
        frmVencidas->ui()->grdVencidas->repaint();
        QCoreApplication::processEvents();
    });
    std::printf("%d parcelas vencidas ou a vencer em 7 dias (mediana de %d rodadas)\n", listadas, rodadas);
    std::printf("%-50s %8.1f ms\n", "totais e a primeira página de 200", sql);
    std::printf("%-50s %8.1f ms\n", "painel ao iniciar, até desenhar", painel);
    return 0;
}
