// A large report for the viewer's benchmarks, in the archive's file format as the local cache holds
// it: a header record with "PRFX" and the "|" delimiter, then 1 000 000 delimited lines of 50 per
// page (20 000 pages), about 93 MB of text and 14 MB of gzip.
#pragma once

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace rr::bench {

// 1 000 000 / 50 gives 20 000 pages, the count the header record spells out as "00020000".
inline constexpr int kReportLines = 1000000;
inline constexpr int kLinesPerPage = 50;
inline constexpr int kReportPages = kReportLines / kLinesPerPage;

// Writes the report text; returns its size in bytes.
inline std::uintmax_t writeLargeReport(const std::filesystem::path& file) {
    // A fixed seed, so every run writes the same bytes and timings from different runs search
    // identical text.
    std::mt19937 rng(7);
    static const char* const kNames[] = {"Nordvik Bygg AS", "Hansen & Sonn",   "Fjord Fisk AS",
                                         "Berg Elektro",    "Lunde Transport", "Solheim Bakeri",
                                         "Dale Regnskap",   "Strand Marina",   "Haug Maskin AS",
                                         "Vik Blomster",    "Moe Auto",        "Aas Trelast"};
    // Truncating replaces any file left by an earlier run.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    std::string chunk;
    chunk.reserve(1 << 20);
    // The header's page count is a literal and must be changed by hand if kReportLines or
    // kLinesPerPage change.
    chunk += "000000000000000PRFX   |                " + std::string("00020000") + "L\n";
    char line[256];
    for (int i = 0; i < kReportLines; ++i) {
        // Pages count from 1: i = 49 is on page 1, and i = 50 starts page 2 with l = 0.
        const int page = i / kLinesPerPage + 1;
        const int l = i % kLinesPerPage;
        if (l == 0) {
            std::snprintf(
                line, sizeof line,
                "%08d|%05d|1|Demo Company AS          CUSTOMER LEDGER 2024                  Page %6d\n",
                i + 1, page, page);
        } else if (l < 4) {
            std::snprintf(line, sizeof line, "%08d|%05d| |%s\n", i + 1, page,
                          l == 2 ? " Date        Customer               Document       Debit      Credit"
                                 : "");
        } else {
            // Six draws per data line in a fixed order: debit is 0.00 to 199.99, credit a multiple
            // of 125 up to 875, and about two lines in three are PAID.
            const int day = static_cast<int>(rng() % 28 + 1);
            const int month = static_cast<int>(rng() % 12 + 1);
            const char* name = kNames[rng() % 12];
            const double debit = static_cast<double>(rng() % 20000) / 100.0;
            const double credit = static_cast<double>(rng() % 8 * 125);
            const char* state = (rng() % 3) != 0 ? "PAID" : "OPEN";
            std::snprintf(line, sizeof line,
                          "%08d|%05d| | %02d.%02d.2024  %-22s INV-%07d %10.2f %10.2f NOK  %s\n", i + 1, page,
                          day, month, name, i, debit, credit, state);
        }
        chunk += line;
        // A line adds at most 255 characters, so flushing above 1 MiB minus 256 keeps the buffer
        // within its reserved 1 MiB.
        if (chunk.size() > (1u << 20) - 256) {
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            chunk.clear();
        }
    }
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    out.close();
    // The size is taken from the closed file.
    return std::filesystem::file_size(file);
}

// gzip of a file (level 6, as gzip writes by default).
inline void gzipFile(const std::filesystem::path& in, const std::filesystem::path& gz) {
    std::ifstream src(in, std::ios::binary);
    // "wb6" means write with compression level 6.
    gzFile out = gzopen(gz.c_str(), "wb6");
    if (!src || out == nullptr) throw std::runtime_error("cannot gzip " + in.string());
    std::string buf(1 << 20, '\0');
    // The last short read sets EOF but still has gcount above 0, so it is written before the loop
    // ends.
    while (src) {
        src.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        const auto n = src.gcount();
        if (n > 0) gzwrite(out, buf.data(), static_cast<unsigned>(n));
    }
    gzclose(out);
}

} // namespace rr::bench
