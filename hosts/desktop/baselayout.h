// The letter a physical key carries in the keyboard's base layout, whatever layout is active. Shortcuts
// such as Ctrl+Shift+T are defined by key position: under a Cyrillic or Greek layout the same key types
// another letter, yet must still be T.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct xkb_context;
struct xkb_keymap;

namespace horalux::desktop {

// The names an XKB keymap is built from, as setxkbmap takes them ("evdev", "pc105", "ru,us", ...). Empty
// names take the library's defaults.
struct KeyboardNames {
    std::string rules;
    std::string model;
    std::string layout;
    std::string variant;
    std::string options;
};

class BaseLayout {
  public:
    // The keyboard of the running session: the X server's layouts when there is one, otherwise the
    // XKB_DEFAULT_* environment or the library's default. Built once; never null.
    static std::shared_ptr<const BaseLayout> system();
    // A keyboard of given layouts; null when XKB cannot build it (unknown layout, no keyboard data).
    static std::shared_ptr<const BaseLayout> fromNames(const KeyboardNames& names);

    ~BaseLayout();
    BaseLayout(const BaseLayout&) = delete;
    BaseLayout& operator=(const BaseLayout&) = delete;

    // The upper-case Latin letter of an XKB key code (the X key code, Qt's native scan code): taken from the
    // first layout that puts a Latin letter on that key, else from the US layout, whose positions are the
    // ones the letter shortcuts are known by. None for keys without a letter.
    std::optional<char> latinLetter(std::uint32_t keycode) const;

  private:
    BaseLayout(xkb_context* context, xkb_keymap* keymap, std::shared_ptr<const BaseLayout> fallback);
    static std::optional<char> letterIn(xkb_keymap* keymap, std::uint32_t keycode);

    xkb_context* m_context;
    xkb_keymap* m_keymap;
    std::shared_ptr<const BaseLayout> m_fallback;
};

// The layout names the X server announces on its root window (_XKB_RULES_NAMES); none without an X server.
std::optional<KeyboardNames> xServerKeyboardNames();

}  // namespace horalux::desktop
