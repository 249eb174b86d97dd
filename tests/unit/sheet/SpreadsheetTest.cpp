#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/ConfinedFolder.h"
#include "common/Files.h"
#include "sheet/Spreadsheet.h"
#include "support/FeatureHarness.h"
#include "support/WireFrames.h"

using namespace rr;
using namespace rr::sheet;

namespace {

// A /proc of the test's own: one folder per process with its name and program file.
class FakeProc {
public:
    explicit FakeProc(std::filesystem::path root) : root_(std::move(root)) {
        std::filesystem::create_directories(root_);
    }
    void add(int pid, const std::string& comm, const std::filesystem::path& exe) {
        const auto dir = root_ / std::to_string(pid);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "comm") << comm << "\n";
        std::filesystem::create_symlink(exe, dir / "exe");
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

struct Started {
    std::filesystem::path program;
    std::vector<std::string> args;
};

std::string header(const std::string& defs) {
    return std::string(47, ' ') + "defcount:" + defs;
}

const std::string kDefs = std::string("002") + "N2010" + "05Bel\xF8p" + "A0020" + "04Navn";

// The wait overlay as the spreadsheet page drives it: what it was asked to do, in order.
class RecordingWait final : public session::WaitView {
public:
    void showWait(int timeoutMs) override {
        calls.push_back("show " + std::to_string(timeoutMs));
        showing = true;
    }
    void closeWait() override {
        calls.push_back("close");
        showing = false;
    }
    bool waitShowing() const override { return showing; }
    void setFrameInterval(int) override {}
    std::vector<std::string> calls;
    bool showing = false;
};

class SpreadsheetTest : public ::testing::Test {
protected:
    SpreadsheetTest() : proc(h.folders.tempFolder / "proc") {
        SpreadsheetOptions o;
        o.program.start = [this](const std::filesystem::path& p, const std::vector<std::string>& a) {
            if (p.string().starts_with("/gone")) return false; // not executable
            started.push_back({p, a});
            if (startedProcess) proc.add(4000 + static_cast<int>(started.size()), startedProcess, p);
            return true;
        };
        o.program.findOnPath = [this](std::string_view name) -> std::filesystem::path {
            for (const auto& [n, p] : onPath)
                if (n == name) return p;
            return {};
        };
        o.program.wait = [this](int) { ++waits; };
        o.program.processes = ProcessTable(proc.root());
        o.program.endedStatus = {}; // the started programs are judged by the processes alone here
        o.converterFinder = [](std::string_view) { return std::filesystem::path(); };
        sheet = &h.add(std::make_unique<Spreadsheet>(h.context(), nullptr, std::move(o)));
        sheet->setWaitView(&wait);
    }

    std::filesystem::path writeConverted(const std::string& body) {
        const auto f = h.folders.tempFolder / "reportConverted0000000042-unzip.txt";
        std::ofstream(f, std::ios::binary) << body;
        return f;
    }

