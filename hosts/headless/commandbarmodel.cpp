// The in-memory command bars. Controls know their parent collection so that Delete can remove them, and
// every part of one set of bars shares its change event.
#include "hosts/headless/commandbarmodel.h"

#include <algorithm>

namespace horalux::desktop {
namespace {

using host::AutomationError;
using host::CommandBar;
using host::CommandBarControl;
using host::CommandBarControls;
using host::CommandBars;
using host::Event;
using host::kBarTypeMenuBar;
using host::kControlButton;
using host::kControlPopup;

// Declared ahead because each control keeps a link to the collection that holds it, and a popup
// holds a collection of its own.
class ModelControls;
using ChangeEvent = std::shared_ptr<Event<>>;

// A button or popup on a bar: Style, FaceId and Click throw AutomationError unless the control is
// a button, and Controls throws unless it is a popup.
class ModelControl : public CommandBarControl, public std::enable_shared_from_this<ModelControl> {
  public:
    ModelControl(std::int32_t type, std::int32_t id, std::string parameter, bool temporary,
                 std::weak_ptr<ModelControls> parent, ChangeEvent changed);

    std::int32_t Type() const override { return m_type; }
    std::int32_t Id() const override { return m_id; }
    std::string Caption() const override { return m_caption; }
    void setCaption(std::string_view value) override { change(m_caption, value); }
    std::string Tag() const override { return m_tag; }
    void setTag(std::string_view value) override { change(m_tag, value); }
    std::string TooltipText() const override { return m_tooltip; }
    void setTooltipText(std::string_view value) override { change(m_tooltip, value); }
    bool BeginGroup() const override { return m_beginGroup; }
    void setBeginGroup(bool value) override { change(m_beginGroup, value); }
    std::string OnAction() const override { return m_onAction; }
    void setOnAction(std::string_view value) override { change(m_onAction, value); }
    std::string Parameter() const override { return m_parameter; }
    void Delete() override;
    std::shared_ptr<CommandBarControls> Controls() const override;
    std::int32_t Style() const override {
        requireButton("Style");
        return m_style;
    }
    void setStyle(std::int32_t value) override {
        requireButton("Style");
        change(m_style, value);
    }
    std::int32_t FaceId() const override {
        requireButton("FaceId");
        return m_faceId;
    }
    void setFaceId(std::int32_t value) override {
        requireButton("FaceId");
        change(m_faceId, value);
    }
    Event<std::shared_ptr<CommandBarControl>, bool&>& Click() override {
        requireButton("Click");
        return m_click;
    }

    bool Visible() const override { return m_visible; }
    void setVisible(bool value) override { change(m_visible, value); }
    bool Enabled() const override { return m_enabled; }
    void setEnabled(bool value) override { change(m_enabled, value); }

    bool temporary() const { return m_temporary; }

  private:
    // Every setter goes through here, so each write fires the shared change event, even when the
    // new value equals the old one.
    template <typename Field, typename Value>
    void change(Field& field, const Value& value) {
        field = value;
        m_changed->fire();
    }

    // Names the member in the error, so a script touching a button-only member on a popup learns
    // which member failed.
    void requireButton(const char* member) const {
        if (m_type != kControlButton) {
            throw AutomationError(std::string(member) + " is a member of buttons only");
        }
    }

    std::int32_t m_type;
    std::int32_t m_id;
    std::string m_parameter;
    bool m_temporary;
    // Weak because the collection already holds the control strongly; once that collection is
    // gone, Delete does nothing.
    std::weak_ptr<ModelControls> m_parent;
    ChangeEvent m_changed;
    // Made only for popups in the constructor and null for buttons, which is how Controls tells
    // the two kinds apart.
    std::shared_ptr<ModelControls> m_children;
    std::string m_caption, m_tag, m_tooltip, m_onAction;
    bool m_beginGroup = false;
    bool m_visible = true;
    bool m_enabled = true;
    std::int32_t m_style = 0;
    std::int32_t m_faceId = 0;
    Event<std::shared_ptr<CommandBarControl>, bool&> m_click;
};

class ModelControls : public CommandBarControls, public std::enable_shared_from_this<ModelControls> {
  public:
    explicit ModelControls(ChangeEvent changed) : m_changed(std::move(changed)) {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(m_controls.size()); }
    // Positions are 1-based: with three controls, indexes 1 to 3 are valid, and 0 or 4 throws.
    std::shared_ptr<CommandBarControl> Item(std::int32_t index) const override {
        if (index < 1 || index > Count()) {
            throw AutomationError("Controls: index " + std::to_string(index) + " is outside 1.." +
                                  std::to_string(Count()));
        }
        return m_controls[static_cast<std::size_t>(index - 1)];
    }
    std::shared_ptr<CommandBarControl> Add(std::int32_t type, std::int32_t id, std::string_view parameter,
                                           std::optional<std::int32_t> before, bool temporary) override {
        if (type != kControlButton && type != kControlPopup) {
            throw AutomationError("Controls.Add: type " + std::to_string(type) +
                                  " is not a button or a popup");
        }
        // `before` is the 1-based position the new control takes, moving the one there down;
        // Count() + 1 is accepted and appends. With two controls, before 1 inserts at the front, 3
        // appends, and 4 throws.
        if (before && (*before < 1 || *before > Count() + 1)) {
            throw AutomationError("Controls.Add: position " + std::to_string(*before) + " is outside 1.." +
                                  std::to_string(Count() + 1));
        }
        // weak_from_this gives a usable parent link only because every collection here is itself
        // owned by a shared_ptr made with make_shared.
        auto control = std::make_shared<ModelControl>(type, id, std::string(parameter), temporary,
                                                      weak_from_this(), m_changed);
        const auto at = before ? m_controls.begin() + (*before - 1) : m_controls.end();
        m_controls.insert(at, control);
        m_changed->fire();
        return control;
    }

