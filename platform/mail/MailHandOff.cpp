#include "mail/MailHandOff.h"

#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace zeltra::mail {
namespace {

QString valueOf(const QStringList &pairs, const QString &name)
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString &pair : pairs) {
        if (pair.startsWith(prefix, Qt::CaseInsensitive))
            return pair.mid(prefix.size());
    }
    return {};
}

QString encoded(const QString &text, const QByteArray &keep = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

} // namespace

MailMessage messageFromPairs(const QStringList &pairs)
{
    MailMessage message{valueOf(pairs, QStringLiteral("to")), valueOf(pairs, QStringLiteral("subject")),
                        valueOf(pairs, QStringLiteral("body")), {}};
    for (int i = 0;; ++i) {
        const QString file = valueOf(pairs, QStringLiteral("attachment") + QString::number(i));
        if (file.isEmpty())
            break;
        message.attachments << file;
    }
    return message;
}

QString mailtoUri(const MailMessage &message)
{
    QStringList fields;
    if (!message.subject.isEmpty())
        fields << QStringLiteral("subject=") + encoded(message.subject);
    if (!message.body.isEmpty()) {
        // Lines of a mail end with CR LF.
        QString body = message.body;
        body.replace(QRegularExpression(QStringLiteral("\r?\n|\r")), QStringLiteral("\r\n"));
        fields << QStringLiteral("body=") + encoded(body);
    }
    QString uri = QStringLiteral("mailto:") + encoded(message.to, "@");
    if (!fields.isEmpty())
        uri += QLatin1Char('?') + fields.join(QLatin1Char('&'));
    return uri;
}

QStringList xdgEmailArguments(const MailMessage &message)
{
    QStringList arguments{QStringLiteral("--utf8")};
    for (const QString &file : message.attachments)
        arguments << QStringLiteral("--attach") << file;
    arguments << mailtoUri(message);
    return arguments;
}

HandOffResult handToXdgEmail(const MailMessage &message, std::chrono::milliseconds wait)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (tool.isEmpty())
        return {HandOff::ToolMissing, 0};

    // Not owned by anyone: a tool still running after the wait must outlive this call (and
    // the program), since it is showing the user's mail client.
    auto *process = new QProcess;
    process->setProgram(tool);
    process->setArguments(xdgEmailArguments(message));
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return {HandOff::Failed, 0};
    }

    QEventLoop loop;
    bool finished = false;
    QObject::connect(process, &QProcess::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    if (process->state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    else
        finished = true;

    if (!finished) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return {HandOff::Handed, 0};
    }
    const bool handed = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    const HandOffResult result{handed ? HandOff::Handed : HandOff::Failed,
                               process->exitStatus() == QProcess::NormalExit ? process->exitCode() : 0};
    delete process;
    return result;
}

} // namespace zeltra::mail
