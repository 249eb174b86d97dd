#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rr {

// Settings access by key. instance 9999 reads the "general" section, -1 the section of the
// number of running instances counted now, any other number that instance's section. A write
// goes to "general" and to the instance section. A missing key reads as empty text.
class SettingsStore {
public:
    static constexpr int kGeneral = 9999;
    static constexpr int kRunningCount = -1;

    virtual ~SettingsStore() = default;
    virtual std::string readSetting(std::string_view key, int instance) = 0;
    virtual void writeSetting(std::string_view key, int instance, std::string_view value) = 0;
    // Several keys of one instance written as writeSetting writes each; a store that writes a file
    // writes it once.
    using KeyValues = std::vector<std::pair<std::string_view, std::string>>;
    virtual void writeSettings(const KeyValues& values, int instance) {
        for (const auto& [key, value] : values)
            writeSetting(key, instance, value);
    }
    // Removes a key from "general" and the instance section (an old clear-text token, say).
    virtual void removeSetting(std::string_view key, int instance) = 0;
    // Every key of a section of the operator's own ("printers"), in the order of the file.
    virtual std::vector<std::pair<std::string, std::string>> readSection(std::string_view) { return {}; }
};

} // namespace rr
