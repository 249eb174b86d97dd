#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rr::ui {

class FramePainter;

// The login window: borderless, 476 x 274, centred on the main window. Enter in either edit or the
// button "Login" hands user id and password to loginRequested, clears the error label and closes.
class TFormLogin : public QWidget {
    Q_OBJECT
public:
    explicit TFormLogin(QWidget* mainWindow = nullptr);

    void btnLoginClick();
    void Button1Click();

    void setError(const QString& text);   // lblError
    void setMessage(const QString& text); // lblMessage
    QString error() const;

signals:
    void loginRequested(const QString& userId, const QString& password);
    void quitRequested(); // "Avslutt": the main window closes, which ends the program

protected:
    void showEvent(QShowEvent* event) override;

private:
    void centreOnMainWindow();

    QLabel* caption_;
    QLineEdit* edtUserid_;
    QLineEdit* edtPassword_;
    QPushButton* btnLogin_;
    QPushButton* button1_;
    QLabel* lblMessage_;
    QLabel* lblError_;
    FramePainter* frame_;
};

} // namespace rr::ui
