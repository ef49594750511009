// The add-in's own windows (Create Report, Options, About, Tip of the Day) need a widget toolkit, which the
// core does not link: the plug-in installs the windows it carries, and the menu reaches them through here.
#pragma once

#include <memory>

namespace horalux::core {

class AddInDialogs {
  public:
    virtual ~AddInDialogs() = default;
    virtual void showReports() = 0;
    virtual void showOptions() = 0;
    virtual void showAbout() = 0;
    // Called once each time the menu has been built; shows a tip only when the user's settings ask for it.
    virtual void offerTipOfTheDay() = 0;
};

// Without installed windows (the CLI, tests of the core) the menu entries do nothing.
void setAddInDialogs(std::shared_ptr<AddInDialogs> dialogs);
std::shared_ptr<AddInDialogs> addInDialogs();

}  // namespace horalux::core
