#include "ui/companies/CompanySelector.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

#include <functional>
#include <utility>

#include "ui/PageHost.h"
#include "ui/QtText.h"

namespace rr::ui {

namespace {

// A drop-down that says when its list closes, chosen or not: the moment the choice counts. A click
// on an item closes the list before the item becomes the current one, so the close is told once
// the click has been handled.
class CloseUpComboBox final : public QComboBox {
public:
    CloseUpComboBox(QWidget* parent, std::function<void()> closedUp)
        : QComboBox(parent), closedUp_(std::move(closedUp)) {}
    // The list is open or closing: a change of the current item is part of that choice.
    bool choosing() const { return popupShown_ || closing_; }
    void showPopup() override {
        popupShown_ = true;
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        if (!popupShown_) return;
        popupShown_ = false;
        closing_ = true;
        QTimer::singleShot(0, this, [this] {
            closing_ = false;
            closedUp_();
        });
    }

private:
    std::function<void()> closedUp_;
    bool popupShown_ = false;
    bool closing_ = false;
};

} // namespace

CompanySelector::CompanySelector(companies::CompanyList& list, QWidget* parent)
    : QWidget(parent), list_(list) {
    setObjectName("pnlCompanySelector");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    lblCompany_ = new QLabel("Firma:", this);
    lblCompany_->setObjectName("lblCompany");
    auto* combo = new CloseUpComboBox(this, [this] { list_.closeUp(); });
    cbCompanyList_ = combo;
    cbCompanyList_->setObjectName("cbCompanyList");
    cbCompanyList_->setMinimumWidth(200);
    gbCLsort_ = new QGroupBox(this);
    gbCLsort_->setObjectName("gbCLsort");
    gbCLsort_->setFlat(true);
    auto* sortRow = new QHBoxLayout(gbCLsort_);
    sortRow->setContentsMargins(2, 0, 2, 0);
    rbCLSortNr_ = new QRadioButton("Nr", gbCLsort_);
    rbCLSortNr_->setObjectName("rbCLSortNr");
    rbCLsortName_ = new QRadioButton("Name", gbCLsort_);
    rbCLsortName_->setObjectName("rbCLsortName");
    rbCLSortNr_->setChecked(true);
    sortRow->addWidget(rbCLSortNr_);
    sortRow->addWidget(rbCLsortName_);
    row->addWidget(lblCompany_);
    row->addWidget(cbCompanyList_);
    row->addWidget(gbCLsort_);

    connect(cbCompanyList_, &QComboBox::currentIndexChanged, this, [this, combo](int index) {
        list_.select(index);
        // Chosen with a key or the wheel, with no list open: the choice counts at once.
        if (!combo->choosing()) list_.closeUp();
    });
    connect(rbCLSortNr_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) list_.chooseSort(false);
    });
    connect(rbCLsortName_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) list_.chooseSort(true);
    });
    hideSelector();
}

// The company list may be gone already (the client core ends before the window): nothing that
// the children do while they are destroyed reaches it.
CompanySelector::~CompanySelector() {
    for (QObject* child : std::initializer_list<QObject*>{cbCompanyList_, rbCLSortNr_, rbCLsortName_})
        child->blockSignals(true);
}

void CompanySelector::install(PageHost& host, companies::CompanyList& list) {
    auto* selector = new CompanySelector(list);
    host.addHeaderControls(selector);
    list.setView(selector);
}

void CompanySelector::showSelector(const std::vector<std::string>& items, int selected) {
    {
        const QSignalBlocker block(cbCompanyList_);
        cbCompanyList_->clear();
        for (const std::string& item : items)
            cbCompanyList_->addItem(fromUtf8(item));
        cbCompanyList_->setCurrentIndex(selected);
    }
    lblCompany_->show();
    cbCompanyList_->show();
    gbCLsort_->show();
    show();
}

void CompanySelector::hideSelector() {
    {
        const QSignalBlocker block(cbCompanyList_);
        cbCompanyList_->clear();
    }
    lblCompany_->hide();
    cbCompanyList_->hide();
    gbCLsort_->hide();
    hide();
}

void CompanySelector::setSortChoice(bool byName) {
    const QSignalBlocker blockNr(rbCLSortNr_);
    const QSignalBlocker blockName(rbCLsortName_);
    (byName ? rbCLsortName_ : rbCLSortNr_)->setChecked(true);
}

} // namespace rr::ui
