// zeltra-bkp converts a classic Access file from the command line, and a restored one at once.

#include "ArquivoBanco.h"
#include "ClassicoJet.h"
#include "ConversaoClassica.h"
#include "Fixtures.h"

#include "db/Connection.h"
#include "jet/ArquivoJet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cj = classico_jet;

namespace {

struct Execucao {
    int status = -1;
    QString saida;
    QString erro;
};

Execucao zeltraBkp(const QStringList &argumentos)
{
    QProcess p;
    p.start(QStringLiteral(ZELTRA_BKP), argumentos);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 parcelas(const QString &banco)
{
    zeltra::db::Connection c;
    c.setParameters({banco, QString::fromLatin1(testing_support::kPassword), false});
    c.open();
    return c.scalar(QStringLiteral("SELECT count(*) FROM ItensDuplicata")).toLongLong();
}

TEST(FerramentaJet, ConverteDaLinhaDeComando)
{
    QTemporaryDir pasta;
    const QString classico = pasta.filePath(QStringLiteral("Classico.mdb"));
    cj::escreve(classico.toStdString(), cj::Forma::Atual, {.parcelaOrfa = true});
    const QByteArray antes = conteudo(classico);
    QFile(pasta.filePath(QStringLiteral("texto.txt"))).open(QIODevice::WriteOnly);
    struct {
        QStringList argumentos;
        int status;
        const char *mensagem;
    } casos[] = {
        {{"convert", classico, pasta.filePath("Novo.mdb")}, 0, "ItensDuplicata: 13 linha(s), soma de Valor"},
        {{"convert", classico, pasta.filePath("Novo.mdb")}, 0, "Órfão: ItensDuplicata (Empresa_ID 7, Duplicata_ID 88888)"},
        {{"convert", classico, classico}, 1, "O novo arquivo precisa de outro nome"},
        {{"convert", pasta.filePath("nada.mdb"), pasta.filePath("Novo2.mdb")}, 1, "Arquivo não encontrado"},
        {{"convert", pasta.filePath("texto.txt"), pasta.filePath("Novo2.mdb")}, 1, "não é um banco de dados do Access"},
        {{"convert", classico}, 2, "informe o banco de dados clássico e o novo arquivo"},
    };
    for (const auto &c : casos) {
        const Execucao e = zeltraBkp(c.argumentos);
        EXPECT_EQ(e.status, c.status) << c.argumentos.join(u' ').toStdString() << "\n" << e.erro.toStdString();
        EXPECT_TRUE((e.saida + e.erro).contains(QString::fromUtf8(c.mensagem))) << (e.saida + e.erro).toStdString();
    }
    EXPECT_EQ(parcelas(pasta.filePath(QStringLiteral("Novo.mdb"))), 13);
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("Novo2.mdb"))));
    EXPECT_EQ(conteudo(classico), antes);
}

// A backup of the classic program holds its Access "Dados.mdb": restored, it is converted, and
// the classic file stays beside the new one.
TEST(FerramentaJet, RestauracaoDeUmBackupClassicoConverte)
{
    QTemporaryDir pasta;
    QDir(pasta.path()).mkpath(QStringLiteral("loja"));
    const QString classico = pasta.filePath(QStringLiteral("loja/Dados.mdb"));
    cj::escreve(classico.toStdString(), cj::Forma::Carimbo4200);
    const QByteArray antes = conteudo(classico);
    ASSERT_EQ(zeltraBkp({"backup", pasta.filePath("Duplicatas.bkp"), classico}).status, 0);
    const Execucao e = zeltraBkp({"restore", pasta.filePath("Duplicatas.bkp"), pasta.filePath("alvo")});
    ASSERT_EQ(e.status, 0) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("Banco de dados clássico convertido"))) << e.saida.toStdString();
    const QString restaurado = zeltra::data::arquivoBanco(pasta.filePath(QStringLiteral("alvo")));
    EXPECT_FALSE(zeltra::jet::ehArquivoJet(restaurado));
    EXPECT_EQ(parcelas(restaurado), 12);
    EXPECT_EQ(conteudo(pasta.filePath(QStringLiteral("alvo/Dados-classico.mdb"))), antes);
}

} // namespace
