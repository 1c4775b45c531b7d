// The title register at scale (100,000 clients, 200,000 titles, 1,000,000 installments):
// opening the window on the last title, moving to the first and back, one detail refresh,
// storing one installment, one keystroke in the title search, each beside the bare SQL it
// needs. Prints the median of several runs, in milliseconds.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_titulos [RODADAS [ARQUIVO]]
// ARQUIVO: a database already filled by gera_massa (it is copied first); without it the data
// are generated, which takes a few minutes.
#include "BarraCadastro.h"
#include "CadTitulos.h"
#include "Janelas.h"
#include "MassaDados.h"
#include "Medicao.h"
#include "PesqTitulos.h"
#include "ProgramaMedido.h"
#include "Principal.h"
#include "db/Query.h"
#include "dmDados.h"
#include "ui/CampoData.h"
#include "ui/CampoValor.h"
#include "ui_CadTitulos.h"
#include "ui_PesqTitulos.h"
#include "ui_Principal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

using namespace zeltra;

using massa::mede;
using massa::sqlPuro;
using Sql = massa::Comando;

namespace {

void linha(const char *nome, double janela, double sql)
{
    std::printf("%-62s %10.1f %10.1f\n", nome, janela, sql);
}

db::Params chave(qint64 empresa, qint64 numero)
{
    return {{QStringLiteral("e"), empresa}, {QStringLiteral("d"), numero}};
}

// What a move to a title reads: its page of titles and its details with their totals.
QList<Sql> detalhes(qint64 empresa, qint64 numero)
{
    return {{QStringLiteral("SELECT * FROM ItensDuplicata WHERE Empresa_ID = :e AND Duplicata_ID = :d ORDER BY Parcela"),
             chave(empresa, numero)},
            {QStringLiteral("SELECT * FROM Faturas WHERE Empresa_ID = :e AND Duplicata_ID = :d ORDER BY Data, Nota"),
             chave(empresa, numero)},
            {QStringLiteral("SELECT SUM(Valor) FROM ItensDuplicata WHERE Empresa_ID = :e AND Duplicata_ID = :d"), chave(empresa, numero)},
            {QStringLiteral("SELECT SUM(Valor) FROM Faturas WHERE Empresa_ID = :e AND Duplicata_ID = :d"), chave(empresa, numero)}};
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rodadas = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 7;
    const QString pronto = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    massa::ProgramaMedido programa(pronto.isEmpty() ? QStringLiteral(ZELTRA_SUPPLIED_DB) : pronto);
    TDados &dados = *programa.dados;
    const QTemporaryDir &pasta = programa.pasta;
    db::Connection &c = dados.Conexao;
    if (pronto.isEmpty()) {
        QElapsedTimer gerar;
        gerar.start();
        massa::Titulos titulos;
        titulos.quantidade = 200000;
        titulos.parcelasPorTitulo = 5;
        titulos.clientes = 100000;
        massa::geraClientes(c, titulos.clientes);
        massa::geraEmpresas(c, titulos.empresas);
        massa::geraTitulos(c, titulos);
        std::printf("massa gerada em %.0f s\n", gerar.elapsed() / 1000.0);
    }
    std::printf("%lld clientes, %lld títulos, %lld parcelas, %lld faturas\n\n",
                c.scalar(QStringLiteral("SELECT count(*) FROM Clientes")).toLongLong(),
                c.scalar(QStringLiteral("SELECT count(*) FROM Duplicatas")).toLongLong(),
                c.scalar(QStringLiteral("SELECT count(*) FROM ItensDuplicata")).toLongLong(),
                c.scalar(QStringLiteral("SELECT count(*) FROM Faturas")).toLongLong());
    dados.qrPesqEmpresas.refresh();

    TfrmPrincipal principal(dados.Versao, pasta.path(), dados.ArquivoConf());
    registraJanelas(principal);
    principal.show();

    std::printf("%-62s %10s %10s\n", "operação (mediana de rodadas, ms)", "janela", "SQL puro");
    const auto fecha = [] {
        if (frmCadTitulos) {
            delete frmCadTitulos->parentWidget();
            QCoreApplication::processEvents();
        }
    };
    const qint64 ultimaEmpresa = c.scalar(QStringLiteral("SELECT MAX(Empresa_ID) FROM Duplicatas")).toLongLong();
    const qint64 ultimoNumero =
        c.scalar(QStringLiteral("SELECT MAX(Duplicata_ID) FROM Duplicatas WHERE Empresa_ID = :e"), {{QStringLiteral("e"), ultimaEmpresa}})
            .toLongLong();
    const Sql ultimaPagina{QStringLiteral("SELECT * FROM Duplicatas ORDER BY Empresa_ID DESC, Duplicata_ID DESC LIMIT 64"), {}, -1};
    const Sql primeiraPagina{QStringLiteral("SELECT * FROM Duplicatas ORDER BY Empresa_ID, Duplicata_ID LIMIT 64"), {}, -1};

    // Opening: the first time the shared lists of clients, companies and municipalities are read
    // (the lookups of drawee and guarantors need the clients list); afterwards they are open.
    const double frio = mede(rodadas, [&] {
        fecha();
        dados.qrPesqClientes.close();
        dados.qrPesqCidades.close();
    }, [&] { principal.ui()->LancamentodeTitulos1->trigger(); });
    QList<Sql> abrir{ultimaPagina,
                     {QStringLiteral("SELECT * FROM Clientes ORDER BY Fantasia COLLATE PTBR"), {}, -1},
                     {QStringLiteral("SELECT M.Municipio_ID, (M.Nome || ' - ' || U.Sigla) AS Nome FROM Municipios M "
                                     "LEFT JOIN UFs U ON M.UF_ID = U.UF_ID ORDER BY M.Nome COLLATE PTBR, U.Sigla"), {}, -1}};
    abrir << detalhes(ultimaEmpresa, ultimoNumero);
    linha("abrir no último título, listas de clientes a ler", frio, sqlPuro(c, abrir, rodadas));
    const double quente = mede(rodadas, fecha, [&] { principal.ui()->LancamentodeTitulos1->trigger(); });
    QList<Sql> abrirQuente{ultimaPagina};
    abrirQuente << detalhes(ultimaEmpresa, ultimoNumero);
    linha("abrir no último título, listas já abertas", quente, sqlPuro(c, abrirQuente, rodadas));

    TfrmCadTitulos *f = frmCadTitulos.data();
    auto *u = f->ui();
    QList<Sql> primeiro{primeiraPagina};
    primeiro << detalhes(1, 1);
    linha("ir ao primeiro título", mede(rodadas, [&] { f->qrDuplicatas.last(); }, [&] { QTest::mouseClick(u->ToolBar1->btPrimeiro, Qt::LeftButton); }),
          sqlPuro(c, primeiro, rodadas));
    QList<Sql> volta{ultimaPagina};
    volta << detalhes(ultimaEmpresa, ultimoNumero);
    linha("e voltar ao último", mede(rodadas, [&] { f->qrDuplicatas.first(); }, [&] { QTest::mouseClick(u->ToolBar1->btUltimo, Qt::LeftButton); }),
          sqlPuro(c, volta, rodadas));
    linha("um título para trás (atualiza os detalhes)",
          mede(rodadas, [&] { f->qrDuplicatas.last(); }, [&] { QTest::mouseClick(u->ToolBar1->btAnterior, Qt::LeftButton); }),
          sqlPuro(c, detalhes(ultimaEmpresa, ultimoNumero - 1), rodadas));
    // Moving back past the page held reads the page before.
    linha("65 títulos para trás a partir do último (lê outra página)",
          mede(rodadas, [&] { f->qrDuplicatas.last(); }, [&] {
              for (int i = 0; i < 65; ++i)
                  f->qrDuplicatas.prior();
          }),
          0);

    // The title chosen in the search: its page is read around it.
    const qint64 meio = ultimoNumero / 2;
    QList<Sql> irAoMeio{{QStringLiteral("SELECT * FROM Duplicatas WHERE (Empresa_ID, Duplicata_ID) < (:e, :d) "
                                        "ORDER BY Empresa_ID DESC, Duplicata_ID DESC LIMIT 64"), chave(1, meio)},
                        {QStringLiteral("SELECT * FROM Duplicatas WHERE (Empresa_ID, Duplicata_ID) >= (:e, :d) "
                                        "ORDER BY Empresa_ID, Duplicata_ID LIMIT 64"), chave(1, meio)}};
    irAoMeio << detalhes(1, meio);
    linha("ir a um título do meio pela chave (escolhido na pesquisa)",
          mede(rodadas, [&] { f->qrDuplicatas.last(); },
               [&] { f->qrDuplicatas.locate({QStringLiteral("Empresa_ID"), QStringLiteral("Duplicata_ID")}, {1, meio}); }),
          sqlPuro(c, irAoMeio, rodadas));

    // Storing one installment with the entry row (it changes the installment, so every run stores).
    int vez = 0;
    linha("gravar uma parcela pela linha de lançamento",
          mede(rodadas, [&] {
              u->txtParcela->setText(QStringLiteral("1"));
              u->txtVencimento->setText(QStringLiteral("10/01/2030"));
              u->txtValor->setText(QString::number(100 + ++vez));
              u->txtDataRecebimento->setText(QString());
          }, [&] { QTest::mouseClick(u->btInsere, Qt::LeftButton); }),
          0);

    // The old way, for comparison: a query that reads every title to reach the last.
    db::Query todos(&c);
    todos.setSql(QStringLiteral("SELECT * FROM Duplicatas ORDER BY Empresa_ID, Duplicata_ID"));
    linha("(sem paginar: ler todos os títulos até o último)", mede(rodadas, [&] { todos.close(); }, [&] {
              todos.open();
              todos.last();
          }),
          sqlPuro(c, {{todos.sqlText(), {}, -1}}, rodadas));

    // The title search: opening lists every title by number; each keystroke searches again.
    TFrmPesqTitulos pesquisa;
    pesquisa.show();
    const auto tecla = [&](QLineEdit *campo, const QString &texto, OrdemPesquisaTitulos ordem, const char *nome) {
        const double janela = mede(rodadas, [&] { campo->setText(texto.chopped(1)); },
                                   [&] { QTest::keyClick(campo, texto.back().toLatin1()); });
        CriteriosPesquisaTitulos criterios;
        criterios.ordem = ordem;
        (campo == pesquisa.ui()->Edit1 ? criterios.fatura : criterios.observacoes) = texto;
        const ConsultaPesquisaTitulos consulta = MontaPesquisaTitulos(criterios);
        linha(nome, janela, sqlPuro(c, {{consulta.sql.join(QLatin1Char('\n')), consulta.params, 30}}, rodadas));
    };
    {
        const ConsultaPesquisaTitulos todosPorNumero = MontaPesquisaTitulos({});
        linha("abrir a pesquisa de títulos (todos, por número)", mede(rodadas, [] {}, [&] { pesquisa.pesquisa(OrdemPesquisaTitulos::Fatura); }),
              sqlPuro(c, {{todosPorNumero.sql.join(QLatin1Char('\n')), {}, 30}}, rodadas));
    }
    tecla(pesquisa.ui()->Edit1, QStringLiteral("12"), OrdemPesquisaTitulos::Fatura, "tecla na pesquisa de títulos: Fatura \"12\"");
    pesquisa.ui()->Edit1->clear();
    tecla(pesquisa.ui()->txtObservacoes, QStringLiteral("entr"), OrdemPesquisaTitulos::Observacao,
          "tecla na pesquisa de títulos: Observações \"entr\"");
    // A piece that a few titles have among 200,000.
    pesquisa.ui()->txtObservacoes->setText(QString());
    tecla(pesquisa.ui()->txtObservacoes, QStringLiteral("do 4242"), OrdemPesquisaTitulos::Observacao,
          "tecla na pesquisa de títulos: Observações \"do 4242\" (poucos títulos)");
    return 0;
}
