#pragma once
namespace velquin {
class PageControl;

// Stand-ins for the controls of other pages that the shell itself fills or sets up, at their places
// and under their names. The shell finds them by name, so each line goes when its page builds the
// real control.
void addPagePlaceholders(PageControl& pages);

}  // namespace velquin
