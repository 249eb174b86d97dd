// The page choice of the windows "print local" and "create PDF": a range "from page" .. "to page"
// or a list "pages:", and plain pages or pages with stripes. The number fields take digits (the
// list also ","); typing in a field chooses its mode.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "localprint/PageSelection.h"

class QLineEdit;
class QRadioButton;

namespace rr::ui {

class PageChoiceBox : public QWidget {
    Q_OBJECT
public:
    explicit PageChoiceBox(QWidget* parent = nullptr);

    void show(const localprint::PageSelection& selection, bool withBackground);
    // What the fields say now, for a report of pageCount pages.
    localprint::PageSelection selection(int pageCount) const;
    // The range fields as a run corrected them.
    void setRange(const localprint::PageSelection& selection);
    // The pages the fields choose, in order; the range fields show the corrected range afterwards.
    // A field without a number leaves `error` set and chooses nothing.
    std::vector<int> choose(int pageCount, localprint::PageSelection& selection, QString& error);
    bool withBackground() const;

    QRadioButton* rbRange = nullptr;
    QRadioButton* rbList = nullptr;
    QLineEdit* edtFromPage = nullptr;
    QLineEdit* edtToPage = nullptr;
    QLineEdit* edtPageList = nullptr;
    QRadioButton* rbNoBackground = nullptr;
    QRadioButton* rbWithBackground = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace rr::ui
