// The replaceable texts of the open windows, as the windows hold them now: every window by its name,
// its elements in the order the window holds them, each with the text of its class (the caption;
// for a grid the title of each column definition). Names are compared ignoring the case of A-Z
// only, and the first window or element of a name is the one meant. The windows fill the table
// just before texts are applied; what changes goes back to them as a list of changes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rr::texts {

// The classes whose texts are replaced, in the order an element is tested against them. A check
// box's caption is replaced but not listed; an element of another class is neither.
enum class ElementClass { Button, Label, Grid, RadioButton, RadioGroup, TabSheet, CheckBox, Other };

struct Element {
    std::string name;
    ElementClass kind = ElementClass::Other;
    std::vector<std::string> texts; // a grid: one title per column definition; else the caption
};

struct Window {
    std::string name;
    std::vector<Element> elements;
};

// One text of the maintenance list: names trimmed, the text as shown.
struct TextRecord {
    std::string window;
    std::string element;
    int index = 0;
    std::string text;
    friend bool operator==(const TextRecord&, const TextRecord&) = default;
};

// A text that was set: the window and element by their place in the table (the order the windows
// reported them), the index (a grid's column, else 0) and the new text.
struct TextChange {
    std::size_t window = 0;
    std::size_t element = 0;
    int index = 0;
    std::string text;
};

// "A"-"Z" to "a"-"z"; every other byte as it is.
std::string lowerAscii(std::string_view text);
bool sameName(std::string_view a, std::string_view b);

class TextTable {
public:
    // The windows are read again before texts are applied: the table holds what they show now.
    void setWindows(std::vector<Window> windows) { windows_ = std::move(windows); }
    const std::vector<Window>& windows() const { return windows_; }

    // The place of the first window of that name, or nullopt.
    std::optional<std::size_t> findWindow(std::string_view name) const;

    // Sets the text of the first element of the window with that name: the caption of a button,
    // label, radio button, group of radio buttons, tab sheet or check box; the title of column
    // definition `index` of a grid when the grid has it. The first element of the name is the only
    // one tried, whatever its class. Returns the change, or nullopt when nothing changed.
    std::optional<TextChange> setElementText(std::size_t window, std::string_view element, int index,
                                             std::string text);

    // The current text of an element (a template label, a grid title), or nullopt.
    std::optional<std::string> text(std::string_view window, std::string_view element, int index = 0) const;

    // Every listed text of every window but the hidden picture window and the maintenance window,
    // in order: labels, buttons, radio buttons, groups of radio buttons and tab sheets with index 0,
    // each column title of a grid with its column number. Texts that are blank are left out.
    std::vector<TextRecord> textList() const;

private:
    std::vector<Window> windows_;
};

} // namespace rr::texts
