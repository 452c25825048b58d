/*
 * Turns the combos' selections into the filters of a take command; the loop text passes through
 * unchanged.
 */
#include "gui/TakeFilterCombos.h"

#include <QComboBox>

#include "gui/Gbk.h"

namespace velquin::gui {

namespace {

bool isDefault(const QComboBox* combo) {
    // A missing combo or one without a selection counts as the default, so its filter is empty.
    return !combo || combo->currentIndex() < 0 || combo->currentText() == QStringLiteral("默认");
}

std::string filterIndex(const QComboBox* combo) {
    // Positions count from 0: the third item gives "2".
    return isDefault(combo) ? std::string() : std::to_string(combo->currentIndex());
}

std::string filterText(const QComboBox* combo) {
    return isDefault(combo) ? std::string() : toGbk(combo->currentText());
}

}  // namespace

api::TakeFilters takeFiltersOf(const QComboBox* carrier, const QComboBox* region, const QComboBox* card,
                               std::string loop) {
    return {filterIndex(carrier), filterText(region), filterIndex(card), std::move(loop)};
}

}  // namespace velquin::gui
