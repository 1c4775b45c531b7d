/*
 * Converts a classic Access file into the program's database and puts the result in the database's
 * place. converteNaPasta first gives the current file a second name as a hard link, then hands
 * both names to converteClassico. converteClassico matches the Access file's tables and columns
 * against currentSchema and creates them in a temporary file, keeping the file's column order and
 * only the keys that fit. It copies the rows through Conversor and commits, then runs the upgrade
 * stages and adds any columns still missing. It then re-reads the Access file to compare row
 * counts and amount sums with the new file, and only after the integrity check does it swap the
 * new file in atomically. Any exception after the Copia step removes the temporary file and its
 * journals and is rethrown.
 */
#include "ConversaoClassica.h"

#include "ArquivoBanco.h"
#include "Compactacao.h"
#include "Schema.h"
#include "TableDefinition.h"
#include "Upgrade.h"

#include "FileReplace.h"
#include "db/Command.h"
#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Statement.h"
#include "jet/ArquivoJet.h"
#include "text/Controls.h"
#include "text/Windows1252.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include <cmath>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace zeltra::data {

namespace {

using jet::ValorJet;

// The probe is optional. An exception it throws goes to the caller, and from Copia on it also
// makes converteClassico remove the temporary files.
void passo(const SondaConversao &sonda, EtapaConversao etapa)
{
    if (sonda)
        sonda(etapa);
}

// Matches ignoring case and returns a pointer into currentSchema() itself, which converteClassico
// relies on to work out the table's position. Returns null for a table the program does not have.
const TableSpec *tabelaDoPrograma(const QString &nome)
{
    for (const TableSpec &t : currentSchema()) {
        if (t.name.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// Matches ignoring case, like tabelaDoPrograma, and returns null for a column the definition
// lacks.
const ColumnSpec *colunaDoPrograma(const TableSpec &t, const QString &nome)
{
    for (const ColumnSpec &c : t.columns) {
        if (c.name.compare(nome, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

// The columns of each table of the Access file that the program knows, by lower-case names.
using Presentes = QHash<QString, QSet<QString>>;

// Turns a comma list into a set of trimmed, lower-case names, e.g. " Codigo, Item" becomes
// {"codigo", "item"}, so it can be compared with Presentes.
QSet<QString> nomes(const QString &lista)
{
    QSet<QString> s;
    for (const QString &n : lista.split(u','))
        s.insert(n.trimmed().toLower());
    return s;
}

// A key or relationship is kept when every column it names is in the file; the upgrade adds
// the others together with their columns.
bool restricaoCabe(const QString &restricao, const QString &tabela, const Presentes &presentes)
{
    // Captures the key's columns and, when the constraint has one, the referenced table and its
    // columns. A constraint with no KEY clause always fits. For example, "FOREIGN KEY (Cliente)
    // REFERENCES Clientes (Codigo)" is kept only when the file has both Cliente in this table and
    // Codigo in Clientes.
    static const QRegularExpression chave(QStringLiteral("KEY\\s*\\(([^)]*)\\)(?:\\s*REFERENCES\\s+(\\w+)\\s*\\(([^)]*)\\))?"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = chave.match(restricao);
    if (!m.hasMatch())
        return true;
    if (!presentes.value(tabela.toLower()).contains(nomes(m.captured(1))))
        return false;
    return m.captured(2).isEmpty() || presentes.value(m.captured(2).toLower()).contains(nomes(m.captured(3)));
}

// posicaoNoJet is the index into each row list that ArquivoJet reads, and it can differ from the
// column's place in the program's definition.
struct Coluna {
    const ColumnSpec *definicao;
    int posicaoNoJet;
};

// A table as the Access file has it: its columns in the file's order, each with the program's
// definition, so that the upgrade finds the shape it knows.
QString criaTabelaSql(const TableSpec &definicao, const QList<Coluna> &colunas, const Presentes &presentes)
{
    // The columns come first, in the file's order, and the constraints that fit follow them.
    QStringList itens;
    for (const Coluna &c : colunas)
        itens << columnDefinition(*c.definicao);
    for (const QString &r : definicao.constraints) {
        if (restricaoCabe(r, definicao.name, presentes))
            itens << r;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(definicao.name, itens.join(QLatin1String(", ")));
}

// Describes a row for warnings by the value of its first kept column, e.g. "Clientes Codigo 12".
// The value shows as "vazio" when it is not an integer, and only the table name is given when no
// column was kept.
QString descreveLinha(const QString &tabela, const QList<ValorJet> &linha, const QList<Coluna> &colunas)
{
    if (colunas.isEmpty())
        return tabela;
    const ValorJet &v = linha[colunas.first().posicaoNoJet];
    const QString chave = std::holds_alternative<qint64>(v) ? QString::number(std::get<qint64>(v)) : QStringLiteral("vazio");
    return QStringLiteral("%1 %2 %3").arg(tabela, colunas.first().definicao->name, chave);
}

// Turns each Access value into what the insert binds, and records in the report every time or
// control character that could not be kept.
class Conversor {
public:
    Conversor(RelatorioConversao &relatorio) : relatorio_(relatorio) {}

    QVariant valor(const ValorJet &v, const ColumnSpec &c, const QString &ondeEsta)
    {
        // A null stays null, a bool becomes 1 or 0, and an amount becomes its integer units, which
        // is the form the later sum check reads back.
        if (std::holds_alternative<std::monostate>(v))
            return {};
        if (const auto *b = std::get_if<bool>(&v))
            return qint64(*b ? 1 : 0);
        if (const auto *i = std::get_if<qint64>(&v))
            return *i;
        if (const auto *m = std::get_if<Money>(&v))
            return qint64(m->units());
        if (const auto *d = std::get_if<double>(&v))
            return *d;
        if (const auto *d = std::get_if<jet::DataJet>(&v))
            return data(*d, ondeEsta + QLatin1Char(' ') + c.name);
        if (const auto *s = std::get_if<QString>(&v))
            return texto(*s, c, ondeEsta);
        const QByteArray &bytes = std::get<QByteArray>(v);
        // Only an OLE column named Observacoes has its bytes decoded as Windows-1252 text. Any
        // other binary value is stored as bytes unchanged.
        if (c.type == ColumnType::OLEObject && c.name == QLatin1String("Observacoes"))
            return texto(text::fromWindows1252(bytes), c, ondeEsta); // the notes of a client are text
        return bytes;
    }

private:
    // Only the date is stored, as an ISO "yyyy-MM-dd" string. Truncation goes toward zero, so
    // -1.25 days gives 29/12/1899 with a 06:00:00 time that is dropped with a warning. A fraction
    // under half a second counts as midnight and raises no warning, and the % 86400 makes a time
    // that rounds to a full day show as 00:00:00.
    QVariant data(jet::DataJet d, const QString &onde)
    {
        // The whole days count from 30/12/1899; the fraction, whatever the sign of the days,
        // is the time of day.
        const double inteiros = std::trunc(d.dias);
        const QDate dia = QDate(1899, 12, 30).addDays(qint64(inteiros));
        if (std::abs(d.dias - inteiros) * 86400.0 >= 0.5)
            relatorio_.avisos << QStringLiteral("%1: a hora %2 não foi guardada, só a data %3.")
                                     .arg(onde, QTime(0, 0).addSecs(int(std::lround(std::abs(d.dias - inteiros) * 86400.0)) % 86400)
                                                    .toString(QStringLiteral("HH:mm:ss")),
                                          dia.toString(QStringLiteral("dd/MM/yyyy")));
        return dia.toString(Qt::ISODate);
    }

    // Notes (OLE columns) keep their line breaks and every other text is made single-line. Any
    // change is reported, and a text that becomes empty is stored as null.
    QVariant texto(const QString &s, const ColumnSpec &c, const QString &onde)
    {
        const bool nota = c.type == ColumnType::OLEObject;
        const QString limpo = text::withoutControls(s, nota ? text::Lines::Multi : text::Lines::Single);
        if (limpo != s)
            relatorio_.textosAlterados << QStringLiteral("%1, %2: caracteres de controle retirados").arg(onde, c.name);
        if (limpo.isEmpty())
            return {};
        return limpo;
    }

    RelatorioConversao &relatorio_;
};

// One prepared insert serves every row. Its placeholders are numbered from 1 in the order of
// colunas, and the reset after each step lets the next row be bound.
void insereLinhas(db::Connection &conexao, jet::ArquivoJet &arquivo, const TableSpec &definicao, const QList<Coluna> &colunas,
                  const QString &nomeNoJet, Conversor &conversor)
{
    QStringList nomesColunas, marcadores;
    for (const Coluna &c : colunas) {
        nomesColunas << c.definicao->name;
        marcadores << QStringLiteral("?");
    }
    db::Statement insere(conexao, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                               .arg(definicao.name, nomesColunas.join(u','), marcadores.join(u',')));
    arquivo.leLinhas(nomeNoJet, [&](const QList<ValorJet> &linha) {
        const QString onde = descreveLinha(definicao.name, linha, colunas);
        for (qsizetype i = 0; i < colunas.size(); ++i)
            insere.bindAt(int(i + 1), conversor.valor(linha[colunas[i].posicaoNoJet], *colunas[i].definicao, onde));
        insere.step();
        insere.reset();
    });
}

// Each row that refers to a row missing from its table, described by its key.
QStringList orfaos(db::Connection &conexao)
{
    // The foreign key check lists each offending row by table, rowid, parent table and key id.
    // Since enforcement was off while rows were inserted, such rows can exist here.
    QStringList lista;
    db::Query q(&conexao);
    q.setSql(QStringLiteral("SELECT \"table\", rowid, parent, fkid FROM pragma_foreign_key_check"));
    for (q.open(); !q.eof(); q.next()) {
        const QString tabela = q.field(0).asString();
        const qint64 linha = q.field(1).asInteger();
        const QString pai = q.field(2).asString();
        const qint64 fk = q.field(3).asInteger();
        db::Query colunas(&conexao);
        // Collects the key's own columns in seq order, together with their values in the offending
        // row, e.g. "Pedidos (Cliente 7): não há linha correspondente em Clientes".
        colunas.setSql(QStringLiteral("SELECT \"from\" FROM pragma_foreign_key_list('%1') WHERE id = %2 ORDER BY seq").arg(tabela).arg(fk));
        QStringList partes;
        for (colunas.open(); !colunas.eof(); colunas.next()) {
            const QString coluna = colunas.field(0).asString();
            partes << QStringLiteral("%1 %2").arg(coluna, conexao.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = %3")
                                                                           .arg(db::quotedName(coluna), tabela).arg(linha)).toString());
        }
        lista << QStringLiteral("%1 (%2): não há linha correspondente em %3").arg(tabela, partes.join(QLatin1String(", ")), pai);
    }
    return lista;
}

// Keeps only the digits of the stored version, so "3.2" gives 32. A value without digits gives 0.
int versaoDoEsquema(db::Connection &conexao)
{
    QString digitos;
    for (QChar c : conexao.scalar(QStringLiteral("SELECT Versao FROM Versao")).toString()) {
        if (c.isDigit())
            digitos += c;
    }
    return digitos.isEmpty() ? 0 : digitos.toInt();
}

// The columns of the current structure that neither the file nor the upgrade gave a table.
void completaColunas(db::Connection &conexao)
{
    // Each column of the current structure is looked up case-insensitively, and a missing one is
    // added with the program's definition. This runs after the upgrade, which has already added
    // the columns it knows.
    for (const TableSpec &t : currentSchema()) {
        for (const ColumnSpec &c : t.columns) {
            const bool tem = conexao.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('%1') WHERE name = '%2' COLLATE NOCASE")
                                                .arg(t.name, c.name)).toLongLong() > 0;
            if (!tem)
                conexao.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.name, columnDefinition(c)));
        }
    }
}

// Removes the temporary file along with its journal, WAL and shared-memory files. Results are not
// checked, so absent files are no error.
void removeSobras(const QString &temporario)
{
    for (const char *sufixo : {"", "-journal", "-wal", "-shm"})
        QFile::remove(temporario + QLatin1String(sufixo));
}

} // namespace

// Gives, for each table of the file that the program knows, its name as the program spells it and
// its row count. Every row is read to get the count.
QList<QPair<QString, qint64>> tabelasDoClassico(const QString &classico)
{
    jet::ArquivoJet arquivo(classico);
    QList<QPair<QString, qint64>> lista;
    for (const jet::TabelaJet &t : arquivo.tabelas()) {
        if (!tabelaDoPrograma(t.nome))
            continue;
        qint64 n = 0;
        arquivo.leLinhas(t.nome, [&n](const QList<ValorJet> &) { ++n; });
        lista.append({tabelaDoPrograma(t.nome)->name, n});
    }
    return lista;
}

RelatorioConversao converteClassico(const QString &classico, const QString &destino, const QString &senha,
                                    const SondaConversao &sonda)
{
    RelatorioConversao relatorio;
    jet::ArquivoJet arquivo(classico);
    passo(sonda, EtapaConversao::Origem);
    // Only compares the file's own password with the one given. The new file is encrypted with
    // senha either way.
    relatorio.senhaDifere = arquivo.senha() != senha;

    // What the file holds of each table the program knows.
    Presentes presentes;
    // Keyed by the table's position in currentSchema, so tables are created and filled in the
    // program's order, not the file's. If two tables of the file differ only in case, the later
    // one replaces the earlier.
    QMap<int, QPair<const jet::TabelaJet *, QList<Coluna>>> porOrdem;
    for (const jet::TabelaJet &t : arquivo.tabelas()) {
        const TableSpec *definicao = tabelaDoPrograma(t.nome);
        if (!definicao) {
            relatorio.avisos << QStringLiteral("A tabela %1 não é deste programa e não foi trazida.").arg(t.nome);
            continue;
        }
        QList<Coluna> colunas;
        for (qsizetype i = 0; i < t.colunas.size(); ++i) {
            if (const ColumnSpec *c = colunaDoPrograma(*definicao, t.colunas[i].nome)) {
                colunas.append({c, int(i)});
                presentes[definicao->name.toLower()].insert(c->name.toLower());
            } else {
                relatorio.avisos << QStringLiteral("A coluna %1 da tabela %2 não é deste programa e não foi trazida.")
                                        .arg(t.colunas[i].nome, t.nome);
            }
        }
        // Valid only because tabelaDoPrograma returns a pointer into the same list as
        // currentSchema().
        porOrdem.insert(int(definicao - currentSchema().constData()), {&t, colunas});
    }

    const QString temporario = destino + QStringLiteral(".convertendo");
    passo(sonda, EtapaConversao::Sobras);
    removeSobras(temporario);
    try {
        passo(sonda, EtapaConversao::Copia);
        db::Connection::createFile(temporario, senha);
        db::Connection conexao;
        conexao.setParameters({temporario, senha, false});
        conexao.open();
        // Enforcement is off so that rows can go in table by table in any order, and orphans are
        // allowed in to be reported rather than rejected.
        conexao.setForeignKeysEnforced(false);
        // All tables and rows go into one transaction, committed before the upgrade runs on the
        // same connection.
        conexao.startTransaction();
        passo(sonda, EtapaConversao::Tabelas);
        for (const auto &[jt, colunas] : porOrdem)
            conexao.execute(criaTabelaSql(*tabelaDoPrograma(jt->nome), colunas, presentes));
        Conversor conversor(relatorio);
        for (const auto &[jt, colunas] : porOrdem) {
            passo(sonda, EtapaConversao::Linhas);
            insereLinhas(conexao, arquivo, *tabelaDoPrograma(jt->nome), colunas, jt->nome, conversor);
        }
        passo(sonda, EtapaConversao::Gravacao);
        conexao.commit();

        passo(sonda, EtapaConversao::Atualizacao);
        {
            db::Query sondaDeColunas(&conexao);
            db::Command comando(&conexao);
            runFirstStage(conexao, sondaDeColunas, comando);
            // The second stage gets the version number read from the converted Versao table.
            runSecondStage(conexao, comando, versaoDoEsquema(conexao));
        }
        completaColunas(conexao);

        passo(sonda, EtapaConversao::Verificacao);
        // The snapshot is taken after the upgrade and the added columns, so it reflects the file
        // as it will be delivered.
        const Retrato novo = retrataBanco(conexao);
        for (const auto &[jt, colunas] : porOrdem) {
            const TableSpec &definicao = *tabelaDoPrograma(jt->nome);
            TabelaConvertida t{definicao.name, 0, novo.linhas.value(definicao.name), {}, {}};
            QMap<int, Money> somas;
            // The Access file is read a second time, counting its rows and summing each amount
            // column by its position in the file.
            arquivo.leLinhas(jt->nome, [&](const QList<ValorJet> &linha) {
                ++t.linhas;
                for (const Coluna &c : colunas) {
                    // A currency column whose value is not an amount adds a zero, so its sum
                    // starts at zero even when all its values are null.
                    if (const auto *m = std::get_if<Money>(&linha[c.posicaoNoJet]))
                        somas[c.posicaoNoJet] += *m;
                    else if (c.definicao->type == ColumnType::Currency)
                        somas[c.posicaoNoJet] += Money();
                }
            });
            if (t.linhasNoNovo != t.linhas)
                throw std::runtime_error(QStringLiteral("A tabela %1 ficou com %2 linhas no novo arquivo, e o Access tem %3.")
                                             .arg(definicao.name).arg(t.linhasNoNovo).arg(t.linhas).toStdString());
            for (const Coluna &c : colunas) {
                if (c.definicao->type != ColumnType::Currency)
                    continue;
                const Money soma = somas.value(c.posicaoNoJet);
                // The new file's sum is in integer units, matching what Conversor stored. A null
                // sum, from an empty table, reads as 0.
                const Money novaSoma = Money::fromUnits(novo.somas.value(definicao.name + u'.' + c.definicao->name).toLongLong());
                if (novaSoma != soma)
                    throw std::runtime_error(QStringLiteral("A soma de %1.%2 não confere com a do Access.")
                                                 .arg(definicao.name, c.definicao->name).toStdString());
                t.somas.insert(c.definicao->name, soma);
                t.somasNoNovo.insert(c.definicao->name, novaSoma);
            }
            relatorio.tabelas << t;
        }
        // Orphans are only reported. Unlike a count, sum or integrity mismatch, they do not stop
        // the conversion.
        relatorio.orfaos = orfaos(conexao);
        const QString integridade = conexao.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (integridade != QLatin1String("ok"))
            throw std::runtime_error(("O novo arquivo não passou na verificação: " + integridade).toStdString());
        // The connection is closed so that no open handle refers to the temporary file when it
        // takes the destination's place.
        conexao.close();
        passo(sonda, EtapaConversao::Conferida);
        passo(sonda, EtapaConversao::Substituicao);
        QString erro;
        if (!replaceFileAtomically(temporario, destino, &erro))
            throw std::runtime_error(("O novo arquivo não pôde tomar o lugar do antigo: " + erro).toStdString());
        passo(sonda, EtapaConversao::Substituida);
    } catch (...) {
        removeSobras(temporario);
        throw;
    }
    return relatorio;
}

RelatorioConversao converteNaPasta(const QString &pasta, const QString &senha, const SondaConversao &sonda)
{
    const QString atual = arquivoBanco(pasta);
    const QString classico = QDir(pasta).filePath(QString::fromLatin1(kArquivoClassico));
    // The classic file gets its second name before anything else; if the name is already taken
    // by this same file (an interrupted conversion), it stays.
    passo(sonda, EtapaConversao::Reserva);
    // When the classic name exists and shares both inode and device with the current file, it is
    // the link left by an interrupted conversion and is accepted. When it names another file, the
    // conversion stops. When it is absent, a hard link is made, so the old data keeps that name
    // once the current name receives the new file.
    struct stat a {}, c {};
    const QByteArray caminhoAtual = QFile::encodeName(atual), caminhoClassico = QFile::encodeName(classico);
    if (::stat(caminhoClassico.constData(), &c) == 0) {
        if (::stat(caminhoAtual.constData(), &a) != 0 || a.st_ino != c.st_ino || a.st_dev != c.st_dev)
            throw std::runtime_error(QStringLiteral("Já existe um arquivo \"%1\" nesta pasta. Mova-o para outro lugar antes de converter.")
                                         .arg(QString::fromLatin1(kArquivoClassico)).toStdString());
    } else if (::link(caminhoAtual.constData(), caminhoClassico.constData()) != 0) {
        throw std::runtime_error(QStringLiteral("O arquivo clássico não pôde ser guardado como \"%1\".")
                                     .arg(QString::fromLatin1(kArquivoClassico)).toStdString());
    }
    return converteClassico(classico, atual, senha, sonda);
}

} // namespace zeltra::data
