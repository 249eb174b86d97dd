#pragma once

#include <QWidget>
#include <memory>

#include "browse/FolderTreeView.h"
#include "browse/FolderTrees.h"
#include "browse/ListPage.h"
#include "ui/browse/ReportGridView.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rr::browse {
class ReportLists;
} // namespace rr::browse
namespace rr::session {
class WaitView;
} // namespace rr::session

namespace rr::ui {

class PageHost;

class FolderTreeControl;
class FolderTreeModel;
class ReportGridControl;
class ReportTableModel;

// One of the three browsing pages (tsFolderView, tsDateView, tsNameView): the refresh button and
// the folder tree on the left; the selected folder's name, its "info" button, a filter field and
// the report grid on the right. It hands clicks, keys and its show event to the two features and
// shows what they push (FolderTreeView; ReportListView through a ReportGridView); it builds no payload.
class FolderPage final : public QWidget, public browse::FolderTreeView {
    Q_OBJECT
public:
    FolderPage(browse::ListPage page, browse::FolderTrees& trees, browse::ReportLists& lists,
               QWidget* parent = nullptr);
    ~FolderPage() override;

    // Adds the three pages' tabs, each page made when first shown or when the folder trees or the
    // report lists first push into it; binds the wait overlay to the two features.
    static void install(PageHost& host, browse::FolderTrees& trees);

    browse::ListPage page() const { return page_; }
    FolderTreeControl* tree() const { return tree_; }
    ReportGridControl* grid() const { return grid_; }
    // What the page's report list pushes.
    browse::ReportListView& listView() { return *gridView_; }

    // browse::FolderTreeView
    void treeAboutToChange() override;
    void treeChanged() override;
    void setNodeExpanded(int node, bool expanded) override;
    void setCurrentNode(int node) override;
    void setReportName(std::string_view text) override;
    void setOrientation(std::string_view text) override;

signals:
    // The "info" button: the folder information window of this page.
    void infoRequested(browse::ListPage page);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onHeaderClicked(int column);
    void showSortIndicator();

    browse::ListPage page_;
    browse::FolderTrees& trees_;
    browse::ReportLists& lists_;
    FolderTreeModel* treeModel_;
    ReportTableModel* gridModel_;
    FolderTreeControl* tree_;
    ReportGridControl* grid_;
    std::unique_ptr<ReportGridView> gridView_; // what the report list pushes
    QPushButton* refresh_;
    QPushButton* info_;
    QLabel* reportName_;
    QLabel* orientation_;
    QLineEdit* filter_;
};

} // namespace rr::ui
