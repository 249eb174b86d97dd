// The simulator's report search and favourites against the demo data: the search answer read back
// with a reader written from the layouts, the result limit, background results delivered on
// request, and favourites kept per user.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "SimFixture.h"

namespace rr::sim::test {
namespace {

// The fields of one found report, in the order readSearch reads them.
struct Hit {
    std::string orderNr, folder, folderId, name, description, section, published, converted, pages,
        orientation;
};

// flag is 'S' or 'E'; id is filled only in an "S" chunk, and message holds whatever follows the
// hits.
struct SearchChunk {
    char flag = 0;
    std::string id;
    std::vector<Hit> hits;
    std::string message;
};

// The flag sits at offset 20 after the command and sub word, then three digits give the hit count;
// an "S" chunk adds a 10-character id and five skipped characters. Variable fields are read as a
// two-digit length followed by that many characters, so "11Daily sales" gives folder "Daily
// sales". take moves p on, and everything after the last hit becomes the message.
SearchChunk readSearch(const std::string& text) {
    SearchChunk c;
    std::size_t p = 20;
    c.flag = text.at(p++);
    const int n = std::stoi(text.substr(p, 3));
    p += 3;
    const auto take = [&](std::size_t len) {
        std::string s = text.substr(p, len);
        p += len;
        return s;
    };
    if (c.flag == 'S') {
        c.id = take(10);
        take(5);
    }
    for (int i = 0; i < n; ++i) {
        Hit h;
        h.orderNr = take(10);
        h.folder = take(std::stoul(take(2)));
        h.folderId = take(6);
        h.name = take(std::stoul(take(2)));
        h.description = take(std::stoul(take(2)));
        h.section = take(std::stoul(take(2)));
        h.published = take(10);
        h.converted = take(1);
        h.pages = take(6);
        h.orientation = take(1);
        c.hits.push_back(h);
    }
    c.message = text.substr(p);
    return c;
}

// The mode letter plus "07" padded to 10 is the request id that comes back in the "S" chunk, e.g.
// "N07       ". from and to go in unpadded, so they must already be 10 digits each.
std::string searchRequest(char mode, const std::string& report, const std::string& from,
                          const std::string& to, const std::string& text, const std::string& folder = "") {
    return "RIRORIDI  SEARCHREP " + pad(std::string(1, mode) + "07", 10) + pad("DEMO", 16) + "001" +
           pad(folder, 32) + pad(report, 64) + pad("", 64) + pad("", 10) + from + to + pad(text, 132);
}

// 01.05.2024 00:00:00 and 02.05.2024 23:59:59 as seconds since 1970 of the local date and time.
const std::string kMay1 = "1714521600";
// Both values are ten digits, the width searchRequest expects.
const std::string kMay2End = "1714694399";

class SimSearch : public SimTest {
protected:
    // Loads the demo data instead of the default data; any problems reported while loading are
    // ignored here.
    void SetUp() override {
        std::vector<std::string> problems;
        sim = std::make_unique<ArchiveSim>(SimData::load(RR_SIM_DEMO_DATA, problems), options());
        sim->start();
    }
    SimOptions options() override {
        SimOptions o;
        o.search.backgroundDelay = std::chrono::hours(1); // delivered only when the test says so
        // With a limit of 40 and 25 records per chunk, the limit test expects its 40 hits spread
        // over exactly two chunks.
        o.search.resultLimit = 40;
        o.search.chunkRecords = 25;
        return o;
    }
    // The answer's chunks up to the "E" chunk.
    std::vector<SearchChunk> answer(RawClient& c) {
        std::vector<SearchChunk> chunks;
        do {
            const auto f = c.frame();
            EXPECT_EQ(f.text().substr(0, 20), "RIRORIDI  SEARCHREP ");
            chunks.push_back(readSearch(f.text()));
        } while (chunks.back().flag != 'E');
        return chunks;
    }
    // Records begin at offset 29; each is 14 characters plus the name length n read from its two
    // digits at record offset 11. For "00202DAILY 11Daily salesP", n is 11 and the record is 25
    // characters long.
    std::vector<std::string> favourites(RawClient& c) {
        c.send("RIRORIDI  GETFAVLST " + pad("DEMO", 16));
        const auto f = c.frame();
        EXPECT_EQ(f.text().substr(0, 21), "RIRORIDI  GETFAVLST S");
        std::vector<std::string> records;
        const std::string t = f.text();
        for (std::size_t p = 29; p < t.size();) {
            const std::size_t n = std::stoul(t.substr(p + 11, 2));
            records.push_back(t.substr(p, 14 + n));
            p += 14 + n;
        }
        return records;
    }
};

} // namespace

// A foreground search ('N') for the report name over the two days of May; both hits come in the
// "S" chunk, newest first.
TEST_F(SimSearch, ForegroundSearchByNameAndPeriod) {
    RawClient c(sim->port());
    login(c, "DEMO", "demo");
    c.send(searchRequest('N', "daily sales", kMay1, kMay2End, ""));
    const auto chunks = answer(c);
    ASSERT_EQ(chunks.size(), 2u); // all in "S", then an empty "E"
    EXPECT_EQ(chunks[0].id, "N07       ");
    ASSERT_EQ(chunks[0].hits.size(), 2u);
    EXPECT_EQ(chunks[0].hits[0].name, "Daily sales 02.05.2024");
    EXPECT_EQ(chunks[0].hits[0].folder, "Daily sales");
    // The folder id keeps the trailing blank of its 6-character field.
    EXPECT_EQ(chunks[0].hits[0].folderId, "DAILY ");
    EXPECT_EQ(chunks[0].hits[1].name, "Daily sales 01.05.2024");
    EXPECT_TRUE(chunks[0].message.empty());
    EXPECT_TRUE(chunks[1].hits.empty());
    EXPECT_TRUE(chunks[1].message.empty());
}

TEST_F(SimSearch, TextInTheReportFileInTheServerCharacterSet) {
    RawClient c(sim->port());
    login(c, "DEMO", "demo");
    // The text criterion is passed as single bytes, not UTF-8, and must match text inside the
    // report file.
    c.send(searchRequest('N', "", kMay1, kMay2End, "hansen & s\xF8nn"));
    const auto chunks = answer(c);
    ASSERT_EQ(chunks[0].hits.size(), 1u);
    EXPECT_EQ(chunks[0].hits[0].name, "customer-ledger-2024");
    EXPECT_EQ(chunks[0].hits[0].folder, "Finance reports");
    // A folder criterion that matches no folder finds nothing.
    c.send(searchRequest('N', "", kMay1, kMay2End, "hansen", "Payroll"));
    EXPECT_TRUE(answer(c)[0].hits.empty());
}

TEST_F(SimSearch, ResultAboveTheLimitIsCutAndSaysSo) {
    RawClient c(sim->port());
    login(c, "DEMO", "demo");
    // The widest period makes the "daily" search find more than the limit of 40; the message of
    // the "E" chunk reports how many hits were kept.
    c.send(searchRequest('N', "daily", "0000000000", "1999999999", ""));
    const auto chunks = answer(c);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].hits.size() + chunks[1].hits.size(), 40u);
    EXPECT_EQ(chunks[1].message, "MSG001REDUCE    0000000040");
}

