// What the windows show of the viewer: the list view sgList on the tab tsViewer, the page view
// sgPage on the tab tsPageViewer, and the viewer's own controls (features that work in the viewer
// show theirs in views of their own). The viewer pushes every change through
// this observer; the grids read their rows from the viewer's line store and page content.
#pragma once

#include <string>
#include <string_view>

#include "common/Color.h"

namespace rr::viewer {

struct ViewerControls {
    std::string actPage = "1";     // edtActPage: the page in the page view
    std::string pageCount = "0";   // edtPagecount and lblPageCount: pages of the report
    std::string pageMaxShow = "0"; // lblPageMaxShow: the last page loaded into the list
    std::string orderNr;           // lblOrdernr: the order number without leading zeros
    bool firstPrevEnabled = false; // "<<" and "<"
    bool nextLastEnabled = false;  // ">" and ">>"
    bool morePagesEnabled = false; // btnMorePages
    bool markedPrint = false;      // panelMarkedPrint: the page shown is marked for printing
    bool listTabVisible = false;   // tsViewer
    bool pageTabVisible = false;   // tsPageViewer
    bool listVisible = true;       // sgList (hidden while a report is read)
    bool stripeMode = true;        // odd rows in the stripe colour
    Color stripeColor = rgb(0xD8, 0xD8, 0xD8);
    Color selectedColor = rgb(0x24, 0x48, 0xE1);
    Color foundColor = rgb(0xFF, 0xFF, 0x00);      // found text's background (find draws it)
    Color foundFrameColor = rgb(0xFF, 0x00, 0x00); // the frame around the current occurrence
    int listFontSize = 12;                         // pixels of the list view's fixed-pitch font
    friend bool operator==(const ViewerControls&, const ViewerControls&) = default;
};

class ViewerView {
public:
    virtual ~ViewerView() = default;

    virtual void setControls(const ViewerControls& controls) = 0;
    // The tab becomes the active page of the tab control.
    virtual void activateListTab() = 0;
    virtual void activatePageTab() = 0;
    // sgList's rows changed; fromTop: a new report, shown from its first row.
    virtual void listChanged(bool fromTop) = 0;
    // sgPage shows other rows (from its first row).
    virtual void pageChanged() = 0;
    // The typed page number field edtSelPage.
    virtual void setSelPage(std::string_view text) = 0;
};

class NullViewerView final : public ViewerView {
public:
    void setControls(const ViewerControls&) override {}
    void activateListTab() override {}
    void activatePageTab() override {}
    void listChanged(bool) override {}
    void pageChanged() override {}
    void setSelPage(std::string_view) override {}
};

} // namespace rr::viewer
