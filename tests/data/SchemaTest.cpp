#include "Fixtures.h"

#include "Schema.h"
#include "SharedQueries.h"
#include "SuppliedDatabase.h"
#include "db/Collation.h"
#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra;
using db::DatabaseError;

namespace {

class SuppliedDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = testing_support::copySuppliedDatabase(dir.path());
        testing_support::openDatabase(conn, path);
    }
    QVariant scalar(const QString &sql) { return conn.scalar(sql); }
    int count(const QString &sql) { return static_cast<int>(conn.scalar(sql).toLongLong()); }

    QTemporaryDir dir;
    QString path;
    db::Connection conn;
};

} // namespace

TEST_F(SuppliedDatabaseTest, CannotBeReadWithoutThePassword)
{
    conn.close();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("Bras"));
    db::Connection other;
    other.setParameters({path, QString()});
    EXPECT_THROW(other.open(), DatabaseError);
}

TEST_F(SuppliedDatabaseTest, HoldsTheStatesAndMunicipalitiesOfBrazil)
{
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM UFs")), 27);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Municipios")), 5571);
    EXPECT_EQ(scalar(QStringLiteral("SELECT M.Nome || ' - ' || U.Sigla FROM Municipios M JOIN UFs U ON U.UF_ID = M.UF_ID "
                                    "WHERE Municipio_ID = 5583")).toString(),
              QStringLiteral("Brasília - DF"));
    EXPECT_EQ(count(QStringLiteral("SELECT max(Municipio_ID) FROM Municipios")), data::kLastMunicipioId);
    // Numbered in IBGE order, the IBGE code kept.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Municipios A JOIN Municipios B ON A.Municipio_ID < B.Municipio_ID "
                                   "AND A.CodigoIBGE > B.CodigoIBGE AND B.Municipio_ID = A.Municipio_ID + 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT CodigoIBGE FROM Municipios WHERE Nome = 'São Paulo'")), 3550308);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Municipios WHERE Nome = 'Boa Esperança do Norte'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Municipios WHERE UF_ID NOT IN (SELECT UF_ID FROM UFs)")), 0);
}

TEST_F(SuppliedDatabaseTest, CarriesTheVersionTheSettingsRowAndEmptyRegisters)
{
    db::Query versao(&conn);
    versao.setSql(data::sql::qrVersao());
    versao.open();
    EXPECT_EQ(versao.recordCount(), 1);
    EXPECT_EQ(versao.field(QStringLiteral("Versao")).asString(), QStringLiteral("4.4.3.0"));
    EXPECT_EQ(versao.field(QStringLiteral("DataSite")).asDate(), QDate(2009, 6, 9));

    db::Query config(&conn);
    config.setSql(data::sql::qrConfig());
    config.open();
    EXPECT_EQ(config.recordCount(), 1);
    EXPECT_TRUE(config.field(QStringLiteral("ImpFatura")).asBoolean());
    EXPECT_EQ(config.field(QStringLiteral("BoletoLinha")).asInteger(), 2);
    EXPECT_EQ(config.field(QStringLiteral("BoletoColuna")).asInteger(), 1);
    EXPECT_EQ(config.field(QStringLiteral("Instrucao1")).asString(), QStringLiteral("Apos o vencimento cobrar 0,33% ao dia"));
    EXPECT_TRUE(config.field(QStringLiteral("Instrucao2")).isNull());
    EXPECT_TRUE(config.field(QStringLiteral("ImpLocalPagto")).asBoolean());

    for (const char *t : {"Empresa", "Clientes", "Duplicatas", "ItensDuplicata", "Faturas"})
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(t))), 0) << t;
}

