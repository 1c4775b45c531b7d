// The scripted message service lets nothing show unannounced, so that a test that never looks at
// what was shown cannot pass with an error on screen.
#include "ScriptedMessages.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace zeltra;

TEST(ScriptedMessagesTest, AMessageTheTestDidNotAnnounceFailsIt)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessages messages;
            ui::showError(QStringLiteral("no such table: Duplicatas"));
        },
        "unexpected message: Erro: no such table: Duplicatas");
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
    messages.expect(QStringLiteral("Um")).expectContaining(QStringLiteral("Faturas")).answer(ui::Answer::Yes);
    ui::inform(QStringLiteral("Aviso"), QStringLiteral("Um"));
    EXPECT_TRUE(ui::askYesNo(QStringLiteral("Atenção"), QStringLiteral("Continuar?")));
    ui::showError(QStringLiteral("Erro no banco de dados: no such table: Faturas"));
    EXPECT_EQ(messages.texts(), (QStringList{"Um", "Continuar?", "Erro no banco de dados: no such table: Faturas"}));
    EXPECT_NONFATAL_FAILURE(ui::askYesNo(QStringLiteral("Atenção"), QStringLiteral("Excluir?")),
                            "unexpected question: Excluir?");
}

TEST(ScriptedMessagesTest, AModalWindowIsAnsweredFromTheKeyboardInItsOwnLoop)
{
    ScriptedMessages messages;
    messages.answerInAModalWindow().expect(QStringLiteral("Um")).answer(ui::Answer::No);
    ui::inform(QStringLiteral("Aviso"), QStringLiteral("Um"));
    EXPECT_FALSE(ui::askYesNo(QStringLiteral("Atenção"), QStringLiteral("Excluir?")));
    EXPECT_EQ(messages.shown.size(), 2);
}
