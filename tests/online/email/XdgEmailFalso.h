#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A stand-in for xdg-email on the PATH while it lives: records the arguments of every call
// and ends with the status given, after the pause given. The PATH is given back at the end.
class XdgEmailFalso {
public:
    explicit XdgEmailFalso(int status = 0, double pausaSegundos = 0);
    ~XdgEmailFalso();
    XdgEmailFalso(const XdgEmailFalso &) = delete;
    XdgEmailFalso &operator=(const XdgEmailFalso &) = delete;

    // The PATH holds no xdg-email at all.
    void retira();
    // The arguments of each call, in order.
    QList<QStringList> chamadas() const;

private:
    QTemporaryDir pasta_;
    QTemporaryDir vazia_;
    QByteArray pathAnterior_;
};
