// The maintenance window's lists, and its statements read by a real SQL engine (sqlite3's shell):
// every statement must stay one statement and put back exactly the text it was made from, whatever
// quotes, backslashes or line breaks the text holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/Text.h"
#include "support/TempFolder.h"
#include "texts/TextStatements.h"

namespace rr::texts {
namespace {

TEST(TextStatements, ShowTextPadsNamesTo40AndTheIndexTo3Digits) {
    const auto lines =
        showTextLines({{"Form1", "sgReports", 2, " Sider"}, {std::string(41, 'W'), "lbl", 0, "x"}});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Form1" + std::string(35, ' ') + "sgReports" + std::string(31, ' ') + "002  Sider");
    EXPECT_EQ(lines[1], std::string(41, 'W') + "lbl" + std::string(37, ' ') + "000 x"); // not cut
}

TEST(TextStatements, CreateSqlWritesTheFixedStatementInEnglish) {
    const auto lines = createSqlLines({{"Form1", "lblLeau", 0, "l'eau"}});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(
        lines[0],
        "insert ignore into zttext (zttext.system,zttext.program,zttext.component,zttext.element,"
        "zttext.index,zttext.language,zttext.text) values('doZadov','zaDuraviDurodi','Form1','lblLeau',0,"
        "'EN','l''eau');");
}

std::string hexOf(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(TextStatements, EveryStatementIsOneStatementThatKeepsItsText) {
    const std::vector<TextRecord> records = {
        {"Form1", "lblLeau", 0, "l'eau"},
        {"Form1", "lblPath", 0, "C:\\temp\\"},
        {"Form1", "lblTwoLines", 0, "first\nsecond\rthird\n"},
        {"Form1", "lblQuotes", 0, "''; \"x\" ' -- /*"},
        {"Form'1", "sgReports", 3, "x'); drop table zttext; --"},
        {"Form1", "lblUmlaut", 0, "S\xc3\xb8k \xc3\xa6\xc3\xb8\xc3\xa5 M\xc3\xbcller"},
    };
    const auto lines = createSqlLines(records);
    ASSERT_EQ(lines.size(), records.size());

    // The server's text table; the fixed beginning in the engine's own words (sqlite says
    // "insert or ignore" and takes no table name before a column).
    std::string script =
        "create table zttext (system text, program text, component text, element text, \"index\" integer, "
        "language text, text text, primary key (system, program, component, element, \"index\", "
        "language));\n";
    const std::string sqliteStart =
        "insert or ignore into zttext (system,program,component,element,\"index\",language,text) values(";
    for (const std::string& l : lines) {
        ASSERT_EQ(l.substr(0, kInsertStart.size()), kInsertStart);
        script += sqliteStart + l.substr(kInsertStart.size()) + "\n";
    }
    script += "select hex(component) || ' ' || hex(element) || ' ' || \"index\" || ' ' || language || ' ' || "
              "hex(text) from zttext order by rowid;\n";

    test::TempFolder folder;
    const auto scriptFile = folder.write("texts.sql", script);
    const auto out = folder.path() / "out.txt";
    const std::string command = "sqlite3 -bail " + (folder.path() / "texts.db").string() + " < " +
                                scriptFile.string() + " > " + out.string() + " 2>&1";
    const int rc = std::system(command.c_str());
    std::stringstream result;
    result << std::ifstream(out).rdbuf();
    ASSERT_EQ(rc, 0) << "sqlite3 (scripts/install-deps installs it): " << result.str();

    std::string expected;
    for (const TextRecord& r : records)
        expected += hexOf(r.window) + " " + hexOf(r.element) + " " + std::to_string(r.index) + " EN " +
                    hexOf(r.text) + "\n";
    EXPECT_EQ(result.str(), expected);
}

} // namespace
} // namespace rr::texts
