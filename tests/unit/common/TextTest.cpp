#include <gtest/gtest.h>

#include "common/Text.h"

TEST(Text, ZeroPad) {
    EXPECT_EQ(rr::zeroPad("7", 3), "007");
}
