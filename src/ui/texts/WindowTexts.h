// The program's windows as the texts feature sees them: every window by its object name, its
// elements (widgets by object name, in the order the window holds them) with the class and text the
// feature knows (caption of a push button, label, radio button, check box; the title of a group of
// radio buttons; the tab caption of a tab sheet; the column titles of a grid), and the texts that
// changed written back to the widgets.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

#include "texts/TextWindows.h"

namespace rr::ui {

class WindowTexts final : public QObject, public texts::TextWindows {
    Q_OBJECT
public:
    // mainWindow comes first; then the windows it owns, then every other window of the program.
    explicit WindowTexts(QWidget* mainWindow);

    std::vector<texts::Window> openWindows() override;
    void apply(const std::vector<texts::TextChange>& changes) override;

    // Runs apply (the texts applied again) for the widgets in `made` only: a page or window made
    // after the start takes the texts its elements would have, the others keep theirs.
    void applyWithin(QWidget* made, const std::function<void()>& apply);

    // The class the feature gives a widget (Other: none of its texts are replaced).
    static texts::ElementClass classOf(const QWidget* widget);

private:
    QPointer<QWidget> main_;
    // The widgets of the elements of the last openWindows(), window by window.
    std::vector<std::vector<QPointer<QWidget>>> widgets_;
    QWidget* within_ = nullptr; // set: texts go to it and the widgets in it only
};

} // namespace rr::ui
