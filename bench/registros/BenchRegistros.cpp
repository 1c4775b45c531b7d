// The registers with 100,000 clients: opening the client register, moving to its last record,
// one keystroke in the client search and in the municipality lookup, each beside the bare SQL
// statement it runs. Prints the median of several runs, in milliseconds.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_registros [CLIENTES] [RODADAS]
#include "BarraCadastro.h"
#include "Clientes.h"
#include "Janelas.h"
#include "MassaDados.h"
#include "Medicao.h"
#include "ProgramaMedido.h"
#include "PesqCli.h"
#include "Pesquisa.h"
#include "Principal.h"
#include "db/Statement.h"
#include "dmDados.h"
#include "ui_Clientes.h"
#include "ui_PesqCli.h"
#include "ui_Principal.h"
#include "ui_Pesquisa.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace zeltra;

using massa::mede;

namespace {

// The bare statement, as a grid reads it (linhas rows) or whole.
double sqlPuro(db::Connection &c, const QString &sql, const db::Params &params, int linhas, int rodadas)
{
    return massa::sqlPuro(c, {{sql, params, linhas}}, rodadas);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int quantidade = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    const int rodadas = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 7;

    massa::ProgramaMedido programa(QStringLiteral(ZELTRA_SUPPLIED_DB));
    TDados &dados = *programa.dados;
    const QTemporaryDir &pasta = programa.pasta;
    QElapsedTimer gerar;
    gerar.start();
    massa::geraClientes(dados.Conexao, quantidade);
    std::printf("%d clientes gerados em %.0f ms\n\n", quantidade, gerar.elapsed() * 1.0);

    TfrmPrincipal principal(dados.Versao, pasta.path(), dados.ArquivoConf());
    registraJanelas(principal);
    principal.show();

    std::printf("%-58s %10s %10s\n", "operação (mediana de rodadas, ms)", "janela", "SQL puro");
    auto linha = [](const char *nome, double janela, double sql) { std::printf("%-58s %10.1f %10.1f\n", nome, janela, sql); };

    // Opening the client register: its queries open and its first record shows.
    const double abrir = mede(rodadas, [&] {
        if (frmClientes) {
            delete frmClientes->parentWidget();
            QCoreApplication::processEvents();
        }
        dados.qrPesqCidades.close();
    }, [&] { principal.ui()->Clientes1->trigger(); });
    linha("abrir o cadastro de clientes", abrir,
          sqlPuro(dados.Conexao, QStringLiteral("SELECT * FROM Clientes ORDER BY Cliente_ID"), {}, 1, rodadas));

    // Moving to the last record reads every client.
    const double ultimo = mede(rodadas, [&] {
        frmClientes->qrClientes.close();
        frmClientes->qrClientes.open();
    }, [&] { QTest::mouseClick(frmClientes->ui()->ToolBar1->btUltimo, Qt::LeftButton); });
    linha("ir ao último cliente (lê todos)", ultimo,
          sqlPuro(dados.Conexao, QStringLiteral("SELECT * FROM Clientes ORDER BY Cliente_ID"), {}, -1, rodadas));

    // One keystroke in the client search: the trade name narrowed by one more letter.
    TfrmPesqCli pesquisa;
    pesquisa.show();
    for (const char *prefixo : {"p", "padaria s", "zz"}) {
        const QString texto = QString::fromLatin1(prefixo);
        const double tecla = mede(rodadas, [&] { pesquisa.ui()->edFantasia->setText(texto.chopped(1)); },
                                  [&] { QTest::keyClick(pesquisa.ui()->edFantasia, texto.back().toLatin1()); });
        const double bare = sqlPuro(dados.Conexao,
                                    QStringLiteral("SELECT * FROM Clientes WHERE Cliente_ID IS NOT NULL AND semacento(Fantasia) "
                                                   "LIKE :p ESCAPE '\\'"),
                                    {{QStringLiteral("p"), padraoDePrefixo(texto)}}, 30, rodadas);
        linha(qPrintable(QStringLiteral("tecla na pesquisa de clientes: Fantasia \"%1\"").arg(texto)), tecla, bare);
    }

    // What a screen reader walking the accessibility tree meets after a keystroke in the client
    // search: the grid's cells, each asked for its text; and the same once the grid went to the
    // last client (Ctrl+End).
    for (const bool noFim : {false, true}) {
        qint64 celulas = 0;
        const double leitura = mede(rodadas, [&] {
            pesquisa.ui()->edFantasia->clear();
            if (noFim)
                QTest::keyClick(pesquisa.ui()->DBGrid1, Qt::Key_End, Qt::ControlModifier);
        }, [&] {
            QAccessibleInterface *grade = QAccessible::queryAccessibleInterface(pesquisa.ui()->DBGrid1);
            celulas = grade->childCount();
            for (int i = 0; i < celulas; ++i)
                grade->child(i)->text(QAccessible::Name);
        });
        linha(qPrintable(QStringLiteral("leitor de tela lê a grade%1 (%2 células)")
                             .arg(noFim ? QStringLiteral(" após Ctrl+End") : QString())
                             .arg(celulas)),
              leitura, 0);
    }

    // One keystroke in the municipality lookup.
    ParametrosPesquisa cidades{QStringLiteral("Pesquisa de Cidades"), QStringLiteral("Município"),
                                              QStringLiteral("M.Municipio_ID, (M.Nome || ' - ' || U.Sigla) AS Nome"),
                                              QStringLiteral(" Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"),
                                              QStringLiteral("M.Nome COLLATE PTBR, U.Sigla"), QStringLiteral("Municipio_ID"),
                                              QStringLiteral("M.Nome"), QStringLiteral("LIKE"), 430, 253, false};
    TfrmPesquisa lookup(cidades);
    lookup.show();
    for (const char *prefixo : {"s", "sao j"}) {
        const QString texto = QString::fromLatin1(prefixo);
        const double tecla = mede(rodadas, [&] { lookup.ui()->Edit1->setText(texto.chopped(1)); },
                                  [&] { QTest::keyClick(lookup.ui()->Edit1, texto.back().toLatin1()); });
        const double bare = sqlPuro(dados.Conexao,
                                    QStringLiteral("SELECT M.Municipio_ID, (M.Nome || ' - ' || U.Sigla) AS Nome FROM Municipios M "
                                                   "LEFT JOIN UFs U ON M.UF_ID = U.UF_ID WHERE semacento(M.Nome) LIKE :p ESCAPE '\\' "
                                                   "ORDER BY M.Nome COLLATE PTBR, U.Sigla"),
                                    {{QStringLiteral("p"), padraoDePrefixo(texto)}}, 30, rodadas);
        linha(qPrintable(QStringLiteral("tecla na pesquisa de cidades: \"%1\"").arg(texto)), tecla, bare);
    }
    return 0;
}
