// The home page's message box (messageBox): a scrolling area with one plain text label per message
// block at the place the messages feature gives it, and the header's envelope image, which the
// feature shows and hides. Switching pages tells the feature whether the home page is active.
#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

#include "messages/MessagesView.h"

class QLabel;
class QScrollArea;
class QTabWidget;
class QWidget;

namespace rr::messages {
class Messages;
} // namespace rr::messages

namespace rr::ui {

class PageHost;

class HomeMessages final : public QObject, public messages::MessagesView {
    Q_OBJECT
public:
    HomeMessages(messages::Messages& feature, QWidget& home, QTabWidget& tabs, QWidget* image);
    ~HomeMessages() override;

    static void install(PageHost& host, messages::Messages& feature);

    QScrollArea* messageBox() const { return box_; }

    // messages::MessagesView
    void blocksCleared() override;
    void blockAdded(std::size_t block) override;
    void blockChanged(std::size_t block) override;
    void setMessageImageVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(std::size_t block);
    void fitBox();

    messages::Messages& feature_;
    QTabWidget& tabs_;
    QPointer<QWidget> image_;
    QScrollArea* box_;
    QWidget* content_;
    std::vector<QLabel*> labels_;
};

} // namespace rr::ui
