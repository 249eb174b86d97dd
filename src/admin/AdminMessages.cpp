#include "admin/AdminMessages.h"

#include <algorithm>

#include "common/Charset.h"
#include "common/Text.h"
#include "net/CommandText.h"
#include "net/Frame.h"

namespace rr::admin {

namespace {

std::string thousands(std::uint64_t n) {
    return formatThousands(std::to_string(n));
}

std::string padBytes(std::string_view text, std::size_t width) {
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

} // namespace

std::string AdminMessages::slashes(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string AdminMessages::requestId(std::string_view commandText) {
    return padBytes(net::FieldReader(commandText).raw(11, 10), 10);
}

AdminMessages::CommandRequest AdminMessages::parseCommand(std::string_view commandText) {
    const net::FieldReader f(commandText);
    return CommandRequest{padBytes(f.raw(11, 5), 5), std::string(f.rawFrom(16))};
}

std::string AdminMessages::clientInfoReport(std::string_view requestId, const ClientFacts& c) {
    const auto yesNo = [](bool b) { return std::string(b ? "Yes" : "No"); };
    const auto path = [](const std::string& p) { return toWindows1252(slashes(p)); };
    std::string r = "RPTCLNINF2" + std::string(requestId);
    r += "Autostart:|" + yesNo(c.autostart);
    r += "|Autologin:|" + yesNo(c.autologin);
    r += "|ProcessId:|" + std::to_string(c.processId);
    r += "|Token:|" + trim(c.token);
    r += "|Client time:|" + c.clientTime;
    r += "|LastReceive:|" + c.lastReceive + "/" + c.mainLastReceive;
    r += "|LastCheckUpdate:|" + c.lastUpdateCheck + ", next: " + c.nextUpdateCheck;
    r += "|Programpath:|" + path(c.programPath);
    r += "|Commonpath:|" + path(c.commonPath);
    r += "|Temppath:|" + path(c.tempPath);
    r += "|Operatingsystem:|" + toWindows1252(c.operatingSystem);
    r += "|Virus scanner:|" + toWindows1252(c.virusScanner);
    r += "|Bios:|" + toWindows1252(c.bios);
    r += "|Processor:|" + toWindows1252(c.processor);
    r += "|Processorcount:|" + std::to_string(c.processorCount);
    r += "|Timezone:|" + toWindows1252(c.timeZone);
    r += "|Language:|" + toWindows1252(c.language);
    r += "|PrintThreads:|" + std::to_string(c.printWorkers.size());
    for (std::size_t i = 0; i < c.printWorkers.size(); ++i)
        r += "|      " + std::to_string(i + 1) + ":|" + toWindows1252(c.printWorkers[i].first) + " (" +
             toWindows1252(c.printWorkers[i].second) + ")";
    r += "|InMsgQueue:|0";
    r += "|Threads:|" + std::to_string(c.threads.size());
    for (const std::string& t : c.threads) {
        const std::string_view e(t);
        r += "|    " + std::string(e.substr(0, 8)) + "|" + (e.size() > 9 ? std::string(e.substr(9, 99)) : "");
    }
    r += "|Heap status:|";
    r += "|    TotalAddrSpace:|" + thousands(c.heap.totalAddrSpace);
    r += "|    TotalUncommitted:|" + thousands(c.heap.totalUncommitted);
    r += "|    TotalCommitted:|" + thousands(c.heap.totalCommitted);
    r += "|    TotalAllocated:|" + thousands(c.heap.totalAllocated);
    r += "|    TotalFree:|" + thousands(c.heap.totalFree);
    r += "|    HeapErrorCode:|" + std::to_string(c.heap.errorCode);
    r += "|";
    return r;
}

std::string AdminMessages::printerReport(std::string_view requestId,
                                         const std::vector<std::string>& printers) {
    constexpr std::size_t kHead = 10 + 10 + 4;
    std::string body;
    int count = 0;
    for (const std::string& p : printers) {
        std::string name = toWindows1252(p);
        if (name.size() > 999) name.resize(999);
        if (count == 9999 || kHead + body.size() + 3 + name.size() > net::kMaxCommandText) break;
        body += zeroPad(static_cast<std::int64_t>(name.size()), 3) + name;
        ++count;
    }
    return "REPCLNPRT " + std::string(requestId) + zeroPad(count, 4) + body;
}

std::string AdminMessages::commandHeader(std::string_view dateTime, std::string_view commandLine) {
    return std::string(dateTime) + "------------- Commandlog -----------\\" + std::string(dateTime) +
           " command: " + std::string(commandLine) + "\\";
}

std::string AdminMessages::commandEnd(std::string_view dateTime) {
    return std::string(dateTime) + "------------- Commandlog end -----------";
}

std::string AdminMessages::commandLogEndLine(std::string_view dateTime) {
    return std::string(dateTime) + " ------------- Commandlog end -----------";
}

std::string AdminMessages::commandReport(std::string_view logId, std::string_view dateTime,
                                         std::string_view commandLine, std::string_view logText) {
    const std::string end = commandEnd(dateTime);
    const std::string prefix = "LOGSEND   " + std::string(logId);
    // What one frame holds for the text before the end line.
    const std::size_t room = net::kMaxCommandText > prefix.size() + end.size()
                                 ? net::kMaxCommandText - prefix.size() - end.size()
                                 : 0;
    std::string text = toWindows1252(commandHeader(dateTime, commandLine));
    if (text.size() > room) text.resize(room);
    std::size_t pos = 0;
    while (pos < logText.size() && text.size() <= kReportLimit && text.size() < room) {
        auto nl = logText.find('\n', pos);
        if (nl == std::string_view::npos) nl = logText.size();
        std::string_view line = logText.substr(pos, nl - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string piece = toWindows1252(line) + "\\";
        if (text.size() + piece.size() > room) piece.resize(room - text.size());
        text += piece;
        pos = nl + 1;
    }
    return prefix + text + end;
}

} // namespace rr::admin
