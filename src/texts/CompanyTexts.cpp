/*
 * Parses the SETCOMPTXT command text with a Cursor that hands out fixed-width fields one after the
 * other. The window name is read first; after it, the element count drives a loop that reads each
 * element's index, name length, name, text length and text, the two lengths deciding how far the
 * cursor moves. The first number field that fails stops the loop, its message goes to problem, and
 * the texts read up to then are kept.
 */
#include "texts/CompanyTexts.h"

#include "common/Charset.h"
#include "common/ConversionError.h"
#include "common/Text.h"
#include "texts/TextTable.h"

namespace rr::texts {

namespace {

// Reads fields from a 1-based position; a field beyond the end reads shorter or empty.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}
    std::string_view take(std::size_t count) {
        // pos_ is 1-based, so position 11 is index 10; a position beyond the end clamps to the
        // size and gives an empty field, and a count past the end gives fewer characters.
        const std::size_t at = std::min(pos_ - 1, text_.size());
        const std::string_view part = text_.substr(at, count);
        // pos_ advances by the full count even when fewer characters were there.
        pos_ += count;
        return part;
    }
    // A number field; a negative number is no length or index either.
    std::size_t number(std::size_t count, const char* what) {
        const std::string_view field = take(count);
        std::int64_t v = 0;
        try {
            v = toInt(field);
        } catch (const ConversionError&) {
            // A field that toInt rejects and a negative value raise the same error, e.g. an index
            // "-1" gives: index "-1" is no number.
            v = -1;
        }
        if (v < 0)
            throw ConversionError(std::string(what) + " \"" + escapeControls(field) + "\" is no number");
        return static_cast<std::size_t>(v);
    }
    void skipTo(std::size_t pos) { pos_ = pos; }

private:
    std::string_view text_;
    std::size_t pos_ = 1;
};

} // namespace

CompanyTexts parseCompanyTexts(std::string_view commandText) {
    CompanyTexts out;
    Cursor c(commandText);
    // Positions 1 to 10 are passed over; the window name fills 11 to 42.
    c.skipTo(11);
    out.window = lowerAscii(trim(c.take(32)));
    try {
        const std::size_t count = c.number(4, "number of elements");
        for (std::size_t i = 0; i < count; ++i) {
            CompanyText t;
            t.index = static_cast<int>(c.number(2, "index"));
            const std::size_t n = c.number(2, "name length");
            t.element = lowerAscii(c.take(n));
            const std::size_t m = c.number(4, "text length");
            // The text is converted from the server character set ("WIN") to the interface's
            // UTF-8.
            t.text = convertCharset(c.take(m), "WIN");
            out.texts.push_back(std::move(t));
        }
    } catch (const ConversionError& e) {
        out.problem = e.what();
    }
    return out;
}

} // namespace rr::texts
