// A stand-in for the program in the self-update tests. Named "<name>-new" it takes over from
// "<name>" as the program does (the same take-over code); with "-delay" it is the restarted
// program; with "wait" it is a running copy; otherwise it only notes that it ran. Each of these
// leaves a marker file beside itself, so a test sees what ran.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/Files.h"
#include "update/TakeOver.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return 1;
    const fs::path dir = self.parent_path();
    const std::string name = self.filename().string();
    const std::string arg = argc > 1 ? argv[1] : "";
    auto mark = [&dir](const std::string& what) {
        std::ofstream(dir / ("marker-" + what)) << ::getpid() << "\n";
    };
    if (name.size() > 4 && name.compare(name.size() - 4, 4, "-new") == 0) {
        mark("new-copy-ran");
        rr::update::TakeOver::Platform p;
        p.log = [&dir](const std::string& line) { rr::appendLogLine(dir / "takeover.log", line); };
        return rr::update::TakeOver::selfUpdate(dir, name.substr(0, name.size() - 4), self, p) ? 0 : 1;
    }
    if (arg == "-delay") {
        mark("restarted-with-delay");
        return 0;
    }
    if (arg == "wait") {
        mark("running");
        for (int i = 0; i < 120; ++i)
            ::sleep(1); // ended by the take-over long before
        return 0;
    }
    mark("ran");
    return 0;
}
