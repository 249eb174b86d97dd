/*
 * Keeps all token slots in one sealed file. The slot map is serialized as length-prefixed bytes,
 * encrypted with a key hashed from the machine id and the user id, and written atomically; reading
 * undoes these steps. load and save derive the key again on each call and wipe it on return. The
 * file's layout is the magic, then the nonce, then the box of tag and cipher text. writeToken
 * loads the whole map, changes two slots and saves it, so a file that does not open is replaced.
 */
#include "app/SealedFileTokenStore.h"

#include <sodium.h>
#include <unistd.h>

#include <array>
#include <system_error>

#include "common/Files.h"
#include "common/Text.h"
#include "common/Trace.h"

namespace rr::app {

namespace {

// The first bytes of every sealed file; load refuses a file that does not start with them.
constexpr std::string_view kMagic = "RRT1";
// The fixed context of the key: a key for this file and nothing else.
constexpr std::string_view kContext = "riRoridi session token file v1";

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key when it goes out of scope.
struct KeyGuard {
    Key key{};
    ~KeyGuard() { sodium_memzero(key.data(), key.size()); }
};

// Views a string's bytes as the unsigned chars libsodium takes, without copying them.
const unsigned char* bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Slots as length-prefixed pairs: slot length, slot, token length, token (each length one byte).
std::string encode(const std::map<std::string, std::string>& slots) {
    std::string out;
    for (const auto& [slot, token] : slots) {
        // Each length goes into a single byte, so it must be at most 255; writeToken refuses
        // longer tokens.
        out.push_back(static_cast<char>(slot.size()));
        out += slot;
        out.push_back(static_cast<char>(token.size()));
        out += token;
    }
    return out;
}

std::optional<std::map<std::string, std::string>> decode(std::string_view in) {
    std::map<std::string, std::string> slots;
    std::size_t i = 0;
    // take reads one length byte and then that many bytes, and fails when either runs past the
    // end. For the bytes 01 'a' 02 'x' 'y', decode yields slot "a" with token "xy".
    auto take = [&](std::string& out) {
        if (i >= in.size()) return false;
        const std::size_t n = static_cast<unsigned char>(in[i++]);
        // Comparing the remaining size, instead of i + n, cannot overflow.
        if (in.size() - i < n) return false;
        out.assign(in.substr(i, n));
        i += n;
        return true;
    };
    while (i < in.size()) {
        std::string slot, token;
        // A pair cut off anywhere makes the whole decode fail, not just that pair.
        if (!take(slot) || !take(token)) return std::nullopt;
        // When a slot repeats, its last token is kept.
        slots[slot] = token;
    }
    return slots;
}

} // namespace

// The numeric user id of the process, taken at construction; tests may overwrite the field.
SealedFileTokenStore::KeySource::KeySource() : userId(static_cast<unsigned>(::getuid())) {}

SealedFileTokenStore::SealedFileTokenStore(std::filesystem::path file, KeySource source, LogFn log)
    : file_(std::move(file)), source_(std::move(source)), log_(std::move(log)) {
    // A failed start is only logged; construction goes on.
    if (sodium_init() < 0) this->log("token file: the cipher library could not start");
}

std::string SealedFileTokenStore::machineId() const {
    for (const auto& f : source_.machineIdFiles) {
        // A file whose trimmed contents are empty is skipped, and the next file in the list is
        // tried.
        const std::string id = trim(readFileBytes(f));
        if (!id.empty()) return id;
    }
    // Without a machine id the key rests on the host name and the user alone: weaker, still no
    // clear text on disk.
    char host[256] = {};
    // Passing one byte less than the buffer keeps a terminating zero even when the name is cut
    // off.
    if (::gethostname(host, sizeof host - 1) == 0) return std::string("host:") + host;
    return "unknown-machine";
}

void SealedFileTokenStore::log(std::string_view line) const {
    // Without a log function, lines go to the trace ring.
    if (log_)
        log_(line);
    else
        traceRing().insertTrace(__LINE__, "token-store", "F", line);
}

std::optional<SealedFileTokenStore::Slots> SealedFileTokenStore::load() const {
    std::error_code ec;
    // No file means no tokens yet, so the result is an empty map, not a failure. An error while
    // checking counts the same way.
    if (!std::filesystem::exists(file_, ec)) return Slots{};
    const std::string sealed = readFileBytes(file_);
    // head covers the magic and the nonce. A file shorter than head plus the tag cannot hold even
    // an empty box.
    constexpr std::size_t head = kMagic.size() + crypto_secretbox_NONCEBYTES;
    if (sealed.size() < head + crypto_secretbox_MACBYTES || !sealed.starts_with(kMagic)) {
        log("token file " + file_.string() + " is not a sealed token file; no stored token");
        return std::nullopt;
    }
    KeyGuard k;
    // The key input is the machine id and the decimal user id joined by a line feed, hashed with
    // kContext as the key. save builds the same input, so a file opens only where both values come
    // out the same.
    const std::string material = machineId() + "\n" + std::to_string(source_.userId);
    crypto_generichash(k.key.data(), k.key.size(), bytes(material), material.size(), bytes(kContext),
                       kContext.size());
    // box is the tag followed by the cipher text, so the plain text is one tag length shorter.
    const std::string_view box = std::string_view(sealed).substr(head);
    std::string plain(box.size() - crypto_secretbox_MACBYTES, '\0');
    const int rc =
        crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), bytes(box), box.size(),
                                   bytes(std::string_view(sealed).substr(kMagic.size())), k.key.data());
    // A different key or any changed byte fails the tag check.
    if (rc != 0) {
        log("token file " + file_.string() + " does not open for this user on this machine; no stored token");
        return std::nullopt;
    }
    auto slots = decode(plain);
    // The decoded plain text is wiped; the copies in the returned map remain.
    sodium_memzero(plain.data(), plain.size());
    if (!slots) log("token file " + file_.string() + " holds damaged contents; no stored token");
    return slots;
}

