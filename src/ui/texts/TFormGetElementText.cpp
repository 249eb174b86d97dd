/*
 * A maintenance window whose two buttons each ask the texts feature for its current text list and
 * show it in Memo1. The list is shown either as lines to read, through showTextLines, or as SQL
 * lines, through createSqlLines.
 */
#include "ui/texts/TFormGetElementText.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "texts/TextStatements.h"
#include "texts/Texts.h"
#include "ui/QtText.h"

namespace rr::ui {

namespace {
// Every line, the last one too, ends in a newline; an empty list gives an empty text.
QString joined(const std::vector<std::string>& lines) {
    QString out;
    for (const std::string& l : lines) {
        out += fromUtf8(l);
        out += '\n';
    }
    return out;
}
} // namespace

TFormGetElementText::TFormGetElementText(texts::Texts& texts, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), texts_(texts) {
    // The object names matter: WindowTexts lists only widgets and windows that have one.
    setObjectName("FormGetElementText");
    setWindowTitle("get element text");
    resize(900, 600);
    memo1_ = new QPlainTextEdit(this);
    memo1_->setObjectName("Memo1");
    memo1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // If no font family called Monospace exists, the TypeWriter hint lets Qt pick a fixed-width
    // font.
    QFont fixed("Monospace");
    fixed.setStyleHint(QFont::TypeWriter);
    memo1_->setFont(fixed);
    auto* button1 = new QPushButton("show text", this);
    button1->setObjectName("Button1");
    auto* button2 = new QPushButton("create sql", this);
    button2->setObjectName("Button2");
    connect(button1, &QPushButton::clicked, this, &TFormGetElementText::Button1Click);
    connect(button2, &QPushButton::clicked, this, &TFormGetElementText::Button2Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button1);
    buttons->addWidget(button2);
    buttons->addStretch(1);
    auto* box = new QVBoxLayout(this);
    box->addLayout(buttons);
    box->addWidget(memo1_, 1);
}

void TFormGetElementText::Button1Click() {
    // Each click builds the list anew and replaces the memo's whole text.
    memo1_->setPlainText(joined(texts::showTextLines(texts_.buildTextList())));
}

void TFormGetElementText::Button2Click() {
    memo1_->setPlainText(joined(texts::createSqlLines(texts_.buildTextList())));
}

QString TFormGetElementText::memoText() const {
    return memo1_->toPlainText();
}

} // namespace rr::ui
