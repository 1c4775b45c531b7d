#include "Base.h"

#include "Golden.h"
#include "LivroDuplicatas.h"
#include "LivroRegistro.h"
#include "Recebimentos.h"
#include "report/Fonts.h"
#include "Titulos.h"
#include "db/DatabaseError.h"

using namespace zeltra;
using namespace zeltra::data;

namespace {

const QDateTime kAgora(QDate(2025, 4, 10), QTime(9, 30, 5));

// "sequence kind number value due" of each entry of the company, as the book holds them.
QStringList resumoDoLivro(db::Connection &conn, qint64 empresa)
{
    QStringList linhas;
    for (const LancamentoLivro &l : lancamentosDoLivro(conn, empresa))
        linhas << QStringLiteral("%1 %2 %3-%4 %5 %6")
                      .arg(l.sequencia)
                      .arg(l.tipo)
                      .arg(l.duplicata)
                      .arg(l.parcela)
                      .arg(l.valor.units())
                      .arg(l.vencimento.toString(Qt::ISODate));
    return linhas;
}

QStringList achadosDe(const QList<AchadoLivro> &achados)
{
    static const char *const nomes[] = {"alterado", "removido", "inserido"};
    QStringList lista;
    for (const AchadoLivro &a : achados)
        lista << QStringLiteral("%1/%2 %3").arg(a.empresa).arg(a.sequencia).arg(QString::fromLatin1(nomes[int(a.falha)]));
    return lista;
}

} // namespace

// Titles 5 of companies 7 and 9 (duplicatas, with an invoice and a buyer with an address) and a
// promissory note 6 of company 7, entered through the program so that the book follows them.
class Livro : public BaseRecebimentos {
protected:
    void SetUp() override
    {
        BaseRecebimentos::SetUp();
        conn.execute(QStringLiteral("UPDATE Clientes SET Endereco = 'Rua A, 10', Bairro = 'Centro', CEP = '13010-000', "
                                    "CNPJ_CPF = '11.222.333/0001-81', Municipio_ID = (SELECT Municipio_ID FROM Municipios "
                                    "WHERE Nome = 'Campinas') WHERE Cliente_ID = 1"));
        conn.execute(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo, DataEmissao) VALUES "
                                    "(7, 5, 1, 0, '2025-03-01'), (9, 5, 1, 0, '2025-03-02'), (7, 6, 1, 1, '2025-03-01')"));
        conn.execute(QStringLiteral("INSERT INTO Faturas (Empresa_ID, Duplicata_ID, Data, Nota, Valor) VALUES "
                                    "(7, 5, '2025-02-28', 123, 30000000)"));
        GravaParcelas(conn, {7, 5}, {{1, QDate(2025, 4, 1), Money::fromReais(1000)}, {2, QDate(2025, 5, 1), Money::fromReais(2000)}},
                      kAgora.addDays(-30));
        GravaParcelas(conn, {9, 5}, {{1, QDate(2025, 4, 2), Money::fromReais(500)}}, kAgora.addDays(-30));
        GravaParcelas(conn, {7, 6}, {{1, QDate(2025, 4, 1), Money::fromReais(70)}}, kAgora.addDays(-30));
    }

    void mudaParcela(const QString &sets, qint64 empresa, qint64 duplicata, qint64 parcela)
    {
        GravaComLivro(conn, {{empresa, duplicata}}, [&] {
            conn.execute(QStringLiteral("UPDATE ItensDuplicata SET %1 WHERE Empresa_ID = %2 AND Duplicata_ID = %3 AND Parcela = %4")
                             .arg(sets)
                             .arg(empresa)
                             .arg(duplicata)
                             .arg(parcela));
        }, kAgora);
    }

    // A tamperer with the plain engine: the triggers that guard the book go first.
    void semGuardas()
    {
        conn.execute(QStringLiteral("DROP TRIGGER LivroDuplicatas_SemAlteracao"));
        conn.execute(QStringLiteral("DROP TRIGGER LivroDuplicatas_SemExclusao"));
        conn.execute(QStringLiteral("DROP TRIGGER LivroDuplicatas_SemSubstituicao"));
    }
};

