// XKB keymaps for the base-layout letter of a key; the X server's layout names read over xcb.
#include "hosts/desktop/baselayout.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace horalux::desktop {

namespace {

std::shared_ptr<const BaseLayout> usLayout() {
    // Built once on first use (function-local statics start up thread-safely). It is null when XKB
    // cannot build a US keymap.
    static const std::shared_ptr<const BaseLayout> us =
        BaseLayout::fromNames({"evdev", "pc105", "us", "", ""});
    return us;
}

const char* orNull(const std::string& text) {
    // Null lets libxkbcommon take its default for that name, from XKB_DEFAULT_* or built in.
    return text.empty() ? nullptr : text.c_str();
}

}  // namespace

// Takes over one reference each to context and keymap; the destructor gives them back.
BaseLayout::BaseLayout(xkb_context* context, xkb_keymap* keymap, std::shared_ptr<const BaseLayout> fallback)
    : m_context(context), m_keymap(keymap), m_fallback(std::move(fallback)) {}

BaseLayout::~BaseLayout() {
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
}

std::shared_ptr<const BaseLayout> BaseLayout::fromNames(const KeyboardNames& names) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (context == nullptr) {
        return nullptr;
    }
    const xkb_rule_names ruleNames{orNull(names.rules), orNull(names.model), orNull(names.layout),
                                   orNull(names.variant), orNull(names.options)};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &ruleNames, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // The context is released here because no BaseLayout exists yet to own it.
    if (keymap == nullptr) {
        xkb_context_unref(context);
        return nullptr;
    }
    // A plain US keymap gets no fallback. Because of that, the fromNames call inside usLayout
    // never calls usLayout again during its own static set-up.
    const bool isUs = names.layout == "us" && names.variant.empty();
    // make_shared cannot reach the private constructor.
    return std::shared_ptr<const BaseLayout>(new BaseLayout(context, keymap, isUs ? nullptr : usLayout()));
}

std::shared_ptr<const BaseLayout> BaseLayout::system() {
    // Tries the X server's names, then empty names (environment or defaults), then the shared US
    // layout.
    static const std::shared_ptr<const BaseLayout> layout = [] {
        std::shared_ptr<const BaseLayout> found;
        if (const auto names = xServerKeyboardNames()) {
            found = fromNames(*names);
        }
        if (found == nullptr) {
            found = fromNames({});
        }
        if (found == nullptr) {
            found = usLayout();
        }
        return found;
    }();
    return layout;
}

std::optional<char> BaseLayout::letterIn(xkb_keymap* keymap, std::uint32_t keycode) {
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, keycode);
    // Only level 0 (unshifted) of each layout is scanned, layout by layout, and the first Latin
    // letter wins.
    for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
        const xkb_keysym_t* symbols = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, 0, &symbols);
        for (int i = 0; i < count; ++i) {
            const xkb_keysym_t symbol = symbols[i];
            if (symbol >= XKB_KEY_a && symbol <= XKB_KEY_z) {
                // Lower- and upper-case keysyms both give the capital: XKB_KEY_t gives 'A' + ('t'
                // - 'a') = 'T'.
                return static_cast<char>('A' + (symbol - XKB_KEY_a));
            }
            if (symbol >= XKB_KEY_A && symbol <= XKB_KEY_Z) {
                return static_cast<char>('A' + (symbol - XKB_KEY_A));
            }
        }
    }
    return std::nullopt;
}

std::optional<char> BaseLayout::latinLetter(std::uint32_t keycode) const {
    // Key codes outside the XKB limit or outside this keymap's range give no letter before any
    // lookup.
    if (!xkb_keycode_is_legal_ext(keycode) || keycode < xkb_keymap_min_keycode(m_keymap) ||
        keycode > xkb_keymap_max_keycode(m_keymap)) {
        return std::nullopt;
    }
    if (const auto letter = letterIn(m_keymap, keycode)) {
        return letter;
    }
    // A keyboard with no Latin layout at all (only "ru", say) still has T where the US layout has it.
    return m_fallback != nullptr ? m_fallback->latinLetter(keycode) : std::nullopt;
}

std::optional<KeyboardNames> xServerKeyboardNames() {
#if !QT_CONFIG(xcb)
    return std::nullopt;
#else
    // The X11 native interface exists only on the xcb platform; elsewhere, Wayland for one, it is
    // null and no names are read.
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return std::nullopt;
    }
    xcb_connection_t* connection = x11->connection();
    static constexpr char atomName[] = "_XKB_RULES_NAMES";
    // only_if_exists = 1 keeps the atom from being created; XCB_ATOM_NONE means the server never
    // set it.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(atomName)), atomName), nullptr);
    if (atom == nullptr) {
        return std::nullopt;
    }
    const xcb_atom_t property = atom->atom;
    // xcb replies are allocated with malloc and freed with free.
    std::free(atom);
    if (property == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    // The names are read from the root window of the first screen.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) {
        return std::nullopt;
    }
    // long_length counts 4-byte units, so at most 4096 bytes of STRING data are asked for.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, screen->root, property, XCB_ATOM_STRING, 0, 1024),
        nullptr);
    if (reply == nullptr) {
        return std::nullopt;
    }
    // Five NUL-terminated strings: rules, model, layout, variant, options.
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
    const int length = xcb_get_property_value_length(reply);
    // Starts with one string, and each NUL begins the next: "evdev\0pc105\0us\0\0\0" gives six
    // parts, and the sixth, empty one is dropped by resize(5).
    std::vector<std::string> parts(1);
    for (int i = 0; i < length; ++i) {
        if (data[i] == '\0') {
            parts.emplace_back();
        } else {
            parts.back().push_back(data[i]);
        }
    }
    std::free(reply);
    parts.resize(5);
    // Without a layout name the result is none, so system() falls back to the defaults.
    if (parts[2].empty()) {
        return std::nullopt;
    }
    return KeyboardNames{parts[0], parts[1], parts[2], parts[3], parts[4]};
#endif
}

}  // namespace horalux::desktop
