// The profile windows: the profile window TFormProfile (the personal fields, the languages, the
// start company), its colour window TFormProfColors and its spreadsheet-export window
// TFormProfExcel. Borderless, drawn by the frame painter. They read and change the profile
// feature; the menu image of the header opens the profile window (the answer fills it).
#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

#include "ui/ClickableLabel.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QLabel;

namespace rr::profile {
class Profile;
}
namespace rr::session {
class SessionState;
}

namespace rr::ui {

class PageHost;

// A panel that shows a colour; a click asks for another.
class ColorPanel final : public ClickableLabel {
    Q_OBJECT
public:
    ColorPanel(const char* name, QWidget* parent);
    QColor color() const { return color_; }
    void setColor(const QColor& c);

private:
    QColor color_;
};

// The colour dialog as the windows use it: the colour chosen, or an invalid colour when the user
// cancels. Tests put their own in its place.
using ColorChooser = std::function<QColor(const QColor& current, QWidget* parent)>;

class TFormProfColors final : public QWidget {
    Q_OBJECT
public:
    TFormProfColors(profile::Profile& feature, QWidget* parent);
    void setColorChooser(ColorChooser chooser) { choose_ = std::move(chooser); }
    // The four panels: found text, its frame, selected line, line background.
    ColorPanel* panel(int i) const { return panels_[i]; }
    void setDefaults(); // "Default"
    void save();        // "Lagre"

protected:
    void showEvent(QShowEvent* event) override;

private:
    profile::Profile& profile_;
    ColorPanel* panels_[4] = {};
    ColorChooser choose_;
};

class TFormProfExcel final : public QWidget {
    Q_OBJECT
public:
    TFormProfExcel(profile::Profile& feature, QWidget* parent);
    void setColorChooser(ColorChooser chooser) { choose_ = std::move(chooser); }
    void setDefaults(); // "Default" (and when made)
    void save();        // "Lagre"

protected:
    void showEvent(QShowEvent* event) override;

private:
    profile::Profile& profile_;
    QCheckBox* cbShowTitle_ = nullptr;
    QCheckBox* cbTitleBold_ = nullptr;
    ColorPanel* pColorTitleBackground_ = nullptr;
    ColorChooser choose_;
};

class TFormProfile final : public QWidget {
    Q_OBJECT
public:
    TFormProfile(profile::Profile& feature, const session::SessionState& sessionState, QWidget* mainWindow);

    // Shows the window; the profile answer fills it when it arrives.
    void open();
    // Shows or hides the start-company field and its label (the company selector is offered).
    void setStartCompanyOffered(bool offered);
    // "admin text" opens this (master users only).
    void setAdminText(std::function<void()> open) { adminText_ = std::move(open); }
    void save(); // "Lagre"

    TFormProfColors* colorWindow() const { return colors_; }
    TFormProfExcel* excelWindow() const { return excel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();

    profile::Profile& profile_;
    const session::SessionState& session_;
    QLineEdit* edtName_ = nullptr;
    QLineEdit* edtSurname_ = nullptr;
    QLineEdit* edtMailId_ = nullptr;
    QLineEdit* edtCompanynr_ = nullptr;
    QLineEdit* edtCompanyname_ = nullptr;
    QLineEdit* edtLanguage_ = nullptr;
    QLineEdit* edtLanguage2_ = nullptr;
    QLineEdit* edtMainCompanynr_ = nullptr;
    QLabel* lblMainCompanynr_ = nullptr;
    QPushButton* btnAdminText_ = nullptr;
    TFormProfColors* colors_ = nullptr;
    TFormProfExcel* excel_ = nullptr;
    std::function<void()> adminText_;
    int filledAnswer_ = 0;
};

class ProfileWindows {
public:
    static void install(PageHost& host, profile::Profile& feature);
    // The profile window of the main window (made when the profile is first asked for), or nullptr.
    static TFormProfile* profileWindow(QWidget& mainWindow);
};

} // namespace rr::ui
