// The self-update: the client asks the server regularly whether a new version exists
// ("CHKUPDATE2V1"), receives it in one of four forms (the part download announced by "CHKUPDATE2",
// the program file "GETPROGRAM", the general file "GETFILE   ", the installation file
// "GETUPDATE "), writes the new copy "<program>-new" beside the program and starts it; the copy
// takes over (TakeOver). "UPDATE    " hands the replacement to the update program instead.
//
// No downloaded program is started unless its signature verifies with the publisher key and it
// has the size its transfer announced; otherwise it is deleted and the exception log says why.
// Every file name from the server stays inside its folder (ConfinedFolder).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"
#include "common/Timers.h"
#include "core/Feature.h"
#include "core/FeatureContext.h"
#include "core/UpdateSchedule.h"
#include "update/PublisherKey.h"
#include "update/UpdateMessages.h"
#include "update/UpdateView.h"

namespace rr::update {

class SelfUpdate final : public core::Feature {
public:
    static constexpr std::size_t kMaxPieces = 10000;                  // parts or chunks of one transfer
    static constexpr long long kMaxProgramSize = 512LL * 1024 * 1024; // larger transfers are refused
    static constexpr long long kStaleDownloadSeconds = 60000;
    static constexpr std::size_t kPartSize = 16000;
    static constexpr std::size_t kPartSlack = 65536;
    static constexpr int kReceivingProgramCheckMs = 90000;
    static constexpr int kMissingUpdateProgramCheckMs = 60000;
    static constexpr long long kNoUpdateSeconds = 3600;
    static constexpr int kSizeTolerance = 4;
    static constexpr const char* kUpdateProgramName = "roViravIzavaz";

    using Launcher = std::function<bool(const std::filesystem::path&, const std::vector<std::string>&)>;

    struct Config {
        std::optional<PublisherKey> publisherKey; // the program's own key (none: nothing is started)
        bool testMode = false;                    // update checks every 100-300 s
        std::filesystem::path baseFolder;         // the update program lives here
        std::filesystem::path programFile;        // the running program
        std::filesystem::path tempProgramCopy;    // temp folder + program file name
        Launcher launcher;                        // starts a program detached (default: the platform's)
        std::function<void(int ms)> wait;         // the short pauses (default: a real wait)
        std::function<void()> stopRequestConnection;
        std::function<bool(const std::filesystem::path&)> folderWritable; // default: access(W_OK)
        long long processId = 0;              // handed to the update program (default: getpid)
        std::vector<std::string> programArgs; // the client's own switches, for the new copy
    };

    // updates: the update check's timer, whose next tick this feature sets.
    SelfUpdate(const core::FeatureContext& ctx, core::UpdateSchedule& updates, Config config);

    std::string_view name() const override { return "self-update"; }
    void attach(core::Registry& registry) override;

    void setView(UpdateView* view) { view_ = view; }

    // The update-check timer's tick (the request-connection step has run before).
    void checkUpdate();
    // Server commands (whole frames).
    void noUpdate(std::string_view frame);
    void updateCommand(std::string_view frame);
    void announcement(std::string_view frame);
    void partAnswer(std::string_view frame);
    void getUpdateProgram(std::string_view frame);
    void getFile(std::string_view frame);
    void installNewProgramVersion(std::string_view frame);
    void downloadTimerTimer();
    // The hand-over to the update program; true when it was started.
    bool updateClient();

    // Read by the client information and by tests.
    TimePoint lastUpdateCheck() const { return lastUpdateCheck_; }
    // The interval of the update check last scheduled, in ms (0: none yet).
    int checkIntervalMs() const { return checkIntervalMs_; }
    TimePoint lastNoUpdate() const { return lastNoUpdate_; }
    const std::string& updateProgramVersion() const { return updateProgramVersion_; }
    void setUpdateProgramVersion(std::string v) { updateProgramVersion_ = std::move(v); }
    bool downloadActive() const { return transfer_.active || parts_.active; }
    bool asking() const { return asking_; }
    // The name of the new copy beside the program: "<program base name>-new".
    std::string newCopyName() const;

private:
    struct Transfer {
        bool active = false;
        TransferForm form = TransferForm::Program;
        std::filesystem::path folder;
        std::string name; // relative to folder
        bool startable = false;
        long long announcedSize = -1;
        std::size_t receivedBytes = 0;
        TimePoint start{};
        std::vector<std::string> pieces;
    };
    struct Parts {
        bool active = false;
        TimePoint start{};
        int fileId = 0;
        std::vector<int> numbers;
        std::size_t next = 0;
        std::size_t received = 0;
        std::size_t capacity = 0;
        std::string buffer;
    };

    void transferChunk(std::string_view frame, TransferForm form);
    void startTransfer(const TransferChunk& c, TransferForm form);
    void endTransfer();
    void abandonParts(const std::string& why);
    void abandonTransfer(const std::string& why);
    bool programFolderUsable(std::string_view what);
    // The check before a downloaded program is started; a refused file is deleted and logged.
    bool checkProgram(const std::filesystem::path& folder, const std::string& name, long long announcedSize);
    bool startProgram(const std::filesystem::path& folder, const std::string& name,
                      const std::vector<std::string>& args = {});
    void rescheduleCheck();
    void log(const std::string& line);
    void progress(long long done, long long total);
    void hideProgress();

    const core::FeatureContext& ctx_;
    core::UpdateSchedule& updates_;
    Config config_;
    UpdateView* view_ = nullptr;
    Timer* downloadTimer_ = nullptr;
    Transfer transfer_;
    Parts parts_;
    long long lastAnnouncedSize_ = -1;
    TimePoint lastUpdateCheck_{};
    int checkIntervalMs_ = 0;
    TimePoint lastNoUpdate_{};
    std::string updateProgramVersion_;
    bool asking_ = true;
    bool noKeyLogged_ = false;
};

} // namespace rr::update
