// riroridi: the report archive and print client. With --headless it runs without windows.
#include <QGuiApplication>

#include <cstdlib>

#include <string>
#include <vector>

#include "app/Headless.h"
#include "app/ProgramStart.h"
#include "common/StartTrace.h"

#ifdef RR_WITH_UI
#include <QApplication>

#include "ui/ClientApp.h"
#endif

int main(int argc, char** argv) {
    rr::StartTrace::begin();
    std::vector<std::string> args(argv + 1, argv + argc);
    rr::app::ProgramStart start = rr::app::ProgramStart::prepare(args);
    rr::StartTrace::step("command line, folders and settings");
    if (const int rc = start.exitCodeBeforeRun(); rc >= 0) return rc;
#ifdef RR_WITH_UI
    if (!start.startup->options().headless) {
        QApplication app(argc, argv);
        rr::StartTrace::step("QApplication");
        return rr::ui::runWindows(start);
    }
#endif
    // Pages of print jobs are drawn with fonts, which need a Gui application; without a display it
    // runs on the offscreen platform.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    return rr::app::runHeadless(start);
}
