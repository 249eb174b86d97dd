// The folder information window (FormFolderInfo): a small borderless window below a folder page's
// "info" button that tells, in sentences, how long the listed folder's reports stay available,
// shown and until they are archived, and how many there are. Its sentences are filled from the
// hidden template labels it holds (the language texts translate them like any label).
#pragma once

#include <QColor>
#include <QWidget>

#include "browse/FolderInfoText.h"

class QFrame;
class QLabel;
class QPushButton;

namespace rr::ui {

class TFormFolderInfo final : public QWidget {
    Q_OBJECT
public:
    static inline const QColor kSilver{192, 192, 192};

    explicit TFormFolderInfo(QWidget* mainWindow);

    // FormShow: fills the window for a page's record and folder and shows it below `button`, right
    // edges aligned, in `colour`.
    void showFor(const browse::FolderInfo& info, browse::ListPage page, const QString& folder,
                 const QWidget& button, const QColor& colour);
    // The templates as the hidden labels hold them now.
    browse::FolderInfoTemplates templates() const;
    browse::ListPage page() const { return page_; }

    void Button1Click() { close(); }

private:
    browse::ListPage page_ = browse::ListPage::Folder;
    QLabel* label1_;
    QLabel* lblAvailable_;
    QLabel* lblShow_;
    QLabel* lblArchived_;
    QLabel* lblPeriodAvailable_;
    QLabel* lblPeriodShow_;
    QLabel* lblPeriodArchived_;
    QPushButton* button1_;
};

} // namespace rr::ui
