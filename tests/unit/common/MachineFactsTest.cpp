#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "common/MachineFacts.h"
#include "common/Text.h"

using namespace rr;

namespace {

// Sets or removes an environment variable for one test and puts the old value back.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Linux sets no USERNAME: the name is the process owner's login name, whatever the environment
// says, and never a placeholder that would name a folder "???".
TEST(MachineFacts, UserNameIsTheLoginNameOfTheProcessOwner) {
    const passwd* owner = ::getpwuid(::geteuid());
    ASSERT_NE(owner, nullptr);
    {
        EnvVar a("USERNAME", nullptr), b("USER", nullptr);
        EXPECT_EQ(getUserName(), owner->pw_name);
        EXPECT_EQ(getUserNameTrimmed(), trim(owner->pw_name));
    }
    {
        EnvVar a("USERNAME", "ole"), b("USER", "per");
        EXPECT_EQ(getUserName(), owner->pw_name);
    }
    EnvVar a("USER", nullptr);
    EXPECT_EQ(userNameOf("kari", 1000), "kari");
    EXPECT_EQ(userNameOf(nullptr, 1000), "uid1000");
    EXPECT_EQ(userNameOf("  ", 1000), "uid1000");
    EnvVar b("USER", "per");
    EXPECT_EQ(userNameOf(nullptr, 1000), "per");
}

TEST(MachineFacts, ComputerNameFromTheEnvironmentElseTheHostName) {
    {
        EnvVar a("COMPUTERNAME", "PC-17");
        EXPECT_EQ(getComputerName(), "PC-17");
    }
    EnvVar a("COMPUTERNAME", nullptr);
    EXPECT_FALSE(getComputerName().empty());
}

TEST(MachineFacts, FixedProgramFacts) {
    EXPECT_EQ(getVersion(), "01.08.02.0001");
    EXPECT_EQ(getBuildStamp(), "2022/12/16 09:51:46");
    const std::string serial = getVolumeSerial();
    EXPECT_TRUE(isDigits(serial)) << serial;
    EXPECT_TRUE(serial == "0" || serial[0] != '0') << serial; // no leading zeros
}

} // namespace
