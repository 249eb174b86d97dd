#include "print/qt/FilePrinterBackend.h"

#include <algorithm>

#include <fstream>

#include "common/ConfinedFolder.h"
#include "common/Text.h"
#include "print/PrintFailure.h"
#include "print/qt/PdfGraphicalDocument.h"

namespace rr::print {

namespace fs = std::filesystem;

namespace {

// The bytes go to a temporary file that becomes the document at its end.
class FileRawDocument final : public RawDocument {
public:
    explicit FileRawDocument(fs::path target)
        : target_(std::move(target)), temp_(target_.string() + ".part") {
        out_.open(temp_, std::ios::binary | std::ios::trunc);
        if (!out_) throw PrintFailure("cannot create " + temp_.string());
    }
    ~FileRawDocument() override {
        if (out_.is_open()) abort();
    }
    void write(std::string_view bytes) override {
        out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out_) throw PrintFailure("cannot write " + temp_.string());
    }
    void end() override {
        out_.close();
        std::error_code ec;
        if (out_.fail()) throw PrintFailure("cannot write " + temp_.string());
        fs::rename(temp_, target_, ec);
        if (ec) throw PrintFailure("cannot write " + target_.string() + ": " + ec.message());
    }
    void abort() override {
        out_.close();
        std::error_code ec;
        fs::remove(temp_, ec);
    }
    std::string destination() const override { return target_.string(); }

private:
    fs::path target_;
    fs::path temp_;
    std::ofstream out_;
};

// The first free file name is looked for among this many running numbers at most.
constexpr int kMaxFileNameTries = 10000;

// The one way from a server's text (a printer name, an order text in a title) to a name in the
// output folder: unsafe characters replaced, then the rules of server-named files (no NUL, no
// control character, no "." or "..", one plain part). A name that breaks them fails the print
// attempt: the system would cut it at a NUL and name another file or folder.
std::string checkedName(std::string_view text, bool blanksToUnderscores, const char* what) {
    // The server's name itself is checked before the characters a file name cannot hold are
    // replaced: a name with a NUL or another control character inside is refused, not renamed.
    const std::string given = trim(text);
    const bool control = std::any_of(given.begin(), given.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
    if (control)
        if (auto why = ConfinedFolder::checkName(given))
            throw PrintFailure(std::string(what) + " refused as a file name: " + *why + " (" +
                               escapeControls(given) + ")");
    std::string name = safeFileName(trim(text));
    if (blanksToUnderscores)
        for (char& c : name)
            if (c == ' ') c = '_';
    if (name.empty()) name = "_";
    if (auto why = ConfinedFolder::checkName(name))
        throw PrintFailure(std::string(what) + " refused as a file name: " + *why + " (" +
                           escapeControls(name) + ")");
    return name;
}

std::string folderName(const std::string& printer) {
    return checkedName(printer, false, "printer name");
}

} // namespace

FilePrinterBackend::FilePrinterBackend(fs::path folder, std::vector<std::string> printers)
    : folder_(std::move(folder)), fixed_(std::move(printers)) {}

std::vector<std::string> FilePrinterBackend::printers() {
    if (!fixed_.empty()) return fixed_;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec))
        if (entry.is_directory(ec)) names.push_back(entry.path().filename().string());
    return names;
}

fs::path FilePrinterBackend::printerFolder(const std::string& printer) const {
    return folder_ / folderName(printer);
}

fs::path FilePrinterBackend::nextFile(const std::string& printer, const std::string& title,
                                      const char* extension) {
    // Both names are checked before anything is made.
    const fs::path dir = printerFolder(printer);
    const std::string base = checkedName(title, true, "document title");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw PrintFailure("cannot create " + dir.string() + ": " + ec.message());
    for (int tries = 0; tries < kMaxFileNameTries; ++tries) {
        const int n = ++counter_;
        fs::path file = dir / (base + "-" + zeroPad(n, 4) + extension);
        if (!fs::exists(file, ec) && !fs::exists(file.string() + ".part", ec)) return file;
    }
    throw PrintFailure("no free file name in " + dir.string());
}

std::unique_ptr<RawDocument> FilePrinterBackend::beginRaw(const std::string& printer,
                                                          const std::string& title) {
    return std::make_unique<FileRawDocument>(nextFile(printer, title, ".prn"));
}

std::unique_ptr<GraphicalDocument> FilePrinterBackend::beginPages(const std::string& printer,
                                                                  const std::string& title, bool landscape) {
    const fs::path target = nextFile(printer, title, ".pdf");
    const fs::path temp = target.string() + ".part";
    auto doc = std::make_unique<PdfGraphicalDocument>(temp, title, landscape, [target](const fs::path& done) {
        std::error_code ec;
        fs::rename(done, target, ec);
        if (ec) throw PrintFailure("cannot write " + target.string() + ": " + ec.message());
    });
    doc->setDestination(target.string());
    return doc;
}

std::string FilePrinterBackend::description() const {
    return "files in " + folder_.string();
}

} // namespace rr::print
