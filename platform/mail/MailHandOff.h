#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

// Handing a message to the user's mail client on this desktop: the client opens its compose
// window with the recipient, subject, text and attachments, and the user reviews and sends it.
// Nothing is ever sent from here.
namespace zeltra::mail {

struct MailMessage {
    QString to;
    QString subject;
    QString body;
    QStringList attachments;   // full paths
};

// The message a list of "name=value" pairs describes: "to", "subject", "body" and the files
// "attachment0", "attachment1", ... counted from 0 up to the first number without a value.
// Names are matched without regard to letter case; an absent name and an empty value count alike.
MailMessage messageFromPairs(const QStringList &pairs);

// One "mailto:" URI holding recipient, subject and text, every character that is not plainly
// safe percent-encoded (as UTF-8): so an address stays one recipient whatever it holds ("?cc=",
// a comma), and nothing in it can read as another header or as an option.
QString mailtoUri(const MailMessage &message);

// The arguments of xdg-email for the message: "--utf8", one "--attach" per file, the URI.
QStringList xdgEmailArguments(const MailMessage &message);

enum class HandOff {
    Handed,        // the tool handed the message on (or is still showing the client after the wait)
    ToolMissing,   // no xdg-email on the PATH
    Failed,        // the tool could not start, crashed or said it failed
};

struct HandOffResult {
    HandOff outcome = HandOff::Failed;
    int exitCode = 0;   // the tool's exit status when it ended with one
};

// Runs xdg-email (found on the PATH, started without a shell) and waits for it at most the
// given time, processing the events meanwhile. A tool still running then is left running: it
// is the mail client's compose window, which the user closes.
HandOffResult handToXdgEmail(const MailMessage &message, std::chrono::milliseconds wait);

} // namespace zeltra::mail
