// The anchors of the start benchmark: the smallest Qt Widgets program that shows a window; with
// "--label" the same window showing one word, the least that loads the fonts; and with "--content" a
// window with content of the kind the program's window shows at its start (a header row of
// controls, a tab control with nine pages, one of them with a table, a status bar with panels), all
// drawn with the style's fonts.
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

namespace {

void addContent(QWidget& window) {
    auto* column = new QVBoxLayout(&window);
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel("header"), 1);
    header->addWidget(new QLineEdit);
    header->addWidget(new QLineEdit);
    for (const char* text : {"login", "logoff", "connect"})
        header->addWidget(new QPushButton(text));
    header->addWidget(new QCheckBox("Autologin"));
    column->addLayout(header);
    auto* tabs = new QTabWidget;
    auto* model = new QStandardItemModel(0, 6, tabs);
    model->setHorizontalHeaderLabels({"Name", "Section", "Period", "Published", "Pages", "Size"});
    auto* table = new QTableView;
    table->setModel(model);
    tabs->addTab(table, "Mapper");
    for (const char* name : {"Hjem", "Dato", "Navn", "Rapport", "Side", "Regneark", "Søk", "Favoritter"})
        tabs->addTab(new QWidget, QString::fromUtf8(name));
    column->addWidget(tabs, 1);
    auto* status = new QStatusBar;
    for (const char* text : {"", "", "", "message"})
        status->addWidget(new QLabel(text));
    status->addPermanentWidget(new QLabel("Version 1.0"));
    column->addWidget(status);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("minimal");
    if (argc > 1 && std::strcmp(argv[1], "--content") == 0) addContent(window);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
        (new QVBoxLayout(&window))->addWidget(new QLabel("header"));
    window.resize(1100, 720);
    window.show();
    return QApplication::exec();
}
