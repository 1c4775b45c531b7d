#pragma once

#include "ArchiveFormat.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zeltra::backup {

// One chunk on its way through the pipeline: the bytes read, and what a worker made of them.
struct Chunk {
    std::array<unsigned char, kChunkSize> input;
    int inputSize = 0;
    bool compressed = false;          // restore: the input is a zlib stream to inflate
    std::array<unsigned char, kChunkSize> output;
    int result = 0;                   // the worker's answer (a length, or a failure)
    bool done = false;
};

// Does the work of one thread on one chunk at a time (a compressor or an inflater of its own).
class ChunkWorker {
public:
    virtual ~ChunkWorker() = default;
    virtual void process(Chunk &chunk) = 0;
};

// Chunks are independent of one another, so they are compressed (or inflated) on worker
// threads while the caller's thread reads the next ones and writes the finished ones in
// the order they were handed in. The caller therefore writes exactly what one thread would
// have written. A small fixed number of chunks is in flight, so memory stays bounded
// whatever the file sizes. With no worker threads, each chunk is processed when submitted.
class ChunkPipeline {
public:
    using WorkerFactory = std::function<std::unique_ptr<ChunkWorker>()>;

    ChunkPipeline(const WorkerFactory &makeWorker, int threads);
    ~ChunkPipeline();
    ChunkPipeline(const ChunkPipeline &) = delete;
    ChunkPipeline &operator=(const ChunkPipeline &) = delete;

    // One worker thread per core of the machine.
    static int defaultThreads();

    bool full() const { return count_ == int(slots_.size()); }
    bool empty() const { return count_ == 0; }
    // The next free chunk, to be filled and then submitted; only when not full().
    Chunk &reserve();
    void submit();
    // The oldest submitted chunk, once processed. It stays valid until the next call
    // of reserve(), next() or clear().
    Chunk &next();
    // Forgets every chunk in flight (waiting for those a worker has already taken).
    void clear();

private:
    void work(ChunkWorker &worker);

    std::vector<std::unique_ptr<Chunk>> slots_;   // a ring: oldest at head_
    int head_ = 0;
    int count_ = 0;
    std::unique_ptr<ChunkWorker> inlineWorker_;
    std::deque<Chunk *> queue_;                   // submitted, not yet taken by a worker
    int running_ = 0;                             // taken by a worker, not yet done
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable workDone_;
    std::vector<std::thread> threads_;
};

} // namespace zeltra::backup
