#pragma once

#include "Fixtures.h"
#include "ScriptedMessages.h"

#include "Principal.h"
#include "dmDados.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The program started on a copy of the supplied database: the services and the data module,
// the main window with every window plugged in, the message service scripted. A test may plug
// services of its own; the table is emptied at the end.
class Programa : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    int count(const QString &sql);
    void exec(const QString &sql);
    // Chooses the look from the main window's menu, as the user does.
    void escolheAparencia(const QString &aparencia);

    QTemporaryDir pasta;
    std::unique_ptr<zeltra::TDados> dados;
    std::unique_ptr<zeltra::TfrmPrincipal> principal;
    ScriptedMessages messages;
};

// Types the text into the focused control as a user would.
void digita(QWidget *campo, const QString &texto);
