// How the dialogs write a user-scope setting and learn whether it was kept: a value the user chose must
// never be lost silently, so every writer answers whether the store now holds it.
#pragma once

#include <functional>
#include <string_view>

namespace horalux::settings {

// Stores `value` as the user-scope setting `name`; false when the store does not hold it afterwards.
using SettingWriter = std::function<bool(std::string_view name, std::string_view value)>;

// WriteSetting in the user scope, confirmed by reading the value back (a read-only or damaged store
// keeps its old value, which the read shows).
SettingWriter userSettingWriter();

}  // namespace horalux::settings
