#pragma once
// The widget edge: protocol texts are GBK bytes, widgets hold QString. Every text a server sends
// passes here on its way to a control, so this is where a hostile reply stops growing: a cell, label,
// combo item, edit box or message gets at most kMostWidgetTextBytes of it, a multi-line notice at most
// kMostDocumentTextBytes. Longer texts are cut at a character boundary before any conversion.
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/Text.h"

namespace velquin::gui {

// 4 KiB: a phone number, an SMS, a project name or a server's message is a small fraction of it.
inline constexpr std::size_t kMostWidgetTextBytes = 4096;
// 64 KiB: the sign-in announcement, the one long text the platform shows.
inline constexpr std::size_t kMostDocumentTextBytes = 65536;

inline QString fromGbk(std::string_view gbkText) {
    return QString::fromStdString(text::gbkToUtf8(text::head(gbkText, kMostWidgetTextBytes)));
}
inline QString fromGbkDocument(std::string_view gbkText) {
    return QString::fromStdString(text::gbkToUtf8(text::head(gbkText, kMostDocumentTextBytes)));
}
inline std::string toGbk(const QString& s) {
    return text::utf8ToGbk(s.toStdString());
}

}  // namespace velquin::gui
