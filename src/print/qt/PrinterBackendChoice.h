// Which printers the print client uses: the switch "--print-to DIR" or the setting "printTo" (a
// folder: the file backend), else CUPS; the setting "cupsServer" (host:port) names a scheduler other
// than the one the CUPS client configuration names.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/SettingsStore.h"
#include "print/PrinterBackend.h"

namespace rr::print {

struct PrinterBackendChoice {
    std::unique_ptr<PrinterBackend> backend;
    // What the status line says about it. For CUPS it asks the scheduler whether it answers, which
    // may wait for it (up to the connect time-out of a named scheduler).
    std::function<std::string()> statusLine;
};

PrinterBackendChoice choosePrinterBackend(SettingsStore& settings, const std::filesystem::path& printTo,
                                          const std::filesystem::path& tempFolder);

} // namespace rr::print
