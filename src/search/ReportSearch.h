// The search page (tsSearch): reports found across folders by folder name, report name, section,
// publication period and contained text. The server searches; a search runs while the user waits
// (the wait overlay, 5 minutes at most) or, for a long period with a search text, in the
// background, and the server delivers its result later, when the user is asked whether to show it.
// Results fill the search grid (sgReportsSearch) and open in the viewer like any report list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "browse/ReportListView.h"
#include "browse/ReportTable.h"
#include "common/Timers.h"
#include "core/Feature.h"
#include "core/FeatureContext.h"
#include "core/TemplateTexts.h"
#include "search/SearchPeriod.h"
#include "search/SearchRequests.h"
#include "search/SearchView.h"
#include "session/ReportOpener.h"
#include "session/WaitView.h"

namespace rr::session {
class SessionState;
}

namespace rr::search {

class ReportSearch final : public core::Feature {
public:
    static constexpr int kDefaultMaxDays = 50;
    static constexpr int kForegroundWaitMs = 300000;
    static constexpr int kStartedMessageMs = 5000;
    static constexpr int kLimitMessageMs = 15000;
    // What a background result may hold while its question waits for the user.
    static constexpr std::size_t kMaxHeldBytes = std::size_t{64} << 20;
    // The edits' maximum lengths (characters).
    static constexpr std::size_t kFolderMax = 32, kReportMax = 64, kDescriptionMax = 64, kSectionMax = 10,
                                 kTextMax = 132;

    // The main window's hidden template labels ("&parm" is replaced), read through the templates
    // when there are any (the language texts translate them), else these design texts.
    static constexpr std::string_view textSearch01 = "background search started. ID = &parm";
    static constexpr std::string_view textSearch02 =
        "result of background search with ID &parm is available.";
    static constexpr std::string_view textSearch03 = "show result?";
    static constexpr std::string_view textSearchMsg01 =
        "tidsrom for s\u00f8k m\u00e5 ikke overstige &parm dager";
    static constexpr std::string_view textSearchMsg02 = "s\u00f8ket ble begrenset til &parm rapporter";

    ReportSearch(const core::FeatureContext& context, session::SessionState& session);

    // The viewer that opens a clicked result; nullptr records the request instead.
    void setOpener(session::ReportOpener* opener) { opener_ = opener; }
    // Where the current texts of the template labels come from; nullptr: the design texts.
    void setTemplates(core::TemplateTexts* templates) { templates_ = templates; }
    void setWaitView(session::WaitView* wait);
    // The page: its grid and the rest of it. nullptr shows nothing. The view gets the dates at once.
    void setView(browse::ReportListView* grid, SearchView* view);

    // core::Feature
    std::string_view name() const override { return "search"; }
    void attach(core::Registry& registry) override;

    // --- the criteria (texts as typed, the interface's UTF-8; cut to the edits' lengths) ---
    void setCriteria(std::string_view folder, std::string_view report, std::string_view description,
                     std::string_view section);
    // edtSrchStringChange: the search text changed; the criteria are checked.
    void edtSrchStringChange(std::string_view text);
    // A date was chosen in the calendar or typed: the criteria are checked.
    void setFromDate(std::string_view text);
    void setToDate(std::string_view text);
    // The user switched cbBackgroundSearch; the next check sets it again.
    void setBackground(bool on) { background_ = on; }
    // tsSearchShow.
    void tsSearchShow() { checkBackgroundSearch(); }
    // checkBackgroundSearch: false when a date cannot be read (the page shows it on the field).
    bool checkBackgroundSearch();

    // --- searching ---
    // Sends the search of the criteria; false when a date cannot be read (nothing is sent).
    bool startSearch();
    // fillSgReportsSearch: one chunk of the search answer. The first chunk of a background result
    // asks the user whether to show it; the result's chunks are held until the answer comes
    // (questionAnswered). One question at most is pending: a newer background result takes the place
    // of the one still waiting.
    void fillSgReportsSearch(std::string_view data);
    // The user answered the question about a background result: yes shows it, no drops it (the rest
    // of it too, as it comes).
    void questionAnswered(bool yes);
    bool questionPending() const { return questionPending_; }
    // msgDlgTimerTimer: the message showing closes as if OK were pressed.
    void msgDlgTimerTimer();

    // --- the grid ---
    // A click on a cell of shown row `row` (1 = first data row).
    void selectCell(int row, int column);
    void sortByColumn(int column);
    // The search grid empties (logoff, company change, passive mode).
    void clearReports();

    // --- state ---
    int maxDays() const;
    int searchId() const { return searchId_; }
    const std::string& fromDate() const { return fromText_; }
    const std::string& toDate() const { return toText_; }
    bool background() const { return background_; }
    const SearchCriteriaText& criteria() const { return criteria_; }
    const browse::ReportTable& table() const { return table_; }
    bool gridEnabled() const { return gridEnabled_; }
    // The chunks of a background result the user declined are dropped until the next answer.
    bool dropping() const { return stream_ == Stream::Dropped; }
    const std::vector<session::ReportRequest>& recordedRequests() const { return recorded_; }

    // "&parm" in a text replaced by a value.
    static std::string withParm(std::string_view text, std::string_view value);

private:
    bool readDates(std::int64_t& from, std::int64_t& to);
    void showChunk(std::string_view data, bool start);
    void hold(std::string_view data);
    void showTimedMessage(const std::string& text, int ms);
    void updateEnabled();
    void open(const session::ReportRequest& request);
    std::string templateText(std::string_view label, std::string_view designText) const;

    net::CommandSender& sender_;
    core::Host& host_;
    const net::ServerValues& values_;
    session::SessionState& session_;
    session::ReportOpener* opener_ = nullptr;
    core::TemplateTexts* templates_ = nullptr;
    session::WaitView* wait_;
    browse::ReportListView* grid_;
    SearchView* view_;
    Timer* msgDlgTimer_ = nullptr;

    SearchCriteriaText criteria_;
    std::string fromText_, toText_;
    bool background_ = false;
    int searchId_ = 0;
    browse::ReportTable table_{browse::ReportTable::Layout::Search};
    bool gridEnabled_ = false;
    // Where the chunks after a first chunk go: the grid, the result held for the question, nowhere.
    enum class Stream { Grid, Held, Dropped };
    Stream stream_ = Stream::Grid;
    bool questionPending_ = false;
    bool autoYes_ = true; // no page asks the user
    std::string heldId_;
    std::vector<std::string> held_;
    std::size_t heldBytes_ = 0;
    std::vector<session::ReportRequest> recorded_;
};

} // namespace rr::search
