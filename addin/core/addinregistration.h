// The add-in's entries in the registry store: its two classes with their library, the type library, and
// Outlook's add-in entry for the current user. Written by DllRegisterServer, removed by DllUnregisterServer.
#pragma once

#include <string>
#include <string_view>

namespace horalux::core {

inline constexpr std::string_view kConnectProgId = "Horalux.Connect";
inline constexpr std::string_view kHelpProgId = "Horalux.clsHelp";
// Class and type library identifiers: chosen once for this product and never changed, since an existing
// registration refers to them.
inline constexpr std::string_view kConnectClsid = "{6F1C2A4E-93B7-4D0A-8E21-5B7A0C4D9E01}";
inline constexpr std::string_view kHelpClsid = "{6F1C2A4E-93B7-4D0A-8E21-5B7A0C4D9E02}";
inline constexpr std::string_view kTypeLibId = "{6F1C2A4E-93B7-4D0A-8E21-5B7A0C4D9E00}";
inline constexpr std::string_view kTypeLibDescription = "Horalux for Microsoft Outlook 2000/XP";
inline constexpr std::string_view kAddInFriendlyName = "Horalux";
inline constexpr std::string_view kAddInDescription = "Horalux Add-In";

// Writes every entry, with `libraryPath` as the classes' library. False when a value could not be stored
// (what was stored stays; registering again completes it).
bool registerAddIn(const std::string& libraryPath);

// Removes the values registration wrote, then those of its keys left empty, and their parents while they
// are empty. Values and keys that others put beside or below them stay. False when something could not
// be removed.
bool unregisterAddIn();

}  // namespace horalux::core
