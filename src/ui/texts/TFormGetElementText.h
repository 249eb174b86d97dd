// The maintenance window "get element text": lists every replaceable text of the running client
// ("show text") or turns the list into the statements that fill the server's text table ("create
// sql"). Shown, not modal, to master users.
#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace rr::texts {
class Texts;
}

namespace rr::ui {

class TFormGetElementText final : public QWidget {
    Q_OBJECT
public:
    TFormGetElementText(texts::Texts& texts, QWidget* mainWindow);

    void Button1Click(); // "show text"
    void Button2Click(); // "create sql"
    QString memoText() const;

private:
    texts::Texts& texts_;
    QPlainTextEdit* memo1_;
};

} // namespace rr::ui
