/*
 * Refills a combo from the shared region list, converting each GBK name for display.
 */
#include "gui/RegionCombo.h"

#include <QComboBox>

#include "core/Regions.h"
#include "gui/Gbk.h"

namespace velquin::gui {

void fillRegionCombo(QComboBox* combo) {
    if (!combo) return;
    combo->clear();
    const auto& items = regionItems();
    // An item's data is its position: the third carries 2.
    for (std::size_t i = 0; i < items.size(); ++i) combo->addItem(fromGbk(items[i]), static_cast<int>(i));
    combo->setCurrentIndex(0);
}

}  // namespace velquin::gui
