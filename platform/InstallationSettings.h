#pragma once

#include <QString>

namespace zeltra {

// Settings of the installation rather than of the user or of the configuration file:
// the database password, the services the program talks to, the customer number.
//
// Where they live:
//   - Linux: the system-wide settings scope, "/etc/xdg/Quillborne Sistemas/Duplicatas.conf";
//   - Windows: the local-machine registry key "Software\Quillborne Sistemas\Duplicatas";
//   - anywhere: the INI file named by the environment variable ZELTRA_SETTINGS, when set
//     (tests and portable installations).
// The program only reads them; an administrator changes them. The file holds the database
// password, so it should be readable only by the users of the program.
struct InstallationSettings {
    static constexpr const char *kEnvironmentVariable = "ZELTRA_SETTINGS";
    static constexpr const char *kDefaultDatabasePassword = "k7d3m9x2q8w4";
    static constexpr const char *kDefaultPostalCodeUser = "quillo";
    static constexpr const char *kDefaultPostalCodePassword = "k7d3m9x2q8w4";

    QString banco;                 // "Banco": database folder of the old installer, read at start-up only
    QString databasePassword;      // "SenhaBanco"
    QString postalCodeService;     // "ServicoCEP/Endereco"
    QString postalCodeUser;        // "ServicoCEP/Usuario"
    QString postalCodePassword;    // "ServicoCEP/Senha"
    QString updateServer;          // "Atualizacao/Servidor"
    QString updateServerAlternate; // "Atualizacao/ServidorAlternativo"
    QString supportEmail;          // "Suporte/Email"
    QString supportChat;           // "Suporte/Chat": address of the support chat page
    QString supportPhones;         // "Suporte/Telefones": the maker's telephone numbers
    QString homePage;              // "Suporte/Site": the maker's home page
    qint16 clienteId = 0;          // "ClienteID": customer number; 0 when there is none
    QString usuario;               // "Usuario": the installation's user name

    // Reads the settings, with the defaults for whatever is missing.
    static InstallationSettings load();
    // The file or registry key that load() reads, for messages and documentation.
    static QString location();
};

} // namespace zeltra
