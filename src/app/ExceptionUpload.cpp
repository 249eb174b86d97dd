/*
 * Uploads the two log files to the server. For each file it checks that the file exists and is
 * small enough, reads it whole, has net::LogUploadMessages split it into messages under a name
 * built from the identity and the time, sends them through the command sender and deletes the
 * file. sendExceptionLog handles the exception log first and the thread error log second. Both
 * calls share one error string, and a read failure on the first file stops the run.
 */
#include "app/ExceptionUpload.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "net/LogUploadMessages.h"

namespace fs = std::filesystem;

namespace rr::app {

namespace {
// Reads through a raw descriptor in 64 KiB chunks and retries reads interrupted by a signal. A
// failed open or read puts the path and the strerror text into error and returns false; out keeps
// whatever was already appended.
bool readAll(const fs::path& file, std::string& out, std::string& error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + file.string() + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}
} // namespace

// Example: version 2.1, computer pc7, user anna, a thread log and seconds 100 give
// "zz-REP-2.1-pc7-anna-threadException-100.log".
std::string ExceptionUpload::uploadName(const UploadIdentity& id, bool threadLog, std::int64_t seconds) {
    return "zz-REP-" + id.version + "-" + id.computerName + "-" + id.userName +
           (threadLog ? "-threadException-" : "-exception-") + std::to_string(seconds) + ".log";
}

ExceptionUpload::Status ExceptionUpload::sendOne(const fs::path& file, const UploadIdentity& id,
                                                 bool threadLog, bool online, net::CommandSender& sender,
                                                 std::int64_t nowSeconds, std::string& error) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return Status::Missing;
    // When file_size fails, ec is set and the size check is skipped, so such a file goes on to be
    // read and sent rather than dropped.
    const auto size = fs::file_size(file, ec);
    if (!ec && size > kMaxFileBytes) {
        fs::remove(file, ec);
        return Status::Dropped;
    }
    // An oversized file is dropped even while offline; a file within the limit stays on disk until
    // a call comes while online.
    if (!online) return Status::Offline;

    std::string bytes;
    if (!readAll(file, bytes, error)) return Status::ReadError;
    for (const auto& m : net::LogUploadMessages::buildMessages(bytes, uploadName(id, threadLog, nowSeconds)))
        sender.sendTcpData(m, "-none-");
    // A failed removal is ignored and the result is still Sent.
    fs::remove(file, ec);
    return Status::Sent;
}

ExceptionUpload::Result ExceptionUpload::sendExceptionLog(const fs::path& exceptionLog,
                                                          const fs::path& threadErrorLog,
                                                          const UploadIdentity& id, bool online,
                                                          net::CommandSender& sender,
                                                          std::int64_t nowSeconds) {
    Result r;
    r.exceptionLog = sendOne(exceptionLog, id, false, online, sender, nowSeconds, r.error);
    // Only a read error of the first file stops here; Missing, Offline, Dropped and Sent all go on
    // to the thread error log.
    if (r.exceptionLog == Status::ReadError) return r;
    r.threadErrorLog = sendOne(threadErrorLog, id, true, online, sender, nowSeconds, r.error);
    return r;
}

} // namespace rr::app
