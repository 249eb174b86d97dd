// The language text file: "CHECK     TEXTDATE  " names the date of the server's texts; when the
// file of that date is missing or shorter than 100 bytes the client asks for it ("GETTXTFILE"),
// and the server sends it in chunks: "S" (size and file name), "N" (a part), "E" (end: written).
// The file name comes from the server and never leaves the cache folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"
#include "core/Feature.h"
#include "net/Sender.h"
#include "net/ServerValues.h"

namespace rr::core {

// One "GETTXTFILE" chunk (command text, position 1 = the command word).
struct TextFileChunk {
    enum class Kind { Start, Next, End, Unknown };
    Kind kind = Kind::Unknown;
    std::size_t announcedSize = 0; // Start: positions 12-19 (0 when not a number)
    std::string name;              // Start: positions 20-118, trimmed
    std::string_view bytes;        // Next: position 12 to the end
};
TextFileChunk parseTextFileChunk(std::string_view commandText);
// The request for the text file: the command word alone.
std::string textFileRequest();
// "langText-" + program base name + "-" + text date: the text file's name in the cache folder.
std::string textFileName(std::string_view programBaseName, std::string_view textDate);

class TextFileTransfer final : public Feature {
public:
    static constexpr std::size_t kMaxChunks = 10000;

    TextFileTransfer(net::CommandSender& sender, const Clock& clock, net::ServerValues& values,
                     std::filesystem::path cacheFolder, std::string programBaseName,
                     std::function<void(const std::string&)> log);

    std::string_view name() const override { return "text-file"; }
    void attach(Registry& registry) override;

    void checkTextDate(std::string_view frame);
    void getTextFile(std::string_view frame);

    struct State {
        bool active = false;
        std::size_t announcedSize = 0;
        std::string name; // relative to the cache folder
        TimePoint startTime{};
        std::size_t byteCount = 0;
        std::vector<std::string> chunks;
    };
    const State& state() const { return state_; }

private:
    void log(const std::string& line) const;

    net::CommandSender& sender_;
    const Clock& clock_;
    net::ServerValues& values_;
    std::filesystem::path cacheFolder_;
    std::string programBaseName_;
    std::function<void(const std::string&)> log_;
    State state_;
};

} // namespace rr::core
