/*
 * Builds three frameless windows over the profile feature: the profile window with personal
 * fields, two language rows set by flag clicks, an optional start-company field and buttons that
 * open the colour and spreadsheet-export windows. Each window reloads its values from the feature
 * in showEvent, and its save button writes them back through the feature and then closes it. The
 * profile window subscribes to the feature, updates the start-company field's visibility on each
 * notification, and refills only when the answer count has changed since its last fill.
 * ProfileWindows::install registers the profile window to be made later and opens it when the
 * session asks for the profile.
 */
#include "ui/profile/ProfileWindows.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "profile/Profile.h"
#include "session/Session.h"
#include "texts/Texts.h"
#include "ui/FramePainter.h"
#include "ui/HeaderPictures.h"
#include "ui/PageHost.h"
#include "ui/QtText.h"
#include "ui/TForm1.h"
#include "ui/profile/ProfileTexts.h"
#include "ui/texts/TextsInstall.h"

namespace rr::ui {

namespace {

// Shared by the frame painter's header and the caption label, which is 40 - 12 = 28 px tall.
constexpr int kHeaderHeight = 40;

// Only red, green and blue are kept; any alpha of the chosen colour is dropped.
Color fromQColor(const QColor& c) {
    return rgb(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
               static_cast<unsigned>(c.blue()));
}

// QColorDialog::getColor returns an invalid colour when the user cancels, which the callers check
// with isValid.
QColor defaultChooser(const QColor& current, QWidget* parent) {
    return QColorDialog::getColor(current, parent);
}

// A borderless window with the frame painter, its caption in the header and a layout below it.
QVBoxLayout* frameWindow(QWidget* w, const char* name, std::string_view caption) {
    w->setObjectName(name);
    // Qt::Window makes the widget a top-level window even though it has a parent;
    // FramelessWindowHint removes the system frame, so the painter draws one.
    w->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    new FramePainter(w, kHeaderHeight);
    auto* outer = new QVBoxLayout(w);
    outer->setContentsMargins(16, 8, 16, 16);
    auto* lbl = new QLabel(fromUtf8(caption), w);
    lbl->setObjectName("lblCaption");
    QFont f = lbl->font();
    f.setPointSize(14);
    f.setBold(true);
    lbl->setFont(f);
    lbl->setFixedHeight(kHeaderHeight - 12);
    outer->addWidget(lbl);
    outer->addSpacing(12);
    return outer;
}

template <std::size_t N>
QLabel* label(QWidget* parent, const profiletexts::DesignText (&table)[N], const char* name) {
    // textOf yields an empty view for an unknown name, so such a label is blank rather than an
    // error.
    auto* l = new QLabel(fromUtf8(profiletexts::textOf(table, name)), parent);
    l->setObjectName(name);
    return l;
}

template <std::size_t N>
QPushButton* button(QWidget* parent, const profiletexts::DesignText (&table)[N], const char* name) {
    auto* b = new QPushButton(fromUtf8(profiletexts::textOf(table, name)), parent);
    b->setObjectName(name);
    return b;
}

// An edit that holds at most `width` bytes of the server character set: every character the
// server's Windows-1252 holds is one byte (one that it cannot hold goes out as one "?").
QLineEdit* edit(QWidget* parent, const char* name, std::size_t width, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(static_cast<int>(width));
    e->setReadOnly(readOnly);
    return e;
}

ClickableLabel* picture(QWidget* parent, const char* name, const QPixmap& pixmap) {
    auto* l = new ClickableLabel(parent);
    l->setObjectName(name);
    l->setPixmap(pixmap);
    // The pointing-hand cursor marks the picture as clickable.
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// Places a window in the middle of the window it belongs to.
void centreOn(QWidget* w, const QWidget* over) {
    // Without an owner the window keeps its current position.
    if (!over) return;
    const QWidget* top = over->window();
    // Uses w's current size, so it must already be resized. For example, with the owner's frame
    // centred at (500,400), a 360x260 window moves to (320,270).
    w->move(top->frameGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    // The leading stretch pushes the buttons to the right, in the order given.
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace

ColorPanel::ColorPanel(const char* name, QWidget* parent) : ClickableLabel(parent) {
    setObjectName(name);
    setFixedSize(60, 24);
    setFrameShape(QFrame::Box);
    // Without autoFillBackground the palette's Window colour set in setColor would not be painted.
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
}

void ColorPanel::setColor(const QColor& c) {
    // The colour is kept in its own field, so color() returns exactly what was set rather than
    // reading it back from the palette.
    color_ = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
}

// --- colours ---

TFormProfColors::TFormProfColors(profile::Profile& feature, QWidget* parent)
    : QWidget(parent), profile_(feature), choose_(defaultChooser) {
    using profiletexts::kColors;
    QVBoxLayout* outer = frameWindow(this, "FormProfColors", profiletexts::textOf(kColors, "lblCaption"));
    // While it is shown, input to the application's other windows is blocked.
    setWindowModality(Qt::ApplicationModal);
    auto* grid = new QGridLayout;
    const char* labels[] = {"lblColorFind", "lblColorFindFrame", "lblColorSelected", "lblColorLine"};
    const char* names[] = {"pColorFind", "pColorFindFrame", "pColorSelected", "pColorLine"};
    // Index i ties together the label, the panel name and, in showEvent and save, the ViewerColors
    // order: found, foundFrame, selected, line.
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(label(this, kColors, labels[i]), i, 0);
        panels_[i] = new ColorPanel(names[i], this);
        grid->addWidget(panels_[i], i, 1);
        ColorPanel* panel = panels_[i];
        connect(panel, &ClickableLabel::clicked, this, [this, panel] {
            // choose_ can be swapped through setColorChooser; an invalid result (cancel) leaves
            // the panel unchanged.
            const QColor c = choose_(panel->color(), this);
            if (c.isValid()) panel->setColor(c);
        });
    }
    outer->addLayout(grid);
    auto* lagre = button(this, kColors, "Button1");
    auto* avbryt = button(this, kColors, "Button2");
    auto* standard = button(this, kColors, "Button3");
    outer->addStretch();
    outer->addLayout(buttonRow({standard, lagre, avbryt}));
    connect(lagre, &QPushButton::clicked, this, [this] { save(); });
    // Avbryt closes without saving; the next showEvent reloads from the profile, so unsaved picks
    // are discarded.
    connect(avbryt, &QPushButton::clicked, this, &QWidget::close);
    connect(standard, &QPushButton::clicked, this, [this] { setDefaults(); });
    resize(360, 260);
}

void TFormProfColors::showEvent(QShowEvent* event) {
    // Reloading on every show means changes that were not saved do not survive a close.
    const profile::ViewerColors c = profile_.viewerColors();
    const Color colors[] = {c.found, c.foundFrame, c.selected, c.line};
    for (int i = 0; i < 4; ++i)
        panels_[i]->setColor(toQColor(colors[i]));
    QWidget::showEvent(event);
}

void TFormProfColors::setDefaults() {
    // A default-made ViewerColors gives the values that the Default button restores.
    const profile::ViewerColors c;
    const Color colors[] = {c.found, c.foundFrame, c.selected, c.line};
    for (int i = 0; i < 4; ++i)
        panels_[i]->setColor(toQColor(colors[i]));
}

void TFormProfColors::save() {
    // The panels are read in index order, which must match ViewerColors' field order.
    profile_.saveColors(
        profile::ViewerColors{fromQColor(panels_[0]->color()), fromQColor(panels_[1]->color()),
                              fromQColor(panels_[2]->color()), fromQColor(panels_[3]->color())});
    close();
}

// --- spreadsheet export ---

TFormProfExcel::TFormProfExcel(profile::Profile& feature, QWidget* parent)
    : QWidget(parent), profile_(feature), choose_(defaultChooser) {
    using profiletexts::kExcel;
    QVBoxLayout* outer = frameWindow(this, "FormProfExcel", profiletexts::textOf(kExcel, "lblCaption"));
    setWindowModality(Qt::ApplicationModal);
    cbShowTitle_ = new QCheckBox(fromUtf8(profiletexts::textOf(kExcel, "cbShowTitle")), this);
    cbShowTitle_->setObjectName("cbShowTitle");
    cbTitleBold_ = new QCheckBox(fromUtf8(profiletexts::textOf(kExcel, "cbTitleBold")), this);
    cbTitleBold_->setObjectName("cbTitleBold");
    outer->addWidget(cbShowTitle_);
    outer->addWidget(cbTitleBold_);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(label(this, kExcel, "lblTitleBackground"));
    pColorTitleBackground_ = new ColorPanel("pColorTitleBackground", this);
    colorRow->addWidget(pColorTitleBackground_);
    colorRow->addStretch();
    outer->addLayout(colorRow);
    connect(pColorTitleBackground_, &ClickableLabel::clicked, this, [this] {
        const QColor c = choose_(pColorTitleBackground_->color(), this);
        if (c.isValid()) pColorTitleBackground_->setColor(c);
    });
    auto* lagre = button(this, kExcel, "Button1");
    auto* avbryt = button(this, kExcel, "Button2");
    auto* standard = button(this, kExcel, "Button3");
    outer->addStretch();
    outer->addLayout(buttonRow({standard, lagre, avbryt}));
    connect(lagre, &QPushButton::clicked, this, [this] { save(); });
    connect(avbryt, &QPushButton::clicked, this, &QWidget::close);
    connect(standard, &QPushButton::clicked, this, [this] { setDefaults(); });
    // Fills the widgets with the export defaults before the first show; showEvent then replaces
    // them with the feature's stored values.
    setDefaults();
    resize(320, 220);
}

void TFormProfExcel::setDefaults() {
    const profile::ExportValues e;
    cbShowTitle_->setChecked(e.titlesShown);
    cbTitleBold_->setChecked(e.titlesBold);
    pColorTitleBackground_->setColor(toQColor(e.titleColor));
}

void TFormProfExcel::showEvent(QShowEvent* event) {
    // Reloads on every show, as the colour window does, dropping unsaved edits.
    const profile::ExportValues e = profile_.exportValues();
    cbShowTitle_->setChecked(e.titlesShown);
    cbTitleBold_->setChecked(e.titlesBold);
    pColorTitleBackground_->setColor(toQColor(e.titleColor));
    QWidget::showEvent(event);
}

void TFormProfExcel::save() {
    // The positional order titlesShown, titlesBold, titleColor must match ExportValues' fields.
    profile_.saveExport(profile::ExportValues{cbShowTitle_->isChecked(), cbTitleBold_->isChecked(),
                                              fromQColor(pColorTitleBackground_->color())});
    close();
}

// --- the profile ---

TFormProfile::TFormProfile(profile::Profile& feature, const session::SessionState& sessionState,
                           QWidget* mainWindow)
    : QWidget(mainWindow), profile_(feature), session_(sessionState) {
    using profiletexts::kProfile;
    QVBoxLayout* outer = frameWindow(this, "FormProfile", profiletexts::textOf(kProfile, "lblCaption"));
    const QIcon clearIcon = style()->standardIcon(QStyle::SP_LineEditClearButton);
    auto* grid = new QGridLayout;
    int row = 0;
    // row is captured by reference and incremented, so fields land in grid rows in the order of
    // the calls; a null clearName adds no clear picture.
    auto field = [&](const char* labelName, QLineEdit* e, const char* clearName) {
        grid->addWidget(label(this, kProfile, labelName), row, 0);
        grid->addWidget(e, row, 1);
        if (clearName) {
            ClickableLabel* clear = picture(this, clearName, clearIcon.pixmap(16, 16));
            grid->addWidget(clear, row, 2);
            // A click on the clear picture empties only that row's edit.
            connect(clear, &ClickableLabel::clicked, e, &QLineEdit::clear);
        }
        ++row;
    };
    edtName_ = edit(this, "edtName", profile::kFirstNameWidth);
    edtSurname_ = edit(this, "edtSurname", profile::kSurnameWidth);
    edtMailId_ = edit(this, "edtMailId", profile::kMailWidth);
    // Company number, company name and both languages are read-only, but save still sends their
    // values back.
    edtCompanynr_ = edit(this, "edtCompanynr", profile::kCompanyNrWidth, true);
    edtCompanyname_ = edit(this, "edtCompanyname", profile::kCompanyNameWidth, true);
    edtLanguage_ = edit(this, "edtLanguage", profile::kLanguageWidth, true);
    edtLanguage2_ = edit(this, "edtLanguage2", profile::kLanguageWidth, true);
    edtMainCompanynr_ = edit(this, "edtMainCompanynr", profile::kStartCompanyWidth);
    field("lblName", edtName_, "Image1");
    field("lblSurname", edtSurname_, "Image2");
    field("lblMailId", edtMailId_, "Image3");
    field("lblCompanynr", edtCompanynr_, nullptr);
    field("lblCompanyname", edtCompanyname_, nullptr);
    // The flag rows: the upper sets the first language, the lower the second.
    auto flags = [&](QLineEdit* target, const char* suffix) {
        auto* flagRow = new QHBoxLayout;
        flagRow->addWidget(target);
        const std::pair<const char*, QPixmap> kinds[] = {{"NO", HeaderPictures::flagNO()},
                                                         {"EN", HeaderPictures::flagEN()},
                                                         {"DE", HeaderPictures::flagDE()}};
        for (const auto& [code, pixmap] : kinds) {
            // For example, "imgLang" + "EN" + "1" gives "imgLangEN1".
            const QString name = QStringLiteral("imgLang") + code + suffix;
            // The temporary byte array from toUtf8 lives until the end of this full expression,
            // which covers picture's setObjectName.
            ClickableLabel* flag = picture(this, name.toUtf8().constData(), pixmap);
            flagRow->addWidget(flag);
            const QString text = QString::fromLatin1(code);
            // A flag click writes its code, such as "DE", into the read-only language edit; this
            // is the only way the user changes it.
            connect(flag, &ClickableLabel::clicked, target, [target, text] { target->setText(text); });
        }
        flagRow->addStretch();
        return flagRow;
    };
    grid->addWidget(label(this, kProfile, "lblLanguage"), row, 0);
    grid->addLayout(flags(edtLanguage_, ""), row++, 1);
    grid->addWidget(label(this, kProfile, "lblLanguage2"), row, 0);
    grid->addLayout(flags(edtLanguage2_, "1"), row++, 1);
    lblMainCompanynr_ = label(this, kProfile, "lblMainCompanynr");
    grid->addWidget(lblMainCompanynr_, row, 0);
    // The left alignment and the fixed 60-px width keep the short start-company field from
    // spanning the column.
    grid->addWidget(edtMainCompanynr_, row++, 1, Qt::AlignLeft);
    edtMainCompanynr_->setFixedWidth(60);
    outer->addLayout(grid);
    outer->addStretch();

    auto* lagre = button(this, kProfile, "Button1");
    auto* avbryt = button(this, kProfile, "Button2");
    auto* btnColors = button(this, kProfile, "btnProfColors");
    auto* btnExcel = button(this, kProfile, "btnProfColors1");
    btnAdminText_ = button(this, kProfile, "btnAdminText");
    auto* row1 = new QHBoxLayout;
    row1->addWidget(btnColors);
    row1->addWidget(btnExcel);
    row1->addWidget(btnAdminText_);
    row1->addStretch();
    row1->addWidget(lagre);
    row1->addWidget(avbryt);
    outer->addLayout(row1);

    // Both child windows are made once here and share the same profile feature.
    colors_ = new TFormProfColors(profile_, this);
    excel_ = new TFormProfExcel(profile_, this);
    connect(lagre, &QPushButton::clicked, this, [this] { save(); });
    connect(avbryt, &QPushButton::clicked, this, &QWidget::close);
    connect(btnColors, &QPushButton::clicked, colors_, [this] {
        centreOn(colors_, this);
        colors_->show();
        colors_->raise();
    });
    connect(btnExcel, &QPushButton::clicked, excel_, [this] {
        centreOn(excel_, this);
        excel_->show();
        excel_->raise();
    });
    connect(btnAdminText_, &QPushButton::clicked, this, [this] {
        // adminText_ may be empty; showEvent also hides the button in that case.
        if (adminText_) adminText_();
    });
    // Hidden until the feature reports that the start company is offered.
    setStartCompanyOffered(false);
    profile_.subscribe([this] {
        setStartCompanyOffered(profile_.startCompanyOffered());
        // Refilling only on a new answer keeps the user's unsaved edits through notifications that
        // carry no new answer.
        if (profile_.answerCount() != filledAnswer_) fill();
    });
    resize(560, 420);
}

void TFormProfile::open() {
    // Centres only when the window is not already shown, so an open window is not moved back.
    if (!isVisible()) centreOn(this, parentWidget());
    show();
    raise();
    activateWindow();
}

void TFormProfile::showEvent(QShowEvent* event) {
    // The admin-text button appears only for master sessions that have a callback set.
    btnAdminText_->setVisible(session_.isMaster() && adminText_);
    // Before any answer has arrived, the edits keep whatever they held.
    if (profile_.answered()) fill();
    QWidget::showEvent(event);
}

void TFormProfile::fill() {
    // Recording the count first lets the subscription skip notifications that bring no newer
    // answer.
    filledAnswer_ = profile_.answerCount();
    const profile::ProfileFields& f = profile_.fields();
    edtName_->setText(fromUtf8(f.firstName));
    edtSurname_->setText(fromUtf8(f.surname));
    edtMailId_->setText(fromUtf8(f.mailAddress));
    edtCompanynr_->setText(fromUtf8(f.companyNr));
    edtCompanyname_->setText(fromUtf8(f.companyName));
    edtLanguage_->setText(fromUtf8(f.language));
    edtLanguage2_->setText(fromUtf8(f.language2));
    edtMainCompanynr_->setText(fromUtf8(profile_.startCompany()));
}

void TFormProfile::setStartCompanyOffered(bool offered) {
    edtMainCompanynr_->setVisible(offered);
    lblMainCompanynr_->setVisible(offered);
}

void TFormProfile::save() {
    profile::ProfileFields f;
    f.firstName = edtName_->text().toStdString();
    f.surname = edtSurname_->text().toStdString();
    f.mailAddress = edtMailId_->text().toStdString();
    f.companyNr = edtCompanynr_->text().toStdString();
    f.companyName = edtCompanyname_->text().toStdString();
    f.language = edtLanguage_->text().toStdString();
    f.language2 = edtLanguage2_->text().toStdString();
    std::optional<std::string> startCompany;
    // isHidden checks the widget's own flag, unlike isVisible, which is also false while this
    // window is hidden; the start company is sent only when offered, otherwise nullopt.
    if (!edtMainCompanynr_->isHidden()) startCompany = edtMainCompanynr_->text().toStdString();
    // A field that does not fit is logged by the feature and nothing is sent; the window stays open.
    if (profile_.saveProfile(f, startCompany)) close();
}

// --- installation ---

void ProfileWindows::install(PageHost& host, profile::Profile& feature) {
    session::Session* loginSession = host.feature<session::Session>();
    // Without a session there is no profile window at all.
    if (loginSession == nullptr) return;
    // The profile window, made at its first use.
    auto window = [&host, &feature, loginSession] {
        TForm1& form = host.window();
        // Made at most once; later calls find the existing window as a direct child of the main
        // window.
        if (TFormProfile* made = profileWindow(form)) return made;
        auto* made = new TFormProfile(feature, *loginSession, &form);
        made->hide();
        // The companies tell the profile whether the start company is offered.
        made->setStartCompanyOffered(feature.startCompanyOffered());
        // Without a Texts feature no admin callback is set, so the button stays hidden.
        if (texts::Texts* windowTexts = host.feature<texts::Texts>())
            made->setAdminText([&form, windowTexts] { TextsInstall::showMaintenance(form, *windowTexts); });
        host.made(made);
        return made;
    };
    host.addLaterWindow(window);
    // The menu image asks for the profile; the window opens and the answer fills it.
    loginSession->subscribe([window](session::SessionEvent e) {
        // Every other session event is ignored; each request makes the window if needed and opens
        // it.
        if (e == session::SessionEvent::ProfileRequested) window()->open();
    });
}

TFormProfile* ProfileWindows::profileWindow(QWidget& mainWindow) {
    // Returns the first direct child of that type, or nullptr before the window has been made.
    return mainWindow.findChild<TFormProfile*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace rr::ui
