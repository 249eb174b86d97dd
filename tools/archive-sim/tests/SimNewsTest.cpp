// The news of the demo data and the chunks the messages answer comes in.
#include <gtest/gtest.h>

#include "SimData.h"
#include "SimNews.h"

namespace rr::sim::test {
namespace {

TEST(SimNews, TheDemoMessagesLoadAndALongOneComesInSeveralChunks) {
    std::vector<std::string> problems;
    const SimData d = SimData::load(RR_SIM_DEMO_DATA, problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(d.messages.size(), 3u);
    EXPECT_EQ(d.messages[0].id, "00000001");
    EXPECT_EQ(SimNews::listAnswer(d.messages), "MESSAGES  GETLIST   0003000000010000000200000003");
    const auto chunks = SimNews::messagesAnswer(d.messages);
    // P, one chunk each for the two short ones, three for the 47 lines of the long one.
    ASSERT_EQ(chunks.size(), 1u + 1 + 1 + 3);
    EXPECT_EQ(chunks[0], "MESSAGES  GET       P0003000000010000000200000003");
    EXPECT_EQ(chunks[1].substr(20, 19), "S000000010000000003");
    EXPECT_EQ(chunks[3].substr(20, 19), "S000000030000000020");
    EXPECT_EQ(chunks[4].substr(20, 19), "C000000030000000020");
    EXPECT_EQ(chunks[5].substr(20, 19), "C000000030000000007");
    // The Nordic letters go out in the server's character set.
    EXPECT_NE(chunks[2].find("Bl\xE5"
                             "b\xE6"
                             "rsyltet\xF8y"),
              std::string::npos);
}

TEST(SimNews, AMessageWithoutLinesStillStartsItsBlock) {
    const auto chunks = SimNews::messagesAnswer({{"12345678", {}}});
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[1], "MESSAGES  GET       S123456780000000000");
}

} // namespace
} // namespace rr::sim::test
