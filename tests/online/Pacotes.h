#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSettings>
#include <QString>

#include <memory>

// What the tests of the online services share: update packages (ZIP archives written entry by
// entry, with modes, folders, links, names no honest tool would write), a key pair that signs
// them, a folder's portrait to tell whether an update changed anything, the program's files,
// and the test's installation settings.
struct EntradaTeste {
    QString nome;
    QByteArray conteudo;
    quint32 modo = 0100644;     // type and permission bits recorded for the entry; 0: none
};

inline EntradaTeste arquivo(const QString &nome, const QByteArray &conteudo, quint32 permissoes = 0644)
{
    return {nome, conteudo, 0100000 | permissoes};
}

QByteArray fazZip(const QList<EntradaTeste> &entradas);

struct Chaves {
    Chaves();
    QByteArray publica;
    QByteArray secreta;
    QByteArray assina(const QByteArray &dados) const;
};

// Every file and folder under the folder, with its mode and content (a link: its target).
QMap<QString, QString> retrato(const QString &pasta);

// Writes the file (and its folder), with the mode.
void grava(const QString &caminho, const QByteArray &conteudo, int modo = 0644);

// A program as the tests install it: a shell script that prints its version.
QByteArray programa(const QByteArray &versao);
// Runs the folder's program; what it printed, or empty when it did not run.
QByteArray executa(const QString &programa);

// The installation settings the test program reads (its own file).
std::unique_ptr<QSettings> configuracaoDaInstalacao();

// While it lives, this thread writes only where the file modes allow, even as root: the
// capability that lets root write anywhere is dropped (and given back at the end).
class SemPrivilegio {
public:
    SemPrivilegio();
    ~SemPrivilegio();
    SemPrivilegio(const SemPrivilegio &) = delete;
    SemPrivilegio &operator=(const SemPrivilegio &) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = true;
    bool mudou_ = false;
};
