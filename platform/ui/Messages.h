#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

// Every message box, question and file or folder picker of the program goes through
// this service, so that tests can script the answers and read what was shown.
namespace zeltra::ui {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct Message {
    QString caption;
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    Answer defaultAnswer = Answer::Ok;
    bool topmost = false;           // kept above every other window
    QString okText;                 // the OK button's caption when it names the action ("Converter")
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual Answer show(const Message &message) = 0;
    // An existing folder, or an empty text when the user cancels.
    virtual QString chooseFolder(const QString &prompt, const QString &startFolder) = 0;
    // Filters in the form "Imagens (*.jpg *.bmp);;Bitmaps (*.bmp)".
    virtual QString chooseOpenFile(const QString &caption, const QString &folder, const QString &filters) = 0;
    virtual QString chooseSaveFile(const QString &caption, const QString &path, const QString &filters) = 0;
};

// The service in use; the dialog-based one unless a test installed another.
MessageService &messages();
// Installs a service (not owned); nullptr restores the dialog-based one.
void setMessageService(MessageService *service);

// Shorthands.
void inform(const QString &caption, const QString &text, Icon icon = Icon::Information);
// Yes/No question with the question icon; true for Yes.
bool askYesNo(const QString &caption, const QString &text, Answer defaultAnswer = Answer::Yes,
              Icon icon = Icon::Question);
// The standard error box: caption "Erro", error icon, the error's own text.
void showError(const QString &text);

// The text of an exception as the user should read it.
QString errorText(const std::exception &error);

// Runs an action of the user interface: an error it raises is shown in the standard
// error box, an Abort ends it silently. Returns false when it did not complete.
bool guarded(const std::function<void()> &action);

// The dialog-based service.
class DialogMessageService final : public MessageService {
public:
    Answer show(const Message &message) override;
    QString chooseFolder(const QString &prompt, const QString &startFolder) override;
    QString chooseOpenFile(const QString &caption, const QString &folder, const QString &filters) override;
    QString chooseSaveFile(const QString &caption, const QString &path, const QString &filters) override;
};

// Shows the busy pointer while the database layer works.
void installBusyCursor();

} // namespace zeltra::ui
