// The speed of the documents, the titles report, the title window and the start-up, each beside
// a peer that does the same work, measured in the same run and given as a ratio. Times are the
// CPU time of the process doing the work (the machine is shared: wall time would measure the
// neighbours too), the median of paired runs where a run is short.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_pares PASTA [PARTE...]
// PASTA keeps the generated databases between runs (each takes minutes to fill); PARTE picks
// rows: titulos (report PDF, its size, its rows, CSV), linhas (the report's rows and CSV only),
// clientes (client list PDF), janela (title window at 10,000 and 100,000 clients), partida
// (start-up); all of them by default.
// The peers (bench/deps.sh installs them): python3-cairo and python3-reportlab draw the very pages
// this program drew, from a list of drawing orders (Gravador.h); `sqlite3 -csv`, over a shared
// build of the program's own engine, runs the report's statement.
#include "BarraCadastro.h"
#include "CadTitulos.h"
#include "ExportaRelTitulos.h"
#include "FonteRelTitulos.h"
#include "Gravador.h"
#include "Impressos.h"
#include "Janelas.h"
#include "LayoutRelTitulos.h"
#include "MassaDados.h"
#include "Medicao.h"
#include "Principal.h"
#include "Processo.h"
#include "ProgramaMedido.h"
#include "db/Connection.h"
#include "dmDados.h"
#include "report/Fonts.h"
#include "report/Printout.h"
#include "ui_CadTitulos.h"
#include "ui_Principal.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace zeltra;
using bench::cpuDoProcesso;

namespace {

const QString kSenha = QStringLiteral("k7d3m9x2q8w4");
// Titles in every database filled for the report and the title window.
constexpr int kTitulos = 200000;
// The titles report is cut at the due date of this many installments.
constexpr int kLinhasDoRelatorio = 100000;
// Runs per measure of the title window.
constexpr int kRodadas = 7;
const char *const kPython = "/usr/bin/python3";

// The folder holding pares.py, fixed at build time.
QString pastaDosPares()
{
    return QStringLiteral(ZELTRA_BENCH_DIR "/pares");
}

// ---- Printing the table ---------------------------------------------------------------------

void titulo(const char *texto)
{
    std::printf("\n%s\n", texto);
}

// One row: what was measured here, its peer, the ratio and the goal.
void linha(const QString &trabalho, const QString &nosso, const QString &par, double razao, const QString &meta)
{
    // A ratio of 0 or below leaves the ratio column blank, which is how rows without a peer pass
    // 0. Flushing shows each row as soon as it is measured.
    std::printf("  %-52s %16s  %-26s %7s  %s\n", qPrintable(trabalho), qPrintable(nosso), qPrintable(par),
                razao > 0 ? qPrintable(QStringLiteral("%1×").arg(razao, 0, 'f', 2)) : "", qPrintable(meta));
    std::fflush(stdout);
}

// Formats seconds with casas decimals: 1.234 with 2 gives "1.23 s".
QString s(double segundos, int casas = 2)
{
    return QStringLiteral("%1 s").arg(segundos, 0, 'f', casas);
}

// Converts seconds to milliseconds with one decimal: 0.0423 gives "42.3 ms".
QString ms(double segundos)
{
    return QStringLiteral("%1 ms").arg(segundos * 1000, 0, 'f', 1);
}

// ---- Databases ------------------------------------------------------------------------------

// A copy of the supplied database filled with so many clients and titles (5 installments
// each), made once in the folder and kept: "Dados-<clientes>-<titulos>.mdb".
QString banco(const QString &pasta, int clientes, int titulos)
{
    // The name is keyed by the counts, so 100,000 clients and 200,000 titles give
    // "Dados-100000-200000.mdb". An existing file is reused as it is.
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("Dados-%1-%2.mdb").arg(clientes).arg(titulos));
    if (QFile::exists(arquivo))
        return arquivo;
    // The copy is filled under a ".novo" name and renamed only when finished, so an interrupted
    // fill never leaves a file under the final name to be reused. A leftover .novo is deleted
    // first.
    const QString fazendo = arquivo + QStringLiteral(".novo");
    QFile::remove(fazendo);
    QFile::copy(QStringLiteral(ZELTRA_SUPPLIED_DB), fazendo);
    QFile::setPermissions(fazendo, QFile::ReadOwner | QFile::WriteOwner);
    std::printf("gerando %s (%d clientes, %d títulos)...\n", qPrintable(QFileInfo(arquivo).fileName()), clientes, titulos);
    std::fflush(stdout);
    {
        db::Connection conexao;
        conexao.setParameters({fazendo, kSenha});
        conexao.open();
        massa::geraClientes(conexao, clientes);
        // With no titles the database holds clients only, as the client list needs.
        if (titulos > 0) {
            massa::Titulos t;
            t.quantidade = titulos;
            t.clientes = clientes;
            massa::geraEmpresas(conexao, t.empresas);
            massa::geraTitulos(conexao, t);
        }
    }
    QFile::rename(fazendo, arquivo);
    return arquivo;
}

