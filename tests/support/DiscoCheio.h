#pragma once

#include <csignal>
#include <sys/resource.h>

namespace testing_support {

// While alive, this process cannot write a file past the limit: writes fail as on a disk
// that fills up (the size-limit signal is ignored, so the write returns an error instead).
// The limits and the signal's handling come back as they were when it ends.
class DiscoCheio {
public:
    explicit DiscoCheio(rlim_t bytes)
        : sinalAnterior(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &limiteAnterior);
        rlimit limite = limiteAnterior;
        limite.rlim_cur = bytes;
        ativo = ::setrlimit(RLIMIT_FSIZE, &limite) == 0;
    }
    ~DiscoCheio()
    {
        ::setrlimit(RLIMIT_FSIZE, &limiteAnterior);
        std::signal(SIGXFSZ, sinalAnterior);
    }
    DiscoCheio(const DiscoCheio &) = delete;
    DiscoCheio &operator=(const DiscoCheio &) = delete;

    bool limitou() const { return ativo; }

private:
    void (*sinalAnterior)(int);
    rlimit limiteAnterior{};
    bool ativo = false;
};

} // namespace testing_support
