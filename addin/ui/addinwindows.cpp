#include "addin/ui/addinwindows.h"

namespace horalux::ui {

// Each entry opens its window once that window is part of the add-in; until then it does nothing.

void AddInWindows::showReports() {}

void AddInWindows::showOptions() {}

void AddInWindows::showAbout() {}

void AddInWindows::offerTipOfTheDay() {}

}  // namespace horalux::ui
