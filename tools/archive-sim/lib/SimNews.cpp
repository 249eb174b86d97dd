/*
 * Loads the news messages from the messages folder and answers the MESSAGES and MAILPDF service
 * requests. Messages and mails live behind mutex_; a handler copies the messages once per request,
 * so a setMessages call from a test during a GET does not mix two lists. answerMessages builds its
 * replies with listAnswer and messagesAnswer, which share the 10-byte command words of word and
 * the count-and-identifiers block of idList. answerMail records each well-formed mail request for
 * mails() to return.
 */
#include "SimNews.h"

#include <algorithm>
#include <fstream>

#include "ServerPayloads.h"
#include "WireText.h"

namespace rr::sim {

namespace {

std::string word(std::string_view w) {
    return padBytes(w, 10);
}

// The count and the identifiers.
std::string idList(const std::vector<SimMessage>& messages) {
    // A four-digit count, then each identifier fitted to 8 bytes: two messages give "0002"
    // followed by 16 bytes.
    std::string s = zeroFill(messages.size(), 4);
    for (const SimMessage& m : messages)
        s += padBytes(cutBytes(m.id, 8), 8);
    return s;
}

} // namespace

std::vector<SimMessage> SimNews::load(const std::filesystem::path& folder,
                                      std::vector<std::string>& problems) {
    std::vector<SimMessage> out;
    std::error_code ec;
    const auto dir = folder / "messages";
    // The error_code overloads keep a missing or unreadable folder from throwing; no folder means
    // no messages and no problem.
    if (!std::filesystem::is_directory(dir, ec)) return out;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
    // Sorting the paths gives name order, which is the order of both answers.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string id = file.stem().string();
        // The stem is measured in bytes of its string form.
        if (id.size() != 8) {
            problems.push_back("messages/" + file.filename().string() +
                               ": the name is no 8-character identifier");
            continue;
        }
        SimMessage m{id, {}};
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Empty lines are kept as lines of the message.
            m.lines.push_back(line);
        }
        out.push_back(std::move(m));
    }
    return out;
}

void SimNews::addServices(SimServices& services, Log log) {
    log_ = std::move(log);
    // The handlers capture this, so this SimNews must outlive the services table.
    services.add("MESSAGES", [this](SimConnection& c, const SimFrame& f) { answerMessages(c, f); });
    services.add("MAILPDF", [this](SimConnection& c, const SimFrame& f) { answerMail(c, f); });
}

void SimNews::setMessages(std::vector<SimMessage> messages) {
    std::lock_guard lock(mutex_);
    messages_ = std::move(messages);
}

std::vector<SimMessage> SimNews::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<SimMail> SimNews::mails() const {
    std::lock_guard lock(mutex_);
    return mails_;
}

std::string SimNews::listAnswer(const std::vector<SimMessage>& messages) {
    return word("MESSAGES") + word("GETLIST") + idList(messages);
}

std::vector<std::string> SimNews::messagesAnswer(const std::vector<SimMessage>& messages,
                                                 std::size_t linesPerChunk) {
    // A chunk size of 0 is taken as 1, which keeps first moving forward.
    const std::size_t per = std::max<std::size_t>(linesPerChunk, 1);
    std::vector<std::string> chunks{word("MESSAGES") + word("GET") + "P" + idList(messages)};
    for (const SimMessage& m : messages) {
        // A message without lines still starts its block.
        for (std::size_t first = 0; first == 0 || first < m.lines.size(); first += per) {
            // n never underflows, since first is 0 or below the line count. With 45 lines and 20
            // per chunk this gives S with 20, C with 20 and C with 5; an empty message gets n = 0
            // and the count 000.
            const std::size_t n = std::min(per, m.lines.size() - first);
            // Each message chunk carries the identifier, the fixed "00000" and "00" fields and a
            // three-digit line count.
            std::string c = word("MESSAGES") + word("GET") + (first == 0 ? "S" : "C") +
                            padBytes(cutBytes(m.id, 8), 8) + "00000" + "00" + zeroFill(n, 3);
            for (std::size_t i = first; i < first + n; ++i) {
                // Lines are cut to 999 bytes after conversion so that each length fits three
                // digits.
                const std::string line = cutBytes(utf8ToCp1252(m.lines[i]), 999);
                c += zeroFill(line.size(), 3) + line;
            }
            chunks.push_back(std::move(c));
            if (m.lines.empty()) break;
        }
    }
    return chunks;
}

void SimNews::answerMessages(SimConnection& c, const SimFrame& f) {
    // A malformed request is logged and gets no reply at all.
    if (f.text.size() != kMessagesRequestLength || (f.sub != "GETLIST" && f.sub != "GET")) {
        log_(c, "MESSAGES \"" + printable(f.sub) + "\" of " + std::to_string(f.text.size()) +
                    " characters not answered");
        return;
    }
    if (c.session().user.empty()) {
        log_(c, "MESSAGES " + f.sub + " before a login not answered");
        return;
    }
    // One snapshot serves the whole answer.
    const std::vector<SimMessage> now = messages();
    if (f.sub == "GETLIST") {
        c.send(kCodeCommand, listAnswer(now));
        return;
    }
    const auto chunks = messagesAnswer(now);
    log_(c, "MESSAGES GET: " + std::to_string(now.size()) + " messages in " + std::to_string(chunks.size()) +
                " chunks");
    // Sending stops at the first failed send.
    for (const std::string& chunk : chunks)
        if (!c.send(kCodeCommand, chunk)) return;
}

void SimNews::answerMail(SimConnection& c, const SimFrame& f) {
    // Unlike MESSAGES, a malformed mail request gets an error reply, and this check runs before
    // the login check, so a client that is not logged in still gets it.
    if (f.sub != "SUBJECT" || f.text.size() != kMailLength) {
        log_(c, "MAILPDF of " + std::to_string(f.text.size()) + " characters, " +
                    std::to_string(kMailLength) + " expected: refused");
        c.send(kCodeError,
               ServerPayloads::refusal("MAILPDF", kErrBadLength,
                                       "Request of " + std::to_string(f.text.size()) + " characters, " +
                                           std::to_string(kMailLength) + " expected"));
        return;
    }
    if (c.session().user.empty()) {
        log_(c, "MAILPDF before a login not answered");
        return;
    }
    SimMail m;
    // Fields lie at fixed offsets of the text; the order number keeps its bytes as sent, while the
    // address and report name are unpadded.
    m.orderNr = std::string(fieldAt(f.text, 21, 10));
    m.address = unpadded(fieldAt(f.text, 31, 128));
    m.reportName = unpadded(fieldAt(f.text, 159, 64));
    m.text = f.text;
    log_(c, "MAILPDF order " + printable(m.orderNr) + " to " + printable(m.address));
    {
        // The mail is recorded before the OK reply is sent, so a test that has seen the reply
        // finds it in mails().
        std::lock_guard lock(mutex_);
        mails_.push_back(std::move(m));
    }
    c.send(kCodeOk, word("MAILPDF"));
}

} // namespace rr::sim
