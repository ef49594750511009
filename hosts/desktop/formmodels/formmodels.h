// Which form an item opens in: one form model per message class of the store.
#pragma once

#include "hosts/desktop/formmodels/formmodel.h"

#include <memory>
#include <string>
#include <string_view>

namespace horalux::desktop {

// The last part of a message class ("IPM.Activity.Time Entry" gives "Time Entry").
std::string formNameOf(std::string_view messageClass);

// The form model of the item's message class. An item of a class no form knows opens as the reference
// form of its name (code, name, status), the form every list item has.
std::unique_ptr<FormModel> makeFormModel(std::shared_ptr<host::Item> item, FormEnvironment environment);

}  // namespace horalux::desktop
