// Puts the windows "print local" and "create PDF" behind the buttons they add to the viewer's
// controls and gives the feature the wait overlay and the desktop's way of opening a file.
#pragma once

namespace rr::localprint {
class LocalPrinting;
}

namespace rr::ui {

class PageHost;

class LocalPrintWindows {
public:
    static void install(PageHost& host, localprint::LocalPrinting& printing);
};

} // namespace rr::ui
