// The program with its windows: the main window, the client core behind it, the timers and events
// on the Qt loop. The program's main() runs one; the GUI tests build one against the simulator.
#pragma once

#include <QObject>

#include <memory>
#include <optional>

#include "app/ClientCore.h"
#include "app/ProgramStart.h"
#include "app/QtEventSink.h"
#include "app/QtTimerService.h"
#include "ui/TForm1.h"

namespace rr::ui {

class ClientApp final : public QObject {
    Q_OBJECT
public:
    // platform may carry test replacements (token store, launcher, quit); the rest is filled in.
    ClientApp(app::ProgramStart& start, app::ClientPlatform platform = {}, QObject* parent = nullptr);
    ~ClientApp() override;

    void start(); // shows the main window and starts the timers

    bool eventFilter(QObject* watched, QEvent* event) override;

    TForm1& form() { return *form_; }
    app::ClientCore& core() { return *core_; }

private:
    // How long the start waits for the window's first expose before it does the rest of its work.
    static constexpr int kShownFallbackMs = 1000;

    // The window is on the screen: the start's remaining work (once).
    void windowShown();
    // The window's place for the next start of this instance.
    void rememberWindow();

    std::unique_ptr<TForm1> form_;
    std::unique_ptr<app::QtEventSink> sink_;
    app::QtTimerService timers_;
    std::unique_ptr<app::ClientCore> core_;
    int left_ = 0, top_ = 0;
    std::optional<app::Startup::LastWindow> lastWindow_;
    bool shown_ = false;
};

// Runs the program with its windows (a QApplication must exist). Returns the exit code.
int runWindows(app::ProgramStart& start);

} // namespace rr::ui
