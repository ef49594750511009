// The Tip of the Day: when it is offered, where its file is, how lines become tips and which tip a random
// number picks, "Tips" following the box, and the tips file that comes with the program.
#include "addin/settings/tipofday.h"

#include "addin/settings/settingsstore.h"
#include "tests/support/registryenvironment.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace horalux::settings {
namespace {

// Creates the parent folders first, so a nested path such as dir/Local/tipofday.en can be written
// into a fresh temp folder. Binary mode writes "\r\n" as given, so the CRLF cases reach LoadTips
// unchanged.
void writeFile(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Answers the given numbers in turn, the last one for ever.
std::function<double()> numbers(std::vector<double> values) {
    // The counter lives in a shared_ptr, so every copy of the returned std::function advances one
    // shared position. At least one value is needed, since the index is clamped to size() - 1.
    auto next = std::make_shared<std::size_t>(0);
    // Post-increment reads the position before advancing it. For example, numbers({0.0, 0.9, 0.4})
    // answers 0.0, then 0.9, then 0.4 on every later call.
    return [values, next] { return values[std::min(values.size() - 1, (*next)++)]; };
}

// One stored "Tips" text and whether tipsWanted() should then report true.
struct WantedCase {
    const char* stored;  // nullptr: absent
    bool wanted;
};

class TipsSetting : public ::testing::TestWithParam<WantedCase> {};

// The cases below show the rule. The text is read as a number and rounded, and a non-zero result
// means wanted. So "-1" and " 1 " count, "0.5" rounds to zero while "0.6" does not, and "yes" is
// not a number and gives false.
TEST_P(TipsSetting, ItsRoundedNumberDecides) {
    // Each case gets its own scoped registry, so the absent case really starts with no "Tips"
    // value.
    testsupport::ScopedRegistry registry;
    // A null text leaves the setting absent, which is distinct from the "" case that writes an
    // empty text. Both give false.
    if (GetParam().stored != nullptr) {
        WriteSetting(SettingsScope::User, "Tips", GetParam().stored);
    }
    EXPECT_EQ(tipsWanted(), GetParam().wanted);
}

INSTANTIATE_TEST_SUITE_P(Cases, TipsSetting,
                         ::testing::Values(WantedCase{nullptr, false}, WantedCase{"", false},
                                           WantedCase{"0", false}, WantedCase{"1", true},
                                           WantedCase{"2", true}, WantedCase{"-1", true},
                                           WantedCase{"yes", false}, WantedCase{"0.4", false},
                                           WantedCase{"0.5", false}, WantedCase{"0.6", true},
                                           WantedCase{"1.5", true}, WantedCase{" 1 ", true}));

// The name is AppPath taken as given (here with its trailing slash), then "Local/tipofday.", then
// the machine-scope Language. With no Language set, the name ends in a bare dot.
TEST(TipsFileName, AppPathLocalAndTheLanguageAsExtension) {
    testsupport::ScopedRegistry registry;
    WriteSetting(SettingsScope::Machine, "AppPath", "/opt/horalux/");
    EXPECT_EQ(tipsFileName(), "/opt/horalux/Local/tipofday.");
    WriteSetting(SettingsScope::Machine, "Language", "en");
    EXPECT_EQ(tipsFileName(), "/opt/horalux/Local/tipofday.en");
    // A user-scope Language is written only to show it is ignored. The name still uses the machine
    // value "en".
    WriteSetting(SettingsScope::User, "Language", "de");
    EXPECT_EQ(tipsFileName(), "/opt/horalux/Local/tipofday.en") << "the machine scope's language counts";
}

// CRLF and LF both split lines, and a blank line in the middle stays as an empty tip. A final line
// ending adds no extra tip. So "\n" gives one empty tip and "" gives none.
TEST(LoadTips, EveryLineIsATipEmptyOnesIncluded) {
    testsupport::TempDir dir;
    const std::pair<const char*, std::vector<std::string>> files[] = {
        {"first\r\n\r\nthird\r\n", {"first", "", "third"}},
        {"first\n\nthird", {"first", "", "third"}},
        {"only one", {"only one"}},
        {"\n", {""}},
        {"", {}},
    };
    for (const auto& [text, lines] : files) {
        writeFile(dir / "tips", text);
        // The number source answers 0.0, so the choice made while loading picks the first tip.
        // tipText() therefore equals the first line, or "" when the file had no lines.
        TipOfTheDay tip(numbers({0.0}));
        ASSERT_TRUE(tip.LoadTips((dir / "tips").string())) << text;
        EXPECT_EQ(tip.tips(), lines) << text;
        EXPECT_EQ(tip.tipText(), lines.empty() ? "" : lines.front()) << text;
    }
}

// LoadTips refuses an empty name, a path that does not exist, and a directory.
TEST(LoadTips, AnUnnamedOrMissingFileIsNoTip) {
    testsupport::TempDir dir;
    TipOfTheDay tip(numbers({0.0}));
    EXPECT_FALSE(tip.LoadTips(""));
    EXPECT_FALSE(tip.LoadTips((dir / "missing").string()));
    EXPECT_FALSE(tip.LoadTips(dir.path().string())) << "a folder is no tips file";
}

TEST(ChooseNextTip, TheRandomNumberScaledToTheTipsPicksOneOfThem) {
    testsupport::TempDir dir;
    writeFile(dir / "tips", "a\r\nb\r\n\r\n");
    const std::pair<double, std::int32_t> picks[] = {{0.0, 1}, {0.33, 1}, {0.34, 2},
                                                     {0.5, 2}, {0.67, 3}, {0.999999, 3}};
    for (const auto& [r, expected] : picks) {
        TipOfTheDay tip(numbers({r}));
        ASSERT_TRUE(tip.LoadTips((dir / "tips").string()));
        EXPECT_EQ(tip.currentTip(), expected) << r;
        // currentTip() is one-based, hence the - 1 when indexing tips().
        EXPECT_EQ(tip.tipText(), tip.tips()[static_cast<std::size_t>(expected) - 1]) << r;
    }
}

// The load uses the first number: 0.0 picks "a". Each ChooseNextTip uses the next one: 0.9 * 3 =
// 2.7 picks the third tip "c", then 0.4 * 3 = 1.2 picks the second tip "b".
TEST(ChooseNextTip, NextTipShowsTheNewChoiceAndAnEmptyFileShowsNothing) {
    testsupport::TempDir dir;
    writeFile(dir / "tips", "a\nb\nc\n");
    TipOfTheDay tip(numbers({0.0, 0.9, 0.4}));
    ASSERT_TRUE(tip.LoadTips((dir / "tips").string()));
    EXPECT_EQ(tip.tipText(), "a");
    tip.ChooseNextTip();
    EXPECT_EQ(tip.tipText(), "c");
    tip.ChooseNextTip();
    EXPECT_EQ(tip.tipText(), "b");

    // An empty file still loads successfully. Choosing a tip from zero tips leaves the text empty.
    writeFile(dir / "empty", "");
    TipOfTheDay empty(numbers({0.5}));
    ASSERT_TRUE(empty.LoadTips((dir / "empty").string()));
    empty.ChooseNextTip();
    EXPECT_EQ(empty.tipText(), "");
}

// The range [0, 1) checked here is what keeps the scaled pick within 1..count.
TEST(ClockSeededRandom, AnswersNumbersInTheUnitInterval) {
    const auto random = TipOfTheDay::clockSeededRandom();
    for (int i = 0; i < 1000; ++i) {
        const double r = random();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

// "Tips" and the tips file at start-up.
class StartupTip : public ::testing::Test {
  protected:
    // path / "" appends a trailing separator, so tipsFileName() resolves to
    // m_dir/Local/tipofday.en, the same file writeTips writes.
    void SetUp() override {
        WriteSetting(SettingsScope::Machine, "AppPath", (m_dir.path() / "").string());
        WriteSetting(SettingsScope::Machine, "Language", "en");
    }
    void writeTips(std::string_view text) { writeFile(m_dir / "Local" / "tipofday.en", text); }
    // An absent user setting reads back as "", which the first start-up test relies on.
    static std::string tips() { return ReadSetting(SettingsScope::User, "Tips"); }

    // Both members are constructed before SetUp runs, so its writes go into this test's scoped
    // registry and temp folder.
    testsupport::ScopedRegistry m_registry;
    testsupport::TempDir m_dir;
};

// Neither an absent "Tips" nor "0" offers a tip, and tipForStartup writes nothing. The absent
// setting stays absent rather than becoming "0".
TEST_F(StartupTip, NotOfferedWithoutTipsAndTheSettingStaysAbsent) {
    writeTips("a\n");
    EXPECT_FALSE(tipForStartup(numbers({0.0}), userSettingWriter()));
    EXPECT_EQ(tips(), "");
    WriteSetting(SettingsScope::User, "Tips", "0");
    EXPECT_FALSE(tipForStartup(numbers({0.0}), userSettingWriter()));
    EXPECT_EQ(tips(), "0");
}

// With the tips file missing, no tip is offered, and the setting keeps "1" instead of being
// switched off.
TEST_F(StartupTip, AMissingFileOffersNothingAndTipsStaysOn) {
    WriteSetting(SettingsScope::User, "Tips", "1");
    EXPECT_FALSE(tipForStartup(numbers({0.0}), userSettingWriter()));
    EXPECT_EQ(tips(), "1");
}

// With two tips, 0.7 * 2 = 1.4 picks the second tip "b". Offering the tip rewrites the stored "2"
// as "1". Unticking through writeTipsSetting(false) stores "0", which stops the next start from
// offering a tip.
TEST_F(StartupTip, OfferedWithTheChosenTipAndTheBoxStateWritten) {
    writeTips("a\r\nb\r\n");
    WriteSetting(SettingsScope::User, "Tips", "2");
    const auto tip = tipForStartup(numbers({0.7}), userSettingWriter());
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->tipText(), "b");
    EXPECT_EQ(tips(), "1") << "ticking the box at loading writes it";
    EXPECT_TRUE(writeTipsSetting(false, userSettingWriter()));
    EXPECT_EQ(tips(), "0");
    EXPECT_FALSE(tipForStartup(numbers({0.7}), userSettingWriter())) << "the next start shows no tip";
}

// Every shipped line must be non-empty and under 300 characters, and there must be at least 20.
// The same lines must come back from the installed Local/tipofday.en file.
TEST(ShippedTips, TwentyOrMoreTipsInstalledOnceAndEditsKept) {
    std::vector<std::string> lines;
    std::istringstream text(shippedTipsText());
    for (std::string line; std::getline(text, line);) {
        EXPECT_FALSE(line.empty()) << "after tip " << lines.size();
        EXPECT_LT(line.size(), 300u) << line;
        lines.push_back(line);
    }
    EXPECT_GE(lines.size(), 20u);

    testsupport::TempDir dir;
    const auto [file, written] = installShippedTips(dir.path());
    EXPECT_TRUE(written);
    EXPECT_EQ(file, dir / "Local" / "tipofday.en");
    TipOfTheDay tip(numbers({0.0}));
    ASSERT_TRUE(tip.LoadTips(file.string()));
    EXPECT_EQ(tip.tips(), lines);

    // Once the installed file has been edited, a second install reports nothing written, and the
    // reload shows the user's single tip kept.
    writeFile(file, "my own tip\n");
    EXPECT_FALSE(installShippedTips(dir.path()).second);
    ASSERT_TRUE(tip.LoadTips(file.string()));
    EXPECT_EQ(tip.tips(), std::vector<std::string>{"my own tip"});
}

}  // namespace
}  // namespace horalux::settings
