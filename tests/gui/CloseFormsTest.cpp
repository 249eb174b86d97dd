#include <gtest/gtest.h>

#include <QDialog>
#include <string>
#include <vector>

#include "GuiApplication.h"
#include "ui/TForm1.h"

using namespace rr;

namespace {

// A lost connection closes every window but the main window, the last opened first.
TEST(CloseForms, ClosesEveryOtherWindowLastOpenedFirst) {
    test::guiApp();
    ui::TForm1 form;
    form.show();
    std::vector<std::string> closed;
    auto open = [&closed](QWidget* parent, const char* name) {
        auto* d = new QDialog(parent);
        d->setObjectName(name);
        d->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(d, &QDialog::finished, [&closed, name] { closed.emplace_back(name); });
        d->show();
        return d;
    };
    QDialog* first = open(&form, "first");
    open(first, "second");
    open(nullptr, "third"); // a window of its own
    form.closeForms();
    EXPECT_EQ(closed, (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_TRUE(form.isVisible());
}

} // namespace
