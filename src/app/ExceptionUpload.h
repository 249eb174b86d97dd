// Upload of the exception log and the thread error log at every new connection (the messages are
// net::LogUploadMessages); then the file is deleted. A log over 132 000 bytes is dropped unsent.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "net/Sender.h"

namespace rr::app {

struct UploadIdentity {
    std::string version;
    std::string computerName;
    std::string userName;
};

class ExceptionUpload {
public:
    static constexpr std::uint64_t kMaxFileBytes = 132000;

    enum class Status { Missing, Offline, Dropped, Sent, ReadError };
    struct Result {
        Status exceptionLog = Status::Missing;
        Status threadErrorLog = Status::Missing;
        std::string error; // the read error, for the exception handler
    };

    // "zz-REP-" + version + "-" + computer + "-" + user + ("-exception-" | "-threadException-")
    // + seconds since 1970 + ".log"
    static std::string uploadName(const UploadIdentity& id, bool threadLog, std::int64_t seconds);

    // For the exception log, then the thread error log: a file over 132 000 bytes is deleted; else,
    // when the connection is online, it is sent and deleted. A file that cannot be read stops the
    // upload: nothing of it is sent, it stays for the next connection, the second file is not tried.
    static Result sendExceptionLog(const std::filesystem::path& exceptionLog,
                                   const std::filesystem::path& threadErrorLog, const UploadIdentity& id,
                                   bool online, net::CommandSender& sender, std::int64_t nowSeconds);

private:
    static Status sendOne(const std::filesystem::path& file, const UploadIdentity& id, bool threadLog,
                          bool online, net::CommandSender& sender, std::int64_t nowSeconds,
                          std::string& error);
};

} // namespace rr::app
