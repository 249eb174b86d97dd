// The legacy Excel formats (.xls), which no library here writes: the workbook is written as .xlsx
// and LibreOffice's converter turns it into the chosen kind ("soffice --headless --convert-to"),
// with a profile folder of its own so that a running LibreOffice is not disturbed. Without the
// converter, or for a kind it cannot write, the user is told what to do.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rr::sheet {

enum class LegacyKind { Biff8, Biff5, Biff2 };

class LegacyConverter {
public:
    static constexpr int kTimeoutMs = 120000;
    using Finder = std::function<std::filesystem::path(std::string_view name)>;
    using Runner = std::function<int(const std::vector<std::string>& argv, int timeoutMs)>;

    // workFolder holds the converter's profile and its output while it runs.
    explicit LegacyConverter(std::filesystem::path workFolder, Finder find = {}, Runner run = {});

    // The kind's name in the save dialog and the converter's filter ("" when it has none).
    static std::string_view kindName(LegacyKind kind);
    static std::string_view filterOf(LegacyKind kind);

    // Converts xlsx into target. False with a message for the user when it cannot.
    bool convert(const std::filesystem::path& xlsx, LegacyKind kind, const std::filesystem::path& target,
                 std::string& message) const;
    // The command line of a conversion (for the log and the tests).
    std::vector<std::string> commandLine(const std::filesystem::path& soffice,
                                         const std::filesystem::path& xlsx, LegacyKind kind,
                                         const std::filesystem::path& outDir) const;

private:
    std::filesystem::path workFolder_;
    Finder find_;
    Runner run_;
};

} // namespace rr::sheet
