// Byte-wise field helpers of the simulator. Server texts travel in Windows-1252, where one
// character is one byte, so fields are padded and cut by bytes here (the client's padText counts
// UTF-8 characters, which is right for its own texts and wrong for single-byte ones).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rr::sim {

// Pads with blanks to width bytes; a longer text comes back unchanged (fields are never cut).
std::string padBytes(std::string_view text, std::size_t width);
// Decimal, filled with "0" on the left to width digits.
std::string zeroFill(std::uint64_t value, std::size_t width);

// UTF-8 (the data folder's encoding) to Windows-1252 (the server character set). Characters that
// Windows-1252 cannot hold become "?"; broken UTF-8 sequences are taken byte by byte as Latin-1.
std::string utf8ToCp1252(std::string_view utf8);
// The first n bytes of a Windows-1252 text (one byte is one character).
std::string cutBytes(std::string_view text, std::size_t n);

// The repeating-key exclusive-or over the whole of buf, however long (a frame longer than a
// client's buffer is still enciphered whole, as a server would send it).
void xorWithKey(std::string& buf, std::string_view key);

// Printable form of wire bytes for the frame log: bytes below 0x20, 0x7F and above are "\xNN".
std::string printable(std::string_view bytes);

// Reading the client's requests, strictly and without the client's own code: a field is the
// exact bytes at its 1-based position (fewer or none past the end); only the blanks that pad it on
// the right are taken off, so a field that moved shows up moved.
std::string_view fieldAt(std::string_view text, std::size_t pos, std::size_t len);
std::string unpadded(std::string_view field); // trailing blanks removed
bool allDigits(std::string_view text);        // not empty, "0"-"9" only
// A fixed-width number field; fallback when it is not all digits.
std::int64_t digitsOr(std::string_view field, std::int64_t fallback);

// Compares without an early exit, so the time taken does not tell how much of a secret matched.
bool sameSecret(std::string_view a, std::string_view b);

} // namespace rr::sim
