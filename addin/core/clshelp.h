// clsHelp: opens the help file in the host's help viewer, at its default topic or at a context number.
// The menu's Help command and the report wizard use it; other programs reach it by its ProgID.
#pragma once

#include "addin/host/automation.h"
#include "addin/host/uiservices.h"

#include <memory>
#include <optional>
#include <string>

namespace horalux::core {

class clsHelp {
  public:
    explicit clsHelp(std::shared_ptr<host::HelpViewer> viewer);

    // The target is NewFile, or "NewFile>WindowPane" (both trimmed) when a pane is given. No ContextID
    // shows the default topic; a ContextID is converted to a 32-bit number (rounding as the add-in does)
    // and shows its mapped topic. Nothing happens without a viewer or with a ContextID that is no number
    // or does not fit; the viewer's answer is ignored. Never throws.
    void Show(const std::string& NewFile, const std::optional<std::string>& WindowPane = std::nullopt,
              const std::optional<host::Variant>& ContextID = std::nullopt);

  private:
    std::shared_ptr<host::HelpViewer> m_viewer;
};

// The ContextID as a 32-bit number: whole and fractional numbers rounded halves to even, numeric text,
// True as -1, Empty as 0; none for anything else.
std::optional<std::int32_t> helpContextNumber(const host::Variant& value);

// clsHelp as an object called by name: "Show" with one to three arguments.
std::shared_ptr<host::Dispatch> makeHelpDispatch(std::shared_ptr<host::HelpViewer> viewer);

}  // namespace horalux::core
