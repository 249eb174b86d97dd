#include "ui/PageHost.h"

#include "ui/TForm1.h"
#include "ui/session/SessionBar.h"

#include <QTabWidget>
#include <algorithm>
#include <iterator>

namespace rr::ui {

namespace {

std::size_t placeOf(const QString& name) {
    const auto* it = std::find_if(
        std::begin(PageHost::kTabOrder), std::end(PageHost::kTabOrder), [&name](std::string_view n) {
            return name == QLatin1String(n.data(), static_cast<qsizetype>(n.size()));
        });
    return static_cast<std::size_t>(it - std::begin(PageHost::kTabOrder));
}

} // namespace

QStatusBar& PageHost::statusBar() {
    return window_.statusBar();
}

void PageHost::addHeaderControls(QWidget* controls) {
    window_.sessionBar()->addHeaderControls(controls);
}

void PageHost::addPage(QWidget* page, const QString& caption) {
    const std::size_t place = placeOf(page->objectName());
    int index = tabs_.count();
    for (int i = 0; i < tabs_.count(); ++i)
        if (placeOf(tabs_.widget(i)->objectName()) > place) {
            index = i;
            break;
        }
    tabs_.insertTab(index, page, caption);
}

} // namespace rr::ui
