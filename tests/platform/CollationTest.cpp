/*
 * Checks that the engine's PTBR collation and its semacento function agree with the program's
 * comparePortuguese and foldAccentsAndCase, on a varied set of names stored in a
 * password-protected file.
 */
#include "db/Collation.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zeltra::db;

// The file keeps its text in UTF-8: the engine sorts and folds it in the same Portuguese order
// as the comparison of the program's own texts, whatever the characters.
TEST(CollationUtf8, TheEngineSortsAndFoldsAsTheProgramCompares)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.db"));
    Connection::createFile(path, QStringLiteral("senha"));
    Connection conn;
    conn.setParameters({path, QStringLiteral("senha")});
    conn.execute(QStringLiteral("CREATE TABLE Nomes (Nome TEXT)"));
    // The names mix accents, case-only twins, a null QString, Greek letters, ß, a character
    // outside the BMP, U+FFFD, a private-use character, and letters with a diaeresis or a tilde.
    QStringList nomes{QStringLiteral("Água Boa"), QStringLiteral("agua"),    QStringLiteral("AGUA"),   QStringLiteral("Santos"),
                      QStringLiteral("São Paulo"), QStringLiteral("sao"),    QStringLiteral("Zé"),     QStringLiteral("ze"),
                      QString(),                  QStringLiteral("ção"),    QStringLiteral("Ção"),    QStringLiteral("é"),
                      QStringLiteral("e"),        QStringLiteral("Ëx"),     QStringLiteral("Ω"),      QStringLiteral("ω"),
                      QStringLiteral("abc"),      QStringLiteral("ab"),     QStringLiteral("b"),      QStringLiteral("ß"),
                      QStringLiteral("\U0001F600a"), QStringLiteral("\uFFFDx"), QStringLiteral("\uE000"), QStringLiteral("Ñandu"),
                      QStringLiteral("nandu"),    QStringLiteral("MÜLLER"), QStringLiteral("muller")};
    for (const QString &n : std::as_const(nomes))
        conn.execute(QStringLiteral("INSERT INTO Nomes VALUES (:n)"), {{QStringLiteral("n"), n}});

    Query q(&conn);
    // The engine both orders the rows and folds each name, so one pass reads both results in the
    // engine's order.
    q.setSql(QStringLiteral("SELECT Nome, semacento(Nome) AS Dobrado FROM Nomes ORDER BY Nome COLLATE PTBR"));
    q.open();
    QStringList ordenados, dobrados;
    for (q.first(); !q.eof(); q.next()) {
        ordenados << q.field(QStringLiteral("Nome")).asString();
        dobrados << q.field(QStringLiteral("Dobrado")).asString();
    }
    // The expected order comes from sorting the same list in the program; the rows must match it
    // name by name.
    std::sort(nomes.begin(), nomes.end(), [](const QString &a, const QString &b) { return comparePortuguese(a, b) < 0; });
    EXPECT_EQ(ordenados, nomes);
    QStringList esperados;
    // The folded values are expected in that same sorted order, one per name.
    for (const QString &n : std::as_const(nomes))
        esperados << foldAccentsAndCase(n);
    EXPECT_EQ(dobrados, esperados);
}