// ---- PDF peers ------------------------------------------------------------------------------

struct Pdf {
    // CPU seconds.
    double cpu = 0;
    int paginas = 0;
    qint64 bytes = 0;
    qint64 conteudo = 0;   // drawing orders of the pages before compression
    // Seconds per 1,000 pages: 2 s over 500 pages gives 4 s. Zero pages gives 0.
    double porMilPaginas() const { return paginas ? cpu * 1000 / paginas : 0; }
    double kibPorPagina() const { return paginas ? bytes / 1024.0 / paginas : 0; }
    double conteudoKibPorPagina() const { return paginas ? conteudo / 1024.0 / paginas : 0; }
};

// Runs pares.py with these arguments and parses its standard output as a JSON object. When the
// output is not valid JSON, Qt gives an empty object, so every figure read from it comes out 0.
QJsonObject pares(const QStringList &argumentos)
{
    const bench::Execucao e =
        bench::executa(QString::fromLatin1(kPython), QStringList{pastaDosPares() + QStringLiteral("/pares.py")} + argumentos);
    if (e.codigo != 0)
        std::fprintf(stderr, "pares.py %s falhou\n", qPrintable(argumentos.join(QLatin1Char(' '))));
    return QJsonDocument::fromJson(e.saida).object();
}

// Has the named peer draw the recorded orders in lista into saida and returns its figures. Byte
// counts are read as doubles because JSON numbers are doubles.
Pdf peer(const QString &modo, const QString &lista, const QString &saida)
{
    const QJsonObject o = pares({modo, lista, saida});
    return {o.value(QStringLiteral("cpu_s")).toDouble(), o.value(QStringLiteral("paginas")).toInt(),
            static_cast<qint64>(o.value(QStringLiteral("bytes")).toDouble()),
            static_cast<qint64>(o.value(QStringLiteral("conteudo")).toDouble())};
}

// Writes the document as a PDF, timed; then its drawing orders for the peers.
Pdf nossoPdf(report::Printout &impresso, const QString &arquivo)
{
    // Only writePdf falls inside the CPU span. Measuring the uncompressed content afterwards runs
    // in pares.py's own process and is not counted.
    const double inicio = cpuDoProcesso();
    impresso.writePdf(arquivo);
    Pdf p;
    p.cpu = cpuDoProcesso() - inicio;
    p.paginas = impresso.pageCount();
    p.bytes = QFileInfo(arquivo).size();
    p.conteudo = static_cast<qint64>(pares({QStringLiteral("conteudo"), arquivo}).value(QStringLiteral("conteudo")).toDouble());
    return p;
}

// Draws each page with the printout's own drawPage into a recording device of the same paper size.
// A new page is started before every page but the first.
void gravaOrdens(const report::Printout &impresso, const QString &lista, int paginas)
{
    bench::GravadorDePaginas gravador(lista, impresso.paperWidth(), impresso.paperHeight());
    QPainter pintor(&gravador);
    for (int i = 0; i < paginas; ++i) {
        if (i > 0)
            gravador.novaPagina();
        impresso.drawPage(pintor, i, gravador.dotsPorMm());
    }
}

// ---- The titles report ----------------------------------------------------------------------

