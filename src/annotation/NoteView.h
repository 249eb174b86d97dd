// What the windows do for the note of a report: the two images of the viewer's controls (postit:
// no note, postitok: the report has one), the note panel PanelAnnotation over the grid of the
// active viewer page, the colour choice and the line under the text field that says it is full.
#pragma once

#include <string>

#include "common/Color.h"

namespace rr::annotation {

class NoteView {
public:
    virtual ~NoteView() = default;
    // postitok visible (and postit hidden) when the report has a note; the other way round without.
    virtual void setNoteImage(bool hasNote) = 0;
    // The panel moves into the grid of the active viewer page at left, top (the grid's coordinates,
    // so it moves with the grid's scrolling), takes the colour, its text field shows the text (a new
    // line at every carriage return, line feed or both; filling it is no change of the text), and it
    // becomes visible.
    virtual void showNote(int left, int top, Color colour, const std::string& text) = 0;
    // The panel moves into the grid of the active viewer page as it is and shows or hides.
    virtual void setNoteVisible(bool visible) = 0;
    virtual void moveNote(int left, int top) = 0;
    virtual void setNoteColour(Color colour) = 0;
    // Opens the colour choice with the note's colour; its end comes back as Annotations::colourChosen.
    virtual void chooseColour(Color current) = 0;
    // The line under the text field: the text has reached what a note holds.
    virtual void setNoteFull(bool full) = 0;
};

class NullNoteView final : public NoteView {
public:
    void setNoteImage(bool) override {}
    void showNote(int, int, Color, const std::string&) override {}
    void setNoteVisible(bool) override {}
    void moveNote(int, int) override {}
    void setNoteColour(Color) override {}
    void chooseColour(Color) override {}
    void setNoteFull(bool) override {}
};

} // namespace rr::annotation
