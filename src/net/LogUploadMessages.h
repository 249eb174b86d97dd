// The messages of a log upload ("LOGSEND   "): a start message with size and upload name, part
// messages of counted, length-prefixed lines, and an end message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rr::net {

class LogUploadMessages {
public:
    static constexpr std::size_t kPartChars = 32001;  // a part is sent once its chunk reaches this
    static constexpr int kMaxPartLines = 9999;        // the line count has 4 digits
    static constexpr std::size_t kMaxLineChars = 999; // the line length has 3 digits

    static std::string startMessage(std::uint64_t fileSize, std::string_view uploadName);
    static std::string partMessage(int lineCount, std::string_view chunk);
    static std::string endMessage();

    // The file's lines as the upload sends them: split at LF, CR LF or CR; a line longer than the
    // 3-digit length can say is sent as several lines of at most 999 bytes (cut between UTF-8
    // characters), so nothing of it is lost.
    static std::vector<std::string> uploadLines(std::string_view bytes);
    // Start, parts and end for a file's bytes.
    static std::vector<std::string> buildMessages(std::string_view bytes, std::string_view uploadName);
};

} // namespace rr::net
