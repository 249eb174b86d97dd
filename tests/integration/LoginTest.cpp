// A manual login through the session against the simulator: the logged-in state, the requests
// that follow a login in their order, and the password kept out of the trace and every file.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "IntegrationFixture.h"
#include "common/Trace.h"

namespace rr::test {
namespace {

// Every regular file below folder whose bytes contain needle.
std::vector<std::string> filesContaining(const std::filesystem::path& folder, std::string_view needle) {
    std::vector<std::string> hits;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.find(needle) != std::string::npos) hits.push_back(e.path().string());
    }
    return hits;
}

TEST_F(IntegrationTest, ManualLoginLogsInAndAsksForProfileValuesCompaniesAndMessages) {
    client = makeClient(sim->address());
    ASSERT_TRUE(client->connectAndKey());
    const int id = lastConnection(*sim);
    EXPECT_TRUE(client->view().loginWindowShown); // no stored token: the login window comes

    auto& session = client->core().session();
    const std::size_t mark = sim->frameCount();
    session.sendLogin("DEMO", "demo");
    const auto messages = pumpForReceived(*client, *sim, "MESSAGES", id, mark);
    ASSERT_TRUE(messages);
    ASSERT_TRUE(client->pumpUntil([&] { return session.loggedInUser() == "DEMO"; }));

    EXPECT_EQ(session.companyNr(), "001");
    EXPECT_TRUE(sim->waitForLogin(id, kWait));
    const auto info = sim->connection(id);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->session.user, "DEMO");
    // The token the server issued is kept for the next automatic login.
    EXPECT_EQ(client->tokens().readToken(client->core().instance()), info->session.token);
    EXPECT_FALSE(client->view().loginWindowShown);

    // The requests after the login, in the order they reached the server.
    std::vector<std::string> words;
    for (const auto& f : sim->received(id))
        if (f.index >= mark)
            words.push_back(f.word == "LOGIN" || f.sub.empty() ? f.word : f.word + " " + f.sub);
    const std::vector<std::string> wanted = {"PROFILE GET", "GETVALUES", "RIRORIDI GETCOMPLST",
                                             "MESSAGES GETLIST"};
    std::vector<std::size_t> where;
    for (const auto& w : wanted) {
        const auto it = std::find(words.begin(), words.end(), w);
        ASSERT_NE(it, words.end()) << w;
        EXPECT_EQ(std::count(words.begin(), words.end(), w), 1) << w;
        where.push_back(static_cast<std::size_t>(it - words.begin()));
    }
    EXPECT_TRUE(std::is_sorted(where.begin(), where.end())) << ::testing::PrintToString(words);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front(), "LOGIN");

    // The values the server answers with arrive.
    ASSERT_TRUE(client->pumpUntil([&] { return client->core().values().reportSearchMaxDays() == 90; }));

    // The password is in no trace line and in no file of the client, also not in the trace log
    // written out as an exception would write it.
    client->core().exceptionLog().writeTraceLog(traceRing());
    for (const auto& line : traceRing().traceLines())
        EXPECT_EQ(line.find("demo"), std::string::npos) << line;
    EXPECT_TRUE(std::filesystem::exists(client->core().paths().exceptionLog));
    EXPECT_EQ(filesContaining(client->home(), "demo"), std::vector<std::string>{});
    // The check above does look into the files: the user id is there.
    EXPECT_FALSE(filesContaining(client->home(), "DEMO").empty());
}

} // namespace
} // namespace rr::test
