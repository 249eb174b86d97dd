/*
 * Streams gzip data through zlib in two layers. Stream owns one z_stream set to read gzip headers
 * (16 + MAX_WBITS) and ends it when destroyed. Decoder pushes input pieces through it, hands every
 * output chunk of up to kOutputChunk bytes to a callback and follows member ends. inflateFile
 * reads the source in 262144-byte pieces and gives the chunks to a FolderFiles::Writer under the
 * maxOutput bound, committing only after Decoder::finish accepts the end. inflateBytes does the
 * same into a string, and outputLimit and freeSpace derive the bound that callers pass.
 */
#include "viewer/GzipInflater.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>

namespace rr::viewer {

namespace {

constexpr std::size_t kInputChunk = 262144;

// One zlib stream that reads gzip members; its state is released with it.
class Stream {
public:
    // ok_ records whether init succeeded, so inflateEnd runs only on a stream zlib set up. z_ is
    // zeroed so zlib uses its default allocator.
    Stream() { ok_ = inflateInit2(&z_, 16 + MAX_WBITS) == Z_OK; }
    ~Stream() {
        if (ok_) inflateEnd(&z_);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    bool ok() const { return ok_; }
    z_stream& z() { return z_; }

private:
    z_stream z_{};
    bool ok_ = false;
};

std::string zlibReason(int rc, const z_stream& z) {
    // z.msg is zlib's own text when it set one; otherwise the return code is shown.
    std::string why = z.msg != nullptr ? z.msg : "error " + std::to_string(rc);
    return "the compressed data is corrupt (" + why + ")";
}

// Feeds input pieces through the stream; out receives each decompressed chunk. Returns an empty
// reason on success.
class Decoder {
public:
    explicit Decoder(std::function<bool(std::string_view, std::string&)> out)
        : out_(std::move(out)), buffer_(std::make_unique<char[]>(GzipInflater::kOutputChunk)) {}

    bool ok() const { return stream_.ok(); }

    // The next input bytes; false on error (reason set).
    bool feed(std::string_view in, std::string& reason) {
        z_stream& z = stream_.z();
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        bool outputFull = false;
        for (;;) {
            // outputFull keeps the loop going when no input is left, because an output buffer
            // filled to the end may leave decompressed bytes still pending inside zlib.
            if (z.avail_in == 0 && !outputFull) break;
            if (ended_) {
                if (z.avail_in == 0) break;
                // Another member may follow, as gzip reads concatenated files; inflate checks its
                // header, so that bytes after the end that are no member count as corrupt data.
                inflateReset(&z);
                ended_ = false;
            }
            z.next_out = reinterpret_cast<Bytef*>(buffer_.get());
            z.avail_out = static_cast<uInt>(GzipInflater::kOutputChunk);
            const int rc = inflate(&z, Z_NO_FLUSH);
            const std::size_t produced = GzipInflater::kOutputChunk - z.avail_out;
            outputFull = z.avail_out == 0;
            bytesOut_ += produced;
            // started_ becomes true at the first inflate call, which happens only for non-empty
            // input, so finish reports an empty file when no byte was ever fed.
            started_ = true;
            if (produced > 0 && !out_(std::string_view(buffer_.get(), produced), reason)) return false;
            if (rc == Z_STREAM_END) {
                ended_ = true;
                continue;
            }
            // Z_BUF_ERROR with no output means this input piece is used up. With output it only
            // means a full buffer, and the loop goes on.
            if (rc == Z_BUF_ERROR && produced == 0) break; // needs more input
            if (rc != Z_OK && rc != Z_BUF_ERROR) {
                reason = zlibReason(rc, z);
                return false;
            }
        }
        return true;
    }

    // The end of the input: the last member must be complete.
    bool finish(std::string& reason) {
        if (!started_) {
            reason = "the compressed file is empty";
            return false;
        }
        // ended_ is true only when the last member read its trailer and no bytes followed it;
        // bytes that begin a new member reset it to false.
        if (!ended_) {
            reason = "the compressed file is truncated";
            return false;
        }
        return true;
    }

