#pragma once

#include "ui/Messages.h"

#include <QList>
#include <QQueue>
#include <QString>

// Stands in for the dialogs while it lives: records every message, question and picker
// shown, and answers with what the test queued. A question with no queued answer fails
// the test and is answered No (or Cancel).
class ScriptedMessages final : public zeltra::ui::MessageService {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    ScriptedMessages &answer(zeltra::ui::Answer a) { answers_.enqueue(a); return *this; }
    // Paths the pickers return, in order; an empty text cancels the picker.
    ScriptedMessages &pick(const QString &path) { paths_.enqueue(path); return *this; }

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
    QQueue<zeltra::ui::Answer> answers_;
    QQueue<QString> paths_;
};
