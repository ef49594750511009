// The command bar model of an explorer window: bars, their controls, popups and buttons with click events.
// The add-in builds its menu through these; the desktop host draws them. Interfaces only grow at the end.
#pragma once

#include "addin/host/automation.h"
#include "addin/host/event.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace horalux::host {

class CommandBar;
class CommandBarControl;
class CommandBarControls;

// Control types and the one button style the add-in uses.
inline constexpr std::int32_t kControlButton = 1;
inline constexpr std::int32_t kControlPopup = 10;
inline constexpr std::int32_t kBarTypeMenuBar = 1;
inline constexpr std::int32_t kButtonCaptionOnly = 2;
inline constexpr std::int32_t kHelpMenuId = 30010;

class CommandBars {
  public:
    virtual ~CommandBars() = default;
    virtual std::int32_t Count() const = 0;
    // 1-based; fails outside 1..Count.
    virtual std::shared_ptr<host::CommandBar> Item(std::int32_t index) const = 0;
};

class CommandBar {
  public:
    virtual ~CommandBar() = default;
    // 1 is a menu bar.
    virtual std::int32_t Type() const = 0;
    virtual std::shared_ptr<host::CommandBarControls> Controls() const = 0;
};

class CommandBarControls {
  public:
    virtual ~CommandBarControls() = default;
    virtual std::int32_t Count() const = 0;
    virtual std::shared_ptr<host::CommandBarControl> Item(std::int32_t index) const = 0;
    // `before` is a 1-based position, or none to append. Type 1 is a button, 10 a popup.
    virtual std::shared_ptr<host::CommandBarControl> Add(std::int32_t type, std::int32_t id,
                                                         std::string_view parameter,
                                                         std::optional<std::int32_t> before,
                                                         bool temporary) = 0;
};

// One control; the button members (Style, FaceId, Click) and the popup member (Controls) fail on a
// control of the other kind.
class CommandBarControl {
  public:
    virtual ~CommandBarControl() = default;
    virtual std::int32_t Type() const = 0;
    virtual std::int32_t Id() const = 0;
    virtual std::string Caption() const = 0;
    virtual void setCaption(std::string_view value) = 0;
    virtual std::string Tag() const = 0;
    virtual void setTag(std::string_view value) = 0;
    virtual std::string TooltipText() const = 0;
    virtual void setTooltipText(std::string_view value) = 0;
    virtual bool BeginGroup() const = 0;
    virtual void setBeginGroup(bool value) = 0;
    virtual std::string OnAction() const = 0;
    virtual void setOnAction(std::string_view value) = 0;
    virtual std::string Parameter() const = 0;
    virtual void Delete() = 0;
    virtual std::shared_ptr<host::CommandBarControls> Controls() const = 0;
    virtual std::int32_t Style() const = 0;
    virtual void setStyle(std::int32_t value) = 0;
    virtual std::int32_t FaceId() const = 0;
    virtual void setFaceId(std::int32_t value) = 0;
    // Handlers get the control and the host's cancel-default flag.
    virtual Event<std::shared_ptr<host::CommandBarControl>, bool&>& Click() = 0;

    // --- added for the desktop host: hidden controls are not drawn, disabled ones are greyed out ---
    virtual bool Visible() const { return true; }
    virtual void setVisible(bool value) {
        static_cast<void>(value);
        throw AutomationError("this control cannot be hidden");
    }
    virtual bool Enabled() const { return true; }
    virtual void setEnabled(bool value) {
        static_cast<void>(value);
        throw AutomationError("this control cannot be disabled");
    }
};

}  // namespace horalux::host
