// The texts the simulated server hands out: the language text file (texts.tsv of the data folder:
// window, element, index, language, text) that the client fetches with "GETTXTFILE" under the
// text date, and company texts (companytexts.tsv: company, window, element, index, text) sent
// with "SETCOMPTXT" when a user of the company logs in, or on command. Texts are UTF-8 in the data
// folder and Windows-1252 on the wire.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rr::sim {

struct SimLanguageText {
    std::string window, element;
    int index = 0;
    std::string language; // "NO", "EN", "DE"
    std::string text;
};

struct SimCompanyText {
    std::string company; // 3 characters
    std::string window, element;
    int index = 0;
    std::string text;
};

struct SimTexts {
    std::vector<SimLanguageText> language;
    std::vector<SimCompanyText> company;

    // Reads texts.tsv and companytexts.tsv of the folder; a missing file means no texts of its kind.
    static SimTexts load(const std::filesystem::path& folder, std::vector<std::string>& problems);

    // The name the client keeps the file under: "langText-riroridi-" + text date.
    static std::string languageFileName(std::string_view textDate);
    // The file: a header line "<!#-" + window + "-#!>" before the lines of each window (in the order
    // the windows first appear), then one element line per text.
    std::string languageFile() const;
    // The "SETCOMPTXT" messages of a company, one per window.
    std::vector<std::string> companyMessages(std::string_view companyNumber) const;
    // One "SETCOMPTXT" message: the window and its texts (their company is not looked at).
    static std::string companyMessage(std::string_view window, const std::vector<SimCompanyText>& texts);
};

} // namespace rr::sim
