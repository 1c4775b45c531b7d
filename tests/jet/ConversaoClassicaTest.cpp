// The classic program's Access file converts with every row, amount, logo and auto-number, and
// an interrupted conversion leaves the classic file as it was.

#include "ClassicoJet.h"
#include "ConversaoClassica.h"
#include "EscritorJet.h"
#include "Fixtures.h"
#include "LeitoresJet.h"
#include "Schema.h"
#include "SchemaComparison.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "jet/ArquivoJet.h"
#include "text/Windows1252.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra;
using namespace leitores_jet;
namespace ej = escritor_jet;
namespace cj = classico_jet;

namespace {

const QString kSenha = QString::fromLatin1(testing_support::kPassword);

QString aspas(const QString &s) { return u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

QString hex(const QByteArray &b) { return aspas(QString::fromLatin1(b.toHex().toUpper())); }

// A value of the new file as mdb-export prints the Access value it came from.
QString comoMdbExport(const QVariant &v, const data::ColumnSpec &c)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (c.type) {
    case data::ColumnType::Currency: return Money::fromUnits(v.toLongLong()).toPlainString();
    case data::ColumnType::Date: return aspas(v.toString() + QStringLiteral(" 00:00:00"));
    case data::ColumnType::Text:
    case data::ColumnType::VarChar: return aspas(v.toString());
    case data::ColumnType::OLEObject:
        return hex(c.name == QLatin1String("Observacoes") ? text::toWindows1252(v.toString()) : v.toByteArray());
    default: return v.toString();
    }
}

// The rows of the table in the new file, as mdb-export prints the same columns of the Access
// file, sorted.
QStringList linhasNovas(db::Connection &c, const QString &tabela, const QStringList &colunas)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(u','), tabela));
    QStringList linhas;
    for (q.open(); !q.eof(); q.next()) {
        QStringList celulas;
        for (qsizetype i = 0; i < colunas.size(); ++i)
            celulas << comoMdbExport(q.field(int(i)).value().stored(), data::currentColumn(tabela, colunas[i]));
        linhas << celulas.join(u',');
    }
    linhas.sort();
    return linhas;
}

// What mdb-export reads of the table, sorted, with the changes the conversion makes on purpose:
// a tab inside a one-line text becomes a blank.
QStringList linhasDoAccess(const QString &arquivo, const QString &tabela, QStringList *colunas)
{
    QStringList lidas = linhas(Leitor::Mdbtools, arquivo, tabela).split(u'\n', Qt::SkipEmptyParts);
    *colunas = lidas.takeFirst().split(u',');
    for (QString &l : lidas)
        l.replace(u'\t', u' ');
    lidas.sort();
    return lidas;
}

void abre(db::Connection &c, const QString &caminho)
{
    c.setParameters({caminho, kSenha, false});
    c.open();
}

struct Caso {
    const char *nome;
    cj::Forma forma;
    cj::Opcoes opcoes;
};

// Shown by its name in the test's listing, not as the bytes of the structure.
void PrintTo(const Caso &caso, std::ostream *os) { *os << caso.nome; }

class Conversao : public ::testing::TestWithParam<Caso> {};

