// The one QApplication of the GUI tests (gtest_main owns main()). Every GUI test calls guiApp()
// before it makes a widget.
#pragma once

#include <QApplication>

namespace rr::test {

inline QApplication& guiApp() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a QApplication torn down among the static destructors crashes at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace rr::test
