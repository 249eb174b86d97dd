/*
 * Links the texts feature to the Qt widgets. openWindows() lists every named window with its named
 * widgets and their visible texts, and remembers the widgets at the same window and element
 * positions. apply() later writes texts back by those positions. classOf() decides, in both
 * directions, which text a widget carries, and applyWithin() narrows apply() to one newly made
 * widget's subtree while its callback runs.
 */
#include "ui/texts/WindowTexts.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>

#include "ui/ClickableLabel.h"
#include "ui/QtText.h"

namespace rr::ui {

namespace {

using texts::ElementClass;

// A QTabWidget keeps its pages in an internal QStackedWidget, so a page's grandparent is the tab
// widget; indexOf rules out other children of that stack.
QTabWidget* tabWidgetOf(const QWidget* page) {
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(const_cast<QWidget*>(page)) >= 0 ? tabs : nullptr;
}

bool inStatusBar(const QWidget* w) {
    // The walk stops at the window, so the status bar of an owning window does not count.
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QStatusBar*>(p)) return true;
    return false;
}

// Whether w is `root` or in it, also in a window that root owns.
bool inside(const QWidget* w, const QWidget* root) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p == root) return true;
    return false;
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

WindowTexts::WindowTexts(QWidget* mainWindow) : QObject(mainWindow), main_(mainWindow) {}

void WindowTexts::applyWithin(QWidget* made, const std::function<void()>& apply) {
    // within_ is set only while the callback runs, so only the apply() calls it makes are
    // narrowed.
    within_ = made;
    apply();
    within_ = nullptr;
}

ElementClass WindowTexts::classOf(const QWidget* w) {
    if (qobject_cast<const QCheckBox*>(w)) return ElementClass::CheckBox;
    if (qobject_cast<const QRadioButton*>(w)) return ElementClass::RadioButton;
    if (qobject_cast<const QPushButton*>(w)) return ElementClass::Button;
    // Pictures (the header's images) and the status bar's panels are no labels.
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return qobject_cast<const ClickableLabel*>(w) || !l->pixmap().isNull() || inStatusBar(w)
                   ? ElementClass::Other
                   : ElementClass::Label;
    // A group box counts as a radio group when any direct child is a radio button; its text is the
    // title.
    if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
        for (const QObject* child : box->children())
            if (qobject_cast<const QRadioButton*>(child)) return ElementClass::RadioGroup;
        return ElementClass::Other;
    }
    if (const auto* grid = qobject_cast<const QTableView*>(w))
        return grid->model() ? ElementClass::Grid : ElementClass::Other;
    // Anything not caught above that sits on a tab is recognised by its place as a page, and its
    // text is the tab's caption.
    if (tabWidgetOf(w)) return ElementClass::TabSheet;
    return ElementClass::Other;
}

std::vector<texts::Window> WindowTexts::openWindows() {
    std::vector<QWidget*> windows;
    auto add = [&](QWidget* w) {
        // Only named windows are taken, names starting with qt_ are skipped, and each window is
        // kept once.
        if (w && w->isWindow() && !w->objectName().isEmpty() && !w->objectName().startsWith("qt_") &&
            std::find(windows.begin(), windows.end(), w) == windows.end())
            windows.push_back(w);
    };
    if (main_) {
        add(main_);
        // findChildren also reaches windows owned by the main window; add keeps only those that
        // are windows.
        for (QWidget* w : main_->findChildren<QWidget*>())
            add(w);
    }
    // Windows of no owner (in no particular order from Qt: sorted by name to stay the same).
    std::vector<QWidget*> others;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget()) others.push_back(w);
    std::sort(others.begin(), others.end(),
              [](const QWidget* a, const QWidget* b) { return a->objectName() < b->objectName(); });
    for (QWidget* w : others)
        add(w);

    std::vector<texts::Window> out;
    widgets_.clear();
    for (QWidget* window : windows) {
        texts::Window tw{utf8(window->objectName()), {}};
        // QPointer turns to null when a widget is deleted, and apply() then skips it.
        std::vector<QPointer<QWidget>> widgets;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // A widget belongs to the window it sits in, so one inside an owned window is listed
            // only under that window.
            if (w->window() != window || w->objectName().isEmpty() || w->objectName().startsWith("qt_"))
                continue;
            // Widgets of kind Other are listed too, with no texts, so element positions match
            // widgets_ one to one.
            texts::Element e{utf8(w->objectName()), classOf(w), {}};
            switch (e.kind) {
            case ElementClass::Button:
            case ElementClass::RadioButton:
            case ElementClass::CheckBox:
                e.texts.push_back(utf8(static_cast<QAbstractButton*>(w)->text()));
                break;
            case ElementClass::Label:
                e.texts.push_back(utf8(static_cast<QLabel*>(w)->text()));
                break;
            case ElementClass::RadioGroup:
                e.texts.push_back(utf8(static_cast<QGroupBox*>(w)->title()));
                break;
            case ElementClass::TabSheet: {
                QTabWidget* tabs = tabWidgetOf(w);
                e.texts.push_back(utf8(tabs->tabText(tabs->indexOf(w))));
                break;
            }
            case ElementClass::Grid: {
                const QAbstractItemModel* m = static_cast<QTableView*>(w)->model();
                for (int c = 0; c < m->columnCount(); ++c)
                    e.texts.push_back(utf8(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()));
                break;
            }
            case ElementClass::Other:
                break;
            }
            tw.elements.push_back(std::move(e));
            widgets.emplace_back(w);
        }
        out.push_back(std::move(tw));
        widgets_.push_back(std::move(widgets));
    }
    return out;
}

void WindowTexts::apply(const std::vector<texts::TextChange>& changes) {
    for (const texts::TextChange& c : changes) {
        // Positions that no longer fit the last listing are skipped instead of being read out of
        // range.
        if (c.window >= widgets_.size() || c.element >= widgets_[c.window].size()) continue;
        QWidget* w = widgets_[c.window][c.element];
        if (!w || (within_ && !inside(w, within_))) continue;
        const QString text = fromUtf8(c.text);
        // The kind is worked out again from the widget as it is now, not taken from the listing.
        switch (classOf(w)) {
        case ElementClass::Button:
        case ElementClass::RadioButton:
        case ElementClass::CheckBox:
            static_cast<QAbstractButton*>(w)->setText(text);
            break;
        case ElementClass::Label:
            static_cast<QLabel*>(w)->setText(text);
            break;
        case ElementClass::RadioGroup:
            static_cast<QGroupBox*>(w)->setTitle(text);
            break;
        case ElementClass::TabSheet: {
            QTabWidget* tabs = tabWidgetOf(w);
            tabs->setTabText(tabs->indexOf(w), text);
            break;
        }
        case ElementClass::Grid:
            // For grids, the change's index picks the column header.
            static_cast<QTableView*>(w)->model()->setHeaderData(c.index, Qt::Horizontal, text,
                                                                Qt::DisplayRole);
            break;
        case ElementClass::Other:
            break;
        }
    }
}

} // namespace rr::ui
