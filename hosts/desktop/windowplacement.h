// Where new windows open: over the window they were opened from and whole on its screen, since window
// managers left to themselves may put a large window half off the screen.
#pragma once

#include <QWidget>

namespace horalux::desktop {

// Moves a new window over the middle of `owner` (the primary screen when none), `alreadyOpen` cascade
// steps further down and right, and keeps it whole on the available part of the screen.
void placeNewWindow(QWidget& window, const QWidget* owner, int alreadyOpen = 0);

}  // namespace horalux::desktop
