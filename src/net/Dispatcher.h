// Every frame that the queue hands to the user-interface thread arrives in processNormalMessage:
// it is copied out of its record, the record is freed, and the frame is sorted by reply code.
// Data answers go to the feature that asked for them through a routing table the features
// register into; server commands go through the command table; OK and error replies to the
// generic handlers. Everything here runs on the user-interface thread, one frame at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Clock.h"
#include "net/ConnectionLink.h"
#include "net/MessageQueue.h"
#include "net/Sender.h"

namespace rr::net {

class Dispatcher {
public:
    // A data answer: the command text from position 21 to the end (or the whole frame, where the
    // route is registered with wholeFrame).
    using RouteHandler = std::function<void(std::string_view payload)>;
    // A server command: the whole frame.
    using CommandHandler = std::function<void(std::string_view frame)>;
    // OK and error replies: reply code and command text (position 1 = command word).
    using ReplyHandler = std::function<void(int code, std::string_view commandText)>;

    static constexpr int kMaxErrorReplies = 20;
    static constexpr std::size_t kMaxTextFileChunks = 10000;

    Dispatcher(TProcessMessagesThread& queue, ConnectionLink& link, CommandSender& sender,
               const Clock& clock = SystemClock::instance());

    // Registration by the features. A later registration of the same word replaces the earlier.
    void registerRoute(std::string_view word, std::string_view sub, RouteHandler handler,
                       bool wholeFrame = false, bool closesWaitWindow = false);
    void registerCommand(std::string_view word, CommandHandler handler);

    // Hooks of the session and the connection code.
    std::function<void(int code, std::string_view text)> onLoginAccepted; // successful-login steps
    std::function<void(std::string_view text)> loginFollowUp;             // after OK processing
    std::function<void(std::string_view text)> onLoginRefused;            // refused-login steps
    std::function<void()> onGreetingAccepted;                             // connection lamp green
    std::function<void()> closeWaitWindow;
    std::function<bool()> mainConnected;
    std::function<void()> disconnectMain;
    std::function<void()> startRelocation;                    // relocateRequested after SETVALUE
    std::function<void(const std::string&)> writeNewServerIP; // setting newServerIP
    std::function<void(const std::string&)> onVersionPanel;   // "Version ..." after a keep-alive
    std::function<void(std::string_view)> onIsMaster;         // CHECK ISMASTER, whole command text
    std::function<void(const std::string&)> log;              // exception log line

    // The processMessage event. Exceptions from handlers propagate to the caller (after the record
    // has been marked done); the caller hands them to the exception handler.
    void processNormalMessage(int recordNr, std::size_t frameLength);
    // The same for a frame already out of the queue (tests, the request connection's replay).
    void processFrame(std::string_view frame);

    void setValue(std::string_view commandText);
    void getTextFile(std::string_view commandText);
    void setCacheFolder(std::filesystem::path folder, std::string programBaseName);

    // State read by supervision and the features.
    TimePoint lastReceiveTime{};
    TimePoint lastAliveTime{};
    TimePoint lastAliveSentTime{};
    int errorReplyCount = 0;
    int incomingCommandCount = 0;
    std::string serverVersion;
    int serverBuild = 0;
    std::string textDate;
    int reportSearchMaxDays = 0;
    bool relocateRequested = false;
    bool relocationRunning = false;
    int maxAliveMissing = 300;
    int printWaitA = 300, printWaitG = 80, printWaitS = 120;

    struct TextFileTransfer {
        bool active = false;
        std::size_t announcedSize = 0;
        std::filesystem::path target;
        TimePoint startTime{};
        std::size_t byteCount = 0;
        std::vector<std::string> chunks;
    };
    const TextFileTransfer& textFileTransfer() const { return transfer_; }

private:
    struct Route {
        RouteHandler handler;
        bool wholeFrame = false;
        bool closesWaitWindow = false;
    };
    void commandFrame(std::string_view frame, std::string_view text);
    void okReply(int code, std::string_view text);
    void errorReply(int code, std::string_view text);
    void aliveFromServer(std::string_view text, std::size_t frameLength);
    void checkCommand(std::string_view text);
    void logLine(const std::string& line) const;

    TProcessMessagesThread& queue_;
    ConnectionLink& link_;
    CommandSender& sender_;
    const Clock& clock_;
    std::map<std::pair<std::string, std::string>, Route> routes_;
    std::map<std::string, CommandHandler> commands_;
    TextFileTransfer transfer_;
    std::filesystem::path cacheFolder_;
    std::string programBaseName_ = "riroridi";
};

} // namespace rr::net