    std::uint64_t bytesOut() const { return bytesOut_; }

private:
    Stream stream_;
    std::function<bool(std::string_view, std::string&)> out_;
    std::unique_ptr<char[]> buffer_;
    bool ended_ = false;
    bool started_ = false;
    std::uint64_t bytesOut_ = 0;
};

} // namespace

std::uint64_t GzipInflater::outputLimit(std::uint64_t compressedBytes, std::int64_t announcedPages,
                                        std::uint64_t freeBytes) {
    // The comparison keeps the multiplication from overflowing: a size that is too large gives no
    // ratio bound. For example, 2048 compressed bytes give 512000, which is raised to the 1048576
    // floor.
    const std::uint64_t byRatio = compressedBytes > (kNoLimit - kFloorBytes) / kMaxRatio
                                      ? kNoLimit
                                      : std::max(compressedBytes * kMaxRatio, kFloorBytes);
    // When freeSpace could not read the disk, the free space is kNoLimit and sets no bound;
    // otherwise the bound is half of it. For example, 1000000 compressed bytes, 4000000000 free
    // bytes and 100 pages give min(250000000, 2000000000, 27262976) = 27262976.
    std::uint64_t ceiling = freeBytes == kNoLimit ? kNoLimit : freeBytes / 2;
    if (announcedPages > 0) {
        const auto pages = static_cast<std::uint64_t>(announcedPages);
        if (pages < (kNoLimit - kFloorBytes) / kBytesPerPage)
            ceiling = std::min(ceiling, pages * kBytesPerPage + kFloorBytes);
    }
    return std::min(byRatio, ceiling);
}

std::uint64_t GzipInflater::freeSpace(const std::filesystem::path& folder) {
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0) return kNoLimit;
    return static_cast<std::uint64_t>(fs.f_bavail) * static_cast<std::uint64_t>(fs.f_frsize);
}

GzipInflater::Result GzipInflater::inflateFile(const FolderFiles& files, std::string_view gzName,
                                               std::string_view outName,
                                               const std::function<void(std::string_view)>& onChunk,
                                               std::uint64_t maxOutput) {
    Result result;
    std::string reason;
    const int in = files.openForRead(gzName, reason);
    if (in < 0) {
        result.reason = reason;
        return result;
    }
    FolderFiles::Writer writer;
    if (auto r = files.openForWrite(outName, writer, 0644); !r) {
        ::close(in);
        result.reason = r.reason;
        return result;
    }
    std::uint64_t written = 0;
    Decoder decoder([&](std::string_view chunk, std::string& why) {
        // written never exceeds maxOutput, so the subtraction cannot wrap. With maxOutput 1048576
        // and three 327680-byte chunks already written (983040), a fourth chunk exceeds the
        // remaining 65536 bytes and is refused whole, which stops the inflate.
        if (chunk.size() > maxOutput - written) {
            why = "it would decompress to more than " + std::to_string(maxOutput) + " bytes";
            return false;
        }
        written += chunk.size();
        if (auto r = writer.write(chunk); !r) {
            why = r.reason;
            return false;
        }
        if (onChunk) onChunk(chunk);
        return true;
    });
    bool ok = decoder.ok();
    if (!ok) reason = "the decompressor cannot start";
    auto input = std::make_unique<char[]>(kInputChunk);
    while (ok) {
        const ssize_t n = ::read(in, input.get(), kInputChunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = std::string("cannot read the compressed file: ") + std::strerror(errno);
            ok = false;
            break;
        }
        if (n == 0) break;
        result.bytesIn += static_cast<std::uint64_t>(n);
        ok = decoder.feed(std::string_view(input.get(), static_cast<std::size_t>(n)), reason);
    }
    ::close(in);
    // finish runs only after the whole input was read, so a stream cut off mid-member is reported
    // as truncated.
    if (ok) ok = decoder.finish(reason);
    result.bytesOut = decoder.bytesOut();
    if (!ok) {
        // abort removes the temporary file, so a failed inflate leaves no output; bytesOut still
        // tells how far it got.
        writer.abort();
        result.reason = reason;
        return result;
    }
    if (auto r = writer.commit(); !r) {
        result.reason = r.reason;
        return result;
    }
    result.ok = true;
    return result;
}

GzipInflater::Result GzipInflater::inflateBytes(std::string_view gz, std::string& out) {
    Result result;
    out.clear();
    Decoder decoder([&](std::string_view chunk, std::string&) {
        out.append(chunk);
        return true;
    });
    std::string reason;
    bool ok = decoder.ok() && decoder.feed(gz, reason) && decoder.finish(reason);
    result.bytesIn = gz.size();
    result.bytesOut = decoder.bytesOut();
    result.ok = ok;
    // An empty reason can only mean the decoder failed to start, since feed and finish set a
    // reason on every failure here.
    if (!ok) result.reason = reason.empty() ? "the decompressor cannot start" : reason;
    return result;
}

} // namespace rr::viewer