TEST_F(SuppliedDatabaseTest, ColumnsKeepTheMeaningOfTheirTypes)
{
    conn.execute(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial) VALUES (1, 'C')"));
    conn.execute(QStringLiteral("INSERT INTO Empresa (RazaoSocial) VALUES ('E')"));
    const char *refused[] = {
        "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Tipo) VALUES (1, 1, 256)",
        "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Tipo) VALUES (1, 1, -1)",
        "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Descontode) VALUES (1, 1, '1234567890123456789012345678901')",
        "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, DataEmissao) VALUES (1, 1, '31/01/2025')",
        "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, DataEmissao) VALUES (1, 1, 2460000)",
        "INSERT INTO Duplicatas (Duplicata_ID) VALUES (1)",
        "INSERT INTO Configuracoes (ImpFatura) VALUES (2)",
        "INSERT INTO Faturas (Empresa_ID, Duplicata_ID, Valor) VALUES (1, 1, 12.5)",
        "INSERT INTO Clientes (Cliente_ID) VALUES (NULL)",
        "INSERT INTO Clientes (Cliente_ID, Fone1) VALUES (2, '(11) 93456-78901')",
        "INSERT INTO Empresa (Cnpj) VALUES ('1234567890123456789')",
    };
    for (const char *sql : refused)
        EXPECT_THROW(conn.execute(QString::fromLatin1(sql)), DatabaseError) << sql;
    EXPECT_NO_THROW(conn.execute(QStringLiteral("INSERT INTO Empresa (Cnpj) VALUES ('12.345.678/0001-95')")));
    EXPECT_NO_THROW(conn.execute(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Tipo, DataEmissao) "
                                                "VALUES (1, 1, 255, '2025-01-31')")));
    // Numbers given by the database are never given again.
    conn.execute(QStringLiteral("DELETE FROM Empresa"));
    conn.execute(QStringLiteral("INSERT INTO Empresa (RazaoSocial) VALUES ('Nova')"));
    EXPECT_EQ(count(QStringLiteral("SELECT Empresa_ID FROM Empresa")), 3);
}

// The collection's numbers are each given once: a nosso número within its account, a remessa
// number within its account, a retorno file (by its SHA-256), an installment's boleto, and the
// application of a bank occurrence to a boleto.
TEST_F(SuppliedDatabaseTest, TheCollectionsNumbersAreGivenOnce)
{
    for (const char *sql : {
             "INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'A'), (2, 'B')",
             "INSERT INTO ContasCobranca (ContaCobranca_ID, Empresa_ID, Banco, ProximoNossoNumero, ProximaRemessa, Layout) "
             "VALUES (1, 1, '001', 1, 1, 240), (2, 2, '001', 1, 1, 240)",
             "INSERT INTO Remessas (ContaCobranca_ID, NSA, GeradaEm) VALUES (1, 1, '2026-01-05'), (2, 1, '2026-01-05')",
             "INSERT INTO Boletos (ContaCobranca_ID, Empresa_ID, Duplicata_ID, Parcela, Sequencia, NossoNumero, CodigoBarras, "
             "Vencimento, Valor, Situacao, EmitidoEm) VALUES (1, 1, 1, 1, 1, '1', 'x', '2026-02-05', 100, 0, '2026-01-05'), "
             "(2, 2, 1, 1, 1, '1', 'x', '2026-02-05', 100, 0, '2026-01-05')",
             "INSERT INTO Retornos (Retorno_ID, ContaCobranca_ID, Sha256, ImportadoEm) VALUES (1, 1, 'a', '2026-02-06'), "
             "(2, 1, 'b', '2026-02-07')",
             "INSERT INTO RetornoLinhas (Retorno_ID, Linha, Boleto_ID, Ocorrencia, DataOcorrencia, Aplicada) VALUES "
             "(1, 3, 1, '06', '2026-02-06', 1), (2, 3, 1, '06', '2026-02-06', NULL), (2, 4, 1, '06', '2026-02-06', NULL)",
         })
        conn.execute(QString::fromLatin1(sql));
    const char *refused[] = {
        "INSERT INTO Boletos (ContaCobranca_ID, Empresa_ID, Duplicata_ID, Parcela, Sequencia, NossoNumero, CodigoBarras, "
        "Vencimento, Valor, Situacao, EmitidoEm) VALUES (1, 1, 1, 2, 2, '1', 'x', '2026-02-05', 100, 0, '2026-01-05')",
        "INSERT INTO Boletos (ContaCobranca_ID, Empresa_ID, Duplicata_ID, Parcela, Sequencia, NossoNumero, CodigoBarras, "
        "Vencimento, Valor, Situacao, EmitidoEm) VALUES (1, 1, 1, 2, 1, '2', 'x', '2026-02-05', 100, 0, '2026-01-05')",
        "INSERT INTO Boletos (ContaCobranca_ID, Empresa_ID, Duplicata_ID, Parcela, Sequencia, NossoNumero, CodigoBarras, "
        "Vencimento, Valor, Situacao, EmitidoEm) VALUES (1, 1, 1, 1, 3, '3', 'x', '2026-02-05', 100, 0, '2026-01-05')",
        "INSERT INTO Remessas (ContaCobranca_ID, NSA, GeradaEm) VALUES (1, 1, '2026-01-06')",
        "INSERT INTO Retornos (ContaCobranca_ID, Sha256, ImportadoEm) VALUES (2, 'a', '2026-02-08')",
        "INSERT INTO RetornoLinhas (Retorno_ID, Linha, Ocorrencia) VALUES (1, 3, '02')",
        "INSERT INTO RetornoLinhas (Retorno_ID, Linha, Boleto_ID, Ocorrencia, DataOcorrencia, Aplicada) VALUES "
        "(2, 5, 1, '06', '2026-02-06', 1)",
        "INSERT INTO ContasCobranca (Empresa_ID, Banco, ProximoNossoNumero, ProximaRemessa, Layout) VALUES (1, '001', 0, 1, 240)",
        "INSERT INTO ContasCobranca (Empresa_ID, Banco, ProximoNossoNumero, ProximaRemessa, Layout) VALUES (1, '001', 1, 1, 300)",
    };
    for (const char *sql : refused)
        EXPECT_THROW(conn.execute(QString::fromLatin1(sql)), DatabaseError) << sql;
}

