#include "desks/TakeChoice.h"

#include <QCheckBox>
#include <QComboBox>

#include "gui/Gbk.h"
#include "gui/RegionCombo.h"

namespace velquin::desks {

namespace {

bool isDefault(const QComboBox* combo) {
    return !combo || combo->currentIndex() < 0 || combo->currentText() == QStringLiteral("默认");
}

std::string filterIndex(const QComboBox* combo) {
    return isDefault(combo) ? std::string() : std::to_string(combo->currentIndex());
}

std::string filterText(const QComboBox* combo) {
    return isDefault(combo) ? std::string() : gui::toGbk(combo->currentText());
}

}  // namespace

void bindTakeChoice(TakeChoice& choice, const TakeChoiceControls& controls, QObject* context) {
    choice.projectItem = gui::toGbk(controls.projects->currentText());
    QObject::connect(controls.projects, &QComboBox::currentTextChanged, context,
                     [&choice](const QString& text) { choice.projectItem = gui::toGbk(text); });
    QObject::connect(controls.noFilter, &QCheckBox::clicked, context,
                     [&choice](bool ticked) { choice.setUnfiltered(ticked); });
    const auto readFilters = [&choice, controls] {
        choice.filters.operatorCode = filterIndex(controls.carrier);
        choice.filters.region = filterText(controls.region);
        choice.filters.card = filterIndex(controls.card);
    };
    readFilters();
    for (QComboBox* combo : {controls.carrier, controls.region, controls.card})
        QObject::connect(combo, &QComboBox::currentTextChanged, context, readFilters);
}

void setStartValues(TakeChoice& choice, QComboBox* region) {
    choice.setUnfiltered(false);
    gui::fillRegionCombo(region);
}

}  // namespace velquin::desks
