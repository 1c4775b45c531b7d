// Posting receipts on a file of 100,000 clients and 1,000,000 installments: reading what an
// installment owes, posting a receipt (one write transaction, synced), reversing it, and finding
// a client's open installments. Each posting and reversal writes its entry in the register of
// duplicatas, filled beforehand with the duplicatas generated.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_recebimento [PASTA]
// PASTA keeps the filled database between runs; by default a temporary folder.
#include "LivroDuplicatas.h"
#include "MassaDados.h"
#include "Recebimentos.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zeltra;
using namespace zeltra::receivables;

namespace {

constexpr int kClientes = 100000;
constexpr int kTitulos = 200000;
constexpr int kAmostras = 200;

double ms(const QElapsedTimer &relogio)
{
    return static_cast<double>(relogio.nsecsElapsed()) / 1e6;
}

void mostra(const char *oQue, std::vector<double> tempos)
{
    std::sort(tempos.begin(), tempos.end());
    double soma = 0;
    for (double t : tempos)
        soma += t;
    std::printf("%-40s média %7.2f ms   mediana %7.2f ms   pior %7.2f ms\n", oQue, soma / static_cast<double>(tempos.size()),
                tempos[tempos.size() / 2], tempos.back());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporaria;
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporaria.path();
    const QString banco = QDir(pasta).filePath(QStringLiteral("Dados.mdb"));
    const bool novo = !QFile::exists(banco);
    db::Connection conexao;
    if (novo) {
        massa::abreCopiaDoBancoFornecido(conexao, pasta);
        QElapsedTimer relogio;
        relogio.start();
        massa::geraClientes(conexao, kClientes);
        massa::Titulos titulos;
        titulos.quantidade = kTitulos;
        titulos.clientes = kClientes;
        massa::geraEmpresas(conexao, titulos.empresas);
        massa::geraTitulos(conexao, titulos);
        std::printf("banco preenchido em %.0f s\n", ms(relogio) / 1000);
        // The register of duplicatas of what was generated, as the upgrade enters it: each receipt
        // posted below is annotated after a book of that size.
        relogio.restart();
        conexao.startTransaction();
        data::preencheLivro(conexao, QDateTime::currentDateTime());
        conexao.commit();
        std::printf("livro de registro preenchido (%lld lançamentos) em %.1f s\n",
                    conexao.scalar(QStringLiteral("SELECT count(*) FROM LivroDuplicatas")).toLongLong(), ms(relogio) / 1000);
    } else {
        conexao.setParameters({banco, QStringLiteral("k7d3m9x2q8w4")});
        conexao.open();
    }

    std::vector<ChaveParcela> abertas;
    db::Query q(&conexao);
    q.setSql(QStringLiteral("SELECT Empresa_ID, Duplicata_ID, Parcela FROM ItensDuplicata WHERE DataRecebimento IS NULL "
                            "AND NOT EXISTS (SELECT 1 FROM Recebimentos R WHERE R.Empresa_ID = ItensDuplicata.Empresa_ID "
                            "AND R.Duplicata_ID = ItensDuplicata.Duplicata_ID AND R.Parcela = ItensDuplicata.Parcela) "
                            "ORDER BY random() LIMIT %1").arg(kAmostras));
    for (q.open(); !q.eof(); q.next())
        abertas.push_back({static_cast<int>(q.field(0).asInteger()), static_cast<int>(q.field(1).asInteger()),
                           static_cast<int>(q.field(2).asInteger())});
    q.close();

    std::vector<double> leitura, lancamento, estorno;
    for (const ChaveParcela &chave : abertas) {
        QElapsedTimer relogio;
        relogio.start();
        const EstadoParcela estado = leParcela(conexao, chave);
        const Encargos e = estado.encargosEm(QDate::currentDate());
        leitura.push_back(ms(relogio));
        NovoRecebimento r;
        r.parcela = chave;
        r.data = QDate::currentDate();
        r.principal = e.principal;
        r.multa = e.multa;
        r.juros = e.juros;
        r.desconto = e.desconto;
        r.meio = QStringLiteral("Pix");
        r.principalAbertoVisto = estado.principalAberto;
        relogio.restart();
        const qint64 id = lancaRecebimento(conexao, r);
        lancamento.push_back(ms(relogio));
        relogio.restart();
        estornaRecebimento(conexao, id, QStringLiteral("medição"));
        estorno.push_back(ms(relogio));
    }
    mostra("o que a parcela deve (leitura)", leitura);
    mostra("lançar um recebimento", lancamento);
    mostra("estornar um recebimento", estorno);

    std::vector<double> busca;
    for (qint64 cliente = 1; cliente <= 50; ++cliente) {
        FiltroParcelas f;
        f.cliente = cliente * 1999 % kClientes + 1;
        QElapsedTimer relogio;
        relogio.start();
        localizaParcelas(conexao, f);
        busca.push_back(ms(relogio));
    }
    mostra("parcelas em aberto de um cliente", busca);
    return 0;
}
