/*
 * Builds and runs the soffice conversion of an .xlsx into a legacy .xls kind and copies the result
 * to the target. convert checks the kind's filter, then finds the program, clears a private output
 * folder, runs the command from commandLine and accepts only a non-empty file of the expected
 * name. Finder and runner can be injected; empty ones fall back to the PATH search and
 * spawn-and-wait of ExternalPrograms.
 */
#include "sheet/LegacyConverter.h"

#include <system_error>

#include "sheet/ExternalPrograms.h"

namespace rr::sheet {

LegacyConverter::LegacyConverter(std::filesystem::path workFolder, Finder find, Runner run)
    : workFolder_(std::move(workFolder)), find_(std::move(find)), run_(std::move(run)) {
    if (!find_) find_ = [](std::string_view n) { return ExternalPrograms::findOnPath(n); };
    if (!run_) run_ = ExternalPrograms::runAndWait;
}

std::string_view LegacyConverter::kindName(LegacyKind kind) {
    switch (kind) {
    case LegacyKind::Biff8:
        return "Excel 97-2003";
    case LegacyKind::Biff5:
        return "Excel 5";
    case LegacyKind::Biff2:
        return "Excel 2.1";
    }
    // Reached only for a value outside the enum.
    return "";
}

std::string_view LegacyConverter::filterOf(LegacyKind kind) {
    switch (kind) {
    case LegacyKind::Biff8:
        return "xls:MS Excel 97";
    case LegacyKind::Biff5:
        return "xls:MS Excel 5.0/95";
    case LegacyKind::Biff2:
        return ""; // LibreOffice reads Excel 2.1 files but does not write them
    }
    return "";
}

std::vector<std::string> LegacyConverter::commandLine(const std::filesystem::path& soffice,
                                                      const std::filesystem::path& xlsx, LegacyKind kind,
                                                      const std::filesystem::path& outDir) const {
    // The -env:UserInstallation URL gives the converter the profile folder under workFolder_
    // instead of the user's own.
    return {soffice.string(),
            "-env:UserInstallation=" + ExternalPrograms::fileUrl(workFolder_ / "soffice-profile"),
            "--headless",
            "--norestore",
            "--convert-to",
            std::string(filterOf(kind)),
            "--outdir",
            outDir.string(),
            xlsx.string()};
}

bool LegacyConverter::convert(const std::filesystem::path& xlsx, LegacyKind kind,
                              const std::filesystem::path& target, std::string& message) const {
    const std::string name(kindName(kind));
    // A kind without a filter fails before any program is searched for.
    if (filterOf(kind).empty()) {
        message = name + " files cannot be written on this computer: no converter here writes that format. "
                         "Please save as Excel 97-2003 (.xls), as .xlsx or as .ods.";
        return false;
    }
    std::filesystem::path soffice = find_("soffice");
    // soffice is tried first, libreoffice as the second name.
    if (soffice.empty()) soffice = find_("libreoffice");
    if (soffice.empty()) {
        message = "Saving as " + name +
                  " (.xls) needs LibreOffice Calc, which is not installed. Please install LibreOffice Calc "
                  "(Debian package libreoffice-calc), or save as .xlsx or .ods.";
        return false;
    }
    std::error_code ec;
    const std::filesystem::path outDir = workFolder_ / "soffice-out";
    // Emptied first, so a file left by an earlier run cannot pass for this run's output.
    std::filesystem::remove_all(outDir, ec);
    std::filesystem::create_directories(outDir, ec);
    const int rc = run_(commandLine(soffice, xlsx, kind, outDir), kTimeoutMs);
    // The converter names its output after the input: report.xlsx gives soffice-out/report.xls.
    std::filesystem::path produced = outDir / xlsx.filename();
    produced.replace_extension(".xls");
    // Success needs exit code 0 and a non-empty regular file; an empty file counts as failure.
    bool ok = rc == 0 && std::filesystem::is_regular_file(produced, ec) &&
              std::filesystem::file_size(produced, ec) > 0;
    if (ok) {
        std::filesystem::copy_file(produced, target, std::filesystem::copy_options::overwrite_existing, ec);
        ok = !ec;
    }
    // The output folder is removed whether or not the conversion and copy worked.
    std::filesystem::remove_all(outDir, ec);
    if (!ok)
        message = "LibreOffice could not convert the workbook to " + name + " (" + target.string() +
                  "). Please save as .xlsx or .ods.";
    return ok;
}

} // namespace rr::sheet
