#pragma once

#include "ui/Messages.h"

#include <QList>
#include <QQueue>
#include <QString>

// The messages shown, in order. Reading them (their number, one of them, going through them)
// counts as the test having looked at every one shown so far.
class ShownMessages {
public:
    qsizetype size() const { return looked().size(); }
    bool isEmpty() const { return looked().isEmpty(); }
    const zeltra::ui::Message &operator[](qsizetype i) const { return looked()[i]; }
    const zeltra::ui::Message &first() const { return looked().first(); }
    const zeltra::ui::Message &last() const { return looked().last(); }
    QList<zeltra::ui::Message>::const_iterator begin() const { return looked().begin(); }
    QList<zeltra::ui::Message>::const_iterator end() const { return messages_.end(); }
    void clear() { looked(); messages_.clear(); unannounced_.clear(); seen_ = 0; }

    // A message; unannounced, it must be looked at before the service goes.
    void append(const zeltra::ui::Message &m, bool announced);
    // The unannounced messages shown since the test last looked.
    QList<zeltra::ui::Message> neverLookedAt() const;

private:
    const QList<zeltra::ui::Message> &looked() const;
    QList<zeltra::ui::Message> messages_;
    QList<qsizetype> unannounced_;
    mutable qsizetype seen_ = 0;
};

// Stands in for the dialogs while it lives: records every message, question and picker
// shown, and answers with what the test queued.
//
// Nothing shows unnoticed: a message (an OK-only box) shows either announced with expect(), in
// the order the messages show, or while none is announced, and then the test must look at it
// (see ShownMessages) before the service goes. A question must have a queued answer (it is
// otherwise answered No or Cancel); messages take none. Anything else fails the test, and so do
// a message announced but never shown and an answer never asked for.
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

    ShownMessages shown;
    QStringList pickerCaptions;
    QStringList pickerProposals;   // the folder or path each picker started on

    // Texts of the messages shown, in order.
    QStringList texts() const;
    const zeltra::ui::Message &last() const { return shown.last(); }

    zeltra::ui::Answer show(const zeltra::ui::Message &message) override;
    QString chooseFolder(const QString &prompt, const QString &startFolder) override;
    QString chooseOpenFile(const QString &caption, const QString &folder, const QString &filters) override;
    QString chooseSaveFile(const QString &caption, const QString &path, const QString &filters) override;

private:
    QString nextPath(const QString &caption, const QString &proposed);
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