bool SealedFileTokenStore::save(const Slots& slots) {
    std::string plain = encode(slots);
    KeyGuard k;
    const std::string material = machineId() + "\n" + std::to_string(source_.userId);
    crypto_generichash(k.key.data(), k.key.size(), bytes(material), material.size(), bytes(kContext),
                       kContext.size());
    std::array<unsigned char, crypto_secretbox_NONCEBYTES> nonce{};
    // A fresh random nonce for every save, so one key never seals two files under the same nonce.
    randombytes_buf(nonce.data(), nonce.size());
    std::string sealed(kMagic);
    sealed.append(reinterpret_cast<const char*>(nonce.data()), nonce.size());
    const std::size_t at = sealed.size();
    // Makes room after the header for tag plus cipher text, which secretbox writes in place.
    sealed.resize(at + crypto_secretbox_MACBYTES + plain.size());
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(sealed.data() + at), bytes(plain), plain.size(),
                          nonce.data(), k.key.data());
    sodium_memzero(plain.data(), plain.size());
    std::error_code ec;
    // A failure to create the folder is ignored here; the write below then reports it.
    std::filesystem::create_directories(file_.parent_path(), ec);
    // Mode 0600 lets only the owner read or write the file.
    const bool ok = writeFileAtomic(file_, sealed, 0600);
    if (!ok) log("token file " + file_.string() + " could not be written");
    return ok;
}

std::string SealedFileTokenStore::readToken(int instance) {
    const auto slots = load();
    if (!slots) return {};
    // A missing or empty instance slot falls back to slot 0. If only slot 0 holds a token,
    // instance 3 gets that token.
    if (const auto it = slots->find(tokenSlotName(instance)); it != slots->end() && !it->second.empty())
        return it->second;
    const auto general = slots->find(tokenSlotName(0));
    return general == slots->end() ? std::string() : general->second;
}

void SealedFileTokenStore::writeToken(std::string_view token, int instance) {
    // A token longer than 255 bytes cannot fit the one-byte length prefix.
    if (token.size() > 255) {
        log("token file: a token longer than 255 bytes is not kept");
        lastWriteOk_ = false;
        return;
    }
    // A file that no longer opens (another machine's, damaged) is replaced by a fresh one.
    Slots slots = load().value_or(Slots{});
    // Slot 0 and the instance slot change together, and an empty token removes both. For instance
    // 0 both entries name the same slot.
    for (const std::string& slot : {tokenSlotName(0), tokenSlotName(instance)}) {
        if (token.empty())
            slots.erase(slot);
        else
            slots[slot] = std::string(token);
    }
    // Only the outcome of this save is kept; the early return above sets it to false.
    lastWriteOk_ = save(slots);
}

void SealedFileTokenStore::clear() {
    std::error_code ec;
    // A missing file is not reported; ec absorbs any failure.
    std::filesystem::remove(file_, ec);
}

} // namespace rr::app
