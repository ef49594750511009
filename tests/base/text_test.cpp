// Case-insensitive matching of UTF-8 text by Unicode simple case folding, whatever the locale.
#include "base/text.h"

#include <gtest/gtest.h>

#include <clocale>

namespace horalux::base {
namespace {

struct Pair {
    const char* a;
    const char* b;
    bool equal;
};

TEST(Text, EqualsIgnoreCaseFoldsUnicodeLettersOneToOne) {
    for (const Pair& c : {
             Pair{"PROJECTS", "projects", true},
             Pair{"Time Entries", "tIME eNTRIES", true},
             Pair{"ÉCOLE", "école", true},
             Pair{"ÉCOLE", "ecole", false},     // accents are not stripped
             Pair{"ΣΊΣΥΦΟΣ", "σίσυφος", true},  // final sigma
             Pair{"ΣΊΣΥΦΟΣ", "σίσυφοσ", true},
             Pair{"ΣΊΣΥΦΟΣ", "σισυφοσ", false},
             Pair{"МОСКВА", "москва", true},
             Pair{"Ёлка", "ёЛКА", true},
             Pair{"ſtraße", "STRASSE", false},  // simple folding: "ß" is not "ss"
             Pair{"ſtraße", "Straße", true},    // long s is s
             Pair{"STRAẞE", "straße", true},    // capital sharp s folds to "ß"
             Pair{"\u212A\u212B", "kå", true},  // Kelvin and Ångström signs
             Pair{"\u212A", "K", true},         // a 3-byte letter equals a 1-byte one
             Pair{"Ǆ", "ǆ", true},
             Pair{"𐐀", "𐐨", true},  // Deseret, outside the basic plane
             Pair{"a", "ab", false},
             Pair{"", "", true},
             Pair{"@[`{", "@[`{", true},
             Pair{"@", "`", false},  // ASCII neighbours of the letters do not fold
             Pair{"[", "{", false},
         }) {
        EXPECT_EQ(equalsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(equalsIgnoreCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
        EXPECT_EQ(foldCase(c.a) == foldCase(c.b), c.equal) << c.a << " / " << c.b;
    }
}

TEST(Text, FoldCaseLowersAsciiAndKeepsInvalidBytes) {
    struct Case {
        std::string text;
        std::string folded;
    };
    for (const Case& c : {
             Case{"Hello, World 42!", "hello, world 42!"},
             Case{"ÀÉÎÕÜ", "àéîõü"},
             Case{"ß", "ß"},
             Case{"İ", "İ"},        // its fold is two code points: left alone
             Case{"\xC3", "\xC3"},  // a cut sequence
             Case{"A\xFF"
                  "B",
                  "a\xFF"
                  "b"},                             // a byte never in UTF-8
             Case{"\xC0\x81", "\xC0\x81"},          // an overlong "A"
             Case{"\xED\xA0\x80", "\xED\xA0\x80"},  // an encoded surrogate
             Case{"\xC3\x89\x80", "\xC3\xA9\x80"},  // É then a stray continuation byte
             Case{std::string("A\0B", 3), std::string("a\0b", 3)},
         }) {
        EXPECT_EQ(foldCase(c.text), c.folded) << c.text;
    }
    // An invalid byte matches only itself, never a letter that happens to share it.
    EXPECT_FALSE(equalsIgnoreCase("\xC3", "\xC3\x89"));
    EXPECT_TRUE(equalsIgnoreCase("X\xFF", "x\xFF"));
    EXPECT_FALSE(equalsIgnoreCase("\xFF", "\xFE"));
    EXPECT_FALSE(equalsIgnoreCase("\xC0\x81", "A"));
}

TEST(Text, ContainsIgnoreCaseMatchesWholeCharacters) {
    struct Case {
        const char* haystack;
        const char* needle;
        bool found;
    };
    for (const Case& c : {
             Case{"Monthly Report.xlsx", "REPORT", true},
             Case{"Rapport ÉTÉ 2026", "été", true},
             Case{"ΟΔΥΣΣΕΥΣ", "σσευς", true},
             Case{"Привет мир", "МИР", true},
             Case{"école", "\xA9", false},  // a lone continuation byte is not part of "é"
             Case{"école", "ecol", false},  // accents count
             Case{"abc", "", true},
             Case{"", "a", false},
             Case{"ab", "abc", false},
         }) {
        EXPECT_EQ(containsIgnoreCase(c.haystack, c.needle), c.found) << c.haystack << " / " << c.needle;
    }
}

TEST(Text, TheProcessLocaleChangesNothing) {
    // A Turkish locale upper-cases "i" to "İ" in the C library; folding here never looks at it.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"tr_TR.UTF-8", "C.UTF-8", "C"}) {
        std::setlocale(LC_ALL, name);
        EXPECT_TRUE(equalsIgnoreCase("TITLE", "title")) << name;
        EXPECT_FALSE(equalsIgnoreCase("İ", "i")) << name;
        EXPECT_TRUE(equalsIgnoreCase("ÉCOLE", "école")) << name;
    }
    std::setlocale(LC_ALL, before.c_str());
}

TEST(Text, EveryFoldIsItsOwnFold) {
    // Folding twice changes nothing, and a folded code point stays a valid one.
    for (char32_t cp = 0; cp < 0x110000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            continue;
        }
        const char32_t folded = foldCodePoint(cp);
        ASSERT_EQ(foldCodePoint(folded), folded) << std::hex << static_cast<unsigned>(cp);
        ASSERT_FALSE(folded >= 0xD800 && folded <= 0xDFFF) << std::hex << static_cast<unsigned>(cp);
    }
}

}  // namespace
}  // namespace horalux::base
