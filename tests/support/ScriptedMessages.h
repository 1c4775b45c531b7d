#pragma once

#include "ui/Messages.h"

#include <QList>
#include <QQueue>
#include <QString>

// Stands in for the dialogs while it lives: records every message, question and picker
// shown, and answers with what the test queued.
//
// Nothing shows unannounced: a message (an OK-only box) must have been announced with expect(),
// in the order the messages show, and a question must have a queued answer; anything else fails
// the test (a question is then answered No or Cancel). A message announced but never shown
// fails the test when the service goes.
class ScriptedMessages final : public zeltra::ui::MessageService {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    ScriptedMessages &answer(zeltra::ui::Answer a) { answers_.enqueue(a); return *this; }
    // A message the test expects to show (its text), in order.
    ScriptedMessages &expect(const QString &text) { expected_.enqueue({text, false}); return *this; }
    // A message expected to show that holds this text (an error whose wording comes from elsewhere).
    ScriptedMessages &expectContaining(const QString &part) { expected_.enqueue({part, true}); return *this; }
    // Paths the pickers return, in order; an empty text cancels the picker.
    ScriptedMessages &pick(const QString &path) { paths_.enqueue(path); return *this; }
    // Shows each message or question as a real modal window, answered with Enter from inside its
    // own event loop, as a user at the keyboard does (for what happens around a box: focus, keys).
    ScriptedMessages &answerInAModalWindow(bool modal = true) { modal_ = modal; return *this; }

    QList<zeltra::ui::Message> shown;
    QStringList pickerCaptions;

    // Texts of the messages shown, in order.
    QStringList texts() const;
    const zeltra::ui::Message &last() const { return shown.last(); }

    zeltra::ui::Answer show(const zeltra::ui::Message &message) override;
    QString chooseFolder(const QString &prompt, const QString &startFolder) override;
    QString chooseOpenFile(const QString &caption, const QString &folder, const QString &filters) override;
    QString chooseSaveFile(const QString &caption, const QString &path, const QString &filters) override;

private:
    QString nextPath(const QString &caption);
    void checkExpected(const zeltra::ui::Message &message);
    static void showModally(const zeltra::ui::Message &message);
    QQueue<zeltra::ui::Answer> answers_;
    struct Expected {
        QString text;
        bool part;
    };
    QQueue<Expected> expected_;
    QQueue<QString> paths_;
    bool modal_ = false;
};
