#include "ui/messages/HomeMessages.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "messages/Messages.h"
#include "ui/PageHost.h"
#include "ui/QtText.h"

namespace rr::ui {

using messages::MessageBoard;

void HomeMessages::install(PageHost& host, messages::Messages& feature) {
    if (!host.homePage()) return;
    auto* page = new HomeMessages(feature, *host.homePage(), host.tabs(), host.messageImage());
    feature.setView(page);
}

HomeMessages::HomeMessages(messages::Messages& feature, QWidget& home, QTabWidget& tabs, QWidget* image)
    : QObject(&home), feature_(feature), tabs_(tabs), image_(image) {
    box_ = new QScrollArea(&home);
    box_->setObjectName("messageBox");
    box_->setWidgetResizable(false);
    box_->setFrameShape(QFrame::NoFrame);
    content_ = new QWidget();
    box_->setWidget(content_);
    auto* layout = new QVBoxLayout(&home);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box_);
    box_->viewport()->installEventFilter(this);

    if (image_) image_->hide(); // until messages arrive while another page is active
    feature_.setHomePageActive(tabs_.currentWidget() == &home);
    connect(&tabs_, &QTabWidget::currentChanged, this,
            [this, homePage = &home] { feature_.setHomePageActive(tabs_.currentWidget() == homePage); });
    fitBox();
}

// Nothing to unbind: the client core and its features end before the window that holds the page.
HomeMessages::~HomeMessages() = default;

void HomeMessages::blocksCleared() {
    for (QLabel* l : labels_)
        delete l;
    labels_.clear();
    fitBox();
}

void HomeMessages::blockAdded(std::size_t block) {
    auto* l = new QLabel(content_);
    // The server's text is shown as it is: never as rich text, never as a link.
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = l->font();
    f.setPointSize(MessageBoard::kFontSize);
    l->setFont(f);
    l->show();
    if (labels_.size() <= block) labels_.resize(block + 1, nullptr);
    labels_[block] = l;
    place(block);
    fitBox();
}

void HomeMessages::blockChanged(std::size_t block) {
    if (block >= labels_.size() || !labels_[block]) return;
    QString text = fromUtf8(feature_.board().blocks()[block].text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    labels_[block]->setText(text);
    place(block);
    fitBox();
}

void HomeMessages::setMessageImageVisible(bool visible) {
    if (image_) image_->setVisible(visible);
}

void HomeMessages::place(std::size_t block) {
    const messages::MessageBlock& b = feature_.board().blocks()[block];
    QLabel* l = labels_[block];
    // As wide as the box allows, or as its longest line: a long line is scrolled to, never cut.
    const int width = std::max(MessageBoard::blockWidth(box_->viewport()->width()), l->sizeHint().width());
    l->setGeometry(MessageBoard::kLeft, b.top, std::max(0, width), b.height);
}

void HomeMessages::fitBox() {
    const QSize view = box_->viewport()->size();
    int width = view.width();
    for (QLabel* l : labels_)
        if (l)
            width =
                std::max(width, l->geometry().right() + 1 + MessageBoard::kWidthLess - MessageBoard::kLeft);
    content_->resize(width, feature_.board().boxHeight(view.height()));
}

bool HomeMessages::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_->viewport() && event->type() == QEvent::Resize) {
        // The blocks keep to the width of the box.
        for (std::size_t i = 0; i < labels_.size(); ++i)
            if (labels_[i]) place(i);
        fitBox();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace rr::ui
