/*
 * Reads the installation-wide settings into one value: openSettings picks the store, text reads
 * each key with its default, and load fills every field from that store while location reports
 * which store it would be. Each call opens the store anew, so a change to the environment variable
 * between calls changes what is read.
 */
#include "InstallationSettings.h"

#include <QSettings>

#include <memory>

namespace zeltra {
namespace {

std::unique_ptr<QSettings> openSettings()
{
    const QString file = qEnvironmentVariable(InstallationSettings::kEnvironmentVariable);
    // An empty variable counts as unset, so the system-wide native store is used.
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::SystemScope,
                                       QStringLiteral("Quillborne Sistemas"), QStringLiteral("Duplicatas"));
}

QString text(QSettings &s, const char *key, const QString &fallback = QString())
{
    // A missing key gives the fallback, which is empty when none is passed; a stored value of
    // another type is turned into text.
    return s.value(QLatin1String(key), fallback).toString();
}

} // namespace

InstallationSettings InstallationSettings::load()
{
    auto s = openSettings();
    InstallationSettings r;
    r.banco = text(*s, "Banco");
    r.databasePassword = text(*s, "SenhaBanco", QString::fromLatin1(kDefaultDatabasePassword));
    r.postalCodeService = text(*s, "ServicoCEP/Endereco", QStringLiteral("http://www.quillborne.com.br"));
    r.postalCodeUser = text(*s, "ServicoCEP/Usuario", QString::fromLatin1(kDefaultPostalCodeUser));
    r.postalCodePassword = text(*s, "ServicoCEP/Senha", QString::fromLatin1(kDefaultPostalCodePassword));
    r.updateServer = text(*s, "Atualizacao/Servidor", QStringLiteral("http://www.quillborne.com.br"));
    r.updateServerAlternate = text(*s, "Atualizacao/ServidorAlternativo", QStringLiteral("http://www2.quillborne.com.br"));
    r.supportEmail = text(*s, "Suporte/Email", QStringLiteral("suporte@quillborne.com.br"));
    r.supportChat = text(*s, "Suporte/Chat", QStringLiteral("http://www.quillborne.com.br/chatquillo/chat.php"));
    r.supportPhones = text(*s, "Suporte/Telefones", QStringLiteral("(14) 3232-4545 / (14) 99711-4545"));
    r.homePage = text(*s, "Suporte/Site", QStringLiteral("www.quillborne.com.br"));
    bool ok = false;
    const int id = text(*s, "ClienteID").toInt(&ok);
    // A value that is not a number, or lies outside the 16-bit range, becomes 0: "40000" and "abc"
    // both give 0, while "-5" gives -5.
    r.clienteId = ok && id >= -32768 && id <= 32767 ? static_cast<qint16>(id) : 0;
    r.usuario = text(*s, "Usuario");
    return r;
}

QString InstallationSettings::location()
{
    // The store is opened only to ask its file name or registry path; nothing is read from it.
    return openSettings()->fileName();
}

} // namespace zeltra
