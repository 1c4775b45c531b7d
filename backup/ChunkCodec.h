#pragma once

#include "ArchiveFormat.h"

#include <zlib.h>

namespace zeltra::backup {

// Compresses chunks, each as a complete zlib stream of its own (15-bit window, memory
// level 8, default strategy). One compressor serves many chunks: resetting the stream
// gives the same bytes as a fresh one, without allocating it again.
class ChunkDeflater {
public:
    explicit ChunkDeflater(int zlibLevel);
    ~ChunkDeflater();
    ChunkDeflater(const ChunkDeflater &) = delete;
    ChunkDeflater &operator=(const ChunkDeflater &) = delete;

    static constexpr int kFailed = -1;
    static constexpr int kDoesNotFit = 0;
    // Compresses size bytes into out (kChunkSize bytes). Returns the compressed length when
    // the whole stream fits there, kDoesNotFit when it does not (the chunk is then stored
    // raw), kFailed when zlib reports an error.
    int compress(const unsigned char *in, int size, unsigned char *out);

private:
    z_stream stream_{};
    bool ready_ = false;
};

// Inflates chunks. A chunk is sound only when its data is one complete zlib stream whose
// content fits in one chunk: a stream that is cut short or inflates to more is an error,
// never a silently shortened chunk.
class ChunkInflater {
public:
    ChunkInflater();
    ~ChunkInflater();
    ChunkInflater(const ChunkInflater &) = delete;
    ChunkInflater &operator=(const ChunkInflater &) = delete;

    static constexpr int kFailed = -1;
    // Inflates size bytes into out (kChunkSize bytes); returns the inflated length or kFailed.
    int inflate(const unsigned char *in, int size, unsigned char *out);

private:
    z_stream stream_{};
    bool ready_ = false;
};

} // namespace zeltra::backup
