/*
 * Serves one update offer that every connection shares. offer stores it under the mutex, and
 * handle copies it out under the same mutex. handle then answers CHKUPDATE2 with NOUPDATE or the
 * part announcement, and answers GETSWPART with the requested slice of the program. transfer and
 * announcement only build frame texts, and fromDataFolder loads the bytes of an offer from the
 * data folder's update folder.
 */
#include "SimUpdate.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "ServerPayloads.h"
#include "WireText.h"

namespace rr::sim {

namespace {
std::size_t partCount(const SimUpdateOffer& o) {
    // This is a ceiling division in which a partSize of 0 counts as 1: 40000 bytes in parts of
    // 16000 give (40000+15999)/16000 = 3 parts, and an empty program gives 0 parts.
    const std::size_t size = std::max<std::size_t>(o.partSize, 1);
    return (o.program.size() + size - 1) / size;
}
} // namespace

void SimUpdate::offer(std::optional<SimUpdateOffer> offer) {
    std::lock_guard lock(mutex_);
    offer_ = std::move(offer);
}

bool SimUpdate::handles(std::string_view word) {
    return word == "CHKUPDATE2" || word == "GETSWPART" || word == "GETUPDPROG";
}

std::string SimUpdate::announcement(const SimUpdateOffer& o) {
    // The word is followed by "YV1", eight blanks, then the interval, the file id and the part
    // count as 5-digit fields, and then every part number from 1 to the count; with 3 parts the
    // text ends "000010000200003".
    std::string t = ServerPayloads::word("CHKUPDATE2") + "YV1" + std::string(8, ' ') +
                    zeroFill(static_cast<std::uint64_t>(o.intervalMs), 5) +
                    zeroFill(static_cast<std::uint64_t>(o.fileId), 5) + zeroFill(partCount(o), 5);
    for (std::size_t nr = 1; nr <= partCount(o); ++nr)
        t += zeroFill(nr, 5);
    return t;
}

void SimUpdate::handle(SimConnection& c, const SimFrame& f, const std::string& updateProgramVersion) {
    std::optional<SimUpdateOffer> offer;
    {
        std::lock_guard lock(mutex_);
        // The offer is copied so that the sends below run without the lock held, and an offer()
        // made meanwhile cannot change the parts in the middle of an answer.
        offer = offer_;
    }
    if (f.word == "CHKUPDATE2") {
        if (!offer) {
            c.send(kCodeCommand,
                   ServerPayloads::word("NOUPDATE") + padBytes(updateProgramVersion, 13) + "   ");
            return;
        }
        log_(c, "update check: offering " + std::to_string(offer->program.size()) + " bytes in " +
                    std::to_string(partCount(*offer)) + " parts");
        c.send(kCodeCommand, announcement(*offer));
    } else if (f.word == "GETSWPART") {
        // The file id and part number sit at fixed offsets 10 and 15. A text too short for them
        // gives shorter or empty strings rather than throwing.
        const std::string fileId = f.text.substr(std::min<std::size_t>(10, f.text.size()), 5);
        const std::string nrText = f.text.substr(std::min<std::size_t>(15, f.text.size()), 5);
        std::size_t nr = 0;
        for (char ch : nrText)
            nr = ch >= '0' && ch <= '9' ? nr * 10 + static_cast<std::size_t>(ch - '0') : 0;
        if (!offer || nr == 0 || nr > partCount(*offer)) {
            log_(c, "GETSWPART: no part " + nrText + " on offer; not answered");
            return;
        }
        // Part nr starts at byte (nr-1)*partSize, and the last part is shorter: part 3 of 40000
        // bytes starts at 32000 and holds 8000.
        const std::string piece = offer->program.substr((nr - 1) * offer->partSize, offer->partSize);
        // The requested file id is echoed as received, followed by the part number and the piece's
        // byte count, 5 digits each.
        c.send(kCodeCommand, ServerPayloads::word("GETSWPART") + fileId + zeroFill(nr, 5) +
                                 zeroFill(piece.size(), 5) + piece);
    } else {
        // This request is only logged; nothing is sent back.
        log_(c, "GETUPDPROG: the client asks for the update program");
    }
}

std::vector<std::string> SimUpdate::transfer(SimTransferForm form, std::string_view name,
                                             std::string_view bytes, long long announcedSize,
                                             std::size_t pieceSize) {
    const std::string w = ServerPayloads::word(form == SimTransferForm::Program ? "GETPROGRAM"
                                               : form == SimTransferForm::File  ? "GETFILE"
                                                                                : "GETUPDATE");
    // Only the installation form has ten blanks after the S or N marker.
    const std::string pad = form == SimTransferForm::Installation ? std::string(10, ' ') : std::string();
    std::vector<std::string> frames;
    // In the start frame a negative announced size goes out as 00000000.
    frames.push_back(w + "S" + pad + zeroFill(static_cast<std::uint64_t>(std::max(0LL, announcedSize)), 8) +
                     std::string(name));
    // A zero step would never advance. Empty bytes give just the start and end frames.
    pieceSize = std::max<std::size_t>(pieceSize, 1);
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize)
        frames.push_back(w + "N" + pad + std::string(bytes.substr(at, pieceSize)));
    frames.push_back(w + "E");
    return frames;
}

std::optional<std::string> SimUpdate::fromDataFolder(const std::filesystem::path& dataFolder,
                                                     std::string_view name) {
    // Only a plain name is accepted; an empty name, ".", ".." or any '/' is refused, so the lookup
    // stays inside the update folder.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..")
        return std::nullopt;
    std::ifstream in(dataFolder / "update" / std::string(name), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace rr::sim
