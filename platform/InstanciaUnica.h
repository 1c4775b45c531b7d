#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace zeltra {

class TravaArquivo;

// One running program per user and database, as desktop programs are. The first start claims
// the database: a lock in the user's runtime folder, which the system lets go when the process
// ends however it ends (a crash leaves no claim behind), and a local socket beside it. A later
// start for the same database finds the claim taken, asks the running program through the
// socket to come forward, and goes no further.
class InstanciaUnica : public QObject {
    Q_OBJECT
public:
    enum class Resultado {
        Primeira,           // this program has the database (or claims cannot be made here)
        OutraAvisada,       // another one has it and was asked to come forward
        OutraNaoResponde,   // another one has it and cannot be reached
    };

    // pasta: where the claims lie; by default the user's runtime folder ($XDG_RUNTIME_DIR),
    // which no other user may enter.
    explicit InstanciaUnica(QString pasta = QString(), QObject *parent = nullptr);
    ~InstanciaUnica() override;

    // Claims the database file for this process, or asks the one that has it to come forward.
    // A claim already made here is kept: a second call does nothing.
    Resultado reivindica(const QString &arquivoBanco);

signals:
    // A later start for the same database asked this program to come forward.
    void pedidoParaVirAFrente();

private:
    bool escuta(const QString &nome);
    void atende();

    QString pasta_;
    std::unique_ptr<TravaArquivo> trava_;
    QLocalServer *servidor_ = nullptr;
};

} // namespace zeltra
