// Window texts against the simulator over loopback: after the login the client has fetched the
// language text file of the server's text date; the English flag turns the window's tabs, buttons
// and grid column titles English and the Norwegian flag back; the server's company texts change
// one label; the maintenance window lists the texts as statements. Every wait polls the Qt loop
// until a condition holds or a generous time-out passes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ClientCore.h"
#include "support/WindowSim.h"
#include "texts/Texts.h"
#include "ui/ClientApp.h"
#include "ui/TForm1.h"
#include "ui/texts/TFormGetElementText.h"
#include "ui/texts/TextsInstall.h"

using namespace rr;

namespace {

using test::waitFor;

class TextsSim : public test::WindowSimTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startSim());
        app_ = &client().app();
        // The text date check found no file of that date: the client fetched it.
        // Once the text date has come, the file of that date is in the cache folder.
        const auto fetched = [&] {
            const std::string name = texts().languageFile();
            return name.back() != '-' && std::filesystem::exists(app_->core().paths().cacheFolder / name);
        };
        ASSERT_TRUE(waitFor(fetched)) << texts().languageFile();
    }

    texts::Texts& texts() { return *app_->core().feature<texts::Texts>(); }
    void clickFlag(const char* name) { QTest::mouseClick(child<QLabel>(name), Qt::LeftButton); }
    QString tab(const char* page) {
        auto* tabs = child<QTabWidget>("PageControl1");
        return tabs->tabText(tabs->indexOf(child<QWidget>(page)));
    }
    QString columnTitle(const char* grid, int column) {
        return child<QTableView>(grid)->model()->headerData(column, Qt::Horizontal).toString();
    }

    ui::ClientApp* app_ = nullptr;
};

TEST_F(TextsSim, TheFlagsTurnTheWindowEnglishAndBack) {
    EXPECT_EQ(tab("tsHome"), "Hjem");
    auto* tabs = child<QTabWidget>("PageControl1");
    tabs->setCurrentIndex(tabs->indexOf(child<QWidget>("tsFolderView")));
    EXPECT_EQ(columnTitle("sgReports", 10), "Pagecount");
    clickFlag("imgLangEN");
    EXPECT_EQ(texts().interfaceLanguage(), "EN");
    EXPECT_EQ(tab("tsHome"), "Home");
    EXPECT_EQ(tab("tsFolderView"), "Folders");
    EXPECT_EQ(tab("tsSpreadsheet"), "Spreadsheet");
    EXPECT_EQ(child<QPushButton>("logoff")->text(), "log off");
    // The viewer's pages, made after the choice (as a report opened would), take its texts then.
    app_->form().pageHost().page("tsViewer");
    EXPECT_EQ(child<QPushButton>("btnMorePages")->text(), "more pages");
    EXPECT_EQ(columnTitle("sgReports", 10), "Pages");
    // A page made after the choice (the date page, shown for the first time) takes its texts then.
    EXPECT_EQ(tabs->findChild<QTableView*>("sgReportsDate"), nullptr);
    const QString dateCaption = tab("tsDateView");
    tabs->setCurrentIndex(tabs->indexOf(child<QWidget>("tsDateView")));
    EXPECT_EQ(tabs->currentWidget()->findChild<QTableView*>("sgReportsDate"),
              child<QTableView>("sgReportsDate"));
    EXPECT_EQ(columnTitle("sgReportsDate", 6), "Published");
    EXPECT_EQ(tab("tsDateView"), dateCaption);
    // The login window is open (hidden) and takes its texts too.
    EXPECT_EQ(app_->form().loginForm()->findChild<QLabel*>("lblUserid")->text(), "User id:");

    clickFlag("imgLangNO");
    EXPECT_EQ(tab("tsHome"), "Hjem");
    EXPECT_EQ(child<QPushButton>("btnMorePages")->text(), "flere sider");
    EXPECT_EQ(columnTitle("sgReports", 10), "Sider");
    clickFlag("imgLangDE");
    EXPECT_EQ(tab("tsSearch"), "Suche");
}

TEST_F(TextsSim, CompanyTextsChangeALabel) {
    auto* company = child<QLabel>("lblCompany");
    ASSERT_NE(company, nullptr);
    int id = 0;
    for (const auto& c : sim_->connections())
        if (c.open && c.session.user == "DEMO") id = c.id;
    ASSERT_NE(id, 0);
    const sim::SimCompanyText text{"001", "Form1", "lblCompany", 0, "Selskap:"};
    ASSERT_TRUE(sim_->sendCommand(id, sim::SimTexts::companyMessage("FORM1", {text})));
    EXPECT_TRUE(waitFor([&] { return company->text() == "Selskap:"; })) << company->text().toStdString();
}

TEST_F(TextsSim, TheMaintenanceWindowWritesOneStatementPerText) {
    clickFlag("imgLangEN");
    auto* window = ui::TextsInstall::showMaintenance(app_->form(), texts());
    window->Button2Click();
    const QString sql = window->memoText();
    EXPECT_TRUE(sql.contains("values('doZadov','zaDuraviDurodi','Form1','tsHome',0,'EN','Home');"))
        << sql.toStdString();
    EXPECT_TRUE(sql.contains("'FormLogin','lblUserid',0,'EN','User id:');"));
    EXPECT_FALSE(sql.contains("'FormGetElementText'"));
    window->Button1Click();
    EXPECT_TRUE(window->memoText().contains("Form1" + QString(35, ' ') + "sgReports" + QString(31, ' ') +
                                            "010 Pages"));
}

} // namespace