// Fixed, because books already written are checked against it: a change of the canonical form
// would make every one of them look altered.
TEST(TextoCanonico, IsFixedFieldByFieldWithItsLineBreaksEscaped)
{
    LancamentoLivro l;
    l.empresa = 7;
    l.sequencia = 2;
    l.tipo = QStringLiteral("RECEBIMENTO");
    l.duplicata = 15;
    l.parcela = 1;
    l.emissao = QDate(2025, 3, 1);
    l.faturas = QStringLiteral("Nota 123 de 28/02/2025: 3.000,00");
    l.sacado = QStringLiteral("Açúcar\\Sal\nValor=1");
    l.domicilio = QStringLiteral("Rua A, 10 - Campinas/SP");
    l.cnpjCpf = QStringLiteral("11.222.333/0001-81");
    l.valor = Money::fromReais(1000);
    l.vencimento = QDate(2025, 4, 1);
    l.dataMovimento = QDate(2025, 4, 2);
    l.recebimento = 3;
    l.historico = QStringLiteral("Pix");
    l.escritoEm = QStringLiteral("2025-04-10 09:30:05");
    l.hashAnterior = QString(64, QLatin1Char('a'));
    EXPECT_EQ(textoCanonico(l), QStringLiteral("LivroDuplicatas 1\nEmpresa=7\nSequencia=2\nTipo=RECEBIMENTO\nDuplicata=15\n"
                                               "Parcela=1\nDataEmissao=2025-03-01\nFaturas=Nota 123 de 28/02/2025: 3.000,00\n"
                                               "DataEnvio=\nSacado=Açúcar\\\\Sal\\nValor=1\nDomicilio=Rua A, 10 - Campinas/SP\n"
                                               "CnpjCpf=11.222.333/0001-81\nValor=10000000\nVencimento=2025-04-01\n"
                                               "DataMovimento=2025-04-02\nRecebimento=3\nHistorico=Pix\nNaAtualizacao=0\n"
                                               "EscritoEm=2025-04-10 09:30:05\nHashAnterior=")
                                    + QString(64, QLatin1Char('a')) + QLatin1Char('\n'));
    EXPECT_EQ(hashDoLancamento(l).size(), 64);
    // Every field counts, the link to the previous entry too.
    const QList<std::function<void(LancamentoLivro &)>> mudancas = {
        [](LancamentoLivro &x) { x.empresa = 9; },
        [](LancamentoLivro &x) { x.sequencia = 3; },
        [](LancamentoLivro &x) { x.tipo = QStringLiteral("ESTORNO"); },
        [](LancamentoLivro &x) { x.parcela = 2; },
        [](LancamentoLivro &x) { x.emissao = QDate(2025, 3, 2); },
        [](LancamentoLivro &x) { x.faturas += QLatin1Char('0'); },
        [](LancamentoLivro &x) { x.envio = QDate(2025, 3, 2); },
        [](LancamentoLivro &x) { x.cnpjCpf.clear(); },
        [](LancamentoLivro &x) { x.valor = Money::fromUnits(10000001); },
        [](LancamentoLivro &x) { x.vencimento = QDate(2025, 4, 2); },
        [](LancamentoLivro &x) { x.recebimento = 4; },
        [](LancamentoLivro &x) { x.naAtualizacao = true; },
        [](LancamentoLivro &x) { x.escritoEm = QStringLiteral("2025-04-10 09:30:06"); },
        [](LancamentoLivro &x) { x.hashAnterior[0] = QLatin1Char('b'); },
    };
    for (qsizetype i = 0; i < mudancas.size(); ++i) {
        LancamentoLivro outro = l;
        mudancas[i](outro);
        EXPECT_NE(hashDoLancamento(outro), hashDoLancamento(l)) << "change " << i;
    }
}

