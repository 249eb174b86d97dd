// The administration commands on any text: "GETCLNINFO"/"GETCLNPRT " request ids, "COMMAND   " log
// ids and command lines, and the reports built from them (printer names and command output of any
// bytes): every report fits into one message and keeps its fixed parts. Commands are only read
// here, never run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "admin/AdminMessages.h"
#include "net/Frame.h"

#include "FuzzChecks.h"

using rr::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using rr::admin::AdminMessages;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string id = AdminMessages::requestId(text);
    check(id.size() == 10);
    const AdminMessages::CommandRequest request = AdminMessages::parseCommand(text);
    check(request.logId.size() == 5);
    check(request.commandLine.size() == (size > 15 ? size - 15 : 0));

    // The printer report over names taken from the text, one a line.
    std::vector<std::string> printers;
    std::size_t from = 0;
    while (from < text.size() && printers.size() < 20000) {
        auto nl = text.find('\n', from);
        if (nl == std::string_view::npos) nl = text.size();
        printers.emplace_back(text.substr(from, nl - from));
        from = nl + 1;
    }
    const std::string r = AdminMessages::printerReport(id, printers);
    check(r.size() <= rr::net::kMaxCommandText);
    check(r.compare(0, 20, "REPCLNPRT " + id) == 0);
    // The count and the lengths add up to the whole message.
    std::size_t pos = 24;
    const int count = std::stoi(r.substr(20, 4));
    for (int i = 0; i < count; ++i) {
        check(pos + 3 <= r.size());
        pos += 3 + static_cast<std::size_t>(std::stoi(r.substr(pos, 3)));
    }
    check(pos == r.size());

    // The command report over the text as command output.
    const std::string when = "16.12.2026 01:00:00";
    const std::string report = AdminMessages::commandReport(request.logId, when, request.commandLine, text);
    const std::string end = AdminMessages::commandEnd(when);
    check(report.size() <= rr::net::kMaxCommandText);
    check(report.compare(0, 15, "LOGSEND   " + request.logId) == 0);
    check(report.size() >= 15 + end.size() &&
          report.compare(report.size() - end.size(), end.size(), end) == 0);
    return 0;
}