// The report's rows up to the day on which the so-manyth installment falls due.
FiltroRelTitulos filtroDeLinhas(db::Connection &conexao, int linhas)
{
    // OFFSET linhas - 1 gives the linhas-th installment in due-date order, so 100,000 uses offset
    // 99,999. Only the first 10 characters are parsed, so a stored date with a time after it still
    // gives the day.
    const QString dia = conexao
                            .scalar(QStringLiteral("SELECT Vencimento FROM ItensDuplicata ORDER BY Vencimento LIMIT 1 OFFSET :n"),
                                    {{QStringLiteral("n"), linhas - 1}})
                            .toString();
    // Only the end date is set; every other field keeps its default.
    FiltroRelTitulos filtro;
    filtro.fim = QDate::fromString(dia.left(10), Qt::ISODate);
    return filtro;
}

// The statement with its parameters written in, for the command-line peer.
QString comParametros(const ConsultaRelTitulos &consulta)
{
    // Writes each parameter into the text: strings in single quotes, anything else through
    // toString. The \b after the name stops ":fim" from also matching a longer name that begins
    // with it, and the match ignores case.
    QString sql = consulta.sql.join(QLatin1Char('\n'));
    for (auto it = consulta.params.cbegin(); it != consulta.params.cend(); ++it) {
        const QVariant &v = it.value();
        const QString literal = v.typeId() == QMetaType::QString ? QStringLiteral("'%1'").arg(v.toString()) : v.toString();
        sql.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(it.key()), QRegularExpression::CaseInsensitiveOption),
                    literal);
    }
    return sql;
}

// The command-line shell's export: Debian's sqlite3 shell over a shared build of the program's
// own engine (the packaged sqlcipher shell cannot open files of the current encryption scheme).
double shellCsv(const QString &arquivo, const QString &sql, const QString &saida)
{
    // The key goes first on the shell's input, ahead of the commands. LD_LIBRARY_PATH makes
    // sqlite3 load the engine built for the benchmark.
    const QByteArray chave = QStringLiteral("PRAGMA key = '%1';\n").arg(kSenha).toUtf8();
    const QStringList ambiente{QStringLiteral("LD_LIBRARY_PATH=" ZELTRA_BENCH_MOTOR_DIR)};
    const auto roda = [&](const QByteArray &comandos) {
        const bench::Execucao e =
            bench::executa(QStringLiteral("/usr/bin/sqlite3"), {QStringLiteral("-csv"), arquivo}, chave + comandos, ambiente);
        if (e.codigo != 0)
            std::fprintf(stderr, "sqlite3 -csv falhou (%d)\n", e.codigo);
        return e.cpu;
    };
    // Each export run is paired with a run that only opens the file and reads sqlite_master. The
    // difference of the medians leaves the export alone: 1.9 s against 0.4 s gives 1.5 s.
    QList<double> trabalho, partida;
    for (int i = 0; i < 3; ++i) {
        trabalho << roda(QStringLiteral(".output %1\n%2;\n").arg(saida, sql).toUtf8());
        partida << roda("SELECT count(*) FROM sqlite_master;\n");
    }
    // Its start and the derivation of the key are not the export's.
    return massa::mediana(trabalho) - massa::mediana(partida);
}

