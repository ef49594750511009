// The base-layout letter of a key position, over the keyboards users switch between. Key codes are XKB's
// (Linux input code + 8): T 28, X 53, Y 29, Z 52, Q 24, A 38, digit 1 10, space 65.
#include "hosts/desktop/baselayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace horalux::desktop {
namespace {

struct LetterCase {
    const char* layout;
    std::uint32_t keycode;
    std::optional<char> letter;
};

// Names each case by its keyboard and key, so the listed test names stay the same from run to run.
void PrintTo(const LetterCase& c, std::ostream* out) {
    *out << c.layout << " key " << c.keycode;
}

class BaseLayoutLetters : public testing::TestWithParam<LetterCase> {};

TEST_P(BaseLayoutLetters, ReadsTheLetterOfTheKeyPosition) {
    const LetterCase& c = GetParam();
    const auto layout = BaseLayout::fromNames({"evdev", "pc105", c.layout, "", ""});
    ASSERT_NE(layout, nullptr) << c.layout;
    EXPECT_EQ(layout->latinLetter(c.keycode), c.letter) << c.layout << " key " << c.keycode;
}

INSTANTIATE_TEST_SUITE_P(
    Keyboards, BaseLayoutLetters,
    testing::Values(LetterCase{"us", 28, 'T'}, LetterCase{"us", 53, 'X'}, LetterCase{"us", 29, 'Y'},
                    // German and French keyboards move letters: their own positions count.
                    LetterCase{"de", 29, 'Z'}, LetterCase{"de", 52, 'Y'}, LetterCase{"fr", 24, 'A'},
                    LetterCase{"fr", 38, 'Q'},
                    // No Latin layout at all: the US positions.
                    LetterCase{"ru", 28, 'T'}, LetterCase{"ru", 53, 'X'}, LetterCase{"gr", 28, 'T'},
                    // Cyrillic first, German second: the first Latin layout on the key.
                    LetterCase{"ru,de", 29, 'Z'},
                    // Keys without a letter, and codes outside the keyboard.
                    LetterCase{"us", 10, std::nullopt}, LetterCase{"ru", 65, std::nullopt},
                    LetterCase{"us", 0, std::nullopt}, LetterCase{"us", 100000, std::nullopt}));

TEST(BaseLayout, UnknownLayoutBuildsNothingAndTheSessionKeyboardAlwaysExists) {
    EXPECT_EQ(BaseLayout::fromNames({"evdev", "pc105", "no-such-layout", "", ""}), nullptr);
    const auto session = BaseLayout::system();
    ASSERT_NE(session, nullptr);
    // Whatever the session's layouts, the key of T has a letter.
    EXPECT_TRUE(session->latinLetter(28).has_value());
}

}  // namespace
}  // namespace horalux::desktop
