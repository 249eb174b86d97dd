// The search page's logic: the period rules and background switch, the request it sends, the
// chunked answer with its background question and limit message, and opening a result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/ReportSearch.h"
#include "support/FakeSessionState.h"
#include "support/FeatureHarness.h"
#include "support/RecordingWaitView.h"
#include "support/WireFrames.h"

using namespace rr;
using namespace rr::search;

namespace {

struct ViewRecorder : SearchView {
    void setDates(const std::string& f, const std::string& t) override {
        from = f;
        to = t;
    }
    void setBackground(bool on) override { background = on; }
    void setDateError(DateField field, const std::string& message) override {
        (field == DateField::From ? fromError : toError) = message;
    }
    void showSearchPage() override { ++pageShown; }
    // The question waits (no nested event loop): the test answers it through the feature.
    void ask(const std::string& question) override { questions.push_back(question); }
    void withdrawQuestion() override { ++withdrawn; }
    void setPeriodNote(const std::string& n) override { note = n; }
    void showMessage(const std::string& text) override {
        messages.push_back(text);
        showing = true;
    }
    void closeMessage() override { showing = false; }

    std::string from, to, fromError, toError, note;
    bool background = false, showing = false;
    int pageShown = 0, withdrawn = 0;
    std::vector<std::string> questions, messages;
};

struct RecordingOpener : session::ReportOpener {
    void openReport(const session::ReportRequest& r) override { opened.push_back(r); }
    std::vector<session::ReportRequest> opened;
};

std::string record(const std::string& orderNr, char converted = 'N') {
    return orderNr + "07Finance" + "FIN   " + "06Ledger" + "00" + "02S1" + "1714552200" + converted +
           "001234" + "L";
}

class ReportSearchTest : public ::testing::Test {
protected:
    ReportSearchTest() {
        search.setView(nullptr, &view);
        search.setWaitView(&wait);
        search.setOpener(&opener);
    }
    void answer(const std::string& data) {
        h.feed(test::serverFrame(99, test::cmd("RIRORIDI", "SEARCHREP " + data)));
    }
    // The period without a text, then the text: each checked as the page does. Only the messages
    // of the last check are kept.
    void criteria(const std::string& from, const std::string& to, const std::string& text) {
        search.edtSrchStringChange("");
        search.setToDate(to);
        search.setFromDate(from);
        view.messages.clear();
        search.edtSrchStringChange(text);
    }

    test::FeatureHarness h;
    test::FakeSessionState session;
    ViewRecorder view;
    test::RecordingWaitView wait;
    RecordingOpener opener;
    ReportSearch& search = h.add(std::make_unique<ReportSearch>(h.context(), session));
};

} // namespace

TEST_F(ReportSearchTest, DatesStartAsTodayOfTheClock) {
    EXPECT_EQ(search.fromDate(), "15.12.2026");
    EXPECT_EQ(search.toDate(), "15.12.2026");
    EXPECT_EQ(view.from, "15.12.2026");
}

TEST_F(ReportSearchTest, PeriodRulesAndBackgroundSwitch) {
    const struct {
        std::string from, to, text;
        std::string wantFrom, wantTo;
        bool background, limited;
    } cases[] = {
        {"01.05.2024", "04.05.2024", "total", "01.05.2024", "04.05.2024", false, false}, // 3 days
        {"01.05.2024", "05.05.2024", "total", "01.05.2024", "05.05.2024", true, false},  // 4 days
        {"01.05.2024", "05.05.2024", "", "01.05.2024", "05.05.2024", false, false},      // no text
        {"01.01.2024", "01.03.2024", "total", "01.01.2024", "01.03.2024", true,
         true},                                                                     // 60 days: cut at search
        {"01.01.2024", "01.03.2024", "", "01.01.2024", "01.03.2024", false, false}, // without a text it stays
        {"10.05.2024", "03.05.2024", "total", "03.05.2024", "03.05.2024", false, false}, // end before start
    };
    for (const auto& c : cases) {
        criteria(c.from, c.to, c.text);
        EXPECT_EQ(view.from, c.wantFrom) << c.from << "-" << c.to << " " << c.text;
        EXPECT_EQ(view.to, c.wantTo) << c.from << "-" << c.to << " " << c.text;
        EXPECT_EQ(view.background, c.background) << c.from << "-" << c.to << " " << c.text;
        // Typing never pops a message up nor moves the end date; the rule waits for the search.
        EXPECT_TRUE(view.messages.empty()) << c.from << "-" << c.to << " " << c.text;
        EXPECT_TRUE(view.note.empty()) << c.from << "-" << c.to << " " << c.text;
    }
}

