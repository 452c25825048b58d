#pragma once
// The widget edge: protocol texts are GBK bytes, widgets hold QString.
#include <QString>
#include <string>
#include <string_view>

#include "base/Text.h"

namespace velquin::gui {

inline QString fromGbk(std::string_view gbkText) {
    return QString::fromStdString(text::gbkToUtf8(gbkText));
}
inline std::string toGbk(const QString& s) {
    return text::utf8ToGbk(s.toStdString());
}

}  // namespace velquin::gui
