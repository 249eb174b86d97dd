/*
 * Holds the windows' current elements and answers lookups, edits and the maintenance listing
 * against them by case-insensitive name, where the first match wins. setElementText edits the
 * table in place and returns a TextChange that carries positions rather than names, so the change
 * only fits the window list that was in the table when it was made. A later setWindows replaces
 * that list, and the positions in older changes may then point elsewhere.
 */
#include "texts/TextTable.h"

#include "common/Text.h"

namespace rr::texts {

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool sameName(std::string_view a, std::string_view b) {
    // The size test is a shortcut: lowering keeps the length, so names of different lengths never
    // match and no lowered copies are built for them.
    return a.size() == b.size() && lowerAscii(a) == lowerAscii(b);
}

std::optional<std::size_t> TextTable::findWindow(std::string_view name) const {
    for (std::size_t i = 0; i < windows_.size(); ++i)
        if (sameName(windows_[i].name, name)) return i;
    return std::nullopt;
}

std::optional<TextChange> TextTable::setElementText(std::size_t window, std::string_view element, int index,
                                                    std::string text) {
    if (window >= windows_.size()) return std::nullopt;
    auto& elements = windows_[window].elements;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        Element& e = elements[i];
        if (!sameName(e.name, element)) continue;
        // Only the first element of the name is examined, because every case of this switch
        // returns, so a later element with the same name is never reached.
        switch (e.kind) {
        case ElementClass::Other:
            return std::nullopt;
        case ElementClass::Grid:
            if (index < 0 || static_cast<std::size_t>(index) >= e.texts.size()) return std::nullopt;
            e.texts[static_cast<std::size_t>(index)] = text;
            return TextChange{window, i, index, std::move(text)};
        default:
            // A caption element with no text yet gets one; the index argument is ignored here and
            // the change always reports 0.
            if (e.texts.empty())
                e.texts.push_back(text);
            else
                e.texts[0] = text;
            return TextChange{window, i, 0, std::move(text)};
        }
    }
    return std::nullopt;
}

std::optional<std::string> TextTable::text(std::string_view window, std::string_view element,
                                           int index) const {
    const auto w = findWindow(window);
    if (!w) return std::nullopt;
    for (const Element& e : windows_[*w].elements) {
        if (!sameName(e.name, element)) continue;
        if (e.kind == ElementClass::Other) return std::nullopt;
        // For a class other than grid, the index is only checked for being non-negative: index 3
        // on a label still returns its caption.
        const std::size_t i = e.kind == ElementClass::Grid ? static_cast<std::size_t>(index) : 0;
        if (index < 0 || i >= e.texts.size()) return std::nullopt;
        return e.texts[i];
    }
    return std::nullopt;
}

std::vector<TextRecord> TextTable::textList() const {
    std::vector<TextRecord> list;
    auto add = [&](const Window& w, const Element& e, int index, const std::string& text) {
        // The blank test uses the trimmed text, but the record keeps the text untrimmed.
        if (trim(text).empty()) return;
        list.push_back(TextRecord{trim(w.name), trim(e.name), index, text});
    };
    for (const Window& w : windows_) {
        if (sameName(w.name, "DummyForm") || sameName(w.name, "FormGetElementText")) continue;
        for (const Element& e : w.elements) {
            switch (e.kind) {
            case ElementClass::Grid:
                for (std::size_t c = 0; c < e.texts.size(); ++c)
                    add(w, e, static_cast<int>(c), e.texts[c]);
                break;
            case ElementClass::Button:
            case ElementClass::Label:
            case ElementClass::RadioButton:
            case ElementClass::RadioGroup:
            case ElementClass::TabSheet:
                if (!e.texts.empty()) add(w, e, 0, e.texts[0]);
                break;
            case ElementClass::CheckBox:
            case ElementClass::Other:
                break;
            }
        }
    }
    return list;
}

} // namespace rr::texts
