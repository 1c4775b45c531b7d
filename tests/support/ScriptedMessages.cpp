#include "ScriptedMessages.h"

#include <gtest/gtest.h>

using zeltra::ui::Answer;
using zeltra::ui::Buttons;

ScriptedMessages::ScriptedMessages()
{
    zeltra::ui::setMessageService(this);
}

ScriptedMessages::~ScriptedMessages()
{
    zeltra::ui::setMessageService(nullptr);
}

QStringList ScriptedMessages::texts() const
{
    QStringList t;
    for (const auto &m : shown)
        t.append(m.text);
    return t;
}

Answer ScriptedMessages::show(const zeltra::ui::Message &message)
{
    shown.append(message);
    if (!answers_.isEmpty())
        return answers_.dequeue();
    if (message.buttons == Buttons::Ok)
        return Answer::Ok;
    ADD_FAILURE() << "unexpected question: " << message.text.toStdString();
    return message.buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

QString ScriptedMessages::nextPath(const QString &caption)
{
    pickerCaptions.append(caption);
    if (paths_.isEmpty()) {
        ADD_FAILURE() << "unexpected picker: " << caption.toStdString();
        return QString();
    }
    return paths_.dequeue();
}

QString ScriptedMessages::chooseFolder(const QString &prompt, const QString &)
{
    return nextPath(prompt);
}

QString ScriptedMessages::chooseOpenFile(const QString &caption, const QString &, const QString &)
{
    return nextPath(caption);
}

QString ScriptedMessages::chooseSaveFile(const QString &caption, const QString &, const QString &)
{
    return nextPath(caption);
}