// The period rule applies when the search is sent: the end date moves to the start plus the server's
// days, the request carries that period, and a note beside the fields says why; no message box.
TEST_F(ReportSearchTest, PeriodRuleIsANoteBesideTheFieldsAtSearchTime) {
    net::SetValueMessage m;
    m.kind = net::SetValueMessage::Kind::Config;
    m.entries.push_back({"reportSearchMaxDays", "", "0000000030"});
    h.values.apply(m);
    criteria("01.01.2024", "01.03.2024", "total");
    EXPECT_EQ(view.to, "01.03.2024");
    EXPECT_TRUE(view.note.empty());
    ASSERT_TRUE(search.startSearch());
    EXPECT_EQ(view.to, "31.01.2024");
    EXPECT_EQ(search.toDate(), "31.01.2024");
    EXPECT_EQ(view.note, "tidsrom for s\u00f8k m\u00e5 ikke overstige 30 dager");
    for (const auto& text : view.messages)
        EXPECT_EQ(text.find("tidsrom"), std::string::npos) << text;
    ASSERT_EQ(h.sender.sent.size(), 1u);
    EXPECT_EQ(h.sender.sent[0].substr(219, 10), "1704067200"); // 01.01.2024 00:00:00
    EXPECT_EQ(h.sender.sent[0].substr(229, 10), "1706745599"); // 31.01.2024 23:59:59
    // A period within the rule takes the note away.
    search.setToDate("10.01.2024");
    EXPECT_TRUE(view.note.empty());
}

TEST_F(ReportSearchTest, MessagesAreTheCurrentTextsOfTheTemplateLabels) {
    struct Templates : core::TemplateTexts {
        std::string templateText(std::string_view window, std::string_view label,
                                 std::string_view design) override {
            asked.push_back(std::string(window) + "/" + std::string(label));
            return label == "textSearchMsg01" ? "at most &parm days, &parm" : std::string(design);
        }
        std::vector<std::string> asked;
    } templates;
    search.setTemplates(&templates);
    net::SetValueMessage m;
    m.kind = net::SetValueMessage::Kind::Config;
    m.entries.push_back({"reportSearchMaxDays", "", "0000000030"});
    h.values.apply(m);
    criteria("01.01.2024", "01.03.2024", "total");
    ASSERT_TRUE(search.startSearch());
    EXPECT_EQ(view.note, "at most 30 days, 30");
    EXPECT_EQ(templates.asked.front(), "Form1/textSearchMsg01");
    search.setTemplates(nullptr);
}

TEST_F(ReportSearchTest, ClearingTheTextSwitchesBackgroundOff) {
    criteria("01.05.2024", "10.05.2024", "total");
    EXPECT_TRUE(view.background);
    search.edtSrchStringChange("");
    EXPECT_FALSE(view.background);
}

TEST_F(ReportSearchTest, UnreadableDateIsShownOnItsFieldAndNothingIsSent) {
    search.setFromDate("32.13.2024");
    EXPECT_NE(view.fromError.find("32.13.2024"), std::string::npos);
    EXPECT_TRUE(view.toError.empty());
    EXPECT_FALSE(search.startSearch());
    EXPECT_TRUE(h.sender.sent.empty());
    EXPECT_FALSE(h.host.logged.empty());
    search.setFromDate("01.05.2024");
    EXPECT_TRUE(view.fromError.empty());
}