    test::FeatureHarness h;
    FakeProc proc;
    std::vector<Started> started;
    std::vector<std::pair<std::string, std::filesystem::path>> onPath;
    const char* startedProcess = nullptr; // the name a started program runs under
    int waits = 0;
    RecordingWait wait;
    Spreadsheet* sheet = nullptr;
    const ConvertedReport report{"0000000042", "SALG/UKE", false};
};

TEST_F(SpreadsheetTest, OnlineAnswerFillsGridTextAndTaskFiles) {
    sheet->reportOpened(report);
    const std::string first = std::string("S") + "00000003" + ";" + "002" + "N2X010" + "05Bel\xF8p" + "A020" +
                              "04Navn" + "002" + "00912,50;Ola" + "008-3;K\xE5re;";
    h.feed(test::serverFrame(99, test::cmd("RIRORIDI", test::cmd("GETREPCONV", first))));
    h.feed(test::serverFrame(99, test::cmd("RIRORIDI", test::cmd("GETREPCONV", "N001"
                                                                               "0071250;Bo"))));

    const SheetTable& t = sheet->table();
    ASSERT_EQ(t.rowCount(), 4u);
    EXPECT_TRUE(t.titleRow());
    EXPECT_EQ(t.cell(0, 0), "Bel\xC3\xB8p");
    EXPECT_TRUE(t.rightAligned(0, 0)); // the title of a numeric column
    EXPECT_EQ(t.cell(2, 1), "K\xC3\xA5re");
    EXPECT_EQ(t.cell(3, 0), "1250");
    EXPECT_EQ(sheet->text(), "Bel\xC3\xB8p;Navn;\n12,50;Ola\n-3;K\xC3\xA5re;\n1250;Bo\n");
    // The task's files follow the answer, so that the spreadsheet program gets this report.
    EXPECT_EQ(readFileBytes(sheet->taskCsv()), "\"Bel\xF8p\";\"Navn\";\n12,50;Ola\n-3;K\xE5re;\n1250;Bo\n");
    EXPECT_EQ(readFileBytes(sheet->definitionFile()), "002N201005Bel\xF8pA002004Navn\n");
    EXPECT_EQ(sheet->taskCsv().filename(), "SALG_UKE.csv"); // the task name never leaves the folder
    EXPECT_TRUE(h.host.logged.empty());

    // A broken chunk keeps what came before it and leaves a log line.
    h.feed(test::serverFrame(99, test::cmd("RIRORIDI", test::cmd("GETREPCONV", "N0x2"))));
    EXPECT_EQ(t.rowCount(), 4u);
    ASSERT_EQ(h.host.logged.size(), 1u);
    EXPECT_NE(h.host.logged[0].find("GETREPCONV"), std::string::npos);
}

TEST_F(SpreadsheetTest, FileFormWritesCachedAndTaskCsvAndShowsGrid) {
    const auto text = writeConverted("HEADER\n0001|1|a|b|c|d|1250;Ola\n0002|1|a|b|c|d|7;K\xE5re\n");
    ASSERT_TRUE(sheet->showFromFile(text, header(kDefs), report));
    EXPECT_EQ(readFileBytes(ConvertedReports::cachedCsvOf(text)),
              "\"Bel\xC3\xB8p\";\"Navn\";\n1250;Ola\n7;K\xC3\xA5re\n");
    EXPECT_EQ(sheet->orderNrLabel(), "0000000042");
    const SheetTable& t = sheet->table();
    ASSERT_EQ(t.rowCount(), 3u);
    EXPECT_EQ(t.cell(0, 1), "Navn");
    EXPECT_EQ(t.number(1, 0), 1250);
    EXPECT_EQ(t.cell(2, 1), "K\xC3\xA5re");
    EXPECT_EQ(sheet->text(), readFileBytes(ConvertedReports::cachedCsvOf(text)));
    EXPECT_TRUE(started.empty());

    EXPECT_FALSE(sheet->showFromFile(h.folders.tempFolder / "missing.txt", header(kDefs), report));
    EXPECT_FALSE(h.host.logged.empty());
}

TEST_F(SpreadsheetTest, CachedCsvGivesTaskCsvWithoutTitleLine) {
    const auto csv = h.folders.tempFolder / "reportConverted0000000042-unzip.txt.csv";
    EXPECT_FALSE(sheet->showCachedCsv(csv, report)); // missing: the caller asks the server
    std::ofstream(csv, std::ios::binary) << "";
    EXPECT_FALSE(sheet->showCachedCsv(csv, report)); // no line
    std::ofstream(csv, std::ios::binary) << "\"Bel\xC3\xB8p\";\"Navn\";\n1250;K\xC3\xA5re\n";
    ASSERT_TRUE(sheet->showCachedCsv(csv, report));
    EXPECT_EQ(readFileBytes(sheet->taskCsv()), "1250;K\xE5re\n");
    EXPECT_EQ(sheet->text(), "\"Bel\xC3\xB8p\";\"Navn\";\n1250;K\xC3\xA5re\n");
    EXPECT_EQ(sheet->table().rowCount(), 1u);
    EXPECT_EQ(sheet->orderNrLabel(), "0000000042");

    // Saved as CSV: the lines of the text view, byte for byte.
    const auto out = h.folders.userFolder / "out.csv";
    ASSERT_TRUE(sheet->saveAs(out, 6));
    EXPECT_EQ(readFileBytes(out), "\"Bel\xC3\xB8p\";\"Navn\";\n1250;K\xC3\xA5re\n");
}

TEST_F(SpreadsheetTest, SaveWithoutReportOrConverterTellsTheUser) {
    sheet->reportOpened(report);
    EXPECT_FALSE(sheet->saveAs(h.folders.userFolder / "x.csv", 6));
    EXPECT_FALSE(std::filesystem::exists(h.folders.userFolder / "x.csv"));
    EXPECT_FALSE(sheet->saveAs(h.folders.userFolder / "x.xls", 2)); // no LibreOffice here
    EXPECT_FALSE(sheet->saveAs(h.folders.userFolder / "x.xls", 4)); // no converter writes it
    ASSERT_EQ(h.host.notices.size(), 3u);
    EXPECT_NE(h.host.notices[1].find("libreoffice-calc"), std::string::npos) << h.host.notices[1];
    EXPECT_NE(h.host.notices[2].find("Excel 2.1"), std::string::npos) << h.host.notices[2];
}

TEST_F(SpreadsheetTest, WikiTableHasTitleRowAndEscapedCells) {
    sheet->reportOpened(report);
    const std::string first = std::string("S") + "00000001" + ";" + "002" + "N2X010" + "03Sum" + "A020" +
                              "04Navn" + "001" + "0091250;a|b";
    h.feed(test::serverFrame(99, test::cmd("RIRORIDI", test::cmd("GETREPCONV", first))));
    const auto out = h.folders.userFolder / "t.wikitable_wikimedia";
    ASSERT_TRUE(sheet->saveAs(out, 7));
    EXPECT_EQ(readFileBytes(out), "{| class=\"wikitable\"\n|-\n! Sum !! Navn\n|-\n| 1250 || a&#124;b\n|}\n");
}

TEST_F(SpreadsheetTest, CalcRunningOpensWorkbooksOneAndTwo) {
    const std::filesystem::path calc = h.folders.programFolder / "program" / "soffice.bin";
    std::filesystem::create_directories(calc.parent_path());
    std::ofstream(calc) << "";
    std::ofstream(calc.parent_path() / "soffice") << "#!/bin/sh\n";
    std::filesystem::permissions(calc.parent_path() / "soffice", std::filesystem::perms::owner_all);
    proc.add(1234, "soffice.bin", calc);

    ASSERT_TRUE(sheet->showFromFile(writeConverted("H\n0001|1|a|b|c|d|1250;Ola\n"), header(kDefs), report));
    sheet->openInSpreadsheetProgram();
    sheet->openInSpreadsheetProgram();

    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].program, calc.parent_path() / "soffice");
    EXPECT_EQ(started[0].args, std::vector<std::string>{(h.folders.tempFolder / "SALG_UKE-1.xlsx").string()});
    EXPECT_EQ(started[1].args, std::vector<std::string>{(h.folders.tempFolder / "SALG_UKE-2.xlsx").string()});
    EXPECT_TRUE(std::filesystem::exists(h.folders.tempFolder / "SALG_UKE-1.xlsx"));
    EXPECT_TRUE(std::filesystem::exists(h.folders.tempFolder / "SALG_UKE-2.xlsx"));
    EXPECT_EQ(h.settings.readSetting("ExcelType", SettingsStore::kRunningCount), "L");
    EXPECT_EQ(h.settings.readSetting("ExcelPgm", SettingsStore::kRunningCount),
              (calc.parent_path() / "soffice").string());
    const auto logs = h.sender.startingWith("WRITEDBG  start excel ");
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0], "WRITEDBG  start excel " + (calc.parent_path() / "soffice").string() + " " +
                           (h.folders.tempFolder / "SALG_UKE-1.xlsx").string());
    EXPECT_TRUE(h.host.notices.empty());
    // The overlay shows while the program starts and closes soon after each start.
    EXPECT_EQ(wait.calls, (std::vector<std::string>{"show 10000", "show 50", "show 50"}));
}