TEST_P(Conversao, CadaLinhaIgualAoQueOMdbExportLe)
{
    QTemporaryDir pasta;
    const QString classico = pasta.filePath(QStringLiteral("Classico.mdb"));
    const QString novo = pasta.filePath(QStringLiteral("Novo.mdb"));
    const auto escritas = cj::tabelas(GetParam().forma, GetParam().opcoes);
    ej::escreve(classico.toStdString(), escritas, {u"k7d3m9x2q8w4"});
    const data::RelatorioConversao relatorio = data::converteClassico(classico, novo, kSenha);

    db::Connection c;
    abre(c, novo);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Versao FROM Versao")).toString(), QLatin1String(data::kVersaoSchema));
    for (const ej::Tabela &t : escritas) {
        const QString nome = QString::fromStdString(t.nome);
        SCOPED_TRACE(t.nome);
        QStringList colunas;
        QStringList esperadas = linhasDoAccess(classico, nome, &colunas);
        if (nome == QLatin1String("Versao")) {   // the upgrade stamps the version it brought the file to
            for (QString &l : esperadas)
                l = aspas(QLatin1String(data::kVersaoSchema)) + l.mid(l.indexOf(u','));
        }
        EXPECT_EQ(linhasNovas(c, nome, colunas), esperadas);
    }
    // The sums of the amounts, as the report gives them, are those of the rows written.
    for (const ej::Tabela &t : escritas) {
        for (std::size_t i = 0; i < t.colunas.size(); ++i) {
            if (t.colunas[i].tipo != ej::Tipo::Currency)
                continue;
            Money soma;
            for (const ej::Linha &l : t.linhas) {
                if (!l.apagada && std::holds_alternative<ej::Moeda>(l.valores[i]))
                    soma += Money::fromUnits(std::get<ej::Moeda>(l.valores[i]).dezMilesimos);
            }
            const auto tabela = std::find_if(relatorio.tabelas.begin(), relatorio.tabelas.end(),
                                             [&](const auto &r) { return r.nome == QString::fromStdString(t.nome); });
            ASSERT_NE(tabela, relatorio.tabelas.end());
            EXPECT_EQ(tabela->somas.value(QString::fromStdString(t.colunas[i].nome)), soma) << t.nome << "." << t.colunas[i].nome;
            EXPECT_EQ(Money::fromUnits(c.scalar(QStringLiteral("SELECT sum(%1) FROM %2")
                                                    .arg(QString::fromStdString(t.colunas[i].nome), QString::fromStdString(t.nome)))
                                           .toLongLong()),
                      soma);
        }
    }
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// Whatever shape the Access file had, the new file has the structure of a file this program
// makes today, and every company the charges a new one gets.
TEST_P(Conversao, EstruturaIgualADeUmArquivoNovo)
{
    QTemporaryDir pasta;
    const QString classico = pasta.filePath(QStringLiteral("Classico.mdb"));
    const QString novo = pasta.filePath(QStringLiteral("Novo.mdb"));
    cj::escreve(classico.toStdString(), GetParam().forma, GetParam().opcoes);
    data::converteClassico(classico, novo, kSenha);

    db::Connection convertido, fresco;
    abre(convertido, novo);
    testing_support::openDatabase(fresco, testing_support::copySuppliedDatabase(pasta.path()));
    const auto esperada = schemaShape(fresco);
    const auto obtida = schemaShape(convertido);
    EXPECT_EQ(obtida.keys(), esperada.keys());
    for (auto it = esperada.cbegin(); it != esperada.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const TableShape t = obtida.value(it.key());
        EXPECT_EQ(t.columns, it->columns);
        EXPECT_EQ(t.constraints, it->constraints);
        EXPECT_EQ(t.indexes, it->indexes);
        EXPECT_EQ(t.tableInfo, it->tableInfo);
        EXPECT_EQ(t.foreignKeys, it->foreignKeys);
    }
    EXPECT_GT(convertido.scalar(QStringLiteral("SELECT count(*) FROM Empresa")).toLongLong(), 0);
    EXPECT_EQ(convertido.scalar(QStringLiteral("SELECT count(*) FROM Empresa WHERE Multa IS NOT %1 OR JurosMes IS NOT %2")
                                    .arg(data::kMultaPadrao).arg(data::kJurosMesPadrao)).toLongLong(), 0);
    EXPECT_EQ(convertido.scalar(QStringLiteral("SELECT count(*) FROM Recebimentos")).toLongLong(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Formas, Conversao,
    ::testing::Values(Caso{"MaisAntiga", cj::Forma::MaisAntiga, {}}, Caso{"AntesDasEmpresas", cj::Forma::AntesDasEmpresas, {}},
                      Caso{"Carimbo3820", cj::Forma::Carimbo3820, {}}, Caso{"Carimbo4200", cj::Forma::Carimbo4200, {}},
                      Caso{"Atual", cj::Forma::Atual, {}}, Caso{"ParcelaOrfa", cj::Forma::Atual, {.parcelaOrfa = true}},
                      Caso{"VariasPaginasPorTabela", cj::Forma::Atual, {.clientes = 900, .titulosPorEmpresa = 300, .parcelasPorTitulo = 4}}),
    [](const auto &caso) { return std::string(caso.param.nome); });

TEST(ConversaoClassica, AutoNumeroContinuaDepoisDoMaiorELogotipoIgual)
{
    QTemporaryDir pasta;
    const QString classico = pasta.filePath(QStringLiteral("Classico.mdb"));
    const QString novo = pasta.filePath(QStringLiteral("Novo.mdb"));
    cj::escreve(classico.toStdString(), cj::Forma::Atual);
    data::converteClassico(classico, novo, kSenha);
    db::Connection c;
    abre(c, novo);
    struct {
        const char *insercao;
        const char *chave;
        qint64 proximo;
    } casos[] = {
        {"INSERT INTO Empresa (RazaoSocial) VALUES ('Nova')", "SELECT max(Empresa_ID) FROM Empresa", 10},
        {"INSERT INTO UFs (Sigla) VALUES ('RJ')", "SELECT max(UF_ID) FROM UFs", 3},
        {"INSERT INTO Municipios (Nome, UF_ID) VALUES ('Niterói', 3)", "SELECT max(Municipio_ID) FROM Municipios", 5584},
    };
    for (const auto &caso : casos) {
        c.execute(QString::fromLatin1(caso.insercao));
        EXPECT_EQ(c.scalar(QString::fromLatin1(caso.chave)).toLongLong(), caso.proximo) << caso.insercao;
    }
    const ej::Bytes logo = cj::logotipo(9000);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Logotipo FROM Empresa WHERE Empresa_ID = 7")).toByteArray(),
              QByteArray(reinterpret_cast<const char *>(logo.data()), qsizetype(logo.size())));
}

TEST(ConversaoClassica, ParcelaOrfaListadaEGuardada)
{
    QTemporaryDir pasta;
    const QString classico = pasta.filePath(QStringLiteral("Classico.mdb"));
    const QString novo = pasta.filePath(QStringLiteral("Novo.mdb"));
    cj::escreve(classico.toStdString(), cj::Forma::Atual, {.parcelaOrfa = true});
    const auto relatorio = data::converteClassico(classico, novo, kSenha);
    ASSERT_EQ(relatorio.orfaos.size(), 1);
    EXPECT_TRUE(relatorio.orfaos.first().contains(QStringLiteral("Duplicata_ID 88888"))) << relatorio.orfaos.first().toStdString();
    db::Connection c;
    abre(c, novo);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM ItensDuplicata WHERE Duplicata_ID = 88888")).toLongLong(), 1);
}

TEST(ConversaoClassica, TextosComControlesRetiradosEListados)
{
    QTemporaryDir pasta;
    const QString classico = pasta.filePath(QStringLiteral("Classico.mdb"));
    const QString novo = pasta.filePath(QStringLiteral("Novo.mdb"));
    cj::escreve(classico.toStdString(), cj::Forma::Atual);
    const auto relatorio = data::converteClassico(classico, novo, kSenha);
    EXPECT_FALSE(relatorio.textosAlterados.isEmpty());
    db::Connection c;
    abre(c, novo);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM Clientes WHERE instr(Fantasia, char(9)) > 0 OR instr(Endereco, char(9)) > 0")).toLongLong(), 0);
    // The notes keep the user's line breaks.
    EXPECT_TRUE(c.scalar(QStringLiteral("SELECT Observacoes FROM Clientes WHERE Cliente_ID = 1")).toString().contains(QStringLiteral("\r\n")));
}

TEST(ConversaoClassica, SenhaDiferenteAvisadaSemRecusar)
{
    const struct {
        std::u16string senhaNoAccess;
        bool difere;
    } casos[] = {{u"outra senha", true}, {std::u16string(kSenha.toStdU16String()), false}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.difere);
        QTemporaryDir pasta;
        const QString classico = pasta.filePath(QStringLiteral("Classico.mdb"));
        const QString novo = pasta.filePath(QStringLiteral("Novo.mdb"));
        ej::escreve(classico.toStdString(), cj::tabelas(cj::Forma::Atual), {caso.senhaNoAccess});
        EXPECT_EQ(jet::ArquivoJet(classico).senha(), QString::fromStdU16String(caso.senhaNoAccess));
        const auto relatorio = data::converteClassico(classico, novo, kSenha);
        EXPECT_EQ(relatorio.senhaDifere, caso.difere);
        db::Connection c;
        abre(c, novo);   // the new file has the installation's password
    }
}

TEST(ConversaoClassica, ArquivoQueNaoEhDoAccessRecusadoComMensagem)
{
    QTemporaryDir pasta;
    struct {
        QByteArray conteudo;
    } casos[] = {{QByteArray()}, {QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0')},
                 {QByteArray("\x00\x01\x00\x00Standard Jet DB\x00\x01", 21)}};
    for (const auto &caso : casos) {
        const QString classico = pasta.filePath(QStringLiteral("Classico.mdb"));
        QFile f(classico);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(caso.conteudo);
        f.close();
        try {
            data::converteClassico(classico, pasta.filePath(QStringLiteral("Novo.mdb")), kSenha);
            ADD_FAILURE() << "converted a file that is not a readable Access file";
        } catch (const jet::ErroJet &e) {
            EXPECT_FALSE(e.mensagem().isEmpty());
        }
        EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("Novo.mdb"))));
        EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("Novo.mdb.convertendo"))));
    }
}

