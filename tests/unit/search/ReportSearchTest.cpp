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
    bool ask(const std::string& question) override {
        questions.push_back(question);
        return answer;
    }
    void showMessage(const std::string& text) override {
        messages.push_back(text);
        showing = true;
    }
    void closeMessage() override { showing = false; }

    std::string from, to, fromError, toError;
    bool background = false, answer = true, showing = false;
    int pageShown = 0;
    std::vector<std::string> questions, messages;
};

struct RecordingOpener : browse::ReportOpener {
    void openReport(const browse::ReportRequest& r) override { opened.push_back(r); }
    std::vector<browse::ReportRequest> opened;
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
        {"01.01.2024", "01.03.2024", "total", "01.01.2024", "20.02.2024", true, true},   // 60 days -> 50
        {"01.01.2024", "01.03.2024", "", "01.01.2024", "01.03.2024", false, false}, // without a text it stays
        {"10.05.2024", "03.05.2024", "total", "03.05.2024", "03.05.2024", false, false}, // end before start
    };
    for (const auto& c : cases) {
        criteria(c.from, c.to, c.text);
        EXPECT_EQ(view.from, c.wantFrom) << c.from << "-" << c.to << " " << c.text;
        EXPECT_EQ(view.to, c.wantTo) << c.from << "-" << c.to << " " << c.text;
        EXPECT_EQ(view.background, c.background) << c.from << "-" << c.to << " " << c.text;
        EXPECT_EQ(view.messages.size(), c.limited ? 1u : 0u) << c.from << "-" << c.to << " " << c.text;
    }
}

TEST_F(ReportSearchTest, LimitMessageNamesTheServersDaysAndClosesAfter15Seconds) {
    net::SetValueMessage m;
    m.kind = net::SetValueMessage::Kind::Config;
    m.entries.push_back({"reportSearchMaxDays", "", "0000000030"});
    h.values.apply(m);
    criteria("01.01.2024", "01.03.2024", "total");
    EXPECT_EQ(view.to, "31.01.2024");
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], "tidsrom for s\u00f8k m\u00e5 ikke overstige 30 dager");
    h.timers.advance(std::chrono::milliseconds(14999));
    EXPECT_TRUE(view.showing);
    h.timers.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(view.showing);
    EXPECT_FALSE(h.timers.isActive("msgDlgTimer"));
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
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], "at most 30 days, 30");
    EXPECT_EQ(templates.asked, std::vector<std::string>{"Form1/textSearchMsg01"});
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
    EXPECT_FALSE(search.btnSearchReportsClick());
    EXPECT_TRUE(h.sender.sent.empty());
    EXPECT_FALSE(h.host.logged.empty());
    search.setFromDate("01.05.2024");
    EXPECT_TRUE(view.fromError.empty());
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
            srch.btnSearchReportsClick();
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
    search.btnSearchReportsClick();
    EXPECT_TRUE(wait.showing);
    EXPECT_EQ(wait.lastTimeout, 300000);
    EXPECT_TRUE(view.messages.empty());

    wait.closeWait();
    search.setBackground(true);
    search.btnSearchReportsClick();
    EXPECT_FALSE(wait.showing);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], "background search started. ID = 02");
    EXPECT_EQ(h.timers.interval("msgDlgTimer"), 5000);
}

TEST_F(ReportSearchTest, ForegroundAnswerFillsTheGridInChunks) {
    search.btnSearchReportsClick();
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
    search.btnSearchReportsClick();
    EXPECT_EQ(search.table().rowCount(), 0u);
    EXPECT_FALSE(search.gridEnabled());
}

TEST_F(ReportSearchTest, BackgroundResultAcceptedOrDeclined) {
    answer("S001B04       xxxxx" + record("0001000001"));
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0], "result of background search with ID 04 is available.\nshow result?");
    EXPECT_EQ(view.pageShown, 1);
    EXPECT_EQ(search.table().rowCount(), 1u);

    // Declined: the grid empties and the rest of that result, its message included, is dropped.
    view.answer = false;
    answer("S001B05       xxxxx" + record("0001000002"));
    answer("N001" + record("0001000003"));
    answer("E001" + record("0001000004") + "MSG001REDUCE    0000000500");
    EXPECT_EQ(search.table().rowCount(), 0u);
    EXPECT_FALSE(search.gridEnabled());
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(search.dropping());
    // The next answer is shown again.
    answer("S001N06       xxxxx" + record("0001000005"));
    EXPECT_EQ(search.table().rowCount(), 1u);
}

TEST_F(ReportSearchTest, ClickOpensAResultWithTheSearchColumns) {
    session.used = "001";
    answer("S002N01       xxxxx" + record("0001000001") + record("0001000002", 'Y'));
    const struct {
        int row, column;
        bool opens;
        browse::OpenMode mode;
    } cases[] = {
        {1, 0, true, browse::OpenMode::Pdf},
        {1, 1, false, {}}, // not converted
        {2, 1, true, browse::OpenMode::Spreadsheet},
        {1, 2, true, browse::OpenMode::Viewer},
        {1, 3, true, browse::OpenMode::Viewer},
        {1, 4, true, browse::OpenMode::Viewer},
        {1, 5, false, {}},
        {0, 3, false, {}}, // the header row
        {3, 3, false, {}},
    };
    for (const auto& c : cases) {
        opener.opened.clear();
        search.sgReportsSearchClick(c.row, c.column);
        ASSERT_EQ(opener.opened.size(), c.opens ? 1u : 0u) << c.row << "/" << c.column;
        if (c.opens) {
            EXPECT_EQ(opener.opened[0].mode, c.mode);
        }
    }
    EXPECT_FALSE(wait.showing); // the spreadsheet icon does not show the overlay here
    search.sgReportsSearchClick(1, 3);
    const browse::ReportRequest& r = opener.opened.back();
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
    search.sgReportsSearchHeaderClick(7);
    EXPECT_EQ(search.table().row(0).orderNr, "0001000002");
    search.sgReportsSearchHeaderClick(7);
    EXPECT_EQ(search.table().row(0).orderNr, "0001000001");
    session.emit(browse::SessionEvent::ReportsCleared);
    EXPECT_EQ(search.table().rowCount(), 0u);
    EXPECT_FALSE(search.gridEnabled());
}
