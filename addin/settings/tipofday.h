// The Tip of the Day without its widgets: whether the user wants it, the tips file of the installation's
// language, and the choice of the tip shown.
#pragma once

#include "addin/settings/settingwriter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace horalux::settings {

// True when the user-scope "Tips" value, read as a number and rounded, is not 0 (absent reads as 0).
bool tipsWanted();

// "AppPath" + "Local/tipofday." + "Language" (machine scope); "AppPath" ends with the separator.
std::string tipsFileName();

// "Tips" as the state of the "Show tips at startup" box: "1" ticked, "0" cleared.
bool writeTipsSetting(bool show, const SettingWriter& write);

class TipOfTheDay {
  public:
    // `random` answers numbers in [0, 1).
    explicit TipOfTheDay(std::function<double()> random);
    // A generator seeded from the time now.
    static std::function<double()> clockSeededRandom();

    // Reads every line of the file (empty lines too; "\r\n" or "\n" ends a line) and chooses a tip.
    // False for an empty name or a file that does not exist or cannot be read.
    bool LoadTips(const std::string& fileName);
    // Picks a tip at random, possibly the same again, and shows it.
    void ChooseNextTip();
    // Puts the current tip into the text shown; nothing while there are no tips.
    void DisplayCurrentTip();

    const std::vector<std::string>& tips() const { return m_tips; }
    std::int32_t currentTip() const { return m_currentTip; }  // 1-based
    const std::string& tipText() const { return m_tipText; }

  private:
    std::function<double()> m_random;
    std::vector<std::string> m_tips;
    std::int32_t m_currentTip = 0;
    std::string m_tipText;
};

// The tip to offer at start-up: none when "Tips" does not ask for one or the tips file cannot be read.
// Offering one ticks "Show tips at startup", which writes "Tips" as "1" through `write`.
std::optional<TipOfTheDay> tipForStartup(std::function<double()> random, const SettingWriter& write);

// The tips file that comes with the program, written into the installation folder as Local/tipofday.en
// when it is not there yet (the user's own edits are kept). Returns the file and whether it was written.
std::pair<std::filesystem::path, bool> installShippedTips(const std::filesystem::path& appPath);
// The shipped file's text.
const char* shippedTipsText();

}  // namespace horalux::settings
