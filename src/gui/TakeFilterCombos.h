#pragma once
// The filter combos of the take commands, read into the values yh_qh sends: empty for "默认", else
// the item's index (operator, card) or its text (region).
#include <string>

#include "core/PlatformApi.h"

class QComboBox;

namespace velquin::gui {

api::TakeFilters takeFiltersOf(const QComboBox* carrier, const QComboBox* region, const QComboBox* card,
                               std::string loop);

}  // namespace velquin::gui