// Dates are taken as users type them and shown in the date format; what is no date is refused.
TEST_F(ReportSearchTest, TypedDatesAreReadAsUsersWriteThem) {
    for (const char* typed : {"5.3.2024", "05.03.2024", "5-3-24", "05/03/2024", " 5.3.2024 "}) {
        search.setFromDate(typed);
        EXPECT_EQ(view.from, "05.03.2024") << typed;
        EXPECT_TRUE(view.fromError.empty()) << typed;
    }
    for (const char* typed :
         {"2024-03-05", "5.3", "32.1.2024", "5.13.2024", "5.3.202", "a.3.2024", "5..2024"}) {
        search.setFromDate(typed);
        EXPECT_FALSE(view.fromError.empty()) << typed;
    }
}

TEST_F(ReportSearchTest, SeventhSearchSendsItsIdInBothModes) {
    for (const bool background : {false, true}) {
        test::FeatureHarness h2;
        test::FakeSessionState s;
        auto& srch = h2.add(std::make_unique<ReportSearch>(h2.context(), s));
        srch.setFromDate("01.05.2024");
        srch.setToDate("03.05.2024");
        for (int i = 0; i < 7; ++i) {
            srch.setBackground(background);
            srch.startSearch();
        }
        ASSERT_EQ(h2.sender.sent.size(), 7u);
        const std::string& r = h2.sender.sent.back();
        EXPECT_EQ(r.substr(20, 10), std::string(background ? "B" : "N") + "07       ");
        // The end of the period is 23:59:59 of the end day.
        EXPECT_EQ(r.substr(219, 10), "1714521600");
        EXPECT_EQ(r.substr(229, 10), "1714780799");
    }
}

TEST_F(ReportSearchTest, ForegroundWaitsBackgroundTellsItsId) {
    criteria("01.05.2024", "01.05.2024", "");
    search.startSearch();
    EXPECT_TRUE(wait.showing);
    EXPECT_EQ(wait.lastTimeout, 300000);
    EXPECT_TRUE(view.messages.empty());

    wait.closeWait();
    search.setBackground(true);
    search.startSearch();
    EXPECT_FALSE(wait.showing);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], "background search started. ID = 02");
    EXPECT_EQ(h.timers.interval("msgDlgTimer"), 5000);
}

TEST_F(ReportSearchTest, ForegroundAnswerFillsTheGridInChunks) {
    search.startSearch();
    answer("S002N01       xxxxx" + record("0001000001") + record("0001000002", 'Y'));
    EXPECT_FALSE(wait.showing);
    EXPECT_TRUE(search.gridEnabled());
    answer("N001" + record("0001000003"));
    answer("E000MSG001REDUCE    0000000500");
    EXPECT_EQ(search.table().rowCount(), 3u);
    EXPECT_TRUE(view.questions.empty());
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], "s\u00f8ket ble begrenset til 500 rapporter");
    EXPECT_EQ(h.timers.interval("msgDlgTimer"), 15000);
    // A new search empties the grid.
    search.startSearch();
    EXPECT_EQ(search.table().rowCount(), 0u);
    EXPECT_FALSE(search.gridEnabled());
}

TEST_F(ReportSearchTest, BackgroundResultAcceptedOrDeclined) {
    // What the grid shows meanwhile stays until the user answers.
    answer("S001N03       xxxxx" + record("0001000009"));
    answer("S001B04       xxxxx" + record("0001000001"));
    answer("N001" + record("0001000002"));
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0], "result of background search with ID 04 is available.\nshow result?");
    EXPECT_TRUE(search.questionPending());
    EXPECT_EQ(view.pageShown, 1);
    ASSERT_EQ(search.table().rowCount(), 1u);
    EXPECT_EQ(search.table().row(0).orderNr, "0001000009");
    // Yes: the result in its order, then the rest of it as it comes.
    search.questionAnswered(true);
    answer("E001" + record("0001000003"));
    ASSERT_EQ(search.table().rowCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(search.table().row(i).orderNr, "000100000" + std::to_string(i + 1));
    EXPECT_EQ(view.pageShown, 2);

    // No: the grid keeps what it shows and the result, its message included, is dropped as it comes.
    answer("S001B05       xxxxx" + record("0001000004"));
    search.questionAnswered(false);
    answer("N001" + record("0001000005"));
    EXPECT_TRUE(search.dropping());
    answer("E001" + record("0001000006") + "MSG001REDUCE    0000000500");
    EXPECT_EQ(search.table().rowCount(), 3u);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(search.dropping());
    search.questionAnswered(true); // no question is waiting: nothing happens
    EXPECT_EQ(search.table().rowCount(), 3u);
    // The next answer is shown again.
    answer("S001N06       xxxxx" + record("0001000007"));
    EXPECT_EQ(search.table().rowCount(), 1u);
}

