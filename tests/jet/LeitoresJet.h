#pragma once

// What two readers of Jet files that nobody here wrote read of a file: mdbtools' programs and
// npm's mdb-reader (through tests/support/leitor-jet.mjs, which prints in mdbtools' formats).

#include <QString>
#include <QStringList>

namespace leitores_jet {

enum class Leitor { Mdbtools, MdbReader };

// The user tables, one a name.
QStringList tabelas(Leitor leitor, const QString &arquivo);
// "name<TAB>type" for each column, as mdb-schema names the types ("Long Integer", "Text (50)").
QStringList colunas(Leitor leitor, const QString &arquivo, const QString &tabela);
// The rows as mdb-export -D '%Y-%m-%d' -T '%Y-%m-%d %H:%M:%S' -b hex -0 NULL prints them.
QString linhas(Leitor leitor, const QString &arquivo, const QString &tabela);

} // namespace leitores_jet
