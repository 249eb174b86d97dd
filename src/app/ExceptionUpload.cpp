#include "app/ExceptionUpload.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/Text.h"

namespace fs = std::filesystem;

namespace rr::app {

namespace {
constexpr std::string_view kLogSend = "LOGSEND   ";

// Cuts a long line into pieces of at most max bytes, never inside a UTF-8 character.
void appendPieces(std::string_view line, std::size_t max, std::vector<std::string>& out) {
    while (line.size() > max) {
        std::size_t cut = max;
        // Step back over continuation bytes (10xxxxxx) so the piece ends on a character boundary.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        if (cut == 0) cut = max;
        out.emplace_back(line.substr(0, cut));
        line.remove_prefix(cut);
    }
    out.emplace_back(line);
}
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

std::string ExceptionUpload::uploadName(const UploadIdentity& id, bool threadLog, std::int64_t seconds) {
    return "zz-REP-" + id.version + "-" + id.computerName + "-" + id.userName +
           (threadLog ? "-threadException-" : "-exception-") + std::to_string(seconds) + ".log";
}

std::string ExceptionUpload::startMessage(std::uint64_t fileSize, std::string_view name) {
    return std::string(kLogSend) + "CLNTEXCEPTS" + zeroPad(static_cast<std::int64_t>(fileSize), 10) +
           zeroPad(static_cast<std::int64_t>(name.size()), 3) + std::string(name);
}

std::string ExceptionUpload::partMessage(int lineCount, std::string_view chunk) {
    return std::string(kLogSend) + "CLNTEXCEPTN" + zeroPad(lineCount, 4) + std::string(chunk);
}

std::string ExceptionUpload::endMessage() {
    return std::string(kLogSend) + "CLNTEXCEPTE";
}

std::vector<std::string> ExceptionUpload::uploadLines(std::string_view bytes) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            appendPieces(bytes.substr(pos), kMaxLineChars, out);
            break;
        }
        appendPieces(bytes.substr(pos, end - pos), kMaxLineChars, out);
        pos = end + 1;
        if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
    return out;
}

std::vector<std::string> ExceptionUpload::buildMessages(std::string_view bytes, std::string_view name) {
    std::vector<std::string> out;
    out.push_back(startMessage(bytes.size(), name));
    std::string chunk;
    int count = 0;
    for (const auto& line : uploadLines(bytes)) {
        chunk += zeroPad(static_cast<std::int64_t>(line.size()), 3);
        chunk += line;
        ++count;
        // Also at 9999 lines: a part of only empty lines would otherwise outgrow its 4-digit count.
        if (chunk.size() >= kPartChars || count == kMaxPartLines) {
            out.push_back(partMessage(count, chunk));
            chunk.clear();
            count = 0;
        }
    }
    if (count > 0) out.push_back(partMessage(count, chunk));
    out.push_back(endMessage());
    return out;
}

ExceptionUpload::Status ExceptionUpload::sendOne(const fs::path& file, const UploadIdentity& id,
                                                 bool threadLog, bool online, net::CommandSender& sender,
                                                 std::int64_t nowSeconds, std::string& error) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return Status::Missing;
    const auto size = fs::file_size(file, ec);
    if (!ec && size > kMaxFileBytes) {
        fs::remove(file, ec);
        return Status::Dropped;
    }
    if (!online) return Status::Offline;

    std::string bytes;
    if (!readAll(file, bytes, error)) return Status::ReadError;
    for (const auto& m : buildMessages(bytes, uploadName(id, threadLog, nowSeconds)))
        sender.sendTcpData(m, "-none-");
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
    if (r.exceptionLog == Status::ReadError) return r;
    r.threadErrorLog = sendOne(threadErrorLog, id, true, online, sender, nowSeconds, r.error);
    return r;
}

} // namespace rr::app
