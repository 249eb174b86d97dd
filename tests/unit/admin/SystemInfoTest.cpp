#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "admin/SystemInfo.h"
#include "support/TempFolder.h"

namespace rr::admin {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

void put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

TEST(SystemInfo, ReadsTheMachineFromItsFiles) {
    TempFolder root;
    put(root.path() / "proc/cpuinfo",
        "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i5\n"
        "processor\t: 1\nmodel name\t: Intel(R) Core(TM) i5\n");
    put(root.path() / "sys/class/dmi/id/sys_vendor", "LENOVO\n");
    put(root.path() / "sys/class/dmi/id/bios_version", "N2EET40W (1.22 )\n");
    put(root.path() / "sys/class/dmi/id/product_name", "20L7001MGE\n");
    put(root.path() / "etc/os-release",
        "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    const SystemInfo info(root.path());
    EXPECT_EQ(info.processorName(), "Intel(R) Core(TM) i5");
    EXPECT_EQ(info.biosText(), "LENOVO N2EET40W (1.22 ) 20L7001MGE");
    EXPECT_EQ(info.operatingSystemText("6.1.0-13-amd64"), "Debian GNU/Linux 12 (bookworm) 6.1.0-13-amd64");
}

TEST(SystemInfo, FallsBackToItsUnknownTexts) {
    TempFolder root; // an empty machine
    const SystemInfo info(root.path());
    EXPECT_EQ(info.processorName(), "Unknown Processor");
    EXPECT_EQ(info.biosText(), "Unknown Bios");
    EXPECT_EQ(info.operatingSystemText(""), "Unknown Linux-Version");
    EXPECT_EQ(SystemInfo::antivirusProductName(), "(unknown or none)");
    EXPECT_GE(SystemInfo::processorCount(), 1);
    const HeapFigures h = info.heapFigures();
    EXPECT_EQ(h.errorCode, 1); // no process status below this root
    // Only some of the BIOS facts: those that are there.
    put(root.path() / "sys/class/dmi/id/product_name", "Standard PC\n");
    EXPECT_EQ(info.biosText(), "Standard PC");
    // A board computer names its processor by "Hardware".
    put(root.path() / "proc/cpuinfo", "processor\t: 0\nHardware\t: BCM2835\n");
    EXPECT_EQ(info.processorName(), "BCM2835");
}

TEST(SystemInfo, HeapFiguresOfThisProcess) {
    const HeapFigures h = SystemInfo().heapFigures();
    EXPECT_EQ(h.errorCode, 0);
    EXPECT_GT(h.totalAddrSpace, 0u);
    EXPECT_EQ(h.totalAddrSpace, h.totalCommitted + h.totalUncommitted);
}

TEST(SystemInfo, WritableTestLeavesNothingBehind) {
    TempFolder folder;
    EXPECT_TRUE(SystemInfo::isWritable(folder.path(), 1700000000));
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_FALSE(SystemInfo::isWritable(folder.path() / "missing", 1700000000));
    if (::geteuid() != 0) { // the superuser writes anywhere
        const fs::path locked = folder.path() / "locked";
        fs::create_directory(locked);
        ::chmod(locked.c_str(), 0500);
        EXPECT_FALSE(SystemInfo::isWritable(locked, 1700000000));
        ::chmod(locked.c_str(), 0700);
    }
}

TEST(SystemInfo, DocumentsFolderFromTheUserDirectories) {
    TempFolder home;
    const fs::path config = home.path() / ".config";
    EXPECT_EQ(SystemInfo::documentsFolderOf(home.path(), config), (home.path() / "Documents").string() + "/");
    put(config / "user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumenter\"\n");
    EXPECT_EQ(SystemInfo::documentsFolderOf(home.path(), config),
              (home.path() / "Dokumenter").string() + "/");
    // The home folder itself means the desktop has no documents folder.
    put(config / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
    EXPECT_EQ(SystemInfo::documentsFolderOf(home.path(), config), (home.path() / "Documents").string() + "/");
}

} // namespace
} // namespace rr::admin