// A server that sends background results faster than the user answers never stacks questions: one
// waits, a newer result takes the place of the one asked about, and nothing reaches the grid until
// the answer. (Each question used to wait in an event loop of its own, so thousands of them
// overflowed the stack.)
TEST_F(ReportSearchTest, BackgroundResultsWaitForOneAnswerAndNeverStack) {
    for (int i = 0; i < 3000; ++i) {
        answer("S001B" + std::to_string(10 + i % 90) + "       xxxxx" + record("0002000001"));
        answer("N001" + record("0002000002"));
    }
    EXPECT_TRUE(search.questionPending());
    EXPECT_EQ(search.table().rowCount(), 0u);
    EXPECT_EQ(view.pageShown, 0);
    search.questionAnswered(true);
    EXPECT_FALSE(search.questionPending());
    ASSERT_EQ(search.table().rowCount(), 2u); // the newest result only
    EXPECT_EQ(search.table().row(1).orderNr, "0002000002");
    EXPECT_EQ(view.pageShown, 1);

    // A logoff takes a waiting question away with its result.
    answer("S001B11       xxxxx" + record("0002000003"));
    session.emit(session::SessionEvent::ReportsCleared);
    EXPECT_FALSE(search.questionPending());
    EXPECT_EQ(view.withdrawn, 1);
    search.questionAnswered(true);
    EXPECT_EQ(search.table().rowCount(), 0u);
}

TEST_F(ReportSearchTest, ClickOpensAResultWithTheSearchColumns) {
    session.used = "001";
    answer("S002N01       xxxxx" + record("0001000001") + record("0001000002", 'Y'));
    const struct {
        int row, column;
        bool opens;
        session::OpenMode mode;
    } cases[] = {
        {1, 0, true, session::OpenMode::Pdf},
        {1, 1, false, {}}, // not converted
        {2, 1, true, session::OpenMode::Spreadsheet},
        {1, 2, true, session::OpenMode::Viewer},
        {1, 3, true, session::OpenMode::Viewer},
        {1, 4, true, session::OpenMode::Viewer},
        {1, 5, false, {}},
        {0, 3, false, {}}, // the header row
        {3, 3, false, {}},
    };
    for (const auto& c : cases) {
        opener.opened.clear();
        search.selectCell(c.row, c.column);
        ASSERT_EQ(opener.opened.size(), c.opens ? 1u : 0u) << c.row << "/" << c.column;
        if (c.opens) {
            EXPECT_EQ(opener.opened[0].mode, c.mode);
        }
    }
    EXPECT_FALSE(wait.showing); // the spreadsheet icon does not show the overlay here
    search.selectCell(1, 3);
    const session::ReportRequest& r = opener.opened.back();
    EXPECT_EQ(r.page, "tsSearch");
    EXPECT_EQ(r.viewCode, "SR");
    EXPECT_EQ(r.orderNr, "0001000001");
    EXPECT_EQ(r.reportNr, "0");
    EXPECT_EQ(r.folderLabel, "001 FIN Ledger");
    EXPECT_EQ(r.taskName, "FIN");
    EXPECT_EQ(r.orientation, "L");
    EXPECT_EQ(r.listedPageCount, 1234);
}

TEST_F(ReportSearchTest, PublishedColumnSortsAndLogoffEmpties) {
    answer("S002N01       xxxxx" + record("0001000001") + "0001000002" + "07Finance" + "FIN   " + "06Ledger" +
           "00" + "00" + "1600000000" + "N" + "000001" + "P");
    search.sortByColumn(7);
    EXPECT_EQ(search.table().row(0).orderNr, "0001000002");
    search.sortByColumn(7);
    EXPECT_EQ(search.table().row(0).orderNr, "0001000001");
    session.emit(session::SessionEvent::ReportsCleared);
    EXPECT_EQ(search.table().rowCount(), 0u);
    EXPECT_FALSE(search.gridEnabled());
}