void relatorioDeTitulos(const QString &pasta, bool comPdf)
{
    const QString arquivo = banco(pasta, 100000, kTitulos);
    db::Connection conexao;
    conexao.setParameters({arquivo, kSenha});
    conexao.open();
    const FiltroRelTitulos filtro = filtroDeLinhas(conexao, kLinhasDoRelatorio);
    const ConsultaRelTitulos consulta = MontaConsultaRelTitulos(filtro);

    titulo("Relação de títulos (vencidas até o dia da 100.000ª parcela)");
    // Reading the rows, against the bare statement stepped with every column read.
    QList<double> leitura, puro;
    qint64 linhas = 0;
    std::shared_ptr<FonteRelTitulos> fonte;
    // The previous source is released before the clock starts, so freeing it is not counted as
    // reading. Each round also times the bare statement once, every row and column read.
    for (int i = 0; i < 3; ++i) {
        fonte.reset();
        const double inicio = cpuDoProcesso();
        fonte = std::make_shared<FonteRelTitulos>(conexao, filtro);
        leitura << cpuDoProcesso() - inicio;
        linhas = fonte->count();
        const double antes = cpuDoProcesso();
        massa::sqlPuro(conexao, {{consulta.sql.join(QLatin1Char('\n')), consulta.params, -1}}, 1);
        puro << cpuDoProcesso() - antes;
    }
    linha(QStringLiteral("ler as linhas (%1 linhas)").arg(linhas), s(massa::mediana(leitura)),
          QStringLiteral("comando puro %1").arg(s(massa::mediana(puro))), massa::mediana(leitura) / massa::mediana(puro),
          QStringLiteral("≤ 1,3×"));

    // The spreadsheet export against the command-line shell's.
    const QString csv = QDir(pasta).filePath(QStringLiteral("titulos.csv"));
    QList<double> exportacao;
    for (int i = 0; i < 3; ++i) {
        const double inicio = cpuDoProcesso();
        // Every run overwrites the same CSV file.
        ExportaRelTitulosCsv(conexao, filtro, csv);
        exportacao << cpuDoProcesso() - inicio;
    }
    const double shell = shellCsv(arquivo, comParametros(consulta), QDir(pasta).filePath(QStringLiteral("shell.csv")));
    linha(QStringLiteral("exportar CSV (%1 linhas)").arg(linhas), s(massa::mediana(exportacao)),
          QStringLiteral("sqlite3 -csv %1").arg(s(shell)), massa::mediana(exportacao) / shell, QStringLiteral("≤ 1,3×"));

    // The "linhas" part stops here, after the rows and the CSV.
    if (!comPdf)
        return;
    // The PDF against the same pages drawn by the peers.
    report::Printout impresso(DocumentoRelTitulos(fonte, TituloRelTitulos(filtro.controle, filtro.inicio, filtro.fim),
                                                  QDateTime::currentDateTime()));
    const Pdf nosso = nossoPdf(impresso, QDir(pasta).filePath(QStringLiteral("titulos.pdf")));
    const QString lista = QDir(pasta).filePath(QStringLiteral("titulos.ordens"));
    // Records every page's drawing orders so both peers draw exactly the pages of this PDF. The
    // goals compare against cairo.
    gravaOrdens(impresso, lista, impresso.pageCount());
    const Pdf cairo = peer(QStringLiteral("cairo"), lista, QDir(pasta).filePath(QStringLiteral("titulos-cairo.pdf")));
    const Pdf reportlab = peer(QStringLiteral("reportlab"), lista, QDir(pasta).filePath(QStringLiteral("titulos-reportlab.pdf")));
    linha(QStringLiteral("PDF, por 1.000 páginas (%1 páginas)").arg(nosso.paginas), s(nosso.porMilPaginas()),
          QStringLiteral("cairo %1, reportlab %2").arg(s(cairo.porMilPaginas(), 1), s(reportlab.porMilPaginas(), 1)),
          nosso.porMilPaginas() / cairo.porMilPaginas(), QStringLiteral("≤ 0,8× cairo"));
    linha(QStringLiteral("PDF, tamanho por página"), QStringLiteral("%1 KiB").arg(nosso.kibPorPagina(), 0, 'f', 1),
          QStringLiteral("cairo %1 KiB").arg(cairo.kibPorPagina(), 0, 'f', 1), nosso.kibPorPagina() / cairo.kibPorPagina(),
          QStringLiteral("≤ 1,1× cairo"));
    linha(QStringLiteral("PDF, ordens de desenho por página (sem compressão)"),
          QStringLiteral("%1 KiB").arg(nosso.conteudoKibPorPagina(), 0, 'f', 1),
          QStringLiteral("cairo %1 KiB").arg(cairo.conteudoKibPorPagina(), 0, 'f', 1),
          nosso.conteudoKibPorPagina() / cairo.conteudoKibPorPagina(), QString());
    // Only the orders list is deleted; the PDFs stay in the folder.
    QFile::remove(lista);
}

// ---- The client list ------------------------------------------------------------------------

