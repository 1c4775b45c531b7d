#include "ChunkCodec.h"

namespace zeltra::backup {

ChunkDeflater::ChunkDeflater(int zlibLevel)
{
    ready_ = deflateInit2(&stream_, zlibLevel, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

ChunkDeflater::~ChunkDeflater()
{
    if (ready_)
        deflateEnd(&stream_);
}

int ChunkDeflater::compress(const unsigned char *in, int size, unsigned char *out)
{
    if (!ready_ || deflateReset(&stream_) != Z_OK)
        return kFailed;
    stream_.next_in = const_cast<unsigned char *>(in);
    stream_.avail_in = uInt(size);
    stream_.next_out = out;
    stream_.avail_out = kChunkSize;
    switch (deflate(&stream_, Z_FINISH)) {
    case Z_STREAM_END: return kChunkSize - int(stream_.avail_out);
    case Z_OK:                            // the output buffer filled first
    case Z_BUF_ERROR: return kDoesNotFit;
    default: return kFailed;
    }
}

ChunkInflater::ChunkInflater()
{
    ready_ = inflateInit(&stream_) == Z_OK;
}

ChunkInflater::~ChunkInflater()
{
    if (ready_)
        inflateEnd(&stream_);
}

int ChunkInflater::inflate(const unsigned char *in, int size, unsigned char *out)
{
    if (!ready_ || inflateReset(&stream_) != Z_OK)
        return kFailed;
    stream_.next_in = const_cast<unsigned char *>(in);
    stream_.avail_in = uInt(size);
    stream_.next_out = out;
    stream_.avail_out = kChunkSize;
    if (::inflate(&stream_, Z_NO_FLUSH) != Z_STREAM_END)
        return kFailed;
    return kChunkSize - int(stream_.avail_out);
}

} // namespace zeltra::backup