namespace {

// Two companies, clients 1 (drawee) and 2 (guarantor), titles with installments and invoices.
class RelationshipsTest : public SuppliedDatabaseTest {
protected:
    void SetUp() override
    {
        SuppliedDatabaseTest::SetUp();
        for (const char *sql : {
                 "INSERT INTO Empresa (Empresa_ID, Fantasia) VALUES (1, 'A'), (2, 'B')",
                 "INSERT INTO Clientes (Cliente_ID, RazaoSocial, Municipio_ID) VALUES (1, 'Sacado', 5583), (2, 'Avalista', 100)",
                 "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Avalista_ID, Tipo, PracaPgto_ID) VALUES "
                 "(1, 1, 1, 2, 1, NULL), (2, 1, 1, NULL, 0, 5583), (1, 2, 2, NULL, 0, 100)",
                 "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Valor) VALUES (1, 1, 1, 10000), (1, 1, 2, 10000), "
                 "(2, 1, 1, 5), (1, 2, 1, 7)",
                 "INSERT INTO Faturas (Empresa_ID, Duplicata_ID, Nota, Valor) VALUES (1, 1, 10, 20000), (2, 1, 11, 5), (1, 2, 12, 7)",
             })
            conn.execute(QString::fromLatin1(sql));
    }
};

} // namespace

TEST_F(RelationshipsTest, DeletingADraweeDeletesItsTitlesWithTheirInstallmentsAndInvoices)
{
    conn.execute(QStringLiteral("DELETE FROM Clientes WHERE Cliente_ID = 1"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ItensDuplicata")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Faturas")), 1);
}

