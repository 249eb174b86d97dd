// The simulator's self-update: it answers the client's update check ("CHKUPDATE2V1") with
// "NOUPDATE  " or, when a program is offered, with the part announcement "CHKUPDATE2" and serves
// the parts ("GETSWPART "); and it builds the frames of the three file transfers ("GETPROGRAM",
// "GETFILE   ", "GETUPDATE ") that a test pushes. Offered programs come from the test or from the
// data folder's "update" folder (a signed build, a tampered, an unsigned, a wrong-size copy ...).
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SimConnection.h"
#include "SimTypes.h"

namespace rr::sim {

struct SimUpdateOffer {
    std::string program;          // the bytes offered
    std::size_t partSize = 16000; // bytes per part
    int fileId = 1;
    int intervalMs = 200; // between the client's part requests
};

enum class SimTransferForm { Program, File, Installation };

class SimUpdate {
public:
    using Log = std::function<void(SimConnection&, const std::string&)>;
    explicit SimUpdate(Log log) : log_(std::move(log)) {}

    // What the next update checks are answered with (nullopt: "NOUPDATE  ").
    void offer(std::optional<SimUpdateOffer> offer);

    static bool handles(std::string_view word);
    void handle(SimConnection& c, const SimFrame& f, const std::string& updateProgramVersion);

    // The frames of a file transfer: start (announced size, name), pieces, end.
    static std::vector<std::string> transfer(SimTransferForm form, std::string_view name,
                                             std::string_view bytes, long long announcedSize,
                                             std::size_t pieceSize = 16000);
    // The announcement of an offer.
    static std::string announcement(const SimUpdateOffer& offer);
    // A file of the data folder's "update" folder (nullopt: none by that plain name).
    static std::optional<std::string> fromDataFolder(const std::filesystem::path& dataFolder,
                                                     std::string_view name);

private:
    Log log_;
    std::mutex mutex_;
    std::optional<SimUpdateOffer> offer_;
};

} // namespace rr::sim
