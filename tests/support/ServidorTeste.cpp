/*
 * Runs a private PostgreSQL cluster for the test program. It finds the newest installed server,
 * clears what ended test programs left in the temporary folder, makes a folder named after this
 * process's id, then runs initdb and pg_ctl start. A failing step stores a text in falha_ instead
 * of throwing. The singleton starts on the first call to instancia and stops the server and
 * removes its folder when static objects are destroyed. novoBanco creates numbered databases
 * through the socket folder; enderecoTcp gives the TCP address with the password.
 */
#include "ServidorTeste.h"

#include "db/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>

#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace testing_support {
namespace {

const QString kPrefixo = QStringLiteral("zeltra-pg-");

// The newest server installed by Debian's packages.
QString pastaBinarios()
{
    QDir versoes(QStringLiteral("/usr/lib/postgresql"));
    QStringList nomes = versoes.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Version folders are compared as numbers, so "16" comes before "15"; the first one holding
    // initdb wins.
    std::sort(nomes.begin(), nomes.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : nomes) {
        if (QFile::exists(versoes.filePath(v + QStringLiteral("/bin/initdb"))))
            return versoes.filePath(v + QStringLiteral("/bin"));
    }
    return QString();
}

bool comoRoot()
{
    return ::geteuid() == 0;
}

// Runs one of the server's programs, as "postgres" when we are root; true when it succeeded.
bool executa(const QString &programa, const QStringList &argumentos, QString *saida = nullptr)
{
    QProcess p;
    // Merging the channels puts the tool's error text into saida, which becomes part of falha_.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (comoRoot())
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), programa} + argumentos);
    else
        p.start(programa, argumentos);
    const bool terminou = p.waitForFinished(120000);
    if (saida)
        *saida = QString::fromLocal8Bit(p.readAll());
    // Success needs the process to finish within two minutes, exit normally and return code 0.
    return terminou && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Gives the folder to "postgres" when we are root.
void entrega(const QString &pasta)
{
    if (!comoRoot())
        return;
    if (const passwd *pw = ::getpwnam("postgres"))
        [[maybe_unused]] const int r = ::chown(QFile::encodeName(pasta).constData(), pw->pw_uid, pw->pw_gid);
}

int portaLivre()
{
    // Port 0 lets the system choose a free port; the listener closes when s is destroyed, leaving
    // that number for the server.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Servers of test programs that ended without stopping theirs: stopped, their folders removed.
void removeSobras(const QString &binarios)
{
    const QDir temp = QDir::temp();
    for (const QString &nome : temp.entryList({kPrefixo + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        // The folder's suffix is the owner's process id, and signal 0 only tests whether it
        // exists: "zeltra-pg-4242" is kept while process 4242 runs.
        const qint64 dono = nome.mid(kPrefixo.size()).toLongLong();
        if (dono > 0 && ::kill(static_cast<pid_t>(dono), 0) == 0)
            continue;   // its program still runs
        const QString pasta = temp.filePath(nome);
        // A postmaster.pid file means a server may still run on the folder, so it is stopped
        // immediately, waiting for it, before the folder is deleted.
        if (QFile::exists(pasta + QStringLiteral("/dados/postmaster.pid")))
            executa(binarios + QStringLiteral("/pg_ctl"),
                    {QStringLiteral("stop"), QStringLiteral("-D"), pasta + QStringLiteral("/dados"),
                     QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w")});
        QDir(pasta).removeRecursively();
    }
}

} // namespace

ServidorTeste &ServidorTeste::instancia()
{
    static ServidorTeste servidor;
    return servidor;
}

ServidorTeste::ServidorTeste()
{
    inicia();
}

ServidorTeste::~ServidorTeste()
{
    para();
}

void ServidorTeste::inicia()
{
    binarios_ = pastaBinarios();
    if (binarios_.isEmpty()) {
        falha_ = QStringLiteral("o servidor PostgreSQL não está instalado (scripts/deps.sh)");
        return;
    }
    removeSobras(binarios_);
    // The folder is keyed by this process's id and emptied first, in case an earlier process with
    // the same id left one behind.
    pasta_ = QDir::temp().filePath(kPrefixo + QString::number(QCoreApplication::applicationPid()));
    QDir(pasta_).removeRecursively();
    QDir().mkpath(pasta_);
    // Group and others may enter and read, so the test process can still reach the socket created
    // here after the folder is handed to "postgres".
    QFile::setPermissions(pasta_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    entrega(pasta_);
    const QString senha = pasta_ + QStringLiteral("/senha");
    {
        // The password file is closed at the end of this block, before initdb reads it through
        // --pwfile.
        QFile f(senha);
        f.open(QIODevice::WriteOnly);
        f.write(kSenhaServidor);
    }
    entrega(senha);
    porta_ = portaLivre();
    QString saida;
    const QString dados = pasta_ + QStringLiteral("/dados");
    // Socket connections are trusted and TCP ones need SCRAM, matching the two addresses this
    // class hands out; --no-sync skips flushing to disk.
    if (!executa(binarios_ + QStringLiteral("/initdb"),
                 {QStringLiteral("-D"), dados, QStringLiteral("-U"), QStringLiteral("zeltra"), QStringLiteral("--pwfile"),
                  senha, QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"),
                  QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                  QStringLiteral("--no-sync")},
                 &saida)) {
        falha_ = QStringLiteral("initdb falhou: ") + saida;
        return;
    }
    // -k puts the server's socket in pasta_, which is why novoBanco uses that folder as its host.
    // fsync and the other durability settings are turned off.
    const QString opcoes = QStringLiteral("-k %1 -p %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                          "-c synchronous_commit=off -c full_page_writes=off -c lc_messages=C")
                               .arg(pasta_)
                               .arg(porta_);
    if (!executa(binarios_ + QStringLiteral("/pg_ctl"),
                 {QStringLiteral("start"), QStringLiteral("-D"), dados, QStringLiteral("-w"), QStringLiteral("-l"),
                  pasta_ + QStringLiteral("/registro.log"), QStringLiteral("-o"), opcoes},
                 &saida))
        falha_ = QStringLiteral("o servidor não iniciou: ") + saida;
}

void ServidorTeste::para()
{
    // pasta_ stays empty only when no server was found, and then there is nothing to stop or
    // remove.
    if (pasta_.isEmpty())
        return;
    executa(binarios_ + QStringLiteral("/pg_ctl"),
            {QStringLiteral("stop"), QStringLiteral("-D"), pasta_ + QStringLiteral("/dados"), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w")});
    QDir(pasta_).removeRecursively();
}

zeltra::db::ServerAddress ServidorTeste::novoBanco()
{
    zeltra::db::ServerAddress endereco;
    endereco.host = pasta_;
    endereco.port = porta_;
    endereco.user = QStringLiteral("zeltra");
    endereco.database = QStringLiteral("postgres");
    // The connection goes to the "postgres" database because the new one does not exist yet; the
    // names run teste1, teste2 and so on.
    zeltra::db::Connection c;
    c.setServer(endereco);
    endereco.database = QStringLiteral("teste%1").arg(++bancos_);
    c.execute(QStringLiteral("CREATE DATABASE ") + endereco.database);
    return endereco;
}

zeltra::db::ServerAddress ServidorTeste::enderecoTcp(const QString &banco) const
{
    zeltra::db::ServerAddress endereco;
    endereco.host = QStringLiteral("127.0.0.1");
    endereco.port = porta_;
    endereco.user = QStringLiteral("zeltra");
    endereco.password = QString::fromLatin1(kSenhaServidor);
    endereco.database = banco;
    endereco.plainText = true;
    return endereco;
}

} // namespace testing_support
