/*
 * Keeps the session's named preference values in a map whose keys are fixed when it is built, each
 * starting from the defaults of ViewerColors and ExportValues, and converts between those strings
 * and the typed colour and export structs. readProfileAnswer walks the server's fixed-width
 * profile answer with one 1-based position that each takeField advances, turning server text into
 * the interface's UTF-8. profileSaveRequest goes the other way: it converts each field to
 * Windows-1252 and writes it at its fixed width. serverBytes lets an edit measure text in those
 * same bytes.
 */
#include "profile/Preferences.h"

#include "common/Charset.h"
#include "common/Text.h"
#include "net/CommandText.h"

namespace rr::profile {

namespace {

constexpr std::size_t kOtherTypeWidth = 8; // a value of a type other than "S"

// Only the exact text "Y" is true; "y" or "Y " read as false.
bool flag(const std::string& v) {
    return v == "Y";
}

// Writes the one-letter form that flag() reads back.
std::string yesNo(bool on) {
    return on ? "Y" : "N";
}

// A server text as the interface shows it.
std::string shown(std::string_view serverText) {
    return convertCharset(serverText, "WIN");
}

} // namespace

// Every known key is inserted here, and set() never adds one, so this list fixes which keys the
// store keeps. Values are emplaced directly rather than through set(), so sortByName_ keeps its
// false start, which matches the default "NR  " (trimmed "NR").
PreferenceStore::PreferenceStore() {
    const ViewerColors colors;
    const ExportValues look;
    values_.emplace(keys::kColorFind, colorToHex(colors.found));
    values_.emplace(keys::kColorFindFrame, colorToHex(colors.foundFrame));
    values_.emplace(keys::kColorSelect, colorToHex(colors.selected));
    values_.emplace(keys::kColorLine, colorToHex(colors.line));
    values_.emplace(keys::kExcelTitleShow, yesNo(look.titlesShown));
    values_.emplace(keys::kExcelTitleBold, yesNo(look.titlesBold));
    values_.emplace(keys::kExcelTitleColor, colorToHex(look.titleColor));
    values_.emplace(keys::kCompanyListSort, "NR  ");
    values_.emplace(keys::kLastLocalPrinter, "");
    values_.emplace(keys::kMainCompany, "");
}

bool PreferenceStore::known(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// Only keys inserted by the constructor are replaced. For the company list's order the trimmed
// text picks the sort: "NAME  " sorts by name and "NR" by number. Any other text, say "DATE", is
// still stored but leaves sortByName_ as it was.
bool PreferenceStore::set(std::string_view key, std::string value) {
    const auto it = values_.find(key);
    if (it == values_.end()) return false;
    if (key == keys::kCompanyListSort) {
        const std::string order = trim(value);
        if (order == "NAME") sortByName_ = true;
        if (order == "NR") sortByName_ = false;
    }
    it->second = std::move(value);
    return true;
}

// An unknown key gives a reference to a static empty string, so callers get a valid reference
// without checking known() first.
const std::string& PreferenceStore::value(std::string_view key) const {
    static const std::string none;
    const auto it = values_.find(key);
    return it == values_.end() ? none : it->second;
}

ViewerColors PreferenceStore::viewerColors() const {
    // A colour that is not six upper-case hexadecimal digits is read as RGB 86,52,18.
    return ViewerColors{hexToColor(value(keys::kColorFind)), hexToColor(value(keys::kColorFindFrame)),
                        hexToColor(value(keys::kColorSelect)), hexToColor(value(keys::kColorLine))};
}

void PreferenceStore::setViewerColors(const ViewerColors& c) {
    set(keys::kColorFind, colorToHex(c.found));
    set(keys::kColorFindFrame, colorToHex(c.foundFrame));
    set(keys::kColorSelect, colorToHex(c.selected));
    set(keys::kColorLine, colorToHex(c.line));
}

// Builds the struct from the stored texts: the two flags through flag() and the colour through
// hexToColor.
ExportValues PreferenceStore::exportValues() const {
    return ExportValues{flag(value(keys::kExcelTitleShow)), flag(value(keys::kExcelTitleBold)),
                        hexToColor(value(keys::kExcelTitleColor))};
}

void PreferenceStore::setExportValues(const ExportValues& e) {
    set(keys::kExcelTitleShow, yesNo(e.titlesShown));
    set(keys::kExcelTitleBold, yesNo(e.titlesBold));
    set(keys::kExcelTitleColor, colorToHex(e.titleColor));
}

ProfileAnswer readProfileAnswer(std::string_view payload) {
    ProfileAnswer a;
    // takeField moves pos past each field it reads, so the fields must be taken in wire order.
    std::size_t pos = 17; // 1-16 are not read
    a.fields.firstName = shown(takeField(payload, pos, kFirstNameWidth));
    a.fields.surname = shown(takeField(payload, pos, kSurnameWidth));
    a.fields.mailAddress = shown(takeField(payload, pos, kMailWidth));
    a.fields.companyNr = shown(takeField(payload, pos, kCompanyNrWidth));
    a.fields.companyName = shown(takeField(payload, pos, kCompanyNameWidth));
    a.fields.language = shown(takeField(payload, pos, kLanguageWidth));
    a.fields.language2 = shown(takeField(payload, pos, kLanguageWidth));

    // The count is four characters wide, so at most 9999 records can be announced. Text such as
    // "ab12" fails isDigits and stops before any value is read.
    const std::string countText = takeField(payload, pos, 4);
    if (!isDigits(countText)) {
        a.error = "the number of values \"" + escapeControls(countText) + "\" is no number";
        return a;
    }
    const std::int64_t count = toInt(countText);
    for (std::int64_t i = 0; i < count; ++i) {
        // pos has passed the last byte although the count announced more records. For example, a
        // count of 5 with three records present ends here at i = 3.
        if (pos > payload.size()) {
            a.error = "the answer ends after " + std::to_string(i) + " of " + countText + " values";
            return a;
        }
        ProfileAnswer::Value v;
        v.key = takeField(payload, pos, 16);
        const std::string type = takeField(payload, pos, 1, false);
        if (type == "S") {
            const std::string lengthText = takeField(payload, pos, 3);
            if (!isDigits(lengthText)) {
                a.error = "the length \"" + escapeControls(lengthText) + "\" of value \"" +
                          escapeControls(v.key) + "\" is no number";
                return a;
            }
            const auto length = static_cast<std::size_t>(toInt(lengthText));
            // pos - 1 + length is the 1-based position of the value's last byte. With 100 bytes
            // and pos 95, a length of 6 ends at byte 100 and is read, while a length of 7 would
            // end at 101 and stops reading.
            if (pos - 1 + length > payload.size()) {
                a.error = "value \"" + escapeControls(v.key) + "\" runs past the end of the answer";
                return a;
            }
            v.value = shown(takeField(payload, pos, length, false));
            v.typeS = true;
        } else {
            pos += kOtherTypeWidth; // only type "S" has a meaning; the others are passed over
        }
        // Records of every type are kept in answer order; Profile::showProfile applies only those
        // with typeS set.
        a.values.push_back(std::move(v));
    }
    return a;
}

// Counts bytes after conversion to Windows-1252, so "ø" counts as one byte although UTF-8 needs
// two.
std::size_t serverBytes(std::string_view utf8) {
    return toWindows1252(utf8).size();
}

// All fields are converted first, then checked and written in wire order. The first one whose
// converted bytes exceed its width makes the result empty, and its name goes to tooLong when that
// is given. The widths are 16 + 64 + 64 + 128 + 16 + 64 + 5 + 5 = 362 bytes after the 30-byte
// command head, 392 in all.
std::string profileSaveRequest(std::string_view loggedInUser, const ProfileFields& f, std::string* tooLong) {
    struct Field {
        const char* name;
        std::string bytes;
        std::size_t width;
    };
    const Field fields[] = {
        {"user id", toWindows1252(loggedInUser), 16},
        {"first name", toWindows1252(f.firstName), kFirstNameWidth},
        {"surname", toWindows1252(f.surname), kSurnameWidth},
        {"e-mail address", toWindows1252(f.mailAddress), kMailWidth},
        {"company number", toWindows1252(f.companyNr), kCompanyNrWidth},
        {"company name", toWindows1252(f.companyName), kCompanyNameWidth},
        {"first language", toWindows1252(f.language), kLanguageWidth},
        {"second language", toWindows1252(f.language2), kLanguageWidth},
    };
    net::CommandBuilder b("PROFILE");
    b.sub("SET").sub("RIRORIDI");
    for (const Field& field : fields) {
        if (field.bytes.size() > field.width) {
            if (tooLong) *tooLong = field.name;
            return {};
        }
        b.bytes(field.bytes, static_cast<int>(field.width));
    }
    return std::move(b).str();
}

} // namespace rr::profile
