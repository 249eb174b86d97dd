// The find window: the text to find, "Match case" and "Find whole words". "search" (or Enter in
// the text) hands them on and closes the window; "cancel" only closes it.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace rr::ui {

class FindWindow final : public QDialog {
    Q_OBJECT
public:
    explicit FindWindow(QWidget* parent = nullptr);

    QLineEdit* edit1() const { return edit1_; }
    QCheckBox* cbCase() const { return cbCase_; }
    QCheckBox* cbWord() const { return cbWord_; }
    QPushButton* btnSearch() const { return btnSearch_; }

signals:
    // The UTF-8 text and the two check boxes.
    void searchRequested(const QString& text, bool matchCase, bool wholeWords);

private:
    void btnSearchClick();

    QLineEdit* edit1_ = nullptr;
    QCheckBox* cbCase_ = nullptr;
    QCheckBox* cbWord_ = nullptr;
    QPushButton* btnSearch_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

} // namespace rr::ui