QByteArray resumo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Killed at each step of the conversion in its folder, the classic file stays byte for byte, and
// "Dados.mdb" is the classic file or the whole converted one; the next run finishes the work.
TEST(ConversaoClassica, MortaEmCadaPassoDeixaOClassicoIntacto)
{
    for (int alvo = 1;; ++alvo) {
        SCOPED_TRACE(alvo);
        QTemporaryDir pasta;
        const QString dados = pasta.filePath(QStringLiteral("Dados.mdb"));
        cj::escreve(dados.toStdString(), cj::Forma::Carimbo4200);
        const QByteArray original = resumo(dados);
        QProcess p;
        p.start(QStringLiteral(ZELTRA_MATA_CONVERSAO_JET), {pasta.path(), QString::number(alvo)});
        ASSERT_TRUE(p.waitForFinished(60000));
        const bool chegou = p.exitStatus() == QProcess::CrashExit;
        ASSERT_TRUE(chegou || p.exitCode() == 0) << p.readAllStandardError().toStdString();

        const QString classico = pasta.filePath(QString::fromLatin1(data::kArquivoClassico));
        if (jet::ehArquivoJet(dados)) {
            EXPECT_EQ(resumo(dados), original);
        } else {
            EXPECT_EQ(resumo(classico), original);
            db::Connection c;
            abre(c, dados);
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT Versao FROM Versao")).toString(), QLatin1String(data::kVersaoSchema));
        }
        if (QFile::exists(classico)) {
            EXPECT_EQ(resumo(classico), original);
        }
        // The next start offers the conversion again, and it finishes.
        if (jet::ehArquivoJet(dados)) {
            data::converteNaPasta(pasta.path(), kSenha);
            EXPECT_EQ(resumo(classico), original);
        }
        EXPECT_FALSE(QFile::exists(dados + QStringLiteral(".convertendo")));
        db::Connection c;
        abre(c, dados);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM ItensDuplicata")).toLongLong(), 12);
        if (!chegou)
            break;
    }
}

} // namespace
