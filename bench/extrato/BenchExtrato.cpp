// The client statement and the aging report on a file of 100,000 clients and 1,000,000
// installments (due from two years ago to a year ahead, about half received), plus one client
// of 10,000 installments: the aging to its first page against the bare SQL of its figures, and
// that client's statement read and laid out.
//   build/bin/bench_extrato [rodadas]
#include "Atraso.h"
#include "Extrato.h"
#include "MassaDados.h"
#include "Medicao.h"
#include "RelAtraso.h"
#include "RelExtrato.h"
#include "db/Connection.h"
#include "report/Fonts.h"
#include "report/Printout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace zeltra;

namespace {

// Client 1 takes 2,000 more titles of 5 installments in company 1, part of them received.
void clienteDeDezMil(db::Connection &conexao)
{
    // Adds titles 900001 to 902000, all for client 1 in company 1. These numbers sit above the
    // ones geraTitulos gives: with 200,000 titles over its default 2 companies, each company
    // numbers its titles up to 100,000. The titles are issued from 2024-01-01 at i / 3 days, using
    // integer division. So titles 900001 and 900002 share day 0, and titles 900003 to 900005 share
    // day 1.
    conexao.execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo, DataEmissao) "
        "SELECT 1, 900000 + i, 1, 0, date('2024-01-01', '+' || (i / 3) || ' days') FROM n"));
    // Gives each of those titles installments 1 to 5, due 30·j days after issue and worth
    // 1,000,000 + 100·j, so j = 3 is worth 1,000,300. Even-numbered titles are marked received
    // three days after each due date, whatever today is. That makes 10,000 installments for the
    // client, half of them marked received.
    conexao.execute(QStringLiteral(
        "WITH RECURSIVE p(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM p WHERE j < 5) "
        "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor, DataRecebimento) "
        "SELECT 1, Duplicata_ID, j, date(DataEmissao, '+' || (30 * j) || ' days'), 1000000 + 100 * j, "
        "iif(Duplicata_ID % 2 = 0, date(DataEmissao, '+' || (30 * j + 3) || ' days'), NULL) "
        "FROM Duplicatas, p WHERE Empresa_ID = 1 AND Duplicata_ID > 900000"));
    // Gives each installment marked received one receipt for its whole value, with fixed interest
    // and fine, dated on its receipt date. The statement then has receipt rows to lay out, and the
    // aging's sum of Principal finds these installments fully paid.
    conexao.execute(QStringLiteral(
        "INSERT INTO Recebimentos (Empresa_ID, Duplicata_ID, Parcela, Data, Principal, Juros, Multa, Desconto, Meio, LancadoEm) "
        "SELECT Empresa_ID, Duplicata_ID, Parcela, DataRecebimento, Valor, 300, 2000, 0, 'Pix', DataRecebimento "
        "FROM ItensDuplicata WHERE Empresa_ID = 1 AND Duplicata_ID > 900000 AND DataRecebimento IS NOT NULL"));
}

// What the aging's figures cost in SQL alone: every open installment's principal on the day,
// summed per client in its bucket, in the order of the names.
massa::Comando sqlDasFaixas(const QDate &dia)
{
    // The inner select keeps installments with no receipt date, or one after the day. For each it
    // takes the days past due and the value left after subtracting unreversed principal received
    // before :amanha, which is the day after the given day. So receipts dated on the day itself
    // count. The outer select drops fully paid installments and sums per client into six buckets.
    // Due 45 days before the day gives Dias 45, which falls in the 31–60 column. Due tomorrow
    // gives Dias -1, which falls in the first column. The last field, -1, asks for every row.
    return {QStringLiteral(
                "SELECT Cliente_ID, Nome, sum(iif(Dias <= 0, Aberto, 0)), sum(iif(Dias BETWEEN 1 AND 30, Aberto, 0)), "
                "sum(iif(Dias BETWEEN 31 AND 60, Aberto, 0)), sum(iif(Dias BETWEEN 61 AND 90, Aberto, 0)), "
                "sum(iif(Dias BETWEEN 91 AND 180, Aberto, 0)), sum(iif(Dias > 180, Aberto, 0)) FROM ("
                "SELECT D.Cliente_ID, coalesce(C.RazaoSocial, '') AS Nome, "
                "CAST(julianday(:dia) - julianday(date(I.Vencimento)) AS INTEGER) AS Dias, "
                "I.Valor - coalesce((SELECT sum(R.Principal) FROM Recebimentos R WHERE R.Empresa_ID = I.Empresa_ID "
                "AND R.Duplicata_ID = I.Duplicata_ID AND R.Parcela = I.Parcela AND R.EstornadoEm IS NULL AND R.Data < :amanha), 0) "
                "AS Aberto FROM ItensDuplicata I JOIN Duplicatas D ON D.Empresa_ID = I.Empresa_ID AND D.Duplicata_ID = I.Duplicata_ID "
                "LEFT JOIN Clientes C ON C.Cliente_ID = D.Cliente_ID "
                "WHERE (I.DataRecebimento IS NULL OR I.DataRecebimento >= :amanha)) WHERE Aberto > 0 "
                "GROUP BY Cliente_ID ORDER BY Nome, Cliente_ID"),
            {{QStringLiteral("dia"), dia.toString(Qt::ISODate)}, {QStringLiteral("amanha"), dia.addDays(1).toString(Qt::ISODate)}},
            -1};
}

