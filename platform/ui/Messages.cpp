#include "ui/Messages.h"

#include "IniFile.h"
#include "db/DatabaseError.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "db/Connection.h"

namespace zeltra::ui {
namespace {

MessageService *&installed()
{
    static MessageService *service = nullptr;
    return service;
}

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MessageService &messages()
{
    static DialogMessageService dialogs;
    MessageService *s = installed();
    return s ? *s : dialogs;
}

void setMessageService(MessageService *service)
{
    installed() = service;
}

void inform(const QString &caption, const QString &text, Icon icon)
{
    messages().show({caption, text, icon, Buttons::Ok, Answer::Ok, false, {}});
}

bool askYesNo(const QString &caption, const QString &text, Answer defaultAnswer, Icon icon)
{
    return messages().show({caption, text, icon, Buttons::YesNo, defaultAnswer, false, {}}) == Answer::Yes;
}

void showError(const QString &text)
{
    messages().show({QStringLiteral("Erro"), text, Icon::Error, Buttons::Ok, Answer::Ok, false, {}});
}

QString errorText(const std::exception &error)
{
    if (const auto *db = dynamic_cast<const db::DatabaseError *>(&error))
        return db->message();
    if (const auto *ini = dynamic_cast<const IniFileError *>(&error))
        return ini->message();
    return QString::fromUtf8(error.what());
}

bool guarded(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const db::Abort &) {
        return false;
    } catch (const std::exception &e) {
        showError(errorText(e));
        return false;
    }
}

Answer DialogMessageService::show(const Message &m)
{
    QMessageBox box(boxIcon(m.icon), m.caption, m.text, QMessageBox::NoButton, QApplication::activeWindow());
    if (m.topmost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    struct Choice { Answer answer; const char *text; QMessageBox::ButtonRole role; };
    QList<Choice> choices;
    switch (m.buttons) {
    case Buttons::Ok: choices = {{Answer::Ok, "OK", QMessageBox::AcceptRole}}; break;
    case Buttons::OkCancel:
        choices = {{Answer::Ok, "OK", QMessageBox::AcceptRole}, {Answer::Cancel, "Cancelar", QMessageBox::RejectRole}};
        break;
    case Buttons::YesNo:
        choices = {{Answer::Yes, "&Sim", QMessageBox::YesRole}, {Answer::No, "&Não", QMessageBox::NoRole}};
        break;
    case Buttons::YesNoCancel:
        choices = {{Answer::Yes, "&Sim", QMessageBox::YesRole}, {Answer::No, "&Não", QMessageBox::NoRole},
                   {Answer::Cancel, "Cancelar", QMessageBox::RejectRole}};
        break;
    }
    QList<std::pair<QAbstractButton *, Answer>> made;
    for (const Choice &c : choices) {
        const bool nomeada = c.answer == Answer::Ok && !m.okText.isEmpty();
        QPushButton *b = box.addButton(nomeada ? m.okText : QString::fromUtf8(c.text), c.role);
        made.append({b, c.answer});
        if (c.answer == m.defaultAnswer)
            box.setDefaultButton(b);
    }
    box.exec();
    for (const auto &[button, answer] : made) {
        if (box.clickedButton() == button)
            return answer;
    }
    // Closed without a button: the answer that escapes.
    return m.buttons == Buttons::YesNo ? Answer::No : (m.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel);
}

QString DialogMessageService::chooseFolder(const QString &prompt, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), prompt, startFolder);
}

QString DialogMessageService::chooseOpenFile(const QString &caption, const QString &folder, const QString &filters)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filters);
}

QString DialogMessageService::chooseSaveFile(const QString &caption, const QString &path, const QString &filters)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, path, filters);
}

void installBusyCursor()
{
    db::BusyScope::setIndicator([](bool busy) {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

} // namespace zeltra::ui
