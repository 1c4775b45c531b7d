// Fills a database file with realistic volumes, for benchmarks and for trying the program
// by hand at scale:
//   build/bin/gera_massa ARQUIVO SENHA [CLIENTES [TITULOS [PARCELAS_POR_TITULO]]]
// ARQUIVO is a copy of the supplied database (build/fornecido/Dados.mdb); defaults are
// 100,000 clients, 200,000 titles and 5 installments each (1,000,000 installments).
#include "MassaDados.h"

#include "db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <exception>

using namespace zeltra;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "uso: gera_massa ARQUIVO SENHA [CLIENTES [TITULOS [PARCELAS_POR_TITULO]]]\n");
        return 2;
    }
    const int clientes = args.size() > 3 ? args[3].toInt() : 100000;
    massa::Titulos titulos;
    titulos.quantidade = args.size() > 4 ? args[4].toInt() : 200000;
    titulos.parcelasPorTitulo = args.size() > 5 ? args[5].toInt() : 5;
    titulos.clientes = clientes;
    try {
        db::Connection conexao;
        conexao.setParameters({args[1], args[2]});
        conexao.open();
        QElapsedTimer t;
        t.start();
        massa::geraClientes(conexao, clientes);
        massa::geraEmpresas(conexao, titulos.empresas);
        massa::geraTitulos(conexao, titulos);
        std::printf("%d clientes, %d títulos, %d parcelas em %.1f s\n", clientes, titulos.quantidade,
                    titulos.quantidade * titulos.parcelasPorTitulo, t.elapsed() / 1000.0);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "gera_massa: %s\n", e.what());
        return 1;
    }
    return 0;
}
