/*
 * Answers the two browsing requests from the simulator's data. handle lets servableRequest accept
 * or drop the frame, using the layout length BrowsePayloads gives for the sub-word. It then passes
 * GETFOLDERS to folders and every other sub-word to reportList. Both check each company with
 * allowed, which requires the requested company ("*" or an exact match) and a company the
 * session's user browses. Both hand the answer to BrowsePayloads, which splits it into chunks, log
 * it, and send the chunks in order as kCodeCommand frames.
 */
#include "BrowseProtocol.h"

#include "BrowsePayloads.h"
#include "ServerPayloads.h"
#include "SimRequestCheck.h"
#include "WireText.h"

namespace rr::sim {

namespace {

// "90D": 90 and "D"; anything else leaves the default.
void setPeriod(const std::string& text, int& period, char& unit) {
    // Only texts of 2 to 4 characters whose leading part is all digits are taken, so the number
    // has 1 to 3 digits and the last character becomes the unit, whatever it is. For example "D",
    // "12345D" and "9XD" all leave period and unit unchanged.
    if (text.size() < 2 || text.size() > 4 || !allDigits(std::string_view(text).substr(0, text.size() - 1)))
        return;
    // The current period is the fallback for digitsOr, so a number that cannot be read keeps the
    // default.
    period = static_cast<int>(digitsOr(std::string_view(text).substr(0, text.size() - 1), period));
    unit = text.back();
}

} // namespace

void BrowseProtocol::handle(SimConnection& c, const SimFrame& f) {
    const SimSession s = c.session();
    // A refused request gets nothing more from here; the expected length depends on both the
    // sub-word and the text.
    if (!servableRequest(c, f, s, BrowsePayloads::requestLength(f.sub, f.text), log_)) return;
    // Every sub-word other than GETFOLDERS is answered as a report list.
    if (f.sub == "GETFOLDERS")
        folders(c, f, s);
    else
        reportList(c, f, s);
}

// A user sees the companies it browses (a master user all), one by one or all of them with "*".
bool BrowseProtocol::allowed(const SimSession& s, std::string_view requested,
                             std::string_view company) const {
    const SimUser* u = data_.findUser(s.user);
    // Without a user record, only the session's own company counts as browsed.
    const bool browses = u ? data_.browses(*u, company) : company == s.company;
    // For example, a request for "*" passes every browsed company, while a request for "001" fails
    // for company "002" even when the user browses "002".
    return (requested == "*" || company == requested) && browses;
}

void BrowseProtocol::folders(SimConnection& c, const SimFrame& f, const SimSession& s) {
    const FolderRequest q = BrowsePayloads::readFolderRequest(f.text);
    // A view other than F, D or N is logged and gets no answer at all, not even an empty one.
    if (q.view != 'F' && q.view != 'D' && q.view != 'N') {
        log_(c, "GETFOLDERS for the unknown view \"" + printable(std::string(1, q.view)) + "\" not answered");
        return;
    }
    // folderList gets the check as a predicate, so only folders of allowed companies are listed.
    const auto entries = data_.archive.folderList(
        q.view, [&](std::string_view company) { return allowed(s, q.company, company); });
    const auto chunks = BrowsePayloads::folderAnswer(q.view, entries);
    log_(c, "GETFOLDERS " + std::string(1, q.view) + " for company " + q.company + ": " +
                std::to_string(entries.size()) + " folders in " + std::to_string(chunks.size()) + " chunks");
    // Sending stops at the first chunk that fails, and the remaining chunks are dropped.
    for (const std::string& chunk : chunks)
        if (!c.send(kCodeCommand, chunk)) return;
}

void BrowseProtocol::reportList(SimConnection& c, const SimFrame& f, const SimSession& s) {
    const ReportListRequest q = BrowsePayloads::readReportListRequest(f.text);
    std::vector<SimReport> reports;
    // When the company is not allowed, the list stays empty, but an answer with zero reports still
    // goes out.
    if (allowed(s, q.company, q.folderCompany))
        reports = data_.archive.reportList(q.folderCompany, q.folderNr, q.view, q.date);
    FolderInformation info;
    // The folder periods are filled whether or not the company is allowed. If several folders
    // match, the last one's periods win.
    for (const SimFolder& folder : data_.archive.folders())
        if (folder.company == q.folderCompany && folder.nr == q.folderNr) {
            setPeriod(folder.available, info.availablePeriod, info.availableUnit);
            setPeriod(folder.shown, info.shownPeriod, info.shownUnit);
            setPeriod(folder.archived, info.archivedPeriod, info.archivedUnit);
        }
    // Both counts are the number of reports found, so a refused company answers 0 and 0.
    info.availableCount = static_cast<std::int64_t>(reports.size());
    info.shownCount = info.availableCount;
    const auto chunks = BrowsePayloads::reportListAnswer(reports, info);
    log_(c, "GETREPLIST folder " + std::to_string(q.folderNr) + " of company " + q.folderCompany + ": " +
                std::to_string(reports.size()) + " reports");
    for (const std::string& chunk : chunks)
        if (!c.send(kCodeCommand, chunk)) return;
}

} // namespace rr::sim
