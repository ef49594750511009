// What the About box shows, and OpenDocument, which opens its web link (or any file) with the desktop's
// default application and warns when that fails.
#pragma once

#include "addin/host/uiservices.h"

#include <string>
#include <string_view>

namespace horalux::settings {

inline constexpr std::string_view kAboutCaption = "About Horalux";
inline constexpr std::string_view kAboutName = "Horalux 2.4";
inline constexpr std::string_view kAboutRelease = "(Release 2.4.97)";
inline constexpr std::string_view kMakerWebSite = "https://www.velbrook.example/horalux";

// The warning OpenDocument shows when the target cannot be opened.
std::string openDocumentWarning(std::string_view target);

// Asks `documents` to open a web address or a file; a local file that does not exist, a missing service
// or a refusal shows the warning through `messages` (when there is one).
void OpenDocument(const std::string& target, host::DocumentService* documents,
                  host::MessageService* messages);

}  // namespace horalux::settings
