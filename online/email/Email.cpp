#include "Email.h"

#include "mail/MailHandOff.h"
#include "ui/Messages.h"
#include "ui/Navegador.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace zeltra {
namespace {

// xdg-email's own status for "no method available".
constexpr int kSemMeioDeEnvio = 3;
// xdg-email's own status for "the action failed".
constexpr int kFalhou = 4;

std::chrono::milliseconds &espera()
{
    static std::chrono::milliseconds e{5000};
    return e;
}

// Disables every window of the program while it lives, enabling again those it disabled.
class JanelasDesativadas {
public:
    JanelasDesativadas()
    {
        for (QWidget *janela : QApplication::topLevelWidgets()) {
            if (janela->isEnabled()) {
                janela->setEnabled(false);
                desativadas_ << janela;
            }
        }
    }
    ~JanelasDesativadas()
    {
        for (const QPointer<QWidget> &janela : desativadas_) {
            if (janela)
                janela->setEnabled(true);
        }
    }
    JanelasDesativadas(const JanelasDesativadas &) = delete;
    JanelasDesativadas &operator=(const JanelasDesativadas &) = delete;

private:
    QList<QPointer<QWidget>> desativadas_;
};

int entrega(const mail::MailMessage &mensagem)
{
    JanelasDesativadas desativadas;
    const mail::HandOffResult resultado = mail::handToXdgEmail(mensagem, espera());
    switch (resultado.outcome) {
    case mail::HandOff::Handed:
        return 0;
    case mail::HandOff::ToolMissing:
        // The desktop opens a plain "mailto:" address, but it cannot carry files.
        if (!mensagem.attachments.isEmpty())
            return kSemMeioDeEnvio;
        ui::abreEndereco(QUrl(mail::mailtoUri(mensagem)));
        return 0;
    case mail::HandOff::Failed:
        break;
    }
    return resultado.exitCode != 0 ? resultado.exitCode : kFalhou;
}

} // namespace

int EnviaEmail(QWidget *ParentWindow, const QStringList &Campos)
{
    Q_UNUSED(ParentWindow);   // the message service places its boxes over the active window
    const int resultado = entrega(mail::messageFromPairs(Campos));
    if (resultado != 0)
        ui::messages().show({QStringLiteral("Erro"), QStringLiteral("Erro enquanto tentava enviar o e-mail"),
                             ui::Icon::Error, ui::Buttons::Ok, ui::Answer::Ok, false, {}});
    return resultado;
}

void setEsperaEmail(std::chrono::milliseconds e)
{
    espera() = e;
}

} // namespace zeltra
