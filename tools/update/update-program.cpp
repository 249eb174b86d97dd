// The update program "roViravIzavaz": started by the client's hand-over, it waits for the client
// to end, checks the new copy's signature with the key built into it, replaces the program and
// starts it. It logs beside itself, in the client's base folder.
#include <unistd.h>

#include <string>
#include <vector>

#include "common/Files.h"
#include "update/UpdateProgram.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto logFile = (ec ? std::filesystem::path(".") : self.parent_path()) / "roViravIzavaz.log";
    rr::update::UpdateProgramPlatform platform;
    platform.log = [&logFile](const std::string& line) { rr::appendLogLine(logFile, line); };
    return rr::update::runUpdateProgram(args, rr::update::builtInPublisherKey(), platform);
}
