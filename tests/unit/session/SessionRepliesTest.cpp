/*
 * Checks the parsing of login replies: the OK reply's fixed-width fields, the error reply's number
 * and text, and the yes-or-no answer to the master check. Server text arrives in Windows-1252 and
 * each parser must return UTF-8. Both login parsers run through parameterised tables, with short
 * and empty replies included, to show that a reply that stops early yields empty fields rather
 * than reading past its end.
 */
#include <gtest/gtest.h>

#include <string>

#include "session/SessionReplies.h"

using namespace rr::session;

namespace {

std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

// Command text of a login OK reply, assembled field by field as the server lays it out.
std::string okReply(const std::string& word, const std::string& user, const std::string& token,
                    const std::string& nr, const std::string& name, const std::string& version) {
    // Pads a field to n bytes but does not shorten a longer value, so an overlong input would
    // shift every field after it.
    auto pad = [](std::string s, std::size_t n) {
        s.resize(std::max(n, s.size()), ' ');
        return s;
    };
    // Field widths: word 10, user 16, token 12, company number 3, company name 30, six filler
    // bytes, program version 13.
    return pad(word, 10) + pad(user, 16) + pad(token, 12) + pad(nr, 3) + pad(name, 30) + "XXXXXX" +
           pad(version, 13);
}

struct OkCase {
    const char* name;
    std::string text;
    LoginOkReply expected;
};

class LoginOkParse : public ::testing::TestWithParam<OkCase> {};

TEST_P(LoginOkParse, Fields) {
    const OkCase& c = GetParam();
    // complete is true only when the reply reaches all the fields, as the shortReply and empty
    // cases show.
    const LoginOkReply r = parseLoginOk(c.text);
    EXPECT_EQ(r.word, c.expected.word);
    EXPECT_EQ(r.userId, c.expected.userId);
    EXPECT_EQ(r.token, c.expected.token);
    EXPECT_EQ(r.companyNr, c.expected.companyNr);
    EXPECT_EQ(r.companyName, c.expected.companyName);
    EXPECT_EQ(r.updateProgramVersion, c.expected.updateProgramVersion);
    EXPECT_EQ(r.complete, c.expected.complete);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoginOkParse,
    ::testing::Values(OkCase{"login",
                             okReply("LOGIN", "OLA", "ABCDEFGHIJKL", "001", "Firma AS", "01.02.03.0004"),
                             {"LOGIN", "OLA", "ABCDEFGHIJKL", "001", "Firma AS", "01.02.03.0004", true}},
                      // Server text (Windows-1252) becomes the interface's UTF-8: Ø = D8, å = E5.
                      OkCase{
                          "converted",
                          okReply("AUTOLOGIN", "\xD8YVIND", "ABCDEFGHIJKL", "017", "Bl\xE5 Bil", ""),
                          {"AUTOLOGIN", "\xC3\x98YVIND", "ABCDEFGHIJKL", "017", "Bl\xC3\xA5 Bil", "", true}},
                      OkCase{"fullWidthUser",
                             okReply("LOGIN", std::string(16, 'U'), "ABCDEFGHIJKL", "001", "F", "V"),
                             {"LOGIN", std::string(16, 'U'), "ABCDEFGHIJKL", "001", "F", "V", true}},
                      // A short reply loses no byte and reads past nothing.
                      OkCase{"shortReply",
                             "LOGIN     OLA" + blanks(13) + "ABCDEF",
                             {"LOGIN", "OLA", "ABCDEF", "", "", "", false}},
                      OkCase{"empty", "", {"", "", "", "", "", "", false}}),
    [](const auto& p) { return std::string(p.param.name); });

struct ErrorCase {
    const char* name;
    std::string text;
    std::string number, message, shown;
};

class LoginErrorParse : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LoginErrorParse, Fields) {
    const ErrorCase& c = GetParam();
    // The error number is the three bytes after the ten-byte word, and the rest is text with its
    // trailing blanks trimmed.
    const LoginErrorReply r = parseLoginError(c.text);
    EXPECT_EQ(r.number, c.number);
    EXPECT_EQ(r.text, c.message);
    // display() always joins number and text with one space, which is why an empty text gives "005
    // ".
    EXPECT_EQ(r.display(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Table, LoginErrorParse,
                         ::testing::Values(ErrorCase{"plain", "LOGIN     017Wrong password  ", "017",
                                                     "Wrong password", "017 Wrong password"},
                                           ErrorCase{"converted", "AUTOLOGIN 101Ugyldig n\xF8kkel", "101",
                                                     "Ugyldig n\xC3\xB8kkel", "101 Ugyldig n\xC3\xB8kkel"},
                                           ErrorCase{"noText", "LOGIN     005", "005", "", "005 "},
                                           ErrorCase{"truncated", "LOGIN     0", "0", "", "0 "}),
                         [](const auto& p) { return std::string(p.param.name); });

// "YES" must start right after the two ten-byte words; trailing blanks are allowed, but lower
// case, a shorter word or a missing answer counts as no.
TEST(MasterAnswer, OnlyYesCounts) {
    EXPECT_TRUE(isMasterAnswerYes("CHECK     ISMASTER  YES"));
    EXPECT_TRUE(isMasterAnswerYes("CHECK     ISMASTER  YES   "));
    EXPECT_FALSE(isMasterAnswerYes("CHECK     ISMASTER  NO "));
    EXPECT_FALSE(isMasterAnswerYes("CHECK     ISMASTER  yes"));
    EXPECT_FALSE(isMasterAnswerYes("CHECK     ISMASTER  YE"));
    EXPECT_FALSE(isMasterAnswerYes("CHECK     ISMASTER"));
}

} // namespace
