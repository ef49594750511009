// Loading and applying the Options dialog's values.
#include "addin/settings/optionsstate.h"

#include "addin/settings/settingsstore.h"
#include "base/numbers.h"
#include "base/numbertext.h"
#include "base/text.h"

#include <algorithm>
#include <cstdio>

namespace horalux::settings {
namespace {

using items::ItemKind;

// Kinds and setting names at the same index belong together, because load fills defaults[i] from
// pair i. The two arrays must stay in step with each other and with the order that defaults
// documents.
constexpr std::array<ItemKind, 4> kDefaultKinds = {ItemKind::Project, ItemKind::Activity, ItemKind::Employee,
                                                   ItemKind::ExpenseType};
constexpr std::array<std::string_view, 4> kDefaultSettings = {"Default_Project", "Default_Activity",
                                                              "Default_Employee", "Default_ExpenseType"};
// load looks up each caption through the ItemKind cast from its array position, so the captions
// must follow the enum's order, one for each kind.
constexpr std::array<std::string_view, items::kItemKindCount> kLocationCaptions = {
    "Time Entries",       "Expenses", "Activities", "Employees", "Expense Types",
    "Expense Types Data", "Projects", "Rates",      "Rates Data"};

// Every value this file reads is in user scope. An absent value comes back as "".
std::string read(std::string_view name) {
    return ReadSetting(SettingsScope::User, name);
}

// Lists the folder's items; false when the folder or one of its items cannot be read.
bool readEntries(DefaultChoice& choice, const ReferenceFolderLookup& folderOf) {
    try {
        // A lookup that is empty or finds no folder ends in false before anything is listed.
        const auto folder = folderOf ? folderOf(choice.kind) : nullptr;
        const auto items = folder ? folder->Items() : nullptr;
        if (!items) {
            return false;
        }
        const std::int32_t count = items->Count();
        // The folder numbers its items from 1 to Count inclusive. A null item stops the listing,
        // and the entries read so far stay listed.
        for (std::int32_t i = 1; i <= count; ++i) {
            const auto item = items->Item(i);
            if (!item) {
                return false;
            }
            ReferenceEntry entry{item->Mileage(), referenceDisplay(item->Mileage(), item->Subject())};
            // Each matching entry overwrites storedEntry, so when several items share the stored
            // code, the last one wins.
            if (entry.code == choice.stored) {
                // The index is taken before push_back, so it is the position this entry is about
                // to occupy.
                choice.storedEntry = choice.entries.size();
            }
            choice.entries.push_back(std::move(entry));
        }
        return true;
    } catch (...) {
        // What was read so far stays listed.
        return false;
    }
}

DefaultChoice loadDefault(ItemKind kind, std::string_view setting, const ReferenceFolderLookup& folderOf) {
    DefaultChoice choice;
    choice.kind = kind;
    choice.setting = std::string(setting);
    choice.stored = read(setting);
    // Entries are kept even when reading fails part way. readable only records whether the whole
    // list came in.
    choice.readable = readEntries(choice, folderOf);
    // The box starts on the stored default's line. When nothing matches, chosen stays empty and
    // valueToWrite decides by readable.
    if (choice.storedEntry) {
        choice.chosen = choice.entries[*choice.storedEntry].display;
    }
    return choice;
}

// The picker's hour or minute from two characters of the stored time: their leading number, kept only
// when the picker accepts it.
int timePart(std::string_view text, int limit, int fallback) {
    // A value below 0 or above limit gives fallback. With limit 23, a parsed 24 shows the default
    // hour instead.
    const double value = base::roundHalfEven(base::leadingNumber(text));
    return value >= 0 && value <= limit ? static_cast<int>(value) : fallback;
}

}  // namespace

std::string referenceDisplay(std::string_view code, std::string_view name) {
    // sortedDisplays and valueToWrite compare these exact strings, so a change of format changes
    // which lines match.
    std::string display(code);
    display += "  (";
    display += name;
    display += ')';
    return display;
}

std::vector<std::string> DefaultChoice::sortedDisplays() const {
    std::vector<std::string> lines;
    lines.reserve(entries.size());
    for (const ReferenceEntry& entry : entries) {
        lines.push_back(entry.display);
    }
    // Lines are compared case-folded first and then as raw bytes. "Apple" therefore sorts before
    // "apple", and identical lines keep their folder order because the sort is stable.
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        const std::string foldedA = base::foldCase(a);
        const std::string foldedB = base::foldCase(b);
        return foldedA != foldedB ? foldedA < foldedB : a < b;
    });
    return lines;
}

