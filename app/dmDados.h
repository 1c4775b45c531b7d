#pragma once

#include "ConversaoClassica.h"
#include "InstallationSettings.h"
#include "db/Command.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "http/HttpClient.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zeltra {

// The data module: created first, alive until the program ends. It owns the one database
// connection, the upgrade command, the shared lists and the values every window reads.
// Every window reaches the database through it.
class TDados : public QObject {
    Q_OBJECT
public:
    // What start-up takes from its surroundings; tests give their own.
    struct Ambiente {
        QString executavel;                       // the program's path
        // Installed for the whole system, the program keeps the configuration file and the
        // database in the user's own folders and starts a new user's database as a copy of
        // the supplied one. Empty: beside the executable, with no copy (the portable folder).
        QString arquivoConf;                      // the configuration file
        QString pastaPadrao;                      // the database folder when none is configured
        QString modelo;                           // copied into pastaPadrao when it has no database
        InstallationSettings instalacao;
        std::function<QDate()> hoje = [] { return QDate::currentDate(); };
        // Called with the database file once it is found, before it is opened: false when
        // another program has it (start-up then ends). None: no claim is made.
        std::function<bool(const QString &arquivoBanco)> reivindicaBanco;
        static Ambiente doPrograma();
    };

    explicit TDados(Ambiente ambiente, QObject *parent = nullptr);
    ~TDados() override;

    // The start-up work: finds the database file, opens the connection, upgrades the
    // structure, reads the version, loads the proxy, checks for updates when due, opens the
    // companies list and the settings row. Errors are shown with their own text.
    void DataModuleCreate();

    // True once start-up has asked for the program to end (the location dialog cancelled,
    // the file still missing, another program has it, the second upgrade stage failed).
    bool terminarPrograma() const { return terminar_; }

    // The first upgrade stage; raises the error of a failing statement.
    void Atualizacoes();
    // The second upgrade stage; false after it has shown its error message.
    bool AtualizacoesPorVersao();

    QString ArquivoConf() const;
    // The database file in CaminhoBanco ("Dados.mdb", found whatever its letter case).
    QString ArquivoBanco() const;

    // The operations that replace or rewrite the database file run with the connection closed
    // (the shared queries close with it); they go through these, so that the database password
    // never leaves the data module.
    void fechaBanco();
    // After a backup or restore: opens the connection again, brings a restored older file
    // up to date at once and reads its version again. Raises the error of a failing step.
    void reabreBanco();
    // A restored file, before it takes the place of the database: brings a file of the earlier
    // versions over to the current encryption scheme, opens it with the installation's password
    // and brings it up to date through both upgrade stages. True when it is a sound database of
    // this program (every page of it read and its structure checked, the program's tables in it)
    // and now current; it is closed again either way.
    bool preparaRestaurado(const QString &arquivo);
    // The report of the classic file converted by the last start-up or restore, shown in the
    // preview when asked (a restore shows it once the converted file has taken its place), and
    // forgotten either way.
    void mostraConversao(bool mostrar);
    // Compacts and repairs the file, closing the connection first; true when it worked. The
    // connection stays closed: the next database operation opens it again.
    bool reparaBanco();

    db::Connection Conexao;
    db::Command Atualiza{&Conexao};
    db::Query qrVerifica{&Conexao};
    db::Query qrVersao{&Conexao};
    db::Query qrConfig{&Conexao};
    db::Query qrPesqEmpresas{&Conexao};
    db::Query qrPesqEstados{&Conexao};
    db::Query qrPesqCidades{&Conexao};
    db::Query qrPesqClientes{&Conexao};
    http::HttpClient download;

    QString Versao;          // the program's own version, "4.4.3.0"
    QString CaminhoBanco;    // folder of the database file, as configured
    int VersaoBanco = 0;     // digits of Versao.Versao as one number
    qint16 ClienteID = 0;
    QString Usuario;

    // The installation's settings, without the database password.
    InstallationSettings instalacao() const;
    // The program's file (an update replaces the files of its folder), and today's date.
    QString executavel() const { return ambiente_.executavel; }
    QDate hoje() const { return ambiente_.hoje(); }

private:
    bool localizaBanco();
    void abreConexao();
    void trazDoEsquemaAntigo();
    enum class Classico { NaoEh, Convertido, Recusado };
    enum class Ilegivel { Avisa, Cala };
    Classico ofereceConversaoClassica(const QString &arquivo, Ilegivel ilegivel);
    void pedeLocalizacao();
    QString pastaPadrao() const;
    bool criaBancoDoModelo(const QString &pasta);

    Ambiente ambiente_;
    bool terminar_ = false;
    std::optional<data::RelatorioConversao> conversao_;
};

// The data module of the running program.
extern TDados *Dados;

} // namespace zeltra
