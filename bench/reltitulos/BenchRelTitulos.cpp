// The titles report over 200,000 titles and 1,000,000 installments: the bare statement (every
// row prepared and stepped), the first page as the preview shows it, every page laid out, the
// whole PDF, the spreadsheet export, and the peak memory.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_reltitulos [PASTA]
// PASTA keeps the filled database between runs (filling it takes a few minutes); by default a
// temporary folder.
#include "ExportaRelTitulos.h"
#include "FonteRelTitulos.h"
#include "LayoutRelTitulos.h"
#include "MassaDados.h"
#include "db/Connection.h"
#include "report/Fonts.h"
#include "report/Printout.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace zeltra;

namespace {

constexpr int kClientes = 100000;
constexpr int kTitulos = 200000;

double ms(const QElapsedTimer &relogio)
{
    return static_cast<double>(relogio.nsecsElapsed()) / 1e6;
}

void abre(db::Connection &conexao, const QString &pasta)
{
    const QString banco = QDir(pasta).filePath(QStringLiteral("Dados.mdb"));
    const bool novo = !QFile::exists(banco);
    if (novo) {
        QFile::copy(QStringLiteral(ZELTRA_SUPPLIED_DB), banco);
        QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
    }
    conexao.setParameters({banco, QStringLiteral("k7d3m9x2q8w4")});
    conexao.open();
    if (!novo)
        return;
    QElapsedTimer relogio;
    relogio.start();
    massa::geraClientes(conexao, kClientes);
    massa::Titulos titulos;
    titulos.quantidade = kTitulos;
    titulos.clientes = kClientes;
    massa::geraEmpresas(conexao, titulos.empresas);
    massa::geraTitulos(conexao, titulos);
    std::printf("banco preenchido em %.0f s\n", ms(relogio) / 1000);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // each result as soon as it is measured
    QTemporaryDir temporaria;
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporaria.path();
    QDir().mkpath(pasta);
    report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
    report::loadFonts();
    db::Connection conexao;
    abre(conexao, pasta);
    const FiltroRelTitulos todos;

    QElapsedTimer relogio;
    relogio.start();
    qint64 linhas = 0;
    {
        LeitorRelTitulos leitor(conexao, todos);
        while (leitor.proxima())
            ++linhas;
    }
    const double sql = ms(relogio);
    std::printf("linhas: %lld; SQL puro (preparar e ler todas): %.0f ms\n", static_cast<long long>(linhas), sql);

    relogio.restart();
    auto fonte = std::make_shared<FonteRelTitulos>(conexao, todos);
    const double lidas = ms(relogio);
    {
        // As the preview lays it out: its first page at once, the others afterwards.
        QElapsedTimer previa;
        previa.start();
        report::Printout aosPoucos(DocumentoRelTitulos(fonte, TituloRelTitulos(todos.controle, todos.inicio, todos.fim),
                                                       QDateTime::currentDateTime()),
                                   report::Printout::Layout::AsNeeded);
        aosPoucos.layOutPages(1);
        const QImage pagina = aosPoucos.pageImage(0, 96 / 25.4);
        std::printf("prévia: primeira página na tela %.0f ms depois das linhas lidas%s\n", ms(previa),
                    pagina.isNull() ? " (falhou)" : "");
    }
    relogio.restart();
    auto impresso = std::make_shared<report::Printout>(
        DocumentoRelTitulos(fonte, TituloRelTitulos(todos.controle, todos.inicio, todos.fim), QDateTime::currentDateTime()));
    const double paginado = ms(relogio);
    const QImage primeira = impresso->pageImage(0, 96 / 25.4);
    const double primeiraPagina = ms(relogio);
    std::printf("relatório: linhas lidas %.0f ms, todas as páginas dispostas %.0f ms, primeira página desenhada "
                "depois delas %.0f ms (%.1f × o SQL puro); %d páginas; pico de memória %.0f MiB\n",
                lidas, paginado, primeiraPagina, (lidas + primeiraPagina) / sql, impresso->pageCount(),
                massa::picoDeMemoriaMiB());

    relogio.restart();
    const QString pdf = QDir(pasta).filePath(QStringLiteral("Relação de Títulos Emitidos.pdf"));
    impresso->writePdf(pdf);
    std::printf("PDF inteiro: %.0f ms, %.1f MiB\n", ms(relogio), QFileInfo(pdf).size() / 1048576.0);
    impresso.reset();
    fonte.reset();

    relogio.restart();
    const QString csv = QDir(pasta).filePath(NomeArquivoCsvRelTitulos());
    const ExportacaoCsv exportacao = ExportaRelTitulosCsv(conexao, todos, csv);
    std::printf("CSV: %lld linhas em %.0f ms, %.1f MiB%s\n", static_cast<long long>(exportacao.linhas), ms(relogio),
                QFileInfo(csv).size() / 1048576.0, exportacao.gravado ? "" : " (falhou)");
    std::printf("pico de memória do processo: %.0f MiB\n", massa::picoDeMemoriaMiB());
    return primeira.isNull() || !exportacao.gravado ? 1 : 0;
}