    // Matches by identity, and fires the change event even when no control matched.
    void remove(const ModelControl* control) {
        std::erase_if(m_controls, [control](const auto& c) { return c.get() == control; });
        m_changed->fire();
    }

  private:
    ChangeEvent m_changed;
    std::vector<std::shared_ptr<ModelControl>> m_controls;
};

// m_children reads m_changed, which is declared before it and so is already set from the moved
// argument; reading `changed` here instead would pass the moved-from, empty pointer.
ModelControl::ModelControl(std::int32_t type, std::int32_t id, std::string parameter, bool temporary,
                           std::weak_ptr<ModelControls> parent, ChangeEvent changed)
    : m_type(type),
      m_id(id),
      m_parameter(std::move(parameter)),
      m_temporary(temporary),
      m_parent(std::move(parent)),
      m_changed(std::move(changed)),
      m_children(type == kControlPopup ? std::make_shared<ModelControls>(m_changed) : nullptr) {}

// A control whose collection has gone is left as it is, with no error.
void ModelControl::Delete() {
    if (const auto parent = m_parent.lock()) {
        parent->remove(this);
    }
}

std::shared_ptr<CommandBarControls> ModelControl::Controls() const {
    if (!m_children) {
        throw AutomationError("Controls is a member of popups only");
    }
    return m_children;
}

class ModelBar : public CommandBar {
  public:
    // The bar's top-level collection, and through it every control and nested popup added later,
    // fires the change event passed in here.
    ModelBar(std::int32_t type, const ChangeEvent& changed)
        : m_type(type), m_controls(std::make_shared<ModelControls>(changed)) {}
    std::int32_t Type() const override { return m_type; }
    std::shared_ptr<CommandBarControls> Controls() const override { return m_controls; }

  private:
    std::int32_t m_type;
    std::shared_ptr<ModelControls> m_controls;
};

class ModelBars : public CommandBars {
  public:
    ModelBars(std::vector<std::shared_ptr<CommandBar>> bars, ChangeEvent changed)
        : m_bars(std::move(bars)), m_changed(std::move(changed)) {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(m_bars.size()); }
    // Same 1-based rule as the controls: with one bar, only index 1 is valid.
    std::shared_ptr<CommandBar> Item(std::int32_t index) const override {
        if (index < 1 || index > Count()) {
            throw AutomationError("CommandBars: index " + std::to_string(index) + " is outside 1.." +
                                  std::to_string(Count()));
        }
        return m_bars[static_cast<std::size_t>(index - 1)];
    }

    // Callable on a const set because the event lives behind the shared pointer rather than in the
    // object itself.
    Event<>& changed() const { return *m_changed; }

  private:
    std::vector<std::shared_ptr<CommandBar>> m_bars;
    ChangeEvent m_changed;
};

}  // namespace

// Builds one menu bar holding a permanent popup per entry of kStandardMenus, in that order; the
// captions fire the new change event before anyone can have subscribed to it.
std::shared_ptr<CommandBars> makeExplorerCommandBars() {
    auto changed = std::make_shared<Event<>>();
    auto menuBar = std::make_shared<ModelBar>(kBarTypeMenuBar, changed);
    for (const StandardMenu& menu : kStandardMenus) {
        menuBar->Controls()->Add(kControlPopup, menu.id, "", std::nullopt, false)->setCaption(menu.caption);
    }
    return std::make_shared<ModelBars>(std::vector<std::shared_ptr<CommandBar>>{menuBar}, std::move(changed));
}

// A control from another implementation counts as not temporary.
bool isTemporary(const CommandBarControl& control) {
    const auto* model = dynamic_cast<const ModelControl*>(&control);
    return model != nullptr && model->temporary();
}

// Returns null for bars not built by this model, so callers must check before subscribing to
// changes of the whole set.
host::Event<>* commandBarsChanged(const host::CommandBars& bars) {
    const auto* model = dynamic_cast<const ModelBars*>(&bars);
    return model != nullptr ? &model->changed() : nullptr;
}

}  // namespace horalux::desktop
