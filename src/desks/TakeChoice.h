#pragma once
// What a number tab takes with, kept as the user sets it: the project item chosen, the loop value and
// the filter combos, read into the values yh_qh sends (empty for "默认", else the item's index for
// operator and card, its text for the region).
#include <string>

#include "core/PlatformApi.h"

class QCheckBox;
class QComboBox;
class QObject;

namespace velquin::desks {

struct TakeChoice {
    std::string projectItem;   // GBK, as chosen in the combo
    api::TakeFilters filters;  // loop: "1", or "2" without filtering

    const std::string& loopValue() const { return filters.loop; }
    void setUnfiltered(bool unfiltered) { filters.loop = unfiltered ? "2" : "1"; }
};

struct TakeChoiceControls {
    QComboBox* projects = nullptr;
    QCheckBox* noFilter = nullptr;
    QComboBox* carrier = nullptr;
    QComboBox* region = nullptr;
    QComboBox* card = nullptr;
};

// Keeps choice as the controls show it from now on, for as long as context lives.
void bindTakeChoice(TakeChoice& choice, const TakeChoiceControls& controls, QObject* context);
// A tab's start values: the loop value "1" and the region list.
void setStartValues(TakeChoice& choice, QComboBox* region);

}  // namespace velquin::desks