TEST_F(SimSearch, BackgroundResultComesWhenItsTimeHasCome) {
    RawClient c(sim->port());
    login(c, "DEMO", "demo");
    c.send(searchRequest('B', "daily sales", kMay1, kMay2End, "Daily"));
    // The request has been handled once its log line is there; the result waits.
    ASSERT_TRUE(sim->waitForReceived("RIRORIDI", kWait).has_value());
    // Polls for up to 100 times 10 ms, because the pending count can rise only after the log line
    // shows up.
    for (int i = 0; i < 100 && sim->searchProtocol().pendingBackground() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(sim->searchProtocol().pendingBackground(), 1u);
    // deliverBackgroundSearches returns how many waiting results it sent; the answer then carries
    // the id "B07".
    EXPECT_EQ(sim->deliverBackgroundSearches(), 1u);
    const auto chunks = answer(c);
    EXPECT_EQ(chunks[0].id, "B07       ");
    EXPECT_EQ(chunks[0].hits.size(), 2u);
}

TEST_F(SimSearch, FavouritesPerUser) {
    RawClient c(sim->port());
    login(c, "DEMO", "demo");
    EXPECT_TRUE(favourites(c).empty());
    const auto& archive = sim->data().archive;
    std::string orderNr;
    // Takes the order number of the last report listed in folder 202.
    for (const auto& r : archive.reports())
        if (archive.folders()[r.folder].nr == 202) orderNr = r.orderNr;
    ASSERT_FALSE(orderNr.empty());
    c.send("RIRORIDI  SETFAV    " + pad("DEMO", 16) + orderNr + "O");
    c.send("RIRORIDI  SETFAV    " + pad("DEMO", 16) + orderNr + "O"); // kept once
    EXPECT_EQ(favourites(c), std::vector<std::string>{"00202DAILY 11Daily salesP"});
    EXPECT_TRUE(sim->searchProtocol().isFavourite("DEMO", orderNr));
    EXPECT_FALSE(sim->searchProtocol().isFavourite("MASTER", orderNr));
    // DELFAV names the favourite by five digits; three digits make a request of the wrong length.
    c.send("RIRORIDI  DELFAV    " + pad("DEMO", 16) + "00202");
    EXPECT_TRUE(favourites(c).empty());
    // A request of the wrong length is refused.
    c.send("RIRORIDI  DELFAV    " + pad("DEMO", 16) + "202");
    EXPECT_EQ(c.frame().code(), "100");
}

} // namespace rr::sim::test
