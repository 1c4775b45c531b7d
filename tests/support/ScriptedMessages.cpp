/*
 * Scripts the UI's message service for tests: the constructor installs it and the destructor
 * removes it, then reports leftovers as failures. show records each message in ShownMessages,
 * checks OK-only boxes against the queue of expected texts and answers questions from the queue of
 * answers. The file and folder pickers take their results from a queue of paths. When the modal
 * option is set, each box is also shown as a real dialog and closed with a simulated Enter key.
 */
#include "ScriptedMessages.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using zeltra::ui::Answer;
using zeltra::ui::Buttons;

ScriptedMessages::ScriptedMessages()
{
    zeltra::ui::setMessageService(this);
}

void ShownMessages::append(const zeltra::ui::Message &m, bool announced)
{
    // The stored index is the position the message is about to take: with two messages stored, the
    // new one is index 2.
    if (!announced)
        unannounced_.append(messages_.size());
    messages_.append(m);
}

const QList<zeltra::ui::Message> &ShownMessages::looked() const
{
    // Any read marks every message stored so far as seen; seen_ is mutable so that const readers
    // can do this.
    seen_ = messages_.size();
    return messages_;
}

QList<zeltra::ui::Message> ShownMessages::neverLookedAt() const
{
    QList<zeltra::ui::Message> unseen;
    for (qsizetype i : unannounced_) {
        // Only unannounced messages after the last look count: with unannounced indexes 0 and 3
        // and seen_ 2, only index 3 is reported.
        if (i >= seen_)
            unseen.append(messages_[i]);
    }
    return unseen;
}

ScriptedMessages::~ScriptedMessages()
{
    zeltra::ui::setMessageService(nullptr);
    // The failures are non-fatal, so every expected text never shown, the count of unused answers
    // and each unread message are all reported.
    for (const Expected &e : std::as_const(expected_))
        ADD_FAILURE() << "expected message not shown: " << e.text.toStdString();
    if (!answers_.isEmpty())
        ADD_FAILURE() << answers_.size() << " answer(s) queued for questions never asked";
    for (const zeltra::ui::Message &m : shown.neverLookedAt())
        ADD_FAILURE() << "message shown, neither announced nor looked at: " << m.caption.toStdString() << ": "
                      << m.text.toStdString();
}

QStringList ScriptedMessages::texts() const
{
    QStringList t;
    // Going through shown counts as the test looking at every message.
    for (const auto &m : shown)
        t.append(m.text);
    return t;
}

void ScriptedMessages::checkExpected(const zeltra::ui::Message &message)
{
    // It is called only for an announced OK box, which means the queue is not empty. A partial
    // expectation needs containment, a whole one exact equality.
    const Expected e = expected_.dequeue();
    if (e.part ? !message.text.contains(e.text) : e.text != message.text)
        ADD_FAILURE() << "message shown: " << message.text.toStdString() << "\n   expected: " << (e.part ? "one holding " : "")
                      << e.text.toStdString();
}

// A window-modal box of its own, closed by Enter on its default button once its loop runs; the
// window that was active is active again afterwards, as the window manager makes it.
void ScriptedMessages::showModally(const zeltra::ui::Message &message)
{
    // A QPointer turns null if the window is destroyed while the dialog's loop runs, so it is
    // never reactivated once gone.
    const QPointer<QWidget> ativa = QApplication::activeWindow();
    QDialog box(ativa);
    box.setWindowTitle(message.caption);
    auto *layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(message.text, &box));
    auto *ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setDefault(true);
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    // A zero-delay timer fires only once exec has started its loop, so the Return key reaches the
    // dialog inside its own modal loop and clicks the default button.
    QTimer::singleShot(0, &box, [&box, ok] {
        ok->setFocus();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    box.exec();
    if (ativa)
        QApplication::setActiveWindow(ativa);
}

Answer ScriptedMessages::show(const zeltra::ui::Message &message)
{
    const bool okOnly = message.buttons == Buttons::Ok;
    // A message shown while none is announced is left for the test to look at.
    const bool announced = !okOnly || !expected_.isEmpty();
    shown.append(message, announced);
    if (modal_)
        showModally(message);
    // OK boxes answer Ok without taking a queued answer.
    if (okOnly) {
        if (announced)
            checkExpected(message);
        return Answer::Ok;
    }
    if (!answers_.isEmpty())
        return answers_.dequeue();
    ADD_FAILURE() << "unexpected question: " << message.text.toStdString();
    // A question with no queued answer gets No for Yes/No buttons and Cancel otherwise.
    return message.buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

QString ScriptedMessages::nextPath(const QString &caption, const QString &proposed)
{
    // The caption and the proposal are recorded even when no path is queued, so a test can inspect
    // an unexpected picker.
    pickerCaptions.append(caption);
    pickerProposals.append(proposed);
    if (paths_.isEmpty()) {
        ADD_FAILURE() << "unexpected picker: " << caption.toStdString();
        return QString();
    }
    return paths_.dequeue();
}

QString ScriptedMessages::chooseFolder(const QString &prompt, const QString &startFolder)
{
    return nextPath(prompt, startFolder);
}

// The filters are ignored, here and in chooseSaveFile.
QString ScriptedMessages::chooseOpenFile(const QString &caption, const QString &folder, const QString &)
{
    return nextPath(caption, folder);
}

QString ScriptedMessages::chooseSaveFile(const QString &caption, const QString &path, const QString &)
{
    return nextPath(caption, path);
}
