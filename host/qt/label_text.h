// Label texts that change with the ticks (the clock, the force) without
// laying out the window again each time.
#pragma once

class QLabel;
class QString;

namespace gzhost {

// Sets a label's text. QLabel::setText asks the window for a new layout
// unless the label's size is fixed, which for a text that changes twenty
// times a second costs more than all the rest of the window; so the size is
// fixed to fit the text with `slack` pixels to spare, and changes (one new
// layout) only when a text does not fit or leaves much more than that over.
void SetChangingLabelText(QLabel* label, const QString& text, int slack);

}  // namespace gzhost
