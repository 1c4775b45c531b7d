#pragma once

#include "Fixtures.h"

#include "Formats.h"
#include "Money.h"
#include "db/Connection.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>

// What the tests of the title rules share: amounts and dates written as the user types them,
// and a copy of the supplied database.
namespace titles_test {

inline zeltra::Money valor(const char *texto)
{
    const auto m = zeltra::Money::parse(QString::fromLatin1(texto));
    EXPECT_TRUE(m.has_value()) << texto;
    return m.value_or(zeltra::Money());
}

// An empty text gives the empty (null) date.
inline QDate data(const char *texto)
{
    if (!*texto)
        return QDate();
    const auto d = zeltra::formats::parseDate(QString::fromLatin1(texto));
    EXPECT_TRUE(d.has_value()) << texto;
    return d.value_or(QDate());
}

class BancoFornecido : public ::testing::Test {
protected:
    void SetUp() override { testing_support::openDatabase(conn, testing_support::copySuppliedDatabase(dir.path())); }
    void executa(std::initializer_list<const char *> comandos)
    {
        for (const char *sql : comandos)
            conn.execute(QString::fromUtf8(sql));
    }

    QTemporaryDir dir;
    zeltra::db::Connection conn;
};

} // namespace titles_test
