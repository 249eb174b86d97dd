/*
 * Receives new program versions from the server and hands the client over to them. A CHKUPDATE2
 * announcement starts a part download: the download timer requests the parts one by one, and
 * partAnswer collects them until the last announced part arrives. GETPROGRAM, GETFILE and
 * GETUPDATE instead send a file in start, next and end chunks, which endTransfer writes out. Each
 * downloaded program must pass checkProgram before startProgram launches it, and updateClient
 * starts the update program with the temporary copy and then ends the client.
 */
#include "update/SelfUpdate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "common/ConfinedFolder.h"
#include "common/Process.h"
#include "common/Text.h"
#include "common/Trace.h"
#include "core/Registry.h"
#include "net/Frame.h"
#include "net/LogCommands.h"
#include "update/ProgramSignature.h"

namespace rr::update {

namespace fs = std::filesystem;

namespace {
constexpr const char* kSource = "self-update";

// Both bounds are included, and each thread seeds its own generator once.
int randomBetween(int lo, int hi) {
    static thread_local std::mt19937 rng{std::random_device{}()};
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// The last part of a name that may hold "\" or "/" folders.
std::string fileNamePart(std::string_view name) {
    // Splits at the last slash or backslash, so a\b/c.exe gives c.exe; a name without either is
    // kept whole.
    const std::size_t at = name.find_last_of("/\\");
    return std::string(at == std::string_view::npos ? name : name.substr(at + 1));
}

std::optional<long long> regularFileSize(const fs::path& file) {
    struct stat st {};
    // lstat is used, so a symbolic link counts as no file.
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<long long>(st.st_size);
}

std::string inQuotes(std::string_view name) {
    // Control characters are escaped, so a received name cannot break the log line.
    return "\"" + escapeControls(name) + "\"";
}
} // namespace

SelfUpdate::SelfUpdate(const core::FeatureContext& ctx, core::UpdateSchedule& updates, Config config)
    : ctx_(ctx), updates_(updates), config_(std::move(config)) {
    // A missing hook gets the real process start, sleep or access() check, and a processId of 0
    // means this process.
    if (!config_.launcher)
        config_.launcher = [](const fs::path& p, const std::vector<std::string>& a) {
            return startExternalProgram(p, a);
        };
    if (!config_.wait) config_.wait = [](int ms) { waitMs(ms); };
    if (!config_.folderWritable)
        config_.folderWritable = [](const fs::path& f) { return ::access(f.c_str(), W_OK) == 0; };
    if (config_.processId == 0) config_.processId = static_cast<long long>(::getpid());
}

void SelfUpdate::attach(core::Registry& registry) {
    registry.command("NOUPDATE", [this](std::string_view f) { noUpdate(f); });
    registry.command("UPDATE", [this](std::string_view f) { updateCommand(f); });
    registry.command("CHKUPDATE2", [this](std::string_view f) { announcement(f); });
    registry.command("GETSWPART", [this](std::string_view f) { partAnswer(f); });
    registry.command("GETPROGRAM", [this](std::string_view f) { getUpdateProgram(f); });
    registry.command("GETFILE", [this](std::string_view f) { getFile(f); });
    registry.command("GETUPDATE", [this](std::string_view f) { installNewProgramVersion(f); });
    downloadTimer_ = &registry.timer("download", 500, [this] { downloadTimerTimer(); });
}

std::string SelfUpdate::newCopyName() const {
    return ctx_.folders.programBaseName + "-new";
}

void SelfUpdate::log(const std::string& line) {
    ctx_.host.exceptLog("self-update: " + line);
}

void SelfUpdate::progress(long long done, long long total) {
    if (view_) view_->showProgress(done, total);
}

void SelfUpdate::hideProgress() {
    if (view_) view_->hideProgress();
}

void SelfUpdate::rescheduleCheck() {
    // In test mode checks come every 100 to 300 s, otherwise every 1 to 3 hours, drawn anew each
    // time.
    checkIntervalMs_ = config_.testMode ? randomBetween(100000, 300000) : randomBetween(3600000, 10800000);
    updates_.scheduleUpdateCheck(checkIntervalMs_);
}

// ---------------------------------------------------------------------------------------------
// The update check

void SelfUpdate::checkUpdate() {
    RR_TRACE(kSource, "CheckUpdateTimerTimer");
    // Left-overs of the update program.
    std::error_code ec;
    // The two left-overs are removed on every check, even after checks were switched off.
    fs::remove(fs::path(config_.programFile.string() + ".ztold"), ec);
    fs::remove(fs::path(config_.programFile.string() + ".ztnew"), ec);
    // asking_ is cleared once the program folder proved unwritable; after that no request is sent.
    if (!asking_) return;
    ctx_.sender.sendTcpData(updateCheckRequest(), "-none-");
    lastUpdateCheck_ = ctx_.clock.now();
    rescheduleCheck();
}

void SelfUpdate::noUpdate(std::string_view frame) {
    RR_TRACE(kSource, "noUpdate");
    const NoUpdate n = parseNoUpdate(net::commandText(frame));
    const TimePoint now = ctx_.clock.now();
    // An answer is taken only when its length is 11 to 199 and the last accepted answer is more
    // than kNoUpdateSeconds old. An answer longer than 25 also carries the update program's
    // version.
    if (secondsBetween(lastNoUpdate_, now) > kNoUpdateSeconds && n.length >= 11 && n.length <= 199) {
        lastNoUpdate_ = now;
        if (n.length > 25) updateProgramVersion_ = n.updateProgramVersion;
        config_.wait(200);
    }
    // Whether or not the answer was taken, it counts as a check and the next check is scheduled.
    lastUpdateCheck_ = now;
    rescheduleCheck();
    if (config_.stopRequestConnection) config_.stopRequestConnection();
}

void SelfUpdate::updateCommand(std::string_view) {
    RR_TRACE(kSource, "UPDATE");
    // A server whose version does not start with "03" gets a new update check instead of the
    // hand-over.
    if (ctx_.values.serverVersion().substr(0, 2) != "03") {
        ctx_.sender.sendTcpData(updateCheckRequest(), "-none-");
        return;
    }
    if (updateClient())
        ctx_.sender.sendTcpData(aliveAfterUpdate(), "-none-");
    else
        updateClient();
}

bool SelfUpdate::programFolderUsable(std::string_view what) {
    if (config_.folderWritable(ctx_.folders.programFolder)) return true;
    // Only the first refusal is logged and sent to the server, because asking_ is cleared right
    // after it.
    if (asking_) {
        const std::string line = "the program folder " + escapeControls(ctx_.folders.programFolder.string()) +
                                 " cannot be written: this installation is updated by its package (" +
                                 std::string(what) + " not received)";
        log(line);
        ctx_.sender.sendTcpData(std::string(net::LogCommands::kWriteLog) + line, "-none-");
    }
    // No more checks until the next start.
    asking_ = false;
    return false;
}

// ---------------------------------------------------------------------------------------------
// The part download

void SelfUpdate::abandonParts(const std::string& why) {
    log(why);
    // The timer is stopped before the state is cleared, so no further part of the dropped download
    // is requested.
    if (downloadTimer_) downloadTimer_->stop();
    parts_ = Parts{};
    hideProgress();
}

void SelfUpdate::announcement(std::string_view frame) {
    RR_TRACE(kSource, "CHKUPDATE2");
    const TimePoint now = ctx_.clock.now();
    // A download with no part received for kStaleDownloadSeconds is dropped so that a new
    // announcement can start. A download still in progress makes the announcement ignored.
    if (parts_.active && secondsBetween(parts_.start, now) > kStaleDownloadSeconds)
        abandonParts("a part download older than " + std::to_string(kStaleDownloadSeconds) +
                     " s was abandoned");
    if (parts_.active) return;
    const Announcement a = parseAnnouncement(net::commandText(frame));
    if (!a.offered) return;
    if (a.malformed || a.partCount <= 0) {
        log("CHKUPDATE2: announcement with a field that is not a number or without parts ignored");
        return;
    }
    // The part count is bounded by kMaxPieces before any buffer size is derived from it.
    if (static_cast<std::size_t>(a.partCount) > kMaxPieces) {
        log("CHKUPDATE2: " + std::to_string(a.partCount) + " parts announced, more than " +
            std::to_string(kMaxPieces) + ": not received");
        return;
    }
    if (!programFolderUsable("the announced program")) return;
    parts_ = Parts{};
    parts_.active = true;
    parts_.start = now;
    parts_.fileId = a.fileId;
    parts_.numbers = a.parts;
    // The buffer allows each announced part one full kPartSize plus kPartSlack in total; for 3
    // parts that is three part sizes plus the slack.
    parts_.capacity = static_cast<std::size_t>(a.partCount) * kPartSize + kPartSlack;
    // A new copy left by an earlier attempt is removed before the parts start.
    ConfinedFolder(ctx_.folders.programFolder).removeFile(newCopyName());
    progress(0, a.partCount);
    config_.wait(300);
    if (downloadTimer_) {
        // Intervals under 200 ms are raised, so an announced 50 gives 200.
        downloadTimer_->setInterval(std::max(200, a.intervalMs));
        downloadTimer_->start();
    }
}

void SelfUpdate::downloadTimerTimer() {
    // One part is requested per tick, in announced order, and the timer stops once every number
    // has been sent.
    if (!parts_.active || parts_.next >= parts_.numbers.size()) {
        if (downloadTimer_) downloadTimer_->stop();
        return;
    }
    ctx_.sender.sendTcpData(partRequest(parts_.fileId, parts_.numbers[parts_.next]), "-none-");
    ++parts_.next;
    if (parts_.next >= parts_.numbers.size() && downloadTimer_) downloadTimer_->stop();
}

void SelfUpdate::partAnswer(std::string_view frame) {
    if (!parts_.active) return;
    const PartAnswer p = parsePartAnswer(net::commandText(frame));
    if (p.partNr < 0) {
        log("GETSWPART: answer without a part number or length ignored");
        return;
    }
    if (p.shortPiece) {
        abandonParts("GETSWPART: part " + std::to_string(p.partNr) +
                     " is shorter than its length: download abandoned");
        return;
    }
    // Both the byte capacity from the announcement and the piece count are checked before the part
    // is appended.
    if (parts_.buffer.size() + p.bytes.size() > parts_.capacity || parts_.received >= kMaxPieces) {
        abandonParts("GETSWPART: the parts overflow the part buffer: download abandoned");
        return;
    }
    parts_.buffer.append(p.bytes);
    ++parts_.received;
    // Each accepted part resets the clock that marks a download as stale.
    parts_.start = ctx_.clock.now();
    progress(static_cast<long long>(parts_.received), static_cast<long long>(parts_.numbers.size()));
    // The download ends when the part with the last announced number arrives; parts are appended
    // in the order they arrive.
    if (parts_.numbers.empty() || p.partNr != parts_.numbers.back()) return;

    // The last part: the new copy is written, checked and started; the client ends.
    if (downloadTimer_) downloadTimer_->stop();
    hideProgress();
    const std::string name = newCopyName();
    // The buffer is moved out and parts_ is reset before the write, so a failed write leaves no
    // download active.
    const std::string bytes = std::move(parts_.buffer);
    parts_ = Parts{};
    if (auto r = ConfinedFolder(ctx_.folders.programFolder).writeFile(name, bytes, 0755); !r) {
        log("cannot write the new copy " + inQuotes(name) + ": " + r.reason);
        return;
    }
    // -1 skips the size comparison. The client ends only when the copy was both verified and
    // started.
    if (checkProgram(ctx_.folders.programFolder, name, -1) &&
        startProgram(ctx_.folders.programFolder, name, config_.programArgs))
        ctx_.host.terminateClient();
}

// ---------------------------------------------------------------------------------------------
// The three file transfers

void SelfUpdate::abandonTransfer(const std::string& why) {
    log(why);
    transfer_ = Transfer{};
    hideProgress();
}

void SelfUpdate::getUpdateProgram(std::string_view frame) {
    transferChunk(frame, TransferForm::Program);
}

void SelfUpdate::getFile(std::string_view frame) {
    RR_TRACE(kSource, "getFile " + escapeControls(frame.substr(0, 20)));
    transferChunk(frame, TransferForm::File);
}

void SelfUpdate::installNewProgramVersion(std::string_view frame) {
    transferChunk(frame, TransferForm::Installation);
}

void SelfUpdate::startTransfer(const TransferChunk& c, TransferForm form) {
    const char* word = form == TransferForm::Program ? "GETPROGRAM"
                       : form == TransferForm::File  ? "GETFILE"
                                                     : "GETUPDATE";
    // Any start chunk drops an unfinished transfer of any form.
    transfer_ = Transfer{}; // pieces of an unfinished earlier transfer are released
    if (c.announcedSize < 0 || c.announcedSize > kMaxProgramSize) {
        abandonTransfer(std::string(word) + ": announced size is not a number or above " +
                        std::to_string(kMaxProgramSize) + " bytes: not received");
        return;
    }
    Transfer t;
    t.form = form;
    t.announcedSize = c.announcedSize;
    switch (form) {
    case TransferForm::Program:
        // While a program is arriving, the next update check is moved to kReceivingProgramCheckMs.
        updates_.scheduleUpdateCheck(kReceivingProgramCheckMs);
        ConfinedFolder(ctx_.folders.programFolder).removeFile(newCopyName());
        // A name beginning with kUpdateProgramName is kept as sent and is not startable. Any other
        // program becomes the new copy, which endTransfer may start.
        if (c.name.rfind(kUpdateProgramName, 0) == 0) {
            // The update program goes into the base folder; it is started only by the hand-over.
            t.folder = config_.baseFolder;
            t.name = c.name;
        } else {
            if (!programFolderUsable("the program file")) return;
            t.folder = ctx_.folders.programFolder;
            t.name = newCopyName();
            t.startable = true;
        }
        break;
    case TransferForm::File:
        t.folder = ctx_.folders.userFolder;
        t.name = c.name;
        break;
    case TransferForm::Installation:
        if (!programFolderUsable("the installation file")) return;
        t.folder = ctx_.folders.programFolder;
        // Only the last part of the sent name is used, so folders in it are dropped.
        t.name = fileNamePart(c.name);
        break;
    }
    // Every form's target name must pass ConfinedFolder::checkName; after a refusal no transfer is
    // active.
    if (auto why = ConfinedFolder::checkName(t.name)) {
        abandonTransfer(std::string(word) + ": refused file name " + inQuotes(c.name) + ": " + *why);
        return;
    }
    t.active = true;
    t.start = ctx_.clock.now();
    transfer_ = std::move(t);
    // The announced size outlives the transfer, because updateClient compares the copy's size with
    // it.
    lastAnnouncedSize_ = c.announcedSize;
    progress(0, c.announcedSize);
}

void SelfUpdate::transferChunk(std::string_view frame, TransferForm form) {
    const TransferChunk c = parseTransferChunk(net::commandText(frame), form);
    switch (c.kind) {
    case TransferChunk::Kind::Start:
        startTransfer(c, form);
        return;
    case TransferChunk::Kind::Next:
        // Next chunks are dropped when no transfer was started or when they belong to another
        // form.
        if (!transfer_.active || transfer_.form != form) return;
        // The limits are checked before appending, so the bytes held never exceed kMaxProgramSize.
        if (transfer_.pieces.size() >= kMaxPieces ||
            transfer_.receivedBytes + c.bytes.size() > static_cast<std::size_t>(kMaxProgramSize)) {
            abandonTransfer("more than " + std::to_string(kMaxPieces) + " pieces or " +
                            std::to_string(kMaxProgramSize) + " bytes for " + inQuotes(transfer_.name) +
                            ": transfer abandoned");
            return;
        }
        transfer_.pieces.emplace_back(c.bytes);
        transfer_.receivedBytes += c.bytes.size();
        transfer_.start = ctx_.clock.now();
        progress(static_cast<long long>(transfer_.receivedBytes), transfer_.announcedSize);
        return;
    case TransferChunk::Kind::End:
        if (!transfer_.active || transfer_.form != form) return;
        endTransfer();
        return;
    case TransferChunk::Kind::Unknown:
        return;
    }
}

void SelfUpdate::endTransfer() {
    // The transfer is ended before writing, so it is over even when the write fails.
    Transfer t = std::move(transfer_);
    transfer_ = Transfer{};
    hideProgress();
    std::string bytes;
    bytes.reserve(t.receivedBytes);
    for (auto& piece : t.pieces) {
        bytes += piece;
        // Each piece is freed once it has been copied, so the data is held about once instead of
        // twice.
        std::string().swap(piece);
    }
    const ConfinedFolder folder(t.folder);
    const bool program = t.form != TransferForm::File;
    // The file is written anew (a temporary file renamed over the name: an existing one is
    // replaced, a link at the name is replaced, not followed).
    if (auto r = folder.writeFile(t.name, bytes, program ? 0755 : 0644, true); !r) {
        log("cannot write " + inQuotes(t.name) + ": " + r.reason);
        return;
    }
    switch (t.form) {
    case TransferForm::Program:
        // The copy is started only when it is startable, its name lacks "PrintUpdate" and it has
        // more than 1000 bytes. checkProgram also requires its size to equal the announced size.
        if (t.startable && t.name.find("PrintUpdate") == std::string::npos && bytes.size() > 1000) {
            config_.wait(1500);
            if (checkProgram(t.folder, t.name, t.announcedSize))
                startProgram(t.folder, t.name, config_.programArgs);
        }
        return;
    case TransferForm::File:
        return; // nothing is started
    case TransferForm::Installation: {
        // The installation file becomes the new copy beside the program, which is then started.
        const std::string copy = newCopyName();
        folder.removeFile(copy);
        std::string content;
        ConfinedFolder::Result read;
        // The file is read up to three times with 2.5 s pauses between tries; a third failure
        // throws instead of logging.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0) config_.wait(2500);
            read = folder.readFile(t.name, content);
            if (read) break;
        }
        if (!read)
            throw std::runtime_error("installation file " + escapeControls(t.name) +
                                     " cannot be read: " + read.reason);
        // The installation file is removed once it has been read, so only the new copy remains.
        folder.removeFile(t.name);
        if (auto r = folder.writeFile(copy, content, 0755); !r) {
            log("cannot write the new copy " + inQuotes(copy) + ": " + r.reason);
            return;
        }
        config_.wait(1500);
        if (checkProgram(t.folder, copy, t.announcedSize)) startProgram(t.folder, copy, config_.programArgs);
        return;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Before starting a downloaded program

bool SelfUpdate::checkProgram(const fs::path& folder, const std::string& name, long long announcedSize) {
    const ConfinedFolder where(folder);
    std::string why;
    std::string bytes;
    // The checks run in order and the first failure sets why: no key, an unreadable file, a size
    // that differs from a non-negative announced size, and finally the signature.
    if (!config_.publisherKey) {
        why = "no publisher key is built into this program, so no downloaded program is trusted";
        // The missing-key status is shown only once per object, yet the file is still deleted.
        if (!noKeyLogged_) ctx_.host.status("self-update: " + why);
        noKeyLogged_ = true;
    } else if (auto r = where.readFile(name, bytes); !r) {
        why = "it cannot be read: " + r.reason;
    } else if (announcedSize >= 0 && static_cast<long long>(bytes.size()) != announcedSize) {
        why = "its size " + std::to_string(bytes.size()) + " differs from the announced " +
              std::to_string(announcedSize) + " bytes";
    } else if (auto bad = ProgramSignature::check(bytes, *config_.publisherKey)) {
        why = *bad;
    }
    // Any failure deletes the file, so a refused program is not left behind to be started later.
    if (why.empty()) return true;
    where.removeFile(name);
    log("downloaded program " + escapeControls((folder / name).string()) +
        " not started and deleted: " + why);
    return false;
}

bool SelfUpdate::startProgram(const fs::path& folder, const std::string& name,
                              const std::vector<std::string>& args) {
    const fs::path program = folder / name;
    ctx_.host.status("self-update: starting " + escapeControls(program.string()));
    // The launcher hook reports whether the process started; a false result is only logged.
    if (config_.launcher(program, args)) return true;
    log("the downloaded program " + escapeControls(program.string()) + " could not be started");
    return false;
}

// ---------------------------------------------------------------------------------------------
// The hand-over to the update program

bool SelfUpdate::updateClient() {
    RR_TRACE(kSource, "updateClient (1)");
    hideProgress();
    const fs::path copy = config_.tempProgramCopy;
    const fs::path updater = config_.baseFolder / kUpdateProgramName;
    const auto copySize = regularFileSize(copy);
    // Both files must be regular files. Otherwise the update program is requested and the next
    // check is moved to kMissingUpdateProgramCheckMs.
    if (!copySize || !regularFileSize(updater)) {
        RR_TRACE(kSource, "updateClient (8)");
        updates_.scheduleUpdateCheck(kMissingUpdateProgramCheckMs);
        ctx_.sender.sendTcpData(updateProgramRequest(), "-none-");
        return false;
    }
    RR_TRACE(kSource, "updateClient (2)");
    const long long difference = *copySize - lastAnnouncedSize_;
    // The copy must lie within kSizeTolerance bytes of the last announced transfer size. For
    // example, a tolerance of 10 with an announced 1000 accepts 990 to 1010.
    if (difference < -kSizeTolerance || difference > kSizeTolerance) {
        RR_TRACE(kSource, "updateClient (9)");
        return false;
    }
    RR_TRACE(kSource, "updateClient (3)");
    // Both the copy and the update program must carry a valid signature, and checkProgram deletes
    // any that fails.
    if (!checkProgram(copy.parent_path(), copy.filename().string(), -1) ||
        !checkProgram(updater.parent_path(), updater.filename().string(), -1))
        return false;
    RR_TRACE(kSource, "updateClient (4)");
    // The update program receives the running program's file, the copy and this process id, and
    // then the client ends.
    const auto args = updateProgramArguments(config_.programFile, copy, config_.processId);
    if (!startProgram(config_.baseFolder, kUpdateProgramName, args)) return false;
    RR_TRACE(kSource, "updateClient (5)");
    ctx_.host.terminateClient();
    return true;
}

} // namespace rr::update
