/*
 * Maps (section, key) pairs to values. sectionOf turns an instance number into a section name, and
 * reads, writes and removes all go through it.
 */
#include "support/FakeSettings.h"

#include "common/Text.h"

namespace rr::test {

std::string FakeSettings::sectionOf(int instance) const {
    if (instance == kGeneral) return "general";
    // kRunningCount stands for the current runningCount. For example, runningCount 3 gives
    // "instance-03".
    if (instance == kRunningCount) instance = runningCount;
    return "instance-" + zeroPad(instance, 2);
}

std::string FakeSettings::readSetting(std::string_view key, int instance) {
    // Reads only the resolved section. A missing key gives an empty string, the same as a stored
    // empty value.
    return get(sectionOf(instance), std::string(key));
}

void FakeSettings::writeSetting(std::string_view key, int instance, std::string_view value) {
    // Every write also goes to "general". For kGeneral the second put is skipped because it would
    // land in the same place.
    put("general", std::string(key), std::string(value));
    if (instance != kGeneral) put(sectionOf(instance), std::string(key), std::string(value));
}

void FakeSettings::removeSetting(std::string_view key, int instance) {
    // Removes the key from "general" as well as from the instance section.
    values_.erase({"general", std::string(key)});
    values_.erase({sectionOf(instance), std::string(key)});
}

void FakeSettings::put(const std::string& section, const std::string& key, const std::string& value) {
    values_[{section, key}] = value;
}

bool FakeSettings::has(const std::string& section, const std::string& key) const {
    return values_.contains({section, key});
}

std::string FakeSettings::get(const std::string& section, const std::string& key) const {
    const auto it = values_.find({section, key});
    return it == values_.end() ? std::string() : it->second;
}

} // namespace rr::test
