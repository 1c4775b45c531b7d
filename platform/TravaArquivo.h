#pragma once

#include <QString>

namespace zeltra {

// An advisory lock on a whole file, shared by every program that only uses it and exclusive
// for one that is about to replace it. Never waits: a lock that cannot be had is refused.
class TravaArquivo {
public:
    enum class Modo { Compartilhada, Exclusiva };

    TravaArquivo() = default;
    ~TravaArquivo();
    TravaArquivo(const TravaArquivo &) = delete;
    TravaArquivo &operator=(const TravaArquivo &) = delete;

    bool trava(const QString &arquivo, Modo modo);
    // The same for a lock file of its own, made (readable and writable by its owner alone)
    // when missing; a link of that name is not followed, and is refused.
    bool criaETrava(const QString &arquivo, Modo modo);
    // The same for the file `nome` of the folder open as `pasta` (a descriptor); a link of
    // that name is not followed, and is refused.
    bool trava(int pasta, const QString &nome, Modo modo);
    void solta();

private:
    bool travaAberto(Modo modo);

    int fd_ = -1;
};

} // namespace zeltra
