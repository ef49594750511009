// The Tip of the Day's settings, tips file and random choice.
#include "addin/settings/tipofday.h"

#include "addin/settings/settingsstore.h"
#include "base/atomicfile.h"
#include "base/numbers.h"
#include "base/numbertext.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <random>

namespace horalux::settings {

bool tipsWanted() {
    // "1" gives true. "0.4" rounds to 0 and gives false.
    return base::roundHalfEven(base::leadingNumber(ReadSetting(SettingsScope::User, "Tips"))) != 0;
}

std::string tipsFileName() {
    // The parts are joined with no separator added, so "AppPath" must end with one.
    return ReadSetting(SettingsScope::Machine, "AppPath") + "Local/tipofday." +
           ReadSetting(SettingsScope::Machine, "Language");
}

bool writeTipsSetting(bool show, const SettingWriter& write) {
    return write("Tips", show ? "1" : "0");
}

TipOfTheDay::TipOfTheDay(std::function<double()> random) : m_random(std::move(random)) {}

std::function<double()> TipOfTheDay::clockSeededRandom() {
    // Every copy of the returned function shares this engine, so copies continue one sequence
    // instead of repeating it.
    auto engine = std::make_shared<std::mt19937>(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    return [engine] { return std::generate_canonical<double, 32>(*engine); };
}

bool TipOfTheDay::LoadTips(const std::string& fileName) {
    std::error_code error;
    // The error_code overload keeps is_regular_file from throwing. An error counts as not a file.
    if (fileName.empty() || !std::filesystem::is_regular_file(fileName, error)) {
        return false;
    }
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        return false;
    }
    // The old tips are cleared only once the file is open, so a failed load keeps the previous
    // list.
    m_tips.clear();
    for (std::string line; std::getline(file, line);) {
        // This drops the carriage return of a "\r\n" ending, because getline has already removed
        // the "\n".
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        m_tips.push_back(std::move(line));
    }
    ChooseNextTip();
    return true;
}

void TipOfTheDay::ChooseNextTip() {
    double r = m_random ? m_random() : 0.0;
    // A value outside [0, 1), including NaN, becomes 0, which picks the first tip.
    if (!(r >= 0.0 && r < 1.0)) {
        r = 0.0;
    }
    const auto count = static_cast<double>(m_tips.size());
    // This maps [0, 1) onto 1..count. With 5 tips, r = 0.99 gives floor(5.95) = 5. With no tips
    // the result is 1, which DisplayCurrentTip rejects.
    m_currentTip = static_cast<std::int32_t>(std::floor(r * count + 1));
    DisplayCurrentTip();
}

void TipOfTheDay::DisplayCurrentTip() {
    if (m_tips.empty() || m_currentTip < 1 || static_cast<std::size_t>(m_currentTip) > m_tips.size()) {
        return;
    }
    m_tipText = m_tips[static_cast<std::size_t>(m_currentTip) - 1];
}

std::optional<TipOfTheDay> tipForStartup(std::function<double()> random, const SettingWriter& write) {
    if (!tipsWanted()) {
        return std::nullopt;
    }
    // The result is ignored: a failed write still lets the tip be offered.
    writeTipsSetting(true, write);
    TipOfTheDay tip(std::move(random));
    if (!tip.LoadTips(tipsFileName())) {
        return std::nullopt;
    }
    return tip;
}

std::pair<std::filesystem::path, bool> installShippedTips(const std::filesystem::path& appPath) {
    const std::filesystem::path file = appPath / "Local" / "tipofday.en";
    // An existing file is never overwritten.
    if (std::filesystem::exists(file)) {
        return {file, false};
    }
    std::filesystem::create_directories(file.parent_path());
    base::writeFileAtomically(file, shippedTipsText(), 0644);
    return {file, true};
}

}  // namespace horalux::settings
