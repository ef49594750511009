// The windows the plug-in installs for the menu's Reports, Options and About entries and the Tip of the
// Day. They open over the host's active window and ask the host's services for every message box.
#pragma once

#include "addin/core/addindialogs.h"

#include <QPointer>
#include <QWidget>

namespace horalux::ui {

class AddInWindows : public core::AddInDialogs {
  public:
    void showReports() override;
    void showOptions() override;
    void showAbout() override;
    void offerTipOfTheDay() override;

  private:
    // The open Reports window: a second Reports command brings it forward instead of opening another,
    // whose list would not know about what is edited in the first.
    QPointer<QWidget> m_reports;
};

}  // namespace horalux::ui
