// The windows the plug-in installs for the menu's Reports, Options and About entries and the Tip of the
// Day. They open over the host's active window and ask the host's services for every message box.
#pragma once

#include "addin/core/addindialogs.h"

namespace horalux::ui {

class AddInWindows : public core::AddInDialogs {
  public:
    void showReports() override;
    void showOptions() override;
    void showAbout() override;
    void offerTipOfTheDay() override;
};

}  // namespace horalux::ui
