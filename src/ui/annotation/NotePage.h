// The note of a report in the viewer's windows: the images postit (no note) and postitok (the
// report has one) among the viewer's controls, the note panel over the grid of the active viewer
// page (it lies in the grid's visible area and moves with the grid's scrolling), the colour choice
// ColorDialog1, and the showing of a viewer page (tsViewerShow) told to the feature.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "annotation/NoteView.h"

class QColorDialog;
class QTabWidget;
class QWidget;

namespace rr::annotation {
class Annotations;
}

namespace rr::ui {

class ClickableLabel;
class NotePanel;
class PageHost;
class ReportGrid;

class NotePage final : public QObject, public annotation::NoteView {
    Q_OBJECT
public:
    // Binds to the viewer's pages (none: nothing to bind to) and adds the images to their controls.
    static void install(PageHost& host, annotation::Annotations& notes);
    NotePage(PageHost& host, annotation::Annotations& notes);
    ~NotePage() override;

    NotePanel* panel() const { return panel_; }
    QColorDialog* colourDialog() const { return colorDialog1_; }

    // annotation::NoteView
    void setNoteImage(bool hasNote) override;
    void showNote(int left, int top, Color colour, const std::string& text) override;
    void setNoteVisible(bool visible) override;
    void moveNote(int left, int top) override;
    void setNoteColour(Color colour) override;
    void chooseColour(Color current) override;
    void setNoteFull(bool full) override;

private:
    // The grid of the active viewer page, or nullptr when neither is active.
    ReportGrid* activeGrid() const;
    void moveIntoActiveGrid();
    void place();
    void memoChanged();

    QWidget& form_;
    annotation::Annotations& notes_;
    std::shared_ptr<const bool> featuresLive_; // the notes are still there
    QPointer<QTabWidget> pageControl_;
    QPointer<QWidget> tsViewer_;
    QPointer<QWidget> tsPageViewer_;
    QPointer<ReportGrid> sgList_;
    QPointer<ReportGrid> sgPage_;
    NotePanel* panel_ = nullptr;
    ReportGrid* holder_ = nullptr; // the grid the panel lies in
    ClickableLabel* postit_ = nullptr;
    ClickableLabel* postitok_ = nullptr;
    QColorDialog* colorDialog1_ = nullptr;
    int left_ = 0; // in the grid's coordinates, scrolled to the top left
    int top_ = 0;
    bool trimming_ = false;
};

} // namespace rr::ui