Pdf relacaoDeClientes(const QString &pasta, int clientes, const QString &lista)
{
    // A clients-only database. Building the printout lays out its pages, and that time is added to
    // the PDF's so the figure covers the whole document.
    const QString arquivo = banco(pasta, clientes, 0);
    db::Connection conexao;
    conexao.setParameters({arquivo, kSenha});
    conexao.open();
    const double inicio = cpuDoProcesso();
    report::Printout impresso(documentos::relacaoClientes(conexao, {}));
    const double disposto = cpuDoProcesso() - inicio;
    Pdf p = nossoPdf(impresso, QDir(pasta).filePath(QStringLiteral("clientes-%1.pdf").arg(clientes)));
    p.cpu += disposto;
    // Orders are recorded only when a list path is given.
    if (!lista.isEmpty())
        gravaOrdens(impresso, lista, impresso.pageCount());
    return p;
}

void relacaoDeClientes(const QString &pasta)
{
    titulo("Relação de clientes (o documento inteiro: páginas dispostas e escritas)");
    const QString lista = QDir(pasta).filePath(QStringLiteral("clientes.ordens"));
    // Only the 20,000-client list is redrawn by cairo, and its cost per 1,000 pages is the peer
    // for both sizes. The last row divides per-page costs, so 1× means the cost grows in step with
    // the pages.
    const Pdf menor = relacaoDeClientes(pasta, 20000, lista);
    const Pdf cairo = peer(QStringLiteral("cairo"), lista, QDir(pasta).filePath(QStringLiteral("clientes-cairo.pdf")));
    QFile::remove(lista);
    const Pdf maior = relacaoDeClientes(pasta, 100000, QString());
    const QString par = QStringLiteral("cairo %1").arg(s(cairo.porMilPaginas(), 1));
    linha(QStringLiteral("PDF de 20.000 clientes, por 1.000 páginas (%1 págs.)").arg(menor.paginas), s(menor.porMilPaginas()),
          par, menor.porMilPaginas() / cairo.porMilPaginas(), QStringLiteral("≤ 0,8× cairo"));
    linha(QStringLiteral("PDF de 100.000 clientes, por 1.000 páginas (%1 págs.)").arg(maior.paginas),
          s(maior.porMilPaginas()), par, maior.porMilPaginas() / cairo.porMilPaginas(), QStringLiteral("≤ 0,8× cairo"));
    linha(QStringLiteral("PDF de 100.000 clientes, inteiro"), s(maior.cpu, 1), QString(), 0, QString());
    linha(QStringLiteral("custo por página: 100.000 contra 20.000 clientes"), QString(), QString(),
          maior.porMilPaginas() / menor.porMilPaginas(), QStringLiteral("o mesmo (1×)"));
}

// ---- The title window (run in a process of its own for each database) -----------------------

// The median CPU time of the action, the preparation not counted.
double medeCpu(int rodadas, const std::function<void()> &preparo, const std::function<void()> &acao)
{
    // Like massa::mede but in process CPU seconds, with pending events processed inside the
    // measured span.
    QList<double> tempos;
    for (int i = 0; i < rodadas; ++i) {
        preparo();
        const double inicio = cpuDoProcesso();
        acao();
        QCoreApplication::processEvents();
        tempos << cpuDoProcesso() - inicio;
    }
    return massa::mediana(tempos);
}

