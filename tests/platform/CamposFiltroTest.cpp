/*
 * Widget tests for two input controls. CampoData is a date field typed as eight digits and shown
 * as dd/MM/yyyy, with a calendar popup holding Hoje and Limpar buttons. ListaEscolha is a combo
 * bound to a query: it chooses a row by its key column and shows that row's text column.
 */
#include "db/Connection.h"
#include "db/Query.h"
#include "ui/CampoData.h"
#include "ui/ListaEscolha.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zeltra;

TEST(CampoData, StartsEmptyAndTellsADateFromBadInput)
{
    ui::CampoData campo;
    EXPECT_TRUE(campo.vazio());
    EXPECT_FALSE(campo.data().isValid());
    EXPECT_EQ(campo.confere(), QString());
    // Each case types digits into the cleared field. A complete valid date parses. 31 February
    // gives no date and a complaint. Four digits are an incomplete date and also complain. Nothing
    // typed leaves the field empty, which confere accepts.
    const struct {
        const char *digitado;
        QDate data;
        bool valido;
    } casos[] = {
        {"31032025", QDate(2025, 3, 31), true},
        {"01012000", QDate(2000, 1, 1), true},
        {"31022025", QDate(), false},
        {"3103", QDate(), false},
        {"", QDate(), true},
    };
    // Clearing, focusing and putting the cursor at position 0 make every case type from the start
    // of an empty field, so the previous case's digits do not mix in.
    for (const auto &caso : casos) {
        campo.clear();
        campo.setFocus();
        campo.setCursorPosition(0);
        QTest::keyClicks(&campo, QString::fromLatin1(caso.digitado));
        EXPECT_EQ(campo.data(), caso.data) << caso.digitado;
        EXPECT_EQ(campo.confere().isEmpty(), caso.valido) << caso.digitado << " " << campo.confere().toStdString();
    }
    // setData formats a date back into the shown text, day first, and limpa returns the field to
    // empty.
    campo.setData(QDate(2025, 12, 1));
    EXPECT_EQ(campo.text(), QStringLiteral("01/12/2025"));
    campo.limpa();
    EXPECT_TRUE(campo.vazio());
}

TEST(CampoData, TheCalendarOffersTodayAndClear)
{
    ui::CampoData campo;
    campo.show();
    campo.setData(QDate(2025, 3, 31));
    // Alt+Down opens the calendar, which must start on the field's own date.
    QTest::keyClick(&campo, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(campo.calendario()->isVisible());
    EXPECT_EQ(campo.calendario()->findChild<QCalendarWidget *>()->selectedDate(), QDate(2025, 3, 31));
    QPushButton *hoje = nullptr, *limpar = nullptr;
    // The popup's buttons are found among its child widgets by their captions.
    for (QPushButton *b : campo.calendario()->findChildren<QPushButton *>()) {
        if (b->text() == QStringLiteral("Hoje"))
            hoje = b;
        if (b->text() == QStringLiteral("Limpar"))
            limpar = b;
    }
    ASSERT_TRUE(hoje && limpar);
    // Hoje sets today's date and closes the popup, so abreCalendario reopens it before Limpar is
    // clicked, which empties the field.
    QTest::mouseClick(hoje, Qt::LeftButton);
    EXPECT_EQ(campo.data(), QDate::currentDate());
    EXPECT_FALSE(campo.calendario()->isVisible());
    campo.abreCalendario();
    QTest::mouseClick(limpar, Qt::LeftButton);
    EXPECT_TRUE(campo.vazio());
}

TEST(ListaEscolha, ChoosesByKeyAndDeleteClears)
{
    // A database file created with password x holds 3000 clients, numbered 1 to 3000 by a
    // recursive insert.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("l.db"));
    db::Connection::createFile(path, QStringLiteral("x"));
    db::Connection conn;
    conn.setParameters({path, QStringLiteral("x")});
    conn.execute(QStringLiteral("CREATE TABLE Clientes (Cliente_ID INT PRIMARY KEY, RazaoSocial VARCHAR(50))"));
    // More clients than the list reads at once.
    conn.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                "INSERT INTO Clientes SELECT i, 'Cliente ' || i FROM n"));
    db::Query lista(&conn);
    lista.setSql(QStringLiteral("SELECT * FROM Clientes ORDER BY Cliente_ID"));
    lista.open();
    ui::ListaEscolha combo;
    combo.liga(&lista, QStringLiteral("Cliente_ID"), QStringLiteral("RazaoSocial"));
    EXPECT_FALSE(combo.escolha());
    EXPECT_EQ(combo.currentText(), QString());
    // Key 2900 lies far into the ordered rows, so escolhe must reach rows beyond those first
    // loaded; the shown text is that row's RazaoSocial.
    combo.escolhe(2900);
    EXPECT_EQ(combo.escolha(), 2900);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Cliente 2900"));
    // A key that no row holds leaves no choice at all, rather than keeping 2900.
    combo.escolhe(99999);
    EXPECT_FALSE(combo.escolha());
    combo.escolhe(7);
    // Delete clears both the choice and the shown text.
    QTest::keyClick(&combo, Qt::Key_Delete);
    EXPECT_FALSE(combo.escolha());
    EXPECT_EQ(combo.currentText(), QString());
}
