// Folder browsing of the simulator: the folder answers of the three views and the report lists,
// read back with a reader written from the layouts, against the demo data and a generated archive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BrowsePayloads.h"
#include "SimFixture.h"

namespace rr::sim::test {
namespace {

struct Folder {
    std::string nr, date, group, id, name, reports, company, orientation;
};

// A folder chunk (after "RIRORIDI  GETFOLDERS"): flag, view (S only), count (3), 5 characters
// (S only), records.
struct FolderChunk {
    char flag = 0;
    std::vector<Folder> records;
};

FolderChunk readFolders(const std::string& text, char view) {
    FolderChunk c;
    std::size_t p = 20;
    c.flag = text.at(p++);
    if (c.flag == 'S') {
        EXPECT_EQ(text.at(p++), view);
    }
    const int n = std::stoi(text.substr(p, 3));
    p += c.flag == 'S' ? 8 : 3;
    const auto take = [&](std::size_t len) {
        std::string s = text.substr(p, len);
        p += len;
        return s;
    };
    for (int i = 0; i < n; ++i) {
        Folder f;
        f.nr = take(5);
        if (view == 'D') f.date = take(10);
        f.group = take(std::stoul(take(2)));
        f.id = take(6);
        f.name = take(std::stoul(take(2)));
        f.reports = take(5);
        f.company = take(3);
        f.orientation = take(1);
        c.records.push_back(f);
    }
    EXPECT_EQ(p, text.size());
    return c;
}

struct Report {
    std::string reportNr, orderNr, name, published, converted, pages;
};

std::vector<Report> readReports(const std::string& text) {
    std::vector<Report> out;
    std::size_t p = 20;
    const char flag = text.at(p++);
    const int n = std::stoi(text.substr(p, 3));
    p += flag == 'S' ? 8 : 3;
    const auto take = [&](std::size_t len) {
        std::string s = text.substr(p, len);
        p += len;
        return s;
    };
    for (int i = 0; i < n; ++i) {
        Report r;
        r.reportNr = take(10);
        r.orderNr = take(10);
        r.name = take(std::stoul(take(2)));
        r.published = take(10);
        r.converted = take(1);
        r.pages = take(6);
        out.push_back(r);
    }
    EXPECT_EQ(p, text.size());
    return out;
}

class SimBrowse : public SimTest {
protected:
    void SetUp() override {
        std::vector<std::string> problems;
        SimData d = SimData::load(RR_SIM_DEMO_DATA, problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        customise(d);
        sim = std::make_unique<ArchiveSim>(std::move(d), options());
        sim->start();
    }
    virtual void customise(SimData&) {}

    // Sends the request and reads the answer's chunks up to the last one.
    std::vector<std::string> folders(RawClient& c, const std::string& company, char view) {
        c.send("RIRORIDI  GETFOLDERS" + pad("DEMO", 16) + company + view);
        std::vector<std::string> chunks;
        do {
            const auto f = c.frame();
            EXPECT_EQ(f.code(), "099");
            EXPECT_EQ(f.text().substr(0, 20), "RIRORIDI  GETFOLDERS");
            chunks.push_back(f.text());
        } while (chunks.back().at(20) != 'E');
        return chunks;
    }
    // Report chunks and the information chunk, which comes last.
    std::vector<std::string> reportList(RawClient& c, const std::string& request) {
        c.send(request);
        std::vector<std::string> chunks;
        do {
            const auto f = c.frame();
            EXPECT_EQ(f.text().substr(0, 20), "RIRORIDI  GETREPLIST");
            chunks.push_back(f.text());
        } while (chunks.back().at(20) != 'I');
        return chunks;
    }
};

TEST_F(SimBrowse, FolderViewOfTheDemoCompanyByGroupAndId) {
    RawClient c(sim->port());
    login(c, "DEMO", "demo");
    const auto chunks = folders(c, "001", 'F');
    ASSERT_EQ(chunks.size(), 2u); // all in "S", then an empty "E"
    EXPECT_EQ(chunks[1], "RIRORIDI  GETFOLDERSE000");
    const FolderChunk s = readFolders(chunks[0], 'F');
    EXPECT_EQ(s.flag, 'S');
    ASSERT_EQ(s.records.size(), 4u);
    // By group ("Salg" before "\xC3\x98konomi" in byte order), then id.
    EXPECT_EQ(s.records[0].group + s.records[0].id, "SalgDAILY ");
    EXPECT_EQ(s.records[1].id + s.records[1].orientation, "SAL   L");
    const Folder& fin = s.records[2];
    EXPECT_EQ(fin.nr, "00101");
    EXPECT_EQ(fin.group, "\xD8konomi"); // Windows-1252
    EXPECT_EQ(fin.id, "FIN   ");
    EXPECT_EQ(fin.name, "Finance reports");
    EXPECT_EQ(fin.reports, "00013");
    EXPECT_EQ(fin.company, "001");
    EXPECT_EQ(fin.orientation, "P");
    EXPECT_EQ(s.records[3].id + s.records[3].reports, "PAY   00000"); // a folder without reports
}

TEST_F(SimBrowse, DateViewHasOneRecordPerFolderAndDayNewestFirst) {
    RawClient c(sim->port());
    login(c, "DEMO", "demo");
    std::vector<Folder> all;
    for (const auto& chunk : folders(c, "001", 'D'))
        for (const auto& f : readFolders(chunk, 'D').records)
            all.push_back(f);
    ASSERT_GT(all.size(), 60u); // daily sales every day over two months, weekly reports besides
    EXPECT_EQ(all.front().date, "06.05.2024"); // the sales of week 18
    EXPECT_EQ(all.back().date, "04.03.2024");
    for (std::size_t i = 1; i < all.size(); ++i) {
        const auto key = [](const std::string& d) {
            return d.substr(6, 4) + d.substr(3, 2) + d.substr(0, 2);
        };
        EXPECT_GE(key(all[i - 1].date), key(all[i].date));
    }
}

TEST_F(SimBrowse, ReportListWithItsInformationChunk) {
    RawClient c(sim->port());
    login(c, "DEMO", "demo");
    const auto chunks =
        reportList(c, "RIRORIDI  GETREPLIST" + pad("DEMO", 16) + "001" + "00202" + "F" + "001");
    ASSERT_EQ(chunks.size(), 2u);
    const auto reports = readReports(chunks[0]);
    ASSERT_EQ(reports.size(), 60u);
    EXPECT_EQ(reports.front().name, "Daily sales 02.05.2024");
    // 2 May 2024 22:00 as seconds since 1970 of the local date and time.
    EXPECT_EQ(reports.front().published, "1714687200");
    EXPECT_EQ(reports.front().pages, "000002");
    EXPECT_EQ(reports.front().orderNr.size(), 10u);
    // "I", the folder's periods of folders.tsv (available 90 D, shown 3 W, archived 1 Y), then the
    // three counts.
    EXPECT_EQ(chunks[1].substr(20),
              "I090D003W001Y" + std::string("0000000060") + "0000000060" + "0000000000");

    // The date view asks for the reports of one day.
    const auto day = reportList(c, "RIRORIDI  GETREPLIST" + pad("DEMO", 16) + "001" + "00202" + "D" + "001" +
                                       "15.04.2024");
    const auto one = readReports(day[0]);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].name, "Daily sales 15.04.2024");
}

TEST_F(SimBrowse, AUserSeesOnlyTheCompaniesItBrowses) {
    RawClient hans(sim->port());
    login(hans, "HANS", "hans");
    EXPECT_TRUE(readFolders(folders(hans, "002", 'N')[0], 'N').records.empty());
    const auto refused =
        reportList(hans, "RIRORIDI  GETREPLIST" + pad("HANS", 16) + "002" + "00101" + "F" + "002");
    EXPECT_TRUE(readReports(refused[0]).empty());
    // "*" is the user's own company for a user of one company.
    EXPECT_EQ(readFolders(folders(hans, "*  ", 'N')[0], 'N').records.size(), 1u);

    // DEMO browses 001 and 002.
    RawClient demo(sim->port());
    login(demo, "DEMO", "demo");
    EXPECT_EQ(readFolders(folders(demo, "002", 'N')[0], 'N').records.size(), 2u);
    EXPECT_EQ(readFolders(folders(demo, "*  ", 'N')[0], 'N').records.size(), 6u);
    EXPECT_TRUE(readFolders(folders(demo, "004", 'N')[0], 'N').records.empty());

    RawClient master(sim->port());
    login(master, "MASTER", "master");
    const auto all = readFolders(folders(master, "*  ", 'N')[0], 'N').records;
    ASSERT_EQ(all.size(), 8u);
    // The name view by id, then company: the two FIN folders side by side.
    EXPECT_EQ(all[1].id + all[1].company, "FIN   001");
    EXPECT_EQ(all[2].id + all[2].company, "FIN   002");
}

TEST_F(SimBrowse, TheCompanyListNamesTheCompaniesOfTheUser) {
    const struct {
        const char* user;
        const char* password;
        std::string list;
    } cases[] = {
        {"DEMO", "demo",
         "0002"
         "001"
         "15Demo Company AS"
         "002"
         "18Nordlys \xD8konomi AS"},
        {"ANNE", "anne",
         "0001"
         "002"
         "18Nordlys \xD8konomi AS"},
        {"MASTER", "master",
         "0004"
         "001"
         "15Demo Company AS"
         "002"
         "18Nordlys \xD8konomi AS"
         "003"
         "21Fjellvik Transport AS"
         "004"
         "20M\xFCller Logistik GmbH"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.user);
        RawClient c(sim->port());
        login(c, k.user, k.password);
        c.send("RIRORIDI  GETCOMPLST" + pad(k.user, 16));
        auto r = c.frame();
        while (r.text().starts_with("SETCOMPTXT")) // the company texts of ANNE's login come first
            r = c.frame();
        EXPECT_EQ(r.code(), "099");
        EXPECT_EQ(r.text(), "RIRORIDI  GETCOMPLST" + k.list);
    }
}

class SimBrowseLarge : public SimBrowse {
protected:
    void customise(SimData& d) override { d.archive.generate(20000, 3, "001"); }
};

TEST_F(SimBrowseLarge, TwentyThousandFoldersComeInManyChunks) {
    RawClient c(sim->port());
    login(c, "DEMO", "demo");
    const auto chunks = folders(c, "001", 'F');
    EXPECT_GT(chunks.size(), 20u);
    std::size_t records = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const FolderChunk chunk = readFolders(chunks[i], 'F');
        EXPECT_EQ(chunk.flag, i == 0 ? 'S' : i + 1 == chunks.size() ? 'E' : 'N');
        EXPECT_LE(chunk.records.size(), 999u);
        EXPECT_LE(chunks[i].size(), 20u + 8u + BrowsePayloads::kChunkBytes);
        records += chunk.records.size();
    }
    EXPECT_EQ(records, 20004u);
    const auto reports =
        reportList(c, "RIRORIDI  GETREPLIST" + pad("DEMO", 16) + "001" + "00203" + "F" + "001");
    EXPECT_EQ(readReports(reports[0]).size(), 3u);
}

TEST_F(SimBrowse, NoAnswerBeforeALoginAndARefusalForAShiftedField) {
    RawClient c(sim->port());
    c.handshake();
    c.send("RIRORIDI  GETFOLDERS" + pad("DEMO", 16) + "001F");
    c.send("GETVALUES ");
    // The next frame is the values answer: the folder request got none.
    EXPECT_EQ(c.frame().text().substr(0, 10), "SETVALUE  ");

    RawClient d(sim->port());
    login(d, "DEMO", "demo");
    d.send("RIRORIDI  GETREPLIST" + pad("DEMO", 16) + "001" + "00202" + "D" + "001"); // no date node
    const auto refused = d.frame();
    EXPECT_EQ(refused.code(), "100");
    EXPECT_EQ(refused.text(), "RIRORIDI  004Request of 48 characters, 58 expected");
}

} // namespace
} // namespace rr::sim::test
