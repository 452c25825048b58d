#pragma once
// The picture of the manual recharge tab: a phone showing an Alipay transfer form, with the amount
// field marked as the recharge amount and the note field as the place of the platform user name.
#include <QPixmap>

namespace velquin::account {

inline constexpr QSize kInstructionPictureSize{265, 318};

QPixmap instructionPicture();

}  // namespace velquin::account
