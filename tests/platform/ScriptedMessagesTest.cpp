// The scripted message service lets nothing show unnoticed, so that a test that never looks at
// what was shown cannot pass with an error on screen.
#include "ScriptedMessages.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

using namespace zeltra;

// Each failure is reported at the end of its block, where the ScriptedMessages is destroyed; that
// is why each case sits in its own block inside EXPECT_NONFATAL_FAILURE. showError's message
// carries the caption "Erro".
TEST(ScriptedMessagesTest, AMessageTheTestNeitherAnnouncedNorLookedAtFailsIt)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessages messages;
            ui::showError(QStringLiteral("no such table: Duplicatas"));
        },
        "neither announced nor looked at: Erro: no such table: Duplicatas");
    // Looked at before another shows: only the later one fails.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessages messages;
            ui::inform(QStringLiteral("Aviso"), QStringLiteral("Um"));
            EXPECT_EQ(messages.shown.size(), 1);
            ui::inform(QStringLiteral("Aviso"), QStringLiteral("Dois"));
        },
        "neither announced nor looked at: Aviso: Dois");
}

// Reading what was shown, any way, is looking at it.
TEST(ScriptedMessagesTest, AMessageLookedAtAfterwardsPasses)
{
    using Olha = std::function<void(ScriptedMessages &)>;
    // Reading texts(), last(), an element of shown, or even asking whether shown is empty, all
    // count as looking at the messages.
    const Olha formas[] = {
        [](ScriptedMessages &m) { EXPECT_EQ(m.texts(), QStringList{QStringLiteral("Um")}); },
        [](ScriptedMessages &m) { EXPECT_EQ(m.last().text, QStringLiteral("Um")); },
        [](ScriptedMessages &m) { EXPECT_EQ(m.shown[0].caption, QStringLiteral("Aviso")); },
        [](ScriptedMessages &m) { EXPECT_FALSE(m.shown.isEmpty()); },
    };
    // A fresh ScriptedMessages is made for each way of reading, so one reading cannot cover
    // another.
    for (const Olha &olha : formas) {
        ScriptedMessages messages;
        ui::inform(QStringLiteral("Aviso"), QStringLiteral("Um"));
        olha(messages);
    }
}

TEST(ScriptedMessagesTest, AnotherMessageThanTheOneAnnouncedFailsIt)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessages messages;
            messages.expect(QStringLiteral("Selecione a cidade do cliente!"));
            ui::inform(QStringLiteral("Atenção"), QStringLiteral("É necesário cadastrar a razão social!"));
        },
        "expected: Selecione a cidade do cliente!");
}

TEST(ScriptedMessagesTest, AnAnnouncedMessageThatNeverShowsFailsIt)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessages messages;
            messages.expect(QStringLiteral("Dados reparados com sucesso!"));
        },
        "expected message not shown: Dados reparados com sucesso!");
}

TEST(ScriptedMessagesTest, AnnouncedMessagesPassInOrderAndQuestionsTakeTheirAnswers)
{
    ScriptedMessages messages;
    // expect and expectContaining queue the texts to be matched in order, and answer queues the
    // reply for a question. The question shown in between takes the Yes and is still listed by
    // texts(), without breaking the match of the two announced texts.
    messages.expect(QStringLiteral("Um")).expectContaining(QStringLiteral("Faturas")).answer(ui::Answer::Yes);
    ui::inform(QStringLiteral("Aviso"), QStringLiteral("Um"));
    EXPECT_TRUE(ui::askYesNo(QStringLiteral("Atenção"), QStringLiteral("Continuar?")));
    ui::showError(QStringLiteral("Erro no banco de dados: no such table: Faturas"));
    EXPECT_EQ(messages.texts(), (QStringList{"Um", "Continuar?", "Erro no banco de dados: no such table: Faturas"}));
    // No answer is left, so a second question fails with "unexpected question".
    EXPECT_NONFATAL_FAILURE(ui::askYesNo(QStringLiteral("Atenção"), QStringLiteral("Excluir?")),
                            "unexpected question: Excluir?");
}

TEST(ScriptedMessagesTest, AModalWindowIsAnsweredFromTheKeyboardInItsOwnLoop)
{
    ScriptedMessages messages;
    // The reply is typed from the keyboard inside the modal window's own event loop. No makes
    // askYesNo return false, and both the notice and the question are recorded.
    messages.answerInAModalWindow().expect(QStringLiteral("Um")).answer(ui::Answer::No);
    ui::inform(QStringLiteral("Aviso"), QStringLiteral("Um"));
    EXPECT_FALSE(ui::askYesNo(QStringLiteral("Atenção"), QStringLiteral("Excluir?")));
    EXPECT_EQ(messages.shown.size(), 2);
}
