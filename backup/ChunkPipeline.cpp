#include "ChunkPipeline.h"

namespace zeltra::backup {

int ChunkPipeline::defaultThreads()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

ChunkPipeline::ChunkPipeline(const WorkerFactory &makeWorker, int threads)
{
    // Two chunks a thread keep every worker busy while the caller writes; two more let
    // the caller read ahead.
    const int depth = threads > 0 ? 2 * threads + 2 : 1;
    for (int i = 0; i < depth; ++i)
        slots_.push_back(std::make_unique<Chunk>());
    if (threads <= 0) {
        inlineWorker_ = makeWorker();
        return;
    }
    for (int i = 0; i < threads; ++i) {
        threads_.emplace_back([this, worker = makeWorker()] { work(*worker); });
    }
}

ChunkPipeline::~ChunkPipeline()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    workAvailable_.notify_all();
    for (std::thread &t : threads_)
        t.join();
}

Chunk &ChunkPipeline::reserve()
{
    Chunk &chunk = *slots_[size_t((head_ + count_) % int(slots_.size()))];
    chunk.done = false;
    return chunk;
}

void ChunkPipeline::submit()
{
    Chunk &chunk = reserve();
    ++count_;
    if (inlineWorker_) {
        inlineWorker_->process(chunk);
        chunk.done = true;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(&chunk);
    }
    workAvailable_.notify_one();
}

Chunk &ChunkPipeline::next()
{
    Chunk &chunk = *slots_[size_t(head_)];
    head_ = (head_ + 1) % int(slots_.size());
    --count_;
    std::unique_lock lock(mutex_);
    workDone_.wait(lock, [&chunk] { return chunk.done; });
    return chunk;
}

void ChunkPipeline::clear()
{
    std::unique_lock lock(mutex_);
    queue_.clear();
    workDone_.wait(lock, [this] { return running_ == 0; });
    head_ = 0;
    count_ = 0;
}

void ChunkPipeline::work(ChunkWorker &worker)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        workAvailable_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        Chunk *chunk = queue_.front();
        queue_.pop_front();
        ++running_;
        lock.unlock();
        worker.process(*chunk);
        lock.lock();
        --running_;
        chunk->done = true;
        workDone_.notify_all();
    }
}

} // namespace zeltra::backup
