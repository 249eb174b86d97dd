// A label that shows its text as it is: never as rich text or a link, whatever the server sent.
#pragma once

#include <QLabel>
#include <QString>

namespace rr::ui {

inline QLabel* plainLabel(QWidget* parent, const char* objectName, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace rr::ui
