#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "common/SettingsStore.h"

namespace rr::test {

// The settings file in memory, with the section rules of the real one: a write goes to "general"
// and to the instance section; -1 means runningCount; 9999 means "general".
class FakeSettings : public SettingsStore {
public:
    std::string readSetting(std::string_view key, int instance) override;
    void writeSetting(std::string_view key, int instance, std::string_view value) override;
    void removeSetting(std::string_view key, int instance) override;

    // Direct access to one section ("general", "instance-01", ...).
    void put(const std::string& section, const std::string& key, const std::string& value);
    bool has(const std::string& section, const std::string& key) const;
    std::string get(const std::string& section, const std::string& key) const;
    std::string sectionOf(int instance) const;

    int runningCount = 1;

private:
    std::map<std::pair<std::string, std::string>, std::string> values_;
};

} // namespace rr::test
