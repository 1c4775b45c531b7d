#include "LeitoresJet.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace leitores_jet {

namespace {

QString rode(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << programa.toStdString() << " " << argumentos.join(u' ').toStdString() << " failed: "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString mdbReader(const QString &arquivo, const QStringList &pedido)
{
    if (!QFileInfo::exists(QStringLiteral(ZELTRA_JET_READER_DIR "/node_modules/mdb-reader/package.json"))) {
        ADD_FAILURE() << "mdb-reader is not installed in " ZELTRA_JET_READER_DIR ": run scripts/deps.sh";
        return {};
    }
    return rode(QStringLiteral(ZELTRA_NODE),
                QStringList{QStringLiteral(ZELTRA_LEITOR_JET), QStringLiteral(ZELTRA_JET_READER_DIR), arquivo} + pedido);
}

QStringList emLinhas(const QString &texto) { return texto.split(u'\n', Qt::SkipEmptyParts); }

} // namespace

QStringList tabelas(Leitor leitor, const QString &arquivo)
{
    if (leitor == Leitor::MdbReader)
        return emLinhas(mdbReader(arquivo, {QStringLiteral("tables")}));
    QStringList nomes = emLinhas(rode(QStringLiteral(ZELTRA_MDB_TABLES), {QStringLiteral("-1"), arquivo}));
    for (QString &n : nomes)
        n = n.trimmed();
    return nomes;
}

QStringList colunas(Leitor leitor, const QString &arquivo, const QString &tabela)
{
    if (leitor == Leitor::MdbReader)
        return emLinhas(mdbReader(arquivo, {QStringLiteral("columns"), tabela}));
    const QString esquema = rode(QStringLiteral(ZELTRA_MDB_SCHEMA),
                                 {QStringLiteral("-T"), tabela, QStringLiteral("--no-not-null"), QStringLiteral("--no-indexes"),
                                  QStringLiteral("--no-relations"), arquivo});
    static const QRegularExpression coluna(QStringLiteral("^\\s+\\[([^\\]]+)\\]\\s+(.*?),?\\s*$"));
    QStringList resultado;
    for (const QString &linha : esquema.split(u'\n')) {
        const auto m = coluna.match(linha);
        if (m.hasMatch())
            resultado << m.captured(1) + u'\t' + m.captured(2);
    }
    return resultado;
}

QString linhas(Leitor leitor, const QString &arquivo, const QString &tabela)
{
    if (leitor == Leitor::MdbReader)
        return mdbReader(arquivo, {QStringLiteral("rows"), tabela});
    return rode(QStringLiteral(ZELTRA_MDB_EXPORT),
                {QStringLiteral("-D"), QStringLiteral("%Y-%m-%d"), QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"),
                 QStringLiteral("-b"), QStringLiteral("hex"), QStringLiteral("-0"), QStringLiteral("NULL"), arquivo, tabela});
}

} // namespace leitores_jet
