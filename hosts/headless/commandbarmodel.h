// An in-memory command bar model: what a host without a real menu (the command line, tests) offers the
// add-in, and what the desktop host draws from. The explorer's menu bar holds the standard menus, the
// Help menu with Id 30010.
#pragma once

#include "addin/host/outlookcommandbars.h"

#include <memory>
#include <string>
#include <vector>

namespace horalux::desktop {

// Captions and Ids of the menus an explorer's menu bar starts with, in order.
struct StandardMenu {
    const char* caption;
    std::int32_t id;
};
inline constexpr StandardMenu kStandardMenus[] = {
    {"&File", 30002},
    {"&Edit", 30003},
    {"&View", 30004},
    {"&Go", 30005},
    {"&Tools", 30007},
    {"&Actions", 30008},
    {"&Help", host::kHelpMenuId},
};

// One menu bar (type 1) with the standard menus as popups.
std::shared_ptr<host::CommandBars> makeExplorerCommandBars();

// A control's Temporary flag, as given to Add; false for controls that are not part of a model.
bool isTemporary(const host::CommandBarControl& control);

// Fires after any control of the bars is added, deleted or changed (caption, visibility, ...), so that a
// window drawing them can follow; none for bars that are not an in-memory model.
host::Event<>* commandBarsChanged(const host::CommandBars& bars);

}  // namespace horalux::desktop