// Issue, new due date, new value, receipt, reversal and cancellation, each company in its own
// sequence; a promissory note has no entries.
TEST_F(Livro, EntersEachDuplicataAndEveryLaterChangeInOrderPerCompany)
{
    mudaParcela(QStringLiteral("Vencimento = '2025-04-15'"), 7, 5, 1);
    mudaParcela(QStringLiteral("Valor = 9000000"), 7, 5, 1);
    mudaParcela(QStringLiteral("DataRecebimento = NULL"), 7, 5, 1);   // nothing the book records
    receivables::NovoRecebimento r;
    r.parcela = {7, 5, 2};
    r.data = QDate(2025, 5, 1);
    r.principal = Money::fromReais(2000);
    r.juros = Money::fromReais(3);
    r.meio = QStringLiteral("Pix");
    const qint64 id = receivables::lancaRecebimento(conn, r, kAgora);
    receivables::estornaRecebimento(conn, id, QStringLiteral("Cheque devolvido"), kAgora.addDays(1));
    GravaComLivro(conn, {{9, 5}}, [&] { conn.execute(QStringLiteral("DELETE FROM Duplicatas WHERE Empresa_ID = 9 AND Duplicata_ID = 5")); });

    EXPECT_EQ(resumoDoLivro(conn, 7), (QStringList{
                                          "1 EMISSAO 5-1 10000000 2025-04-01",
                                          "2 EMISSAO 5-2 20000000 2025-05-01",
                                          "3 VENCIMENTO 5-1 10000000 2025-04-15",
                                          "4 VALOR 5-1 9000000 2025-04-15",
                                          "5 RECEBIMENTO 5-2 20030000 2025-05-01",
                                          "6 ESTORNO 5-2 20030000 2025-05-01",
                                      }));
    EXPECT_EQ(resumoDoLivro(conn, 9), (QStringList{"1 EMISSAO 5-1 5000000 2025-04-02", "2 CANCELAMENTO 5-1 5000000 2025-04-02"}));

    const QList<LancamentoLivro> livro = lancamentosDoLivro(conn, 7);
    EXPECT_EQ(livro[0].emissao, QDate(2025, 3, 1));
    EXPECT_EQ(livro[0].faturas, QStringLiteral("Nota 123 de 28/02/2025: 3.000,00"));
    EXPECT_EQ(livro[0].sacado, QStringLiteral("Cliente Um"));
    EXPECT_EQ(livro[0].domicilio, QStringLiteral("Rua A, 10 - Centro - Campinas/SP - CEP 13010-000"));
    EXPECT_EQ(livro[0].cnpjCpf, QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(livro[4].dataMovimento, QDate(2025, 5, 1));
    EXPECT_EQ(livro[4].historico, QStringLiteral("Pix"));
    EXPECT_EQ(livro[4].escritoEm, QStringLiteral("2025-04-10 09:30:05"));
    EXPECT_EQ(livro[5].dataMovimento, QDate(2025, 4, 11));
    EXPECT_EQ(livro[5].historico, QStringLiteral("Cheque devolvido"));
    EXPECT_TRUE(livro[0].hashAnterior.isEmpty());
    for (qsizetype i = 1; i < livro.size(); ++i)
        EXPECT_EQ(livro[i].hashAnterior, livro[i - 1].hash);
    EXPECT_TRUE(verificaLivro(conn).isEmpty());
}

// A title that stops being a duplicata, or moves to another number, cancels the old entries and
// issues the new ones; an edit that changes nothing writes nothing.
TEST_F(Livro, ATitleRenumberedOrMadeAPromissoryNoteIsAnnotated)
{
    GravaComLivro(conn, {{7, 8}, {7, 5}}, [&] {
        conn.execute(QStringLiteral("UPDATE Duplicatas SET Duplicata_ID = 8 WHERE Empresa_ID = 7 AND Duplicata_ID = 5"));
    });
    GravaComLivro(conn, {{9, 5}}, [&] { conn.execute(QStringLiteral("UPDATE Duplicatas SET Tipo = 1 WHERE Empresa_ID = 9")); });
    GravaComLivro(conn, {{7, 8}}, [] {});
    EXPECT_EQ(resumoDoLivro(conn, 7), (QStringList{
                                          "1 EMISSAO 5-1 10000000 2025-04-01",
                                          "2 EMISSAO 5-2 20000000 2025-05-01",
                                          "3 EMISSAO 8-1 10000000 2025-04-01",
                                          "4 EMISSAO 8-2 20000000 2025-05-01",
                                          "5 CANCELAMENTO 5-1 10000000 2025-04-01",
                                          "6 CANCELAMENTO 5-2 20000000 2025-05-01",
                                      }));
    EXPECT_EQ(resumoDoLivro(conn, 9), (QStringList{"1 EMISSAO 5-1 5000000 2025-04-02", "2 CANCELAMENTO 5-1 5000000 2025-04-02"}));
}

// A change whose entry cannot be written is not stored either.
TEST_F(Livro, TheChangeAndItsEntryAreStoredTogetherOrNotAtAll)
{
    conn.execute(QStringLiteral("CREATE TRIGGER Falha BEFORE INSERT ON LivroDuplicatas BEGIN SELECT RAISE(ABORT, 'disco'); END"));
    EXPECT_THROW(mudaParcela(QStringLiteral("Valor = 1"), 7, 5, 1), db::DatabaseError);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT Valor FROM ItensDuplicata WHERE Empresa_ID = 7 AND Duplicata_ID = 5 "
                                         "AND Parcela = 1")).toLongLong(), 10000000);
    receivables::NovoRecebimento r;
    r.parcela = {7, 5, 1};
    r.data = QDate(2025, 4, 1);
    r.principal = Money::fromReais(1000);
    r.meio = QStringLiteral("Pix");
    EXPECT_THROW(receivables::lancaRecebimento(conn, r, kAgora), db::DatabaseError);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM Recebimentos")).toLongLong(), 0);
}

