// Which printers the print client uses: the switch "--print-to DIR" or the setting "printTo" (a
// folder: the file backend), else CUPS; the setting "cupsServer" (host:port) names a scheduler other
// than the one the CUPS client configuration names.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "common/SettingsStore.h"
#include "print/PrinterBackend.h"

namespace rr::print {

struct PrinterBackendChoice {
    std::unique_ptr<PrinterBackend> backend;
    std::string statusLine; // what the status line says about it
};

PrinterBackendChoice choosePrinterBackend(SettingsStore& settings, const std::filesystem::path& printTo,
                                          const std::filesystem::path& tempFolder);

} // namespace rr::print