TEST_F(SpreadsheetTest, ProgramFromPathThenRemembered) {
    onPath = {{"libreoffice", "/opt/lo/libreoffice"}, {"xdg-open", "/usr/bin/xdg-open"}};
    startedProcess = "soffice.bin";
    ASSERT_TRUE(sheet->showFromFile(writeConverted("H\n0001|1|a|b|c|d|1250;Ola\n"), header(kDefs), report));
    sheet->openInSpreadsheetProgram();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, "/opt/lo/libreoffice");
    EXPECT_EQ(started[0].args,
              (std::vector<std::string>{"--nologo", "--norestore", "-o",
                                        (h.folders.tempFolder / "SALG_UKE-1.xlsx").string()}));
    EXPECT_EQ(h.settings.readSetting("ExcelPgm", SettingsStore::kRunningCount), "/opt/lo/libreoffice");
    EXPECT_EQ(h.settings.readSetting("ExcelType", SettingsStore::kRunningCount), "L");
}

TEST_F(SpreadsheetTest, ProgramThatNeverRunsFallsBackToDesktopOpener) {
    h.settings.writeSetting("ExcelPgm", SettingsStore::kRunningCount, "/opt/old/localc");
    h.settings.writeSetting("ExcelType", SettingsStore::kRunningCount, "L");
    onPath = {{"xdg-open", "/usr/bin/xdg-open"}};
    ASSERT_TRUE(sheet->showFromFile(writeConverted("H\n0001|1|a|b|c|d|1250;Ola\n"), header(kDefs), report));
    sheet->openInSpreadsheetProgram();
    // The remembered Calc started but never ran: after the checks, the desktop's opener.
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].program, "/opt/old/localc");
    EXPECT_EQ(waits, SpreadsheetProgram::kStartChecks);
    EXPECT_EQ(started[1].program, "/usr/bin/xdg-open");
    EXPECT_EQ(h.settings.readSetting("ExcelType", SettingsStore::kRunningCount), "X");
    EXPECT_EQ(h.sender.startingWith("WRITEDBG  start excel ").size(), 2u);
}