TEST_F(RelationshipsTest, AGuarantorOnlyIsDeletedWithoutTouchingTheTitles)
{
    conn.execute(QStringLiteral("DELETE FROM Duplicatas WHERE Cliente_ID = 2"));
    conn.execute(QStringLiteral("DELETE FROM Clientes WHERE Cliente_ID = 2"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas WHERE Avalista_ID = 2")), 1);
}

TEST_F(RelationshipsTest, DeletingATitleDeletesItsInstallmentsAndInvoices)
{
    conn.execute(QStringLiteral("DELETE FROM Duplicatas WHERE Empresa_ID = 1 AND Duplicata_ID = 1"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ItensDuplicata WHERE Empresa_ID = 1 AND Duplicata_ID = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Faturas WHERE Empresa_ID = 1 AND Duplicata_ID = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ItensDuplicata")), 2);   // the other company's title 1 keeps its own
}

TEST_F(RelationshipsTest, ChangingATitleNumberCarriesItToItsInstallmentsAndInvoices)
{
    conn.execute(QStringLiteral("UPDATE Duplicatas SET Duplicata_ID = 5 WHERE Empresa_ID = 1 AND Duplicata_ID = 1"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ItensDuplicata WHERE Empresa_ID = 1 AND Duplicata_ID = 5")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Faturas WHERE Empresa_ID = 1 AND Duplicata_ID = 5")), 1);
}

TEST_F(RelationshipsTest, AMunicipalityThatIsAPlaceOfPaymentCannotBeDeleted)
{
    EXPECT_THROW(conn.execute(QStringLiteral("DELETE FROM Municipios WHERE Municipio_ID = 5583")), DatabaseError);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Municipios WHERE Municipio_ID = 5583")), 1);
    EXPECT_NO_THROW(conn.execute(QStringLiteral("DELETE FROM Municipios WHERE Municipio_ID = 200")));
}

TEST_F(RelationshipsTest, DeletingACompanyLeavesItsTitles)
{
    conn.execute(QStringLiteral("DELETE FROM Empresa WHERE Empresa_ID = 1"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas WHERE Empresa_ID = 1")), 2);
}

TEST_F(RelationshipsTest, TitleNumbersAreUniqueWithinACompanyOnly)
{
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas WHERE Duplicata_ID = 1")), 2);
    EXPECT_THROW(conn.execute(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID) VALUES (2, 1)")), DatabaseError);
    EXPECT_THROW(conn.execute(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela) VALUES (2, 7, 1)")),
                 DatabaseError);   // no such title
}

namespace {

struct AddressCase {
    const char *endereco, *nro, *complemento, *bairro, *municipio, *cep;
    const char *linha1, *linha2;
};

} // namespace

TEST_F(SuppliedDatabaseTest, CompaniesComeWithTheirAddressLines)
{
    // NULL is written as nullptr; 5583 is Brasília - DF.
    const AddressCase cases[] = {
        {"Rua A", "10", "sala 2", "Centro", "5583", "70.000-000", "Rua A, 10 - sala 2 - Centro", "Brasília/DF - CEP 70.000-000"},
        {"Rua A", nullptr, nullptr, "Centro", "5583", "70.000-000", "Rua A - Centro", "Brasília/DF - CEP 70.000-000"},
        {"Rua A", "10", nullptr, nullptr, "5583", nullptr, nullptr, nullptr},
        {nullptr, "10", "x", "Centro", nullptr, "70.000-000", nullptr, nullptr},
        {"Rua A", nullptr, "fundos", "Centro", "999999", "1", "Rua A - fundos - Centro", nullptr},
    };
    db::Query q(&conn);
    q.setSql(data::sql::qrPesqEmpresas());
    for (const AddressCase &c : cases) {
        conn.execute(QStringLiteral("DELETE FROM Empresa"));
        auto v = [](const char *s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        conn.execute(QStringLiteral("INSERT INTO Empresa (Endereco, Nro, Complemento, Bairro, Municipio_ID, CEP) "
                                    "VALUES (:e, :n, :c, :b, :m, :cep)"),
                     {{QStringLiteral("e"), v(c.endereco)}, {QStringLiteral("n"), v(c.nro)}, {QStringLiteral("c"), v(c.complemento)},
                      {QStringLiteral("b"), v(c.bairro)}, {QStringLiteral("m"), v(c.municipio)}, {QStringLiteral("cep"), v(c.cep)}});
        q.close();
        q.open();
        EXPECT_EQ(q.field(QStringLiteral("Linha1")).value().stored(), v(c.linha1)) << c.linha1;
        EXPECT_EQ(q.field(QStringLiteral("Linha2")).value().stored(), v(c.linha2)) << c.linha2;
    }
    EXPECT_EQ(q.field(QStringLiteral("MunCompleto")).asString(), QString());
    EXPECT_TRUE(q.findField(QStringLiteral("Logotipo")));
    EXPECT_TRUE(q.findField(QStringLiteral("Municipio")));
    EXPECT_TRUE(q.findField(QStringLiteral("Sigla")));
}

TEST_F(SuppliedDatabaseTest, MunicipalityListsSortInPortugueseOrder)
{
    db::Query cidades(&conn);
    cidades.setSql(data::sql::qrPesqCidades());
    cidades.open();
    EXPECT_EQ(cidades.recordCount(), 5571);
    QStringList agua;
    QString previous;
    int outOfOrder = 0;
    for (cidades.first(); !cidades.eof(); cidades.next()) {
        const QString nome = cidades.field(QStringLiteral("Cidade")).asString();
        if (nome.startsWith(QStringLiteral("Água")) || nome.startsWith(QStringLiteral("Agua")))
            agua << nome;
        // Ordered by name, then state: two towns of one name may come in either order.
        if (!previous.isNull() && db::comparePortuguese(previous, nome) > 0 && ++outOfOrder <= 5)
            ADD_FAILURE() << previous.toStdString() << " before " << nome.toStdString();
        previous = nome;
    }
    EXPECT_EQ(outOfOrder, 0);
    // "Água Boa" sorts among the A's, not after "Zortéa".
    ASSERT_TRUE(cidades.locate(QStringLiteral("Municipio_ID"), 5583));
    EXPECT_EQ(cidades.field(QStringLiteral("Nome")).asString(), QStringLiteral("Brasília - DF"));
    EXPECT_EQ(cidades.field(QStringLiteral("UF")).asString(), QStringLiteral("DF"));
    cidades.last();
    EXPECT_FALSE(cidades.field(QStringLiteral("Cidade")).asString().startsWith(QStringLiteral("Á")));
    EXPECT_GE(agua.size(), 5);

    db::Query estados(&conn);
    estados.setSql(data::sql::qrPesqEstados());
    estados.open();
    EXPECT_EQ(estados.field(QStringLiteral("Sigla")).asString(), QStringLiteral("AC"));
    estados.last();
    EXPECT_EQ(estados.field(QStringLiteral("Sigla")).asString(), QStringLiteral("TO"));
}
