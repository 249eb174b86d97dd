// Puts the windows "print local" and "create PDF" behind the viewer's buttons and gives the
// feature the wait overlay and the desktop's way of opening a file.
#pragma once

class QWidget;

namespace rr::browse {
class WaitView;
}
namespace rr::localprint {
class LocalPrinting;
}
namespace rr::print {
class SharedPrinter;
}

namespace rr::ui {

class LocalPrintWindows {
public:
    static void install(QWidget& mainWindow, localprint::LocalPrinting& printing,
                        print::SharedPrinter* shared, browse::WaitView* wait);
};

} // namespace rr::ui
