// The user's profile as the server keeps it: the seven personal fields and the named preference
// values (viewer colours, the spreadsheet export look, the company list's order, the last local
// printer, the start company). The answer is read here, the saves are built here; both are plain
// text, no widgets.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/Color.h"
#include "session/SessionRequests.h"

namespace rr::profile {

// The wire widths of the profile fields, in bytes of the server character set.
inline constexpr std::size_t kFirstNameWidth = 64;
inline constexpr std::size_t kSurnameWidth = 64;
inline constexpr std::size_t kMailWidth = 128;
inline constexpr std::size_t kCompanyNrWidth = 16;
inline constexpr std::size_t kCompanyNameWidth = 64;
inline constexpr std::size_t kLanguageWidth = 5;
inline constexpr std::size_t kStartCompanyWidth = 3;
// "PROFILE   SET       RIRORIDI  " + user /16 + the seven fields.
inline constexpr std::size_t kProfileSaveLength = 392;

// The personal fields (the interface's UTF-8, trimmed).
struct ProfileFields {
    std::string firstName;
    std::string surname;
    std::string mailAddress;
    std::string companyNr;
    std::string companyName;
    std::string language;  // the first language ("NO", "EN", "DE")
    std::string language2; // the second language
    friend bool operator==(const ProfileFields&, const ProfileFields&) = default;
};

// The keys of the preference values the client knows.
namespace keys {
inline constexpr std::string_view kColorFind = "COLORFIND";
inline constexpr std::string_view kColorFindFrame = "COLORFINDFRAME";
inline constexpr std::string_view kColorSelect = "COLORSELECT";
inline constexpr std::string_view kColorLine = "COLORLINE";
inline constexpr std::string_view kExcelTitleShow = "EXCELTITLESHOW";
inline constexpr std::string_view kExcelTitleBold = "EXCELTITLEBOLD";
inline constexpr std::string_view kExcelTitleColor = "EXCELTILTECOLOR"; // the server's spelling
inline constexpr std::string_view kCompanyListSort = "COMPANYLISTSORT";
inline constexpr std::string_view kLastLocalPrinter = "LASTLOCPRINTER";
inline constexpr std::string_view kMainCompany = "MAINCOMPANY";
} // namespace keys

// The four colours the viewer and find draw with.
struct ViewerColors {
    Color found = rgb(255, 255, 0);    // background of found text
    Color foundFrame = rgb(255, 0, 0); // frame around the current occurrence
    Color selected = rgb(36, 72, 225); // the selected line
    Color line = rgb(216, 216, 216);   // the striped lines' background
    friend bool operator==(const ViewerColors&, const ViewerColors&) = default;
};

// The export look's values.
struct ExportValues {
    bool titlesShown = true;
    bool titlesBold = true;
    Color titleColor = rgb(192, 192, 192);
    friend bool operator==(const ExportValues&, const ExportValues&) = default;
};

// The preference values of the session: every known key with its default from the start, replaced
// key by key by every profile answer and every save of the windows. Unknown keys are not kept.
class PreferenceStore {
public:
    PreferenceStore();

    bool known(std::string_view key) const;
    // Replaces a known key's value (the interface's UTF-8); false for an unknown key.
    bool set(std::string_view key, std::string value);
    const std::string& value(std::string_view key) const;

    ViewerColors viewerColors() const;
    void setViewerColors(const ViewerColors& c);
    ExportValues exportValues() const;
    void setExportValues(const ExportValues& e);
    // "NAME" (trimmed) sorts by name, "NR" by number; anything else keeps the order chosen last.
    bool sortByName() const { return sortByName_; }

private:
    std::map<std::string, std::string, std::less<>> values_;
    bool sortByName_ = false;
};

// The profile answer as read: the fields, then the value records in order until the first whose
// count or length is no number (or that runs past the end).
struct ProfileAnswer {
    ProfileFields fields;
    struct Value {
        std::string key;   // trimmed
        std::string value; // type "S": the value in UTF-8; other types: empty
        bool typeS = false;
    };
    std::vector<Value> values;
    std::string error; // why reading the values stopped early; empty when all were read
};

// Reads the answer from the data after the sub-command (position 1 = the first of 16 bytes that
// are not read). Server texts are Windows-1252 and come back as UTF-8.
ProfileAnswer readProfileAnswer(std::string_view payload);

// "PROFILE   SET       RIRORIDI  " + user /16 + first name /64 + surname /64 + e-mail /128 +
// company number /16 + company name /64 + first language /5 + second language /5: 392 bytes in
// Windows-1252. Empty when a field (or the user id) is longer than its width: it would shift every
// field behind it; `tooLong` then names the first such field.
std::string profileSaveRequest(std::string_view loggedInUser, const ProfileFields& f,
                               std::string* tooLong = nullptr);

// The bytes of a text in the server character set: what an edit of a fixed wire width may hold.
std::size_t serverBytes(std::string_view utf8);

} // namespace rr::profile
