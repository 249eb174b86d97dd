/*
 * Keeps opened_, a list of guarded pointers to top-level windows, ordered by when each was last
 * shown. An application-wide event filter, installed in the constructor, keeps the list current.
 * visibleWindows reduces it to the windows still alive and visible, and closeAllBut walks that
 * result from the end.
 */
#include "ui/OpenWindows.h"

#include <QApplication>
#include <QEvent>
#include <algorithm>

namespace rr::ui {

OpenWindows::OpenWindows(QObject* parent) : QObject(parent) {
    // A filter on the application sees every object's events, so windows created later are
    // recorded without any registration.
    qApp->installEventFilter(this);
    // Windows already open count in the order the application lists them.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) opened_.emplace_back(w);
}

bool OpenWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // Erasing the earlier entry before appending moves a re-shown window to the end and keeps
        // each window in the list at most once. Entries whose window is gone are dropped on the
        // way.
        if (w->isWindow()) {
            // Shown again: it counts as opened now.
            opened_.erase(
                std::remove_if(opened_.begin(), opened_.end(),
                               [w](const QPointer<QWidget>& p) { return p.isNull() || p.data() == w; }),
                opened_.end());
            opened_.emplace_back(w);
        }
    }
    // The event is only observed; the base class's result is passed on.
    return QObject::eventFilter(watched, event);
}

std::vector<QWidget*> OpenWindows::visibleWindows() const {
    std::vector<QWidget*> out;
    for (const auto& p : opened_)
        if (p && p->isVisible()) out.push_back(p.data());
    return out;
}

void OpenWindows::closeAllBut(const QWidget* keep) {
    const std::vector<QWidget*> open = visibleWindows();
    // Kept as guarded pointers: if a window is destroyed while later ones close, its pointer reads
    // null and the check skips it.
    std::vector<QPointer<QWidget>> order(open.begin(), open.end());
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (!it->isNull() && it->data() != keep && (*it)->isVisible()) (*it)->close();
}

} // namespace rr::ui
