// The simulator's news and mail: the messages of the data folder's messages/ folder (one file per
// message, named by its 8-character identifier, one line of text a line), answered to
// "MESSAGES  GETLIST   " with the list and to "MESSAGES  GET       " with the list chunk "P" and each
// message in chunks of at most linesPerChunk lines ("S", then "C"); and "MAILPDF   SUBJECT   ",
// recorded and answered with an OK reply. Tests change the messages while the server runs
// (setMessages), so that the next list differs. Thread-safe.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "SimConnection.h"
#include "SimMessage.h"
#include "SimServices.h"

namespace rr::sim {

// One mail request as it came: the order number, the address and the report name, unpadded.
struct SimMail {
    std::string orderNr;
    std::string address;
    std::string reportName;
    std::string text; // the whole command text
};

class SimNews {
public:
    using Log = std::function<void(SimConnection&, const std::string&)>;
    static constexpr std::size_t kLinesPerChunk = 20;
    static constexpr std::size_t kMailLength = 222;
    static constexpr std::size_t kMessagesRequestLength = 52;

    // Messages of folder/messages/*.txt in name order; a file that is not usable is described in
    // problems.
    static std::vector<SimMessage> load(const std::filesystem::path& folder,
                                        std::vector<std::string>& problems);

    explicit SimNews(std::vector<SimMessage> messages) : messages_(std::move(messages)) {}

    // Adds "MESSAGES" and "MAILPDF" to the table of services.
    void addServices(SimServices& services, Log log);

    void setMessages(std::vector<SimMessage> messages);
    std::vector<SimMessage> messages() const;
    std::vector<SimMail> mails() const;

    // The answers, as command texts.
    static std::string listAnswer(const std::vector<SimMessage>& messages);
    static std::vector<std::string> messagesAnswer(const std::vector<SimMessage>& messages,
                                                   std::size_t linesPerChunk = kLinesPerChunk);

private:
    void answerMessages(SimConnection& c, const SimFrame& f);
    void answerMail(SimConnection& c, const SimFrame& f);

    Log log_;
    mutable std::mutex mutex_;
    std::vector<SimMessage> messages_;
    std::vector<SimMail> mails_;
};

} // namespace rr::sim
