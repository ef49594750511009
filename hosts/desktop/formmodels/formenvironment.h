// What an item form gets from the desktop: the add-in object it calls by name, the message service for
// its boxes, the user's regional settings and a clock. Plain C++, so the form models test without a display.
#pragma once

#include "addin/host/automation.h"
#include "addin/host/uiservices.h"
#include "base/clock.h"
#include "platform/registry/regional.h"

#include <functional>
#include <memory>

namespace horalux::desktop {

struct FormEnvironment {
    std::shared_ptr<host::Dispatch> addIn;             // the add-in's published object ("Horalux.Connect")
    std::shared_ptr<host::MessageService> messages;    // every box a form shows goes through this
    std::function<base::RegionalSettings()> regional;  // how the user writes dates and numbers
    // Added after the first contract: the clock a new entry takes its day and current start time from;
    // empty means the system's local time.
    base::Clock now;
};

// The environment's regional settings, or the user's current ones when it has none.
base::RegionalSettings regionalOf(const FormEnvironment& environment);
// The environment's clock, or the local wall-clock time, to the second.
base::DateTime nowOf(const FormEnvironment& environment);

}  // namespace horalux::desktop
