/*
 * Fills an open database with clients, companies, titles, installments and invoices drawn from a
 * QRandomGenerator seeded by the caller, and opens a writable copy of the supplied database. The
 * same seed and counts give the same draws; title dates, however, are counted back from the day of
 * the run. Each generator prepares one insert statement, then runs it once per row through
 * executa, which binds by position, steps and resets. All of a generator's inserts go in one
 * transaction committed at its end. geraTitulos draws drawees and guarantors from clients
 * 1..clientes and spreads titles over companies 1..empresas, so those must already exist.
 * picoDeMemoriaMiB reads the process status file that Linux provides.
 */
#include "MassaDados.h"

#include "db/Connection.h"
#include "db/Statement.h"

#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QVariant>

#include <initializer_list>

namespace zeltra::massa {

namespace {

// Word lists for generated names. A person is a first name plus a surname, and a trade name puts
// one of the ramos in front of a surname.
const QStringList nomes = {"José", "Maria", "João", "Ana", "Antônio", "Francisca", "Carlos", "Paulo", "Lúcia", "Pedro",
                           "Sebastião", "Márcia", "Luís", "Raimundo", "Cecília", "Fábio", "Sérgio", "Célia"};
const QStringList sobrenomes = {"Silva", "Santos", "Oliveira", "Souza", "Lima", "Pereira", "Ferreira", "Costa",
                                "Rodrigues", "Almeida", "Nascimento", "Araújo", "Gonçalves", "Conceição"};
const QStringList ramos = {"Padaria", "Mercado", "Farmácia", "Loja", "Oficina", "Açougue", "Papelaria", "Bazar"};

// Municipalities of the supplied database are numbered 13..5583.
constexpr int primeiroMunicipio = 13;
// 5583 - 13 + 1 = 5571, so primeiroMunicipio + bounded(municipios) covers 13 to 5583 inclusive.
constexpr int municipios = 5571;

// bounded(n) gives 0..n-1, so any element can be drawn. The list must not be empty.
template <typename T>
const T &sorteia(QRandomGenerator &r, const QList<T> &lista)
{
    return lista[r.bounded(static_cast<int>(lista.size()))];
}

// Binds the values to placeholders 1, 2, 3… in list order, runs the statement once and resets it
// so the same prepared statement takes the next row. The list must match the number of "?" in its
// statement.
void executa(db::Statement &s, std::initializer_list<QVariant> valores)
{
    int posicao = 1;
    for (const QVariant &v : valores)
        s.bindAt(posicao++, v);
    s.step();
    s.reset();
}

// ISO text (yyyy-MM-dd) sorts as text in date order. The benchmarks' SQL relies on this when it
// compares dates such as DataRecebimento >= :amanha.
QString iso(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

// Returns the first column of the first row, or 1 when the statement gives no row.
int proximoNumero(db::Connection &conexao, const char *sql)
{
    db::Statement s(conexao, QString::fromLatin1(sql));
    return s.step() ? s.column(0).toInt() : 1;
}

} // namespace

// Copies the supplied database (a path fixed at build time) to pasta/Dados.mdb. It grants the
// owner read and write, so the copy can be written whatever permissions the source had, then opens
// it with the database key.
void abreCopiaDoBancoFornecido(db::Connection &conexao, const QString &pasta)
{
    const QString banco = pasta + QStringLiteral("/Dados.mdb");
    QFile::copy(QStringLiteral(ZELTRA_SUPPLIED_DB), banco);
    QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
    conexao.setParameters({banco, QStringLiteral("k7d3m9x2q8w4")});
    conexao.open();
}

// Client i gets number i. The trade name is a ramo plus the second word of the person (section 1
// after the space). The registered name is the person plus " Ltda". The e-mail carries i, so each
// one differs.
void geraClientes(db::Connection &conexao, int quantidade, quint32 semente)
{
    QRandomGenerator r(semente);
    conexao.startTransaction();
    db::Statement ins(conexao, QStringLiteral(
        "INSERT INTO Clientes (Cliente_ID, Fantasia, RazaoSocial, Endereco, Bairro, Municipio_ID, CEP, CNPJ_CPF, Fone1, email) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // bounded(a, b) draws from a to b - 1, so each two-bound call, such as the digit groups of the
    // CEP and document numbers, stays below its upper bound.
    for (int i = 1; i <= quantidade; ++i) {
        const QString pessoa = sorteia(r, nomes) + QLatin1Char(' ') + sorteia(r, sobrenomes);
        executa(ins, {i, sorteia(r, ramos) + QLatin1Char(' ') + pessoa.section(QLatin1Char(' '), 1),
                      pessoa + QStringLiteral(" Ltda"), QStringLiteral("Rua %1, %2").arg(r.bounded(500)).arg(r.bounded(2000)),
                      QStringLiteral("Centro"), static_cast<int>(primeiroMunicipio + r.bounded(municipios)),
                      QStringLiteral("%1-%2").arg(r.bounded(10000, 99999)).arg(r.bounded(100, 999)),
                      QStringLiteral("%1.%2.%3-%4").arg(r.bounded(100, 999)).arg(r.bounded(100, 999)).arg(r.bounded(100, 999)).arg(r.bounded(10, 99)),
                      QStringLiteral("(%1) %2-%3").arg(r.bounded(11, 99)).arg(r.bounded(2000, 9999)).arg(r.bounded(1000, 9999)),
                      QStringLiteral("cliente%1@exemplo.com.br").arg(i)});
    }
    conexao.commit();
}

int geraEmpresas(db::Connection &conexao, int quantidade, quint32 semente)
{
    QRandomGenerator r(semente);
    // Companies continue after the highest existing Empresa_ID, or start at 1 when the table is
    // empty. The first new number is returned to the caller.
    const int primeira = proximoNumero(conexao, "SELECT COALESCE(MAX(Empresa_ID), 0) + 1 FROM Empresa");
    conexao.startTransaction();
    db::Statement ins(conexao, QStringLiteral(
        "INSERT INTO Empresa (Empresa_ID, RazaoSocial, Fantasia, Cnpj, Endereco, Nro, Bairro, Municipio_ID, CEP, Fones, email) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < quantidade; ++i) {
        const QString sobrenome = sorteia(r, sobrenomes);
        // The trade name is cut to its first 30 characters.
        executa(ins, {primeira + i, QStringLiteral("%1 %2 Comércio Ltda").arg(sorteia(r, ramos), sobrenome),
                      QStringLiteral("%1 %2").arg(sorteia(r, ramos), sobrenome).left(30),
                      QStringLiteral("%1.%2.%3/0001-%4").arg(r.bounded(10, 99)).arg(r.bounded(100, 999)).arg(r.bounded(100, 999)).arg(r.bounded(10, 99)),
                      QStringLiteral("Avenida Brasil"), static_cast<int>(r.bounded(1, 3000)), QStringLiteral("Centro"),
                      static_cast<int>(primeiroMunicipio + r.bounded(municipios)), QStringLiteral("01310-100"),
                      QStringLiteral("(11) 3456-7890"), QStringLiteral("empresa%1@exemplo.com.br").arg(primeira + i)});
    }
    conexao.commit();
    return primeira;
}

// Titles are dealt to companies in turn and numbered within each. With 2 companies, i = 0 becomes
// company 1 title 1, i = 1 becomes company 2 title 1, and i = 2 becomes company 1 title 2.
void geraTitulos(db::Connection &conexao, const Titulos &t, quint32 semente)
{
    QRandomGenerator r(semente);
    const QDate hoje = QDate::currentDate();
    const int clientes = qMax(1, t.clientes);
    const int empresas = qMax(1, t.empresas);
    conexao.startTransaction();
    db::Statement titulo(conexao, QStringLiteral(
        "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Avalista_ID, Tipo, PracaPgto_ID, Descontode, "
        "DescontoAte, CondEspeciais, Avalista2_ID, Observacao, DataEmissao) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    db::Statement parcela(conexao, QStringLiteral(
        "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor, DataRecebimento) VALUES (?, ?, ?, ?, ?, ?)"));
    db::Statement fatura(conexao, QStringLiteral(
        "INSERT INTO Faturas (Duplicata_ID, Data, Nota, Valor, Empresa_ID) VALUES (?, ?, ?, ?, ?)"));
    for (int i = 0; i < t.quantidade; ++i) {
        const int empresa = 1 + i % empresas;
        const int numero = 1 + i / empresas;
        // Type is 0, 1 or 2. Only type 1 draws a guarantor. Only type 0 gets a place of payment
        // and the discount terms; the others store nulls there.
        const int tipo = static_cast<int>(r.bounded(3));
        // Issue date is 0 to 729 days before today.
        const QDate emissao = hoje.addDays(-static_cast<int>(r.bounded(730)));
        const QVariant nulo;
        const QVariant avalista = tipo == 1 ? QVariant(static_cast<int>(1 + r.bounded(clientes))) : nulo;
        executa(titulo, {empresa, numero, static_cast<int>(1 + r.bounded(clientes)), avalista, tipo,
                         tipo == 0 ? QVariant(static_cast<int>(primeiroMunicipio + r.bounded(municipios))) : nulo,
                         tipo == 0 ? QVariant(QStringLiteral("2%")) : nulo, tipo == 0 ? QVariant(QStringLiteral("até o vencimento")) : nulo,
                         nulo, nulo, QStringLiteral("Pedido %1").arg(r.bounded(1, 99999)), iso(emissao)});
        // Amounts in ten-thousandths, whole cents.
        const qint64 valorParcela = static_cast<qint64>(r.bounded(100, 500000)) * 100;
        // Installment p falls due 30·p days after issue. With 5 installments that runs from about
        // two years back to 150 days ahead. Only installments already past due can be received,
        // with bounded(10) < 8 giving 8 chances in 10. The receipt date falls 0 to 4 days after
        // the due date, which may be after today. Every installment of a title has the same value.
        for (int p = 1; p <= t.parcelasPorTitulo; ++p) {
            const QDate vencimento = emissao.addDays(30 * p);
            const bool recebida = vencimento < hoje && r.bounded(10) < 8;
            executa(parcela, {empresa, numero, p, iso(vencimento), valorParcela,
                              recebida ? QVariant(iso(vencimento.addDays(static_cast<int>(r.bounded(5))))) : nulo});
        }
        // Each invoice gets an equal integer share of the title's total: 5 installments of 10,000
        // with one invoice give 50,000. With faturasPorTitulo 0 the loop never runs, and qMax
        // keeps the divisor at 1 or more.
        for (int f = 0; f < t.faturasPorTitulo; ++f)
            executa(fatura, {numero, iso(emissao), static_cast<int>(r.bounded(1, 999999)),
                             valorParcela * t.parcelasPorTitulo / qMax(1, t.faturasPorTitulo), empresa});
    }
    conexao.commit();
}

// VmHWM is given in kB, so dividing by 1024 gives MiB: "VmHWM:   204800 kB" becomes 200. Returns 0
// when the file cannot be opened or has no such line.
double picoDeMemoriaMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : status.readAll().split('\n'))
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

} // namespace zeltra::massa
