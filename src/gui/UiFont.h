#pragma once
// The client's one UI font. Its windows were laid out for small characters: an 11-digit mobile number in a
// 63-pixel box, "收藏项目：" in 55 pixels. A narrow face draws Latin letters and digits; Chinese comes from
// the CJK face the package depends on, at the same pixel size.
#include <QFont>

namespace velquin::gui {

inline constexpr int kUiFontPixelSize = 11;

// The font for every window: `base` (the application's default) with the client's families and size.
QFont uiFont(const QFont& base);

// Makes uiFont the application's font; call once, after QApplication exists and before any window.
void applyUiFont();

}  // namespace velquin::gui