// There are three outcomes: an item's code; "" to clear the default when the full list was read
// and no line is chosen; or none, so Apply leaves the setting untouched.
std::optional<std::string> DefaultChoice::valueToWrite() const {
    if (!chosen) {
        // Without a complete list the box may simply lack the stored default's line: keep it.
        return readable ? std::optional<std::string>(std::string()) : std::nullopt;
    }
    // When several entries have the same display, the first one's code is written. A chosen text
    // with no matching entry writes nothing.
    const auto match = std::find_if(entries.begin(), entries.end(),
                                    [&](const ReferenceEntry& entry) { return entry.display == *chosen; });
    if (match == entries.end()) {
        return std::nullopt;
    }
    return match->code;
}

OptionsState OptionsState::load(const ReferenceFolderLookup& folderOf) {
    OptionsState state;
    for (std::size_t i = 0; i < kDefaultKinds.size(); ++i) {
        state.defaults[i] = loadDefault(kDefaultKinds[i], kDefaultSettings[i], folderOf);
    }
    state.duration = read("Default_Duration");

    const std::string start = read("Default_StartTime");
    // "" or "none" means the current time. Any other text is read as a time, taking the hour from
    // its first two characters and the minute from its last two.
    state.currentTime = start.empty() || start == "none";
    if (!state.currentTime) {
        state.startHour = timePart(std::string_view(start).substr(0, 2), 23, kDefaultStartHour);
        // The size check keeps substr's start from underflowing on a one-character value, where
        // both parts read that character. For "8:30", the hour comes from "8:" and the minute from
        // "30".
        state.startMinute = timePart(std::string_view(start).substr(start.size() < 2 ? 0 : start.size() - 2),
                                     59, kDefaultStartMinute);
    }

    for (std::size_t i = 0; i < kNamingKinds.size(); ++i) {
        const items::KindDef& def = items::kindDef(kNamingKinds[i]);
        // A box is ticked unless its setting is exactly "1", so an absent value reads as ticked.
        // Apply writes "0" for ticked, so any value other than "1" comes back as "0".
        state.folderNaming[i] = read(def.namingSetting) != "1";
        state.formNaming[i] = read(def.orderSetting) != "1";
    }
    for (std::size_t i = 0; i < state.locations.size(); ++i) {
        // Row i is the ItemKind whose underlying value is i, so the rows follow the enum's order.
        const auto kind = static_cast<ItemKind>(i);
        state.locations[i] = {kind, std::string(kLocationCaptions[i]),
                              read(items::kindDef(kind).pathSetting)};
    }
    for (std::size_t i = 0; i < kTextSettings.size(); ++i) {
        state.texts[i] = read(kTextSettings[i].setting);
    }
    return state;
}

std::string OptionsState::startTimeSetting() const {
    if (currentTime) {
        return "none";
    }
    char text[16];
    // Hour 8 and minute 5 give "08:05", which load reads back from its first and last two
    // characters.
    std::snprintf(text, sizeof text, "%02d:%02d", startHour, startMinute);
    return text;
}

std::vector<std::string> OptionsState::Apply(const SettingWriter& write) const {
    std::vector<std::string> failed;
    // store records the name of each failed write, and the loop goes on to the next setting.
    const auto store = [&](std::string_view name, std::string_view value) {
        if (!write(name, value)) {
            failed.emplace_back(name);
        }
    };
    for (const DefaultChoice& choice : defaults) {
        // Defaults with no value to write are skipped and never appear among the failures.
        if (const auto value = choice.valueToWrite()) {
            store(choice.setting, *value);
        }
    }
    store("Default_Duration", duration);
    store("Default_StartTime", startTimeSetting());
    for (std::size_t i = 0; i < kNamingKinds.size(); ++i) {
        const items::KindDef& def = items::kindDef(kNamingKinds[i]);
        // The mapping is the inverse of load's: ticked writes "0", cleared writes "1".
        store(def.namingSetting, folderNaming[i] ? "0" : "1");
        store(def.orderSetting, formNaming[i] ? "0" : "1");
    }
    for (std::size_t i = 0; i < kTextSettings.size(); ++i) {
        store(kTextSettings[i].setting, texts[i]);
    }
    return failed;
}

}  // namespace horalux::settings
