/*
 * Both notifications do nothing unless a page overrides them.
 */
#include "gui/Page.h"

namespace velquin::gui {

Page::Page(QWidget* parent) : QWidget(parent) {}
Page::~Page() = default;
void Page::loadRequested() {}
void Page::firstActivation() {}

}  // namespace velquin::gui