// Runs in a child process started with --janela-titulos, one per database. Its figures go to
// stdout as name=value lines for figurasDe.
int medeJanelaDeTitulos(const QString &arquivo)
{
    massa::ProgramaMedido programa(arquivo);
    TDados &dados = *programa.dados;
    dados.qrPesqEmpresas.refresh();
    TfrmPrincipal principal(dados.Versao, programa.pasta.path(), dados.ArquivoConf());
    registraJanelas(principal);
    principal.show();
    QCoreApplication::processEvents();
    // Deletes the open title window's parent widget, if there is one, and processes events so the
    // deletion finishes before the next run.
    const auto fecha = [] {
        if (frmCadTitulos) {
            delete frmCadTitulos->parentWidget();
            QCoreApplication::processEvents();
        }
    };
    // Opens the window through the main window's menu action, the way a user does.
    const auto abre = [&] { principal.ui()->LancamentodeTitulos1->trigger(); };

    // The peer: the same widgets in a plain window, nothing read.
    std::unique_ptr<QWidget> mesmos;
    std::unique_ptr<Ui::TfrmCadTitulos> formulario;
    // Each run drops the previous widgets untimed, then times building and showing the same form
    // with no data read.
    const double par = medeCpu(kRodadas, [&] {
        mesmos.reset();
        formulario.reset();
    }, [&] {
        mesmos = std::make_unique<QWidget>();
        formulario = std::make_unique<Ui::TfrmCadTitulos>();
        formulario->setupUi(mesmos.get());
        mesmos->show();
    });
    // The peer's widgets are dropped and events processed before the base heap is taken. The
    // memory figures then count only what the title window adds above the main window.
    mesmos.reset();
    QCoreApplication::processEvents();
    const double base = bench::heapEmUsoMiB();

    // First opening: the shared lists not read yet.
    double memoriaPrimeira = 0;
    // Closing the data module's client and city lists before each run makes every opening read
    // them again.
    const double primeira = medeCpu(kRodadas, [&] {
        fecha();
        dados.qrPesqClientes.close();
        dados.qrPesqCidades.close();
    }, [&] {
        abre();
        QCoreApplication::processEvents();
        memoriaPrimeira = bench::heapEmUsoMiB() - base;
    });
    // Opening again after the user dropped the client list down in the window before.
    double memoriaDeNovo = 0;
    // Before each run the window is opened, its client list dropped down and hidden, and then
    // closed. The timed opening therefore finds that list already read.
    const double deNovo = medeCpu(kRodadas, [&] {
        fecha();
        abre();
        QComboBox *clientes = frmCadTitulos->ui()->lcbCliente;
        clientes->showPopup();
        QCoreApplication::processEvents();
        clientes->hidePopup();
        fecha();
    }, [&] {
        abre();
        QCoreApplication::processEvents();
        memoriaDeNovo = bench::heapEmUsoMiB() - base;
    });
    fecha();
    std::printf("par=%g\nprimeira=%g\nmemoria_primeira=%g\nde_novo=%g\nmemoria_de_novo=%g\n", par, primeira,
                memoriaPrimeira, deNovo, memoriaDeNovo);
    return 0;
}

// Parses "name=value" lines, so "primeira=0.042" becomes primeira 0.042. Lines with no "=" or
// starting with one are skipped.
QHash<QString, double> figurasDe(const QByteArray &saida)
{
    QHash<QString, double> f;
    for (const QByteArray &l : saida.split('\n')) {
        const qsizetype igual = l.indexOf('=');
        if (igual > 0)
            f.insert(QString::fromLatin1(l.left(igual)), l.mid(igual + 1).toDouble());
    }
    return f;
}

void janelaDeTitulos(const QString &pasta)
{
    titulo("Janela de títulos (200.000 títulos; CPU do processo, mediana de 7; memória: heap acima da janela principal só)");
    QHash<int, QHash<QString, double>> porClientes;
    // Each database gets a fresh process running this same executable, so neither measure starts
    // with the other's lists or heap.
    for (int clientes : {10000, 100000}) {
        const QString arquivo = banco(pasta, clientes, kTitulos);
        const bench::Execucao e = bench::executa(QCoreApplication::applicationFilePath(),
                                                 {QStringLiteral("--janela-titulos"), arquivo}, {},
                                                 {QStringLiteral("QT_QPA_PLATFORM=offscreen")});
        porClientes.insert(clientes, figurasDe(e.saida));
    }
    for (int clientes : {10000, 100000}) {
        const QHash<QString, double> &f = porClientes[clientes];
        const QString par = QStringLiteral("mesmos widgets %1").arg(ms(f[QStringLiteral("par")]));
        linha(QStringLiteral("abrir no último título, %1 clientes").arg(clientes), ms(f[QStringLiteral("primeira")]), par,
              f[QStringLiteral("primeira")] / f[QStringLiteral("par")], QStringLiteral("< 100 ms"));
        linha(QStringLiteral("  memória"), QStringLiteral("%1 MiB").arg(f[QStringLiteral("memoria_primeira")], 0, 'f', 1),
              QString(), 0, QString());
        linha(QStringLiteral("abrir de novo (lista já baixada), %1 clientes").arg(clientes), ms(f[QStringLiteral("de_novo")]),
              par, f[QStringLiteral("de_novo")] / f[QStringLiteral("par")], QStringLiteral("< 50 ms"));
        linha(QStringLiteral("  memória"), QStringLiteral("%1 MiB").arg(f[QStringLiteral("memoria_de_novo")], 0, 'f', 1),
              QString(), 0, QString());
    }
    // The ratio of each figure at 100,000 clients to the one at 10,000. A ratio near 1 means the
    // window does not slow or grow with the client count.
    for (const char *figura : {"primeira", "memoria_primeira", "de_novo", "memoria_de_novo"}) {
        const QString nome = QString::fromLatin1(figura);
        linha(QStringLiteral("%1: 100.000 contra 10.000 clientes").arg(nome), QString(), QString(),
              porClientes[100000][nome] / porClientes[10000][nome], QStringLiteral("entre 0,9× e 1,1×"));
    }
}

