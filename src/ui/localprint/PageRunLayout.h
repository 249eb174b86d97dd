// The common frame of the windows that run over chosen pages ("create PDF", "print local"): the
// window's title line, the report name in bold, a row of buttons and the page counter
// ("create page:") above the progress strip.
#pragma once

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace rr::ui {

class ProgressStrip;

class PageRunLayout {
public:
    PageRunLayout(QDialog& window, const char* windowTitle, const char* titleLine);

    QVBoxLayout& column() { return *column_; }
    // The report name line.
    QLabel* reportName() const { return reportName_; }

    // A button of the button row (opened by the first call, closed by pageCounter()).
    QPushButton* button(const char* name, const char* text);
    // The row "create page:" with the counter (returned); `right` goes to the row's right end.
    QLabel* pageCounter(QLabel* right = nullptr);
    ProgressStrip* progressStrip(int width);

private:
    QDialog& window_;
    QVBoxLayout* column_ = nullptr;
    QLabel* reportName_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
};

} // namespace rr::ui
