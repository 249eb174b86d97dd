// The settings file: an INI text file with a "general" section and one "instance-NN" section per
// running instance. The file is opened and closed for every access. Up to five instances share it,
// so each access holds an advisory lock on "<file>.lock" and a write replaces the whole file at once
// (temporary file + rename): two instances writing at the same moment both keep their values.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/SettingsStore.h"

namespace rr::app {

class IniSettings final : public SettingsStore {
public:
    // runningCount gives the number of running processes of the program file (instance -1).
    IniSettings(std::filesystem::path file, std::function<int()> runningCount);

    std::string readSetting(std::string_view key, int instance) override;
    void writeSetting(std::string_view key, int instance, std::string_view value) override;
    void writeSettings(const KeyValues& values, int instance) override;
    void removeSetting(std::string_view key, int instance) override;
    std::vector<std::pair<std::string, std::string>> readSection(std::string_view section) override;

    const std::filesystem::path& file() const { return file_; }
    std::filesystem::path lockFile() const;

    // "general" for 9999, else "instance-" + two digits (the running count for -1).
    std::string sectionFor(int instance);

private:
    std::filesystem::path file_;
    std::function<int()> runningCount_;
};

} // namespace rr::app
