#pragma once

#include "db/postgres/PgEngine.h"

#include <QString>

namespace testing_support {

// A throw-away PostgreSQL server for the tests of this program, started on first use in a
// temporary folder (its data, its log and its local socket there, on a free port of 127.0.0.1)
// and stopped and removed when the program ends. As root, where initdb refuses to run, the
// server runs as the "postgres" user Debian's package creates. What a killed test program left
// is stopped and removed by the next one.
//
// The superuser "zeltra" connects without password over the socket, and with kSenhaServidor
// over TCP.
class ServidorTeste {
public:
    static ServidorTeste &instancia();

    // Empty when the server runs; otherwise why it could not start (the tests then fail with it).
    const QString &falha() const { return falha_; }

    // A new, empty database; its address over the local socket.
    zeltra::db::ServerAddress novoBanco();
    // The address over TCP, with the password.
    zeltra::db::ServerAddress enderecoTcp(const QString &banco) const;

    int porta() const { return porta_; }

    ~ServidorTeste();
    ServidorTeste(const ServidorTeste &) = delete;
    ServidorTeste &operator=(const ServidorTeste &) = delete;

private:
    ServidorTeste();
    void inicia();
    void para();

    QString pasta_;
    QString binarios_;
    int porta_ = 0;
    int bancos_ = 0;
    QString falha_;
};

inline constexpr const char *kSenhaServidor = "s3rv1d0r-t3st3";

} // namespace testing_support