TEST_F(SpreadsheetTest, NoProgramClearsSettingsAndTellsTheUser) {
    h.settings.writeSetting("ExcelPgm", SettingsStore::kRunningCount, "/gone");
    ASSERT_TRUE(sheet->showFromFile(writeConverted("H\n"), "no definitions", report));
    EXPECT_EQ(readFileBytes(sheet->definitionFile()), "000\n");
    sheet->openInSpreadsheetProgram();
    EXPECT_EQ(h.settings.readSetting("ExcelPgm", SettingsStore::kRunningCount), "");
    EXPECT_EQ(h.settings.readSetting("ExcelType", SettingsStore::kRunningCount), "");
    ASSERT_EQ(h.host.notices.size(), 1u);
    EXPECT_NE(h.host.notices[0].find("libreoffice-calc"), std::string::npos);
    EXPECT_FALSE(wait.showing); // closed at once: the message says why nothing opens
    EXPECT_TRUE(std::filesystem::exists(h.folders.tempFolder / "SALG_UKE-1.xlsx")); // empty workbook
}

TEST_F(SpreadsheetTest, OpenExternallyStartsProgramWithoutShowingThePage) {
    onPath = {{"xdg-open", "/usr/bin/xdg-open"}};
    ConvertedReport external = report;
    external.openExternally = true;
    ASSERT_TRUE(sheet->showFromFile(writeConverted("H\n0001|1|a|b|c|d|1250;Ola\n"), header(kDefs), external));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(sheet->table().rowCount(), 0u); // no workbook is loaded into the grid
    EXPECT_EQ(sheet->lastWorkbook(), h.folders.tempFolder / "SALG_UKE-1.xlsx");
}

// The spreadsheet icon of a report whose converted version comes as an online answer: the program
// opens the report once, after the last announced line has come and been written to the task file.
TEST_F(SpreadsheetTest, OnlineAnswerOfAReportOpenedExternallyGoesToTheProgramWhenWhole) {
    onPath = {{"xdg-open", "/usr/bin/xdg-open"}};
    auto feed = [&](const std::string& data) {
        h.feed(test::serverFrame(99, test::cmd("RIRORIDI", test::cmd("GETREPCONV", data))));
    };
    ConvertedReport external = report;
    external.openExternally = true;
    sheet->reportOpened(external);
    feed(std::string("S") + "00000002" + ";" + "001" + "A020" + "04Navn" + "001" + "003Ola");
    EXPECT_TRUE(started.empty());
    feed("N001004Kari");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(sheet->lastWorkbook(), h.folders.tempFolder / "SALG_UKE-1.xlsx");
    EXPECT_EQ(readFileBytes(sheet->taskCsv()), "\"Navn\";\nOla\nKari\n");
    feed("N001003Per"); // more than announced: shown, but opened once
    EXPECT_EQ(started.size(), 1u);

    // An empty report goes at once; one shown in the page never does.
    sheet->reportOpened(external);
    feed(std::string("S") + "00000000" + ";" + "001" + "A020" + "04Navn" + "000");
    EXPECT_EQ(started.size(), 2u);
    sheet->reportOpened(report);
    feed(std::string("S") + "00000001" + ";" + "001" + "A020" + "04Navn" + "001" + "003Ola");
    EXPECT_EQ(started.size(), 2u);
}