// ---- Start-up -------------------------------------------------------------------------------

void partida()
{
    titulo("Partida até a janela principal (CPU do processo, mediana de 15; a derivação da chave à parte)");
    // The distributed program is copied to a temporary folder and its zeltra.conf removed. The
    // untimed first start below then writes fresh settings, so every timed start finds them in
    // place.
    const QString dist = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../dist"));
    QTemporaryDir copia;
    bench::executa(QStringLiteral("/bin/cp"), {QStringLiteral("-r"), dist + QStringLiteral("/."), copia.path()});
    QFile::remove(copia.filePath(QStringLiteral("zeltra.conf")));
    const QStringList ambiente{QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("ZELTRA_MEDIR_INICIO=1")};
    const QString programa = copia.filePath(QStringLiteral("zeltra"));
    bench::executa(programa, {}, {}, ambiente);   // the first start writes its settings
    const QString minima = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_janela_minima"));
    QList<double> nossa, chave, par;
    // Each of the 15 rounds runs the program, then the minimal window, then opens the database in
    // this process to time the key derivation alone. The start-up figure is the program's median
    // less the key's median.
    for (int i = 0; i < 15; ++i) {
        nossa << bench::executa(programa, {}, {}, ambiente).cpu;
        par << bench::executa(minima, {}, {}, ambiente).cpu;
        db::Connection conexao;
        conexao.setParameters({copia.filePath(QStringLiteral("Dados/Dados.mdb")), kSenha});
        const double inicio = cpuDoProcesso();
        conexao.open();
        chave << cpuDoProcesso() - inicio;
    }
    const double semChave = massa::mediana(nossa) - massa::mediana(chave);
    linha(QStringLiteral("partida (derivação da chave: %1)").arg(ms(massa::mediana(chave))), ms(semChave),
          QStringLiteral("janela mínima %1").arg(ms(massa::mediana(par))), semChave / massa::mediana(par),
          QStringLiteral("≤ 1,5×"));
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen platform unless the caller sets one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    // The child mode that janelaDeTitulos starts for each database.
    if (args.size() >= 3 && args[1] == QStringLiteral("--janela-titulos"))
        return medeJanelaDeTitulos(args[2]);
    if (args.size() < 2) {
        std::fprintf(stderr, "uso: bench_pares PASTA [titulos] [clientes] [janela] [partida]\n");
        return 2;
    }
    const QString pasta = args[1];
    QDir().mkpath(pasta);
    // The default parts leave out "linhas", which only matters when asking for the rows and CSV
    // without the PDF.
    QStringList partes = args.mid(2);
    if (partes.isEmpty())
        partes = {QStringLiteral("titulos"), QStringLiteral("clientes"), QStringLiteral("janela"), QStringLiteral("partida")};
    report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
    report::loadFonts();
    std::printf("  %-52s %16s  %-26s %7s  %s\n", "trabalho", "nosso", "par na mesma rodada", "razão", "meta");
    // Both parts read the rows and export the CSV; only "titulos" goes on to the PDF.
    if (partes.contains(QStringLiteral("titulos")) || partes.contains(QStringLiteral("linhas")))
        relatorioDeTitulos(pasta, partes.contains(QStringLiteral("titulos")));
    if (partes.contains(QStringLiteral("clientes")))
        relacaoDeClientes(pasta);
    if (partes.contains(QStringLiteral("janela")))
        janelaDeTitulos(pasta);
    if (partes.contains(QStringLiteral("partida")))
        partida();
    return 0;
}
