#include "net/Dispatcher.h"

#include <algorithm>

#include "common/Files.h"
#include "common/MachineFacts.h"
#include "common/Text.h"
#include "common/Trace.h"
#include "net/CommandText.h"
#include "net/Frame.h"

namespace rr::net {

namespace {
constexpr const char* kSource = "process-message";

std::string key(std::string_view s) {
    return trim(s);
}

bool isKeyCommand(std::string_view word) {
    return word == "SETCKEY   " || word == "SETNEWCKEY";
}
} // namespace

Dispatcher::Dispatcher(TProcessMessagesThread& queue, ConnectionLink& link, CommandSender& sender,
                       const Clock& clock)
    : queue_(queue), link_(link), sender_(sender), clock_(clock) {
    lastReceiveTime = lastAliveTime = lastAliveSentTime = clock.now();
}

void Dispatcher::registerRoute(std::string_view word, std::string_view sub, RouteHandler handler,
                               bool wholeFrame, bool closesWaitWindow) {
    routes_[{key(word), key(sub)}] = Route{std::move(handler), wholeFrame, closesWaitWindow};
}

void Dispatcher::registerCommand(std::string_view word, CommandHandler handler) {
    commands_[key(word)] = std::move(handler);
}

void Dispatcher::setCacheFolder(std::filesystem::path folder, std::string programBaseName) {
    cacheFolder_ = std::move(folder);
    programBaseName_ = std::move(programBaseName);
}

void Dispatcher::logLine(const std::string& line) const {
    if (log) log(line);
}

void Dispatcher::processNormalMessage(int recordNr, std::size_t frameLength) {
    RR_TRACE(kSource, "processMessage");
    lastReceiveTime = clock_.now();
    traceRing().insertTrace(__LINE__, kSource, "F",
                            "get Message nr: " + std::to_string(recordNr) +
                                ", len: " + std::to_string(frameLength));
    std::string data = queue_.takeMessage(recordNr);
    const auto info = queue_.copyRecord(recordNr);
    std::string frame;
    if (frameLength > 0) {
        traceRing().insertTrace(__LINE__, kSource, "F", "processMessage len:" + std::to_string(frameLength));
        if (data.empty()) {
            RR_TRACE(kSource, "processMessage no message found");
        } else {
            frame = data.substr(0, std::min({frameLength, data.size(), kSendBufferSize}));
            // A key frame shows no key byte in the trace: header, code and command word only.
            const std::size_t shown = isKeyCommand(commandWord(frame)) ? 19 : 20;
            traceRing().insertTrace(__LINE__, kSource, "F",
                                    "processMessage " + frame.substr(0, shown) + " " +
                                        std::to_string(info ? info->sequence : 0) + " (" +
                                        link_.lastCommand() + ")");
        }
    }
    queue_.markDone(recordNr);
    lastAliveTime = clock_.now();
    if (frame.empty()) return;
    processFrame(frame);
}

void Dispatcher::processFrame(std::string_view frame) {
    const int code = replyCode(frame);
    const std::string_view text = commandText(frame);
    switch (replyClass(code)) {
    case ReplyClass::Command:
        errorReplyCount = 0;
        ++incomingCommandCount;
        commandFrame(frame, text);
        break;
    case ReplyClass::Ok: {
        errorReplyCount = 0;
        const std::string word = trim(FieldReader(text).raw(1, 10));
        okReply(code, text);
        // The follow-up of a login runs for the reply that answers a login. The OK reply repeats
        // the request's command word, so it is read from the reply rather than from the last
        // command sent: a keep-alive sent between request and reply must not lose the login, and
        // an OK reply to another request must not be read as one.
        if ((word == "LOGIN" || word == "AUTOLOGIN") && loginFollowUp) loginFollowUp(text);
        link_.setLastCommand({});
        break;
    }
    case ReplyClass::Error:
        ++errorReplyCount;
        if (errorReplyCount > kMaxErrorReplies && mainConnected && mainConnected()) {
            logLine("more than " + std::to_string(kMaxErrorReplies) +
                    " error replies in a row: disconnecting");
            if (disconnectMain) disconnectMain();
            return;
        }
        errorReply(code, text);
        link_.setLastCommand({});
        break;
    }
}

void Dispatcher::okReply(int code, std::string_view text) {
    const std::string word = trim(FieldReader(text).raw(1, 10));
    link_.setLastCommand(word);
    if ((word == "LOGIN" || (word == "AUTOLOGIN" && code == 3)) && onLoginAccepted)
        onLoginAccepted(code, text);
    if ((word == "INIT" || word == "INITC") && onGreetingAccepted) onGreetingAccepted();
    link_.setLastCommand({});
}

void Dispatcher::errorReply(int /*code*/, std::string_view text) {
    const std::string word = trim(FieldReader(text).raw(1, 10));
    link_.setLastCommand(word);
    if ((word == "LOGIN" || word == "AUTOLOGIN") && onLoginRefused) onLoginRefused(text);
    link_.setLastCommand({});
}

void Dispatcher::commandFrame(std::string_view frame, std::string_view text) {
    const FieldReader f(text);
    const std::string word = trim(f.raw(1, 10));
    traceRing().insertTrace(__LINE__, kSource, "F", "process command " + word);

    // Answer routes: the service words carry a sub-word that selects the receiver.
    const std::string sub = trim(f.raw(11, 10));
    auto route = routes_.find({word, sub});
    if (route == routes_.end()) route = routes_.find({word, "*"});
    if (route != routes_.end()) {
        if (route->second.closesWaitWindow && closeWaitWindow) closeWaitWindow();
        if (route->second.handler) route->second.handler(route->second.wholeFrame ? frame : f.rawFrom(21));
    }

    if (word == "SETVALUE") {
        setValue(text);
        if (relocateRequested && !relocationRunning && startRelocation) startRelocation();
    } else if (word == "GETTXTFILE") {
        getTextFile(text);
    } else if (word == "ALIVE") {
        aliveFromServer(text, frame.size());
    } else if (word == "GETALIVE") {
        lastAliveTime = clock_.now();
        sender_.sendTcpData("ALIVE     00000", "-none-");
        lastAliveSentTime = clock_.now();
    } else if (word == "CHECK") {
        checkCommand(text);
    } else if (auto c = commands_.find(word); c != commands_.end() && c->second) {
        c->second(frame);
    }
    traceRing().insertTrace(__LINE__, kSource, "F", "process command " + word + " done");
}

void Dispatcher::aliveFromServer(std::string_view text, std::size_t frameLength) {
    lastAliveTime = clock_.now();
    const FieldReader f(text);
    if (frameLength > 36) {
        serverVersion = std::string(f.raw(11, 13));
        if (frameLength > 40) serverBuild = static_cast<int>(f.number(29, 4));
        if (onVersionPanel)
            onVersionPanel("Version " + getVersion().substr(0, 8) + " / " + std::string(f.raw(11, 8)) + " (" +
                           std::to_string(serverBuild) + ")");
    }
}

void Dispatcher::checkCommand(std::string_view text) {
    const FieldReader f(text);
    const std::string sub = trim(f.raw(11, 10));
    if (sub == "ISMASTER") {
        if (onIsMaster) onIsMaster(text);
    } else if (sub == "TEXTDATE") {
        textDate = std::string(f.raw(21, 10));
        const std::string name = "langText-" + programBaseName_ + "-" + trim(textDate);
        if (cacheFolder_.empty()) return;
        if (!isInsideFolder(cacheFolder_, name)) {
            logLine("CHECK TEXTDATE: refused text date \"" + trim(textDate) + "\"");
            return;
        }
        std::error_code ec;
        const auto size = std::filesystem::file_size(cacheFolder_ / name, ec);
        if (ec || size < 100) sender_.sendTcpData("GETTXTFILE", "-none-");
    }
}

void Dispatcher::setValue(std::string_view text) {
    const FieldReader f(text);
    const std::string kind = trim(f.raw(11, 10));
    if (kind == "CONFIG") {
        const auto count = f.number(21, 3);
        std::size_t pos = 31;
        for (std::int64_t i = 0; i < count; ++i) {
            const auto keyLen = static_cast<std::size_t>(std::max<std::int64_t>(0, f.number(pos, 2)));
            pos += 2;
            const std::string k = f.field(pos, keyLen);
            pos += keyLen + 3; // the type field is not used
            const auto valueLen = static_cast<std::size_t>(std::max<std::int64_t>(0, f.number(pos, 3)));
            pos += 3;
            const std::string value = f.field(pos, valueLen);
            pos += valueLen;
            const std::string_view number = f.raw(pos, 10);
            pos += 10;
            if (k == "reportSearchMaxDays")
                reportSearchMaxDays = static_cast<int>(toInt(number));
            else if (k == "relocateClient")
                relocateRequested = value == "Y";
        }
    } else if (kind == "NEWSERVIP") {
        if (writeNewServerIP) writeNewServerIP(std::string(f.raw(21, 74)));
    } else {
        const std::string name(f.raw(21, 10));
        if (name == "CHKQUEINT ") return;
        if (name == "NEWSERVIP ") {
            if (writeNewServerIP) writeNewServerIP(std::string(f.raw(31, 74)));
            return;
        }
        const auto value = static_cast<int>(f.number(31, 10));
        if (name == "WAITPRTQUA")
            printWaitA = value;
        else if (name == "WAITPRTQUG")
            printWaitG = value;
        else if (name == "WAITPRTQUS")
            printWaitS = value;
        else if (name == "ALIVETIME ")
            maxAliveMissing = value;
    }
}

void Dispatcher::getTextFile(std::string_view text) {
    const FieldReader f(text);
    const std::string_view kind = f.raw(11, 1);
    if (kind == "S") {
        transfer_ = TextFileTransfer{};
        const std::string name = f.field(20, 99);
        if (cacheFolder_.empty() || !isInsideFolder(cacheFolder_, name)) {
            logLine("GETTXTFILE: refused file name \"" + name + "\" (it would leave the cache folder)");
            return;
        }
        transfer_.active = true;
        transfer_.announcedSize = static_cast<std::size_t>(std::max<std::int64_t>(0, f.numberOr(12, 8, 0)));
        transfer_.target = cacheFolder_ / name;
        transfer_.startTime = clock_.now();
    } else if (kind == "N") {
        if (!transfer_.active) return;
        if (transfer_.chunks.size() >= kMaxTextFileChunks) {
            logLine("GETTXTFILE: more than " + std::to_string(kMaxTextFileChunks) + " chunks for " +
                    transfer_.target.filename().string() + ": transfer abandoned");
            transfer_ = TextFileTransfer{};
            return;
        }
        const std::string_view chunk = f.rawFrom(12);
        transfer_.chunks.emplace_back(chunk);
        transfer_.byteCount += chunk.size();
        transfer_.startTime = clock_.now();
    } else if (kind == "E") {
        if (!transfer_.active) return;
        std::string bytes;
        bytes.reserve(transfer_.byteCount);
        for (const auto& c : transfer_.chunks)
            bytes += c;
        std::error_code ec;
        std::filesystem::remove(transfer_.target, ec);
        if (!writeFileAtomic(transfer_.target, bytes))
            logLine("GETTXTFILE: cannot write " + transfer_.target.string());
        transfer_ = TextFileTransfer{};
    }
}

} // namespace rr::net
