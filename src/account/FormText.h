#pragma once
// The typed texts of these windows as the platform gets them: GBK, every space removed.
#include <QLineEdit>
#include <QString>
#include <string>
#include <string_view>

#include "base/Text.h"
#include "gui/Gbk.h"

namespace velquin::account {

inline std::string normalised(const QLineEdit* box) {
    return text::removeSpaces(gui::toGbk(box->text()));
}

inline QString utf8Message(std::string_view message) {
    return QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
}

}  // namespace velquin::account