// The report as the preview shows it: laid out up to its first page, that page drawn.
double primeiraPagina(const std::shared_ptr<report::Document> &doc)
{
    // The timed span covers building the printout, laying out only up to page 1 and drawing that
    // page at 96 dpi. That is 96 / 25.4, about 3.78 dots per mm. The time is returned in
    // milliseconds.
    QElapsedTimer relogio;
    relogio.start();
    report::Printout impresso(doc, report::Printout::Layout::AsNeeded);
    impresso.layOutPages(1);
    impresso.pageImage(0, 96 / 25.4);
    return static_cast<double>(relogio.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    // Uses the offscreen platform so the benchmark runs with no display, but keeps a platform the
    // caller has set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Line buffering makes each result appear as soon as it is printed, even when stdout is a pipe
    // or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A non-numeric argument gives 0 runs. The measured lambdas then never run, and mediana
    // returns 0 for every time.
    const int rodadas = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 5;
    report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
    report::loadFonts();

    // The copy of the database lives in this temporary folder, which is removed when pasta goes
    // out of scope at the end of main.
    QTemporaryDir pasta;
    db::Connection conexao;
    massa::abreCopiaDoBancoFornecido(conexao, pasta.path());
    QElapsedTimer gerar;
    gerar.start();
    // The order matters. Clients come first, then the companies geraTitulos spreads titles over
    // (titulos.empresas, 2 by default), then the titles themselves. 200,000 titles at 5
    // installments each make 1,000,000 installments.
    massa::geraClientes(conexao, 100000);
    massa::Titulos titulos;
    titulos.quantidade = 200000;
    titulos.clientes = 100000;
    massa::geraEmpresas(conexao, titulos.empresas);
    massa::geraTitulos(conexao, titulos);
    // Needs company 1 and client 1, which the generators above have just made.
    clienteDeDezMil(conexao);
    std::printf("banco preenchido em %.0f s\n\n", static_cast<double>(gerar.elapsed()) / 1000);

    // One date for every measure, so the bare SQL and the report work out the same buckets even if
    // the run crosses midnight.
    const QDate hoje = QDate::currentDate();
    // sqlPuro steps through every row and reads every column. The result is the median over
    // rodadas runs.
    const double sql = massa::sqlPuro(conexao, {sqlDasFaixas(hoje)}, rodadas);
    double pagina = 0;
    size_t clientes = 0;
    // The preparation is empty, so each timed run covers reading the aging, building its document,
    // drawing its first page and the events mede processes afterwards. clientes and pagina keep
    // the values of the last run.
    const double atraso = massa::mede(rodadas, [] {}, [&] {
        receivables::FiltroAtraso f;
        f.posicao = hoje;
        receivables::Atraso a = receivables::leAtraso(conexao, f);
        clientes = a.linhas.size();
        pagina = primeiraPagina(receivables::documentoAtraso(std::move(a), QDateTime::currentDateTime()));
    });
    std::printf("atraso resumido: %zu clientes com saldo (mediana de %d rodadas)\n", clientes, rodadas);
    std::printf("%-55s %8.1f ms\n", "SQL puro das faixas por cliente", sql);
    std::printf("%-55s %8.1f ms (%.2f × o SQL; a primeira página %.1f ms)\n", "relatório até a primeira página desenhada", atraso,
                atraso / sql, pagina);

    // The statement of client 1 holds the 10,000 installments made above, plus any generated
    // titles whose drawn client was 1. parcelas keeps the size of its linhas from the last run.
    int parcelas = 0;
    const double extrato = massa::mede(rodadas, [] {}, [&] {
        receivables::FiltroExtrato f;
        f.cliente = 1;
        f.posicao = hoje;
        receivables::Extrato e = receivables::leExtrato(conexao, f);
        parcelas = static_cast<int>(e.linhas.size());
        primeiraPagina(receivables::documentoExtrato(std::move(e), QDateTime::currentDateTime()));
    });
    int paginas = 0;
    // A single run: the statement is read again and the printout is built with its default layout.
    // The printed label counts this as reading plus laying out all pages, and pageCount gives the
    // page count shown.
    const double todas = massa::mede(1, [] {}, [&] {
        receivables::FiltroExtrato f;
        f.cliente = 1;
        f.posicao = hoje;
        report::Printout impresso(receivables::documentoExtrato(receivables::leExtrato(conexao, f), QDateTime::currentDateTime()));
        paginas = impresso.pageCount();
    });
    std::printf("\nextrato do cliente 1: %d parcelas\n", parcelas);
    std::printf("%-55s %8.1f ms\n", "lido e a primeira página desenhada", extrato);
    std::printf("%-55s %8.1f ms (%d páginas)\n", "lido e todas as páginas dispostas", todas, paginas);
    // VmHWM is the peak for the whole process, so it includes filling the database.
    std::printf("pico de memória %.0f MiB\n", massa::picoDeMemoriaMiB());
    return 0;
}