// Neither an update nor a delete reaches the book, whatever statement tries.
TEST_F(Livro, TheBookIsNeverRewritten)
{
    for (const char *sql : {"UPDATE LivroDuplicatas SET Valor = 1 WHERE Sequencia = 1",
                            "UPDATE LivroDuplicatas SET Hash = Hash",
                            "DELETE FROM LivroDuplicatas WHERE Empresa_ID = 9",
                            "DELETE FROM LivroDuplicatas",
                            "INSERT OR REPLACE INTO LivroDuplicatas SELECT * FROM LivroDuplicatas",
                            "REPLACE INTO LivroDuplicatas (Lancamento_ID, Empresa_ID, Sequencia, Tipo, Duplicata_ID, Parcela, "
                            "Valor, NaAtualizacao, EscritoEm, HashAnterior, Hash) SELECT Lancamento_ID, Empresa_ID, 99, Tipo, "
                            "Duplicata_ID, Parcela, 1, 0, EscritoEm, '', '' FROM LivroDuplicatas WHERE Sequencia = 1"}) {
        EXPECT_THROW(conn.execute(QString::fromLatin1(sql)), db::DatabaseError) << sql;
    }
    EXPECT_EQ(resumoDoLivro(conn, 7).size(), 2);
    EXPECT_EQ(resumoDoLivro(conn, 9).size(), 1);
    EXPECT_TRUE(verificaLivro(conn).isEmpty());
}

// "Verificar Livro" names what a tamperer did by hand, company by company.
TEST_F(Livro, VerifyingNamesAnEntryAlteredRemovedOrInserted)
{
    mudaParcela(QStringLiteral("Vencimento = '2025-04-15'"), 7, 5, 1);
    mudaParcela(QStringLiteral("Vencimento = '2025-04-20'"), 7, 5, 1);
    // Company 7 has entries 1 to 4, company 9 entry 1.
    const QString caminhoLimpo = caminho + QStringLiteral(".limpo");
    conn.close();
    ASSERT_TRUE(QFile::copy(caminho, caminhoLimpo));

    // Slips a made-up entry in as number 3 of company 7, moving the later ones up, with the right
    // link and (when forged well) the right hash.
    const auto insere = [this](bool hashCerto) {
        const LancamentoLivro anterior = lancamentosDoLivro(conn, 7)[1];
        conn.execute(QStringLiteral("UPDATE LivroDuplicatas SET Sequencia = Sequencia + 1 WHERE Empresa_ID = 7 AND Sequencia = 4"));
        conn.execute(QStringLiteral("UPDATE LivroDuplicatas SET Sequencia = Sequencia + 1 WHERE Empresa_ID = 7 AND Sequencia = 3"));
        LancamentoLivro falso = anterior;
        falso.sequencia = 3;
        falso.tipo = QStringLiteral("VALOR");
        falso.valor = Money::fromReais(1);
        falso.hashAnterior = anterior.hash;
        falso.hash = hashCerto ? hashDoLancamento(falso) : QString(64, QLatin1Char('0'));
        conn.execute(QStringLiteral("INSERT INTO LivroDuplicatas (Empresa_ID, Sequencia, Tipo, Duplicata_ID, Parcela, Valor, "
                                    "Vencimento, Sacado, Domicilio, CnpjCpf, DataEmissao, Faturas, NaAtualizacao, EscritoEm, "
                                    "HashAnterior, Hash) VALUES (7, 3, 'VALOR', 5, :par, 10000, :venc, :sacado, :dom, :doc, "
                                    ":emissao, :faturas, 0, :escrito, :ant, :hash)"),
                     {{QStringLiteral("par"), falso.parcela}, {QStringLiteral("venc"), falso.vencimento},
                      {QStringLiteral("sacado"), falso.sacado}, {QStringLiteral("dom"), falso.domicilio},
                      {QStringLiteral("doc"), falso.cnpjCpf}, {QStringLiteral("emissao"), falso.emissao},
                      {QStringLiteral("faturas"), falso.faturas}, {QStringLiteral("escrito"), falso.escritoEm},
                      {QStringLiteral("ant"), falso.hashAnterior}, {QStringLiteral("hash"), falso.hash}});
    };
    const struct {
        const char *caso;
        std::function<void()> adultera;
        QStringList achados;
    } casos[] = {
        {"value changed", [&] { conn.execute(QStringLiteral("UPDATE LivroDuplicatas SET Valor = 1 WHERE Empresa_ID = 7 AND Sequencia = 2")); },
         {"7/2 alterado"}},
        {"buyer changed in the other company",
         [&] { conn.execute(QStringLiteral("UPDATE LivroDuplicatas SET Sacado = 'Outro' WHERE Empresa_ID = 9 AND Sequencia = 1")); },
         {"9/1 alterado"}},
        {"entry removed", [&] { conn.execute(QStringLiteral("DELETE FROM LivroDuplicatas WHERE Empresa_ID = 7 AND Sequencia = 2")); },
         {"7/3 removido"}},
        {"first entry removed", [&] { conn.execute(QStringLiteral("DELETE FROM LivroDuplicatas WHERE Empresa_ID = 7 AND Sequencia = 1")); },
         {"7/2 removido"}},
        {"entry inserted with a forged hash", [&] { insere(true); }, {"7/3 inserido"}},
        {"entry inserted with a wrong hash", [&] { insere(false); }, {"7/3 inserido"}},
    };
    for (const auto &caso : casos) {
        QFile::remove(caminho);
        ASSERT_TRUE(QFile::copy(caminhoLimpo, caminho));
        testing_support::openDatabase(conn, caminho);
        ASSERT_TRUE(verificaLivro(conn).isEmpty()) << caso.caso;
        semGuardas();
        caso.adultera();
        const QList<AchadoLivro> achados = verificaLivro(conn);
        EXPECT_EQ(achadosDe(achados), caso.achados) << caso.caso;
        EXPECT_NE(relatorioDaVerificacao(achados).indexOf(QStringLiteral("Empresa ")), -1) << caso.caso;
        conn.close();
    }
    testing_support::openDatabase(conn, caminho);
}

