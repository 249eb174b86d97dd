/*
 * Sets up a feature test: a fresh temporary directory holds every folder a feature may use, and
 * one feature context ties the harness's fakes, folders and instance number together. Each
 * lifecycle call forwards its event to the added features in the order they were added.
 * Destruction stops the timers and drops the features before the directory is removed.
 */
#include "support/FeatureHarness.h"

#include <cstdlib>
#include <string>

namespace rr::test {

FeatureHarness::FeatureHarness(int instanceNumber) : instance(instanceNumber) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "rr-feature-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place with a unique name. A harness without its directory
    // cannot run, so a failure aborts.
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    root_ = tmpl;
    folders.programFolder = root_ / "prog";
    folders.programBaseName = "riroridi";
    folders.cacheFolder = root_ / "cache";
    folders.tempFolder = root_ / "temp";
    folders.userFolder = root_ / "user";
    folders.viewerFilesFolder = root_ / "user" / "viewerFiles";
    folders.loggingFolder = root_ / "Logging";
    folders.printLogFolder = root_ / "doZadovLog";
    folders.fontsFolder = root_ / "fonts";
    for (const auto& f :
         {folders.programFolder, folders.cacheFolder, folders.tempFolder, folders.userFolder,
          folders.viewerFilesFolder, folders.loggingFolder, folders.printLogFolder, folders.fontsFolder})
        std::filesystem::create_directories(f);
    // The context is built only after every folder path is set and created, so it never sees a
    // half-filled Folders.
    context_ = std::unique_ptr<core::FeatureContext>(
        new core::FeatureContext{sender, clock, settings, folders, values, host, instance});
}

FeatureHarness::~FeatureHarness() {
    // Timers stop first, while the features they were set for still exist. The error_code overload
    // keeps a failed removal from throwing out of the destructor.
    registry.stopAllTimers();
    features_.clear();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void FeatureHarness::start() {
    for (auto& f : features_)
        f->onStart();
}
void FeatureHarness::connected() {
    for (auto& f : features_)
        f->onConnected();
}
void FeatureHarness::keySet() {
    for (auto& f : features_)
        f->onKeySet();
}
void FeatureHarness::loggedIn() {
    for (auto& f : features_)
        f->onLoggedIn();
}
void FeatureHarness::loggedOff() {
    for (auto& f : features_)
        f->onLoggedOff();
}
void FeatureHarness::disconnected() {
    for (auto& f : features_)
        f->onDisconnected();
}
void FeatureHarness::terminating() {
    for (auto& f : features_)
        f->onTerminating();
}

} // namespace rr::test