// A spreadsheet program that cannot open a window (LibreOffice without its windows on a desktop)
// starts and dies at once: the next one is tried, and when none stays up the user is told how
// each ended and which package gives one. A program that stays up counts once it has settled.
TEST(SpreadsheetProgramEnd, ProgramThatDiesAtOnceIsToldWithItsPackage) {
    test::FeatureHarness h;
    FakeProc proc(h.folders.tempFolder / "proc");
    std::vector<std::filesystem::path> started;
    int waits = 0;
    bool dies = true;
    SpreadsheetOptions o;
    o.program.start = [&](const std::filesystem::path& p, const std::vector<std::string>&) {
        started.push_back(p);
        return true;
    };
    o.program.findOnPath = [](std::string_view name) -> std::filesystem::path {
        if (name == "localc") return "/usr/bin/localc";
        if (name == "xdg-open") return "/usr/bin/xdg-open";
        return {};
    };
    o.program.wait = [&](int) { ++waits; };
    o.program.processes = ProcessTable(proc.root());
    // localc is killed by signal 6; the desktop's opener, which runs it, ends with status 4.
    o.program.endedStatus = [&]() -> std::optional<int> {
        if (!dies) return std::nullopt;
        return started.back() == "/usr/bin/localc" ? 6 : 4 << 8;
    };
    auto& sheet = h.add(std::make_unique<Spreadsheet>(h.context(), nullptr, std::move(o)));
    const auto text = h.folders.tempFolder / "reportConverted0000000042-unzip.txt";
    std::ofstream(text, std::ios::binary) << "H\n";
    ASSERT_TRUE(sheet.showFromFile(text, "no definitions", {"0000000042", "SALG", false}));
    sheet.openInSpreadsheetProgram();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(waits, 0); // each ended at once
    ASSERT_EQ(h.host.notices.size(), 1u);
    const std::string& told = h.host.notices[0];
    EXPECT_NE(told.find("/usr/bin/localc (signal 6)"), std::string::npos) << told;
    EXPECT_NE(told.find("/usr/bin/xdg-open (exit status 4)"), std::string::npos) << told;
    EXPECT_NE(told.find("libreoffice-calc"), std::string::npos) << told;
    EXPECT_EQ(h.settings.readSetting("ExcelPgm", SettingsStore::kRunningCount), "");

    // A program that stays up: started once it has run through the settling checks.
    dies = false;
    proc.add(4100, "soffice.bin", "/usr/bin/localc");
    sheet.openInSpreadsheetProgram();
    EXPECT_EQ(started.size(), 3u);
    EXPECT_EQ(waits, SpreadsheetProgram::kSettleChecks);
    EXPECT_EQ(h.host.notices.size(), 1u);
}

} // namespace

// An online answer that does not answer the report opened now (a late answer for an earlier one) is
// neither shown nor written under this report's task name, nor are the chunks that follow it.
TEST_F(SpreadsheetTest, OnlineAnswerForAnotherReportIsDropped) {
    bool answersCurrent = false;
    sheet->setConvertedAnswerCheck([&] { return answersCurrent; });
    sheet->reportOpened(report);
    const std::string first =
        std::string("S") + "00000001" + ";" + "001" + "A020" + "04Navn" + "001" + "003Ola";
    auto feed = [&](const std::string& data) {
        h.feed(test::serverFrame(99, test::cmd("RIRORIDI", test::cmd("GETREPCONV", data))));
    };
    feed(first);
    feed("N001004Kari");
    EXPECT_EQ(sheet->table().rowCount(), 0u);
    EXPECT_TRUE(sheet->text().empty());
    EXPECT_FALSE(std::filesystem::exists(sheet->taskCsv()));
    EXPECT_FALSE(std::filesystem::exists(sheet->definitionFile()));

    answersCurrent = true;
    feed(first);
    feed("N001004Kari");
    EXPECT_EQ(sheet->table().rowCount(), 3u); // titles, Ola, Kari
    EXPECT_EQ(readFileBytes(sheet->taskCsv()), "\"Navn\";\nOla\nKari\n");
    // A new report: chunks of the earlier answer without its first chunk are not shown under it.
    sheet->reportOpened(report);
    feed("N001003Per");
    EXPECT_EQ(sheet->table().rowCount(), 0u);
}

// The workbook name stays in the folder and its search ends, whatever the task name holds.
TEST_F(SpreadsheetTest, WorkbookNameOfAnyTaskNameIsFoundAndChecked) {
    for (const std::string& task : {std::string("..") + '\0', std::string("."), std::string("a\nb"),
                                    std::string("../../x"), std::string(300, 'x')}) {
        sheet->reportOpened(ConvertedReport{"0000000042", task, false});
        const auto next = sheet->nextWorkbook(); // returns (it used to loop for ever on ".." + NUL)
        if (!next) continue;                     // a name too long for the file system
        EXPECT_EQ(next->parent_path(), h.folders.tempFolder) << task;
        EXPECT_FALSE(ConfinedFolder::checkName(next->filename().string())) << task;
    }
    sheet->reportOpened(ConvertedReport{"0000000042", std::string("..") + '\0', false});
    std::filesystem::create_directory(h.folders.tempFolder / ".._-1.xlsx"); // a folder takes the name too
    EXPECT_EQ(sheet->nextWorkbook(), h.folders.tempFolder / ".._-2.xlsx");
}