// The printed book: the term of opening on its own first page, the entries on numbered pages, the
// term of closing on the last, each term with the company, its CNPJ, the number of pages and the
// date; a period with no entries gives no book.
TEST_F(Livro, GoldenOfABookWithItsTerms)
{
    report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
    conn.execute(QStringLiteral("UPDATE Empresa SET Cnpj = '12.345.678/0001-95', Municipio_ID = (SELECT Municipio_ID "
                                "FROM Municipios WHERE Nome = 'Campinas') WHERE Empresa_ID = 7"));
    conn.execute(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo, DataEmissao) VALUES "
                                "(7, 7, 1, 0, '2025-04-09')"));
    std::vector<Parcela> parcelas;
    for (int i = 1; i <= 24; ++i)
        parcelas.push_back({i, QDate(2025, 6, 1).addMonths(i - 1), Money::fromCents(123456 * i)});
    GravaParcelas(conn, {7, 7}, parcelas, kAgora.addDays(-1));
    mudaParcela(QStringLiteral("Vencimento = '2025-04-15'"), 7, 5, 1);
    receivables::NovoRecebimento r;
    r.parcela = {7, 5, 2};
    r.data = QDate(2025, 5, 1);
    r.principal = Money::fromReais(2000);
    r.meio = QStringLiteral("Pix");
    const qint64 id = receivables::lancaRecebimento(conn, r, kAgora);
    receivables::estornaRecebimento(conn, id, QStringLiteral("Cheque devolvido"), kAgora);

    const auto doc = receivables::livroDeRegistro(conn, 7, {}, {}, kAgora);
    ASSERT_TRUE(doc);
    const auto lidas = receivables_test::palavrasDoPdf(doc, QDir(pasta.path()), QStringLiteral("livro.pdf"));
    const report::Printout impresso(doc);
    impresso.layOutAll();
    ASSERT_EQ(impresso.pageCount(), 4);
    const QString tudo = receivables_test::textoCorrido(lidas);
    for (const char *esperado : {"TERMO DE ABERTURA", "TERMO DE ENCERRAMENTO", "Contém este livro 4 folhas, numeradas de 1 a 4",
                                 "com 29 lançamentos", "Sete SA, CNPJ 12.345.678/0001-95", "Campinas, 10 de abril de 2025",
                                 "Novo vencimento", "Estorno de recebimento", "Recebimento 1 estornado em", "Cheque devolvido", "Nota 123 de 28/02/2025: 3.000,00", "CNPJ/CPF 11.222.333/0001-81",
                                 "29.629,44"})
        EXPECT_TRUE(tudo.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_EQ(pdf::palavrasForaDoLugar(lidas, impresso, pdf::Textos::Inteiros), QStringList());
    receivables_test::confereGolden(lidas, QStringLiteral("livro-4.txt"));

    EXPECT_FALSE(receivables::livroDeRegistro(conn, 7, QDate(2026, 1, 1), {}, kAgora));
    EXPECT_EQ(receivables::livroDeRegistro(conn, 7, QDate(2025, 4, 10), QDate(2025, 4, 10), kAgora)->detailRows(), 3);
}
