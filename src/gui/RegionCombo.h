#pragma once
class QComboBox;

namespace velquin::gui {

// Replaces the items with the region list (item data = the item's value) and selects "默认".
void fillRegionCombo(QComboBox* combo);

}  // namespace velquin::gui
