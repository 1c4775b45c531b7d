#pragma once

#include "Pacote.h"
#include "http/HttpClient.h"

#include <QDate>
#include <QString>

#include <functional>

namespace zeltra {

namespace db {
class Command;
class Query;
} // namespace db

// What the update check works with. It knows nothing of the product beyond these.
struct ParametrosVersao {
    QString produto = QStringLiteral("ZLT");     // its short name, in the up-to-date message
    QString servidor;                            // base address of the maker's update server
    QString servidorAlternativo;                 // the one odd customer numbers download from
    QString pasta = QStringLiteral("/pub/zlt/");
    int cliente = 0;
    bool avisar = false;                         // also say when the program is current
    db::Command *comando = nullptr;              // runs the stamp of the next check date
    db::Query *qrVersao = nullptr;               // refreshed after the stamp when open
    QString versao;                              // the running program's version, "4.4.3.0"
    QString pacote = QStringLiteral("Duplicatas.zip");
    QString tabela = QStringLiteral("Versao");

    http::ProxySettings proxy;
    QString executavel;                          // the running program; its folder is updated
    QByteArray chavePublica;                     // the maker's key the package is signed with
    bool instaladoPeloSistema = false;           // the system's package manager updates it
    QDate hoje = QDate::currentDate();
    std::function<void(online::Etapa, const QString &)> sonda;   // for the tests that interrupt it
};

// Asks the update server for its version; when it is newer and the user agrees, downloads and
// installs it. A server that cannot be reached is told only when `avisar` is set. True when a
// new version was installed: the program must then end, and the new one is started once it has
// (online/Reinicio.h). The next check date moves 25 days ahead whenever the server's version
// was read.
bool VerificaVersao(const ParametrosVersao &p);

// The check with the values of the running program: quiet at start-up, `Avisar` from the menu.
bool ChecaAtualizacao(bool Avisar);

// The key the maker signs the update packages with, built into the program.
QByteArray chavePublicaDoFabricante();
// Tests sign their own packages: the key that replaces the maker's (empty: the maker's again).
void substituiChavePublica(const QByteArray &chave);

} // namespace zeltra
