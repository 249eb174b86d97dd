#include "print/qt/PrinterBackendChoice.h"

#include "common/Text.h"
#include "print/qt/CupsPrinterBackend.h"
#include "print/qt/FilePrinterBackend.h"

namespace rr::print {

PrinterBackendChoice choosePrinterBackend(SettingsStore& settings, const std::filesystem::path& printTo,
                                          const std::filesystem::path& tempFolder) {
    std::filesystem::path folder = printTo;
    if (folder.empty()) folder = trim(settings.readSetting("printTo", SettingsStore::kGeneral));
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        auto backend = std::make_unique<FilePrinterBackend>(folder);
        std::string line = "printing into files in " + folder.string();
        return {std::move(backend), [line] { return line; }};
    }
    const std::string server = trim(settings.readSetting("cupsServer", SettingsStore::kGeneral));
    auto cups = std::make_unique<CupsPrinterBackend>(server, tempFolder);
    // Without an answering scheduler the jobs fail and go back to the server, as they would with a
    // missing printer: nothing is reported printed that was not.
    auto line = [server, tempFolder] {
        const CupsPrinterBackend probe(server, tempFolder);
        return probe.answers() ? "printing on " + probe.description()
                               : "printing on " + probe.description() + ", which does not answer now";
    };
    return {std::move(cups), line};
}

} // namespace rr::print
