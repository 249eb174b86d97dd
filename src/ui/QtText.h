// Small conversions between the client's texts and colours and Qt's.
#pragma once

#include <QColor>
#include <QString>

#include <string_view>

#include "common/Color.h"

namespace rr::ui {

inline QColor toQColor(Color c) {
    return QColor(static_cast<int>(red(c)), static_cast<int>(green(c)), static_cast<int>(blue(c)));
}

inline QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace rr::ui
