// The Options dialog without its widgets: the values it shows, read from the user's settings, the
// reference lists behind its four default boxes, the folder locations, and Apply, which writes them back.
#pragma once

#include "addin/host/objectmodel.h"
#include "addin/items/itemschema.h"
#include "addin/settings/settingwriter.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::settings {

// One line of a default box: the item's code and the text shown for it, "Code  (Name)".
struct ReferenceEntry {
    std::string code;
    std::string display;
    bool operator==(const ReferenceEntry&) const = default;
};

// "P1" and "Alpha" give "P1  (Alpha)", whatever the naming settings say.
std::string referenceDisplay(std::string_view code, std::string_view name);

// A reference folder's items as the default box lists them, and what the box holds.
struct DefaultChoice {
    items::ItemKind kind = items::ItemKind::Project;
    std::string setting;                  // "Default_Project"
    std::string stored;                   // the setting as it was read
    std::vector<ReferenceEntry> entries;  // every item, in folder order
    // The entry the stored default names (the last of several with that code), if any.
    std::optional<std::size_t> storedEntry;
    // False when the folder could not be resolved or its items could not all be read: the list may lack
    // the stored default's item, so a box left without a choice keeps the stored value.
    bool readable = false;
    // The display text of the line chosen in the box; none when no line is chosen (nothing, or typed text).
    std::optional<std::string> chosen;

    // The box's lines: the entries' texts sorted as the box sorts them (case-insensitively, then as bytes).
    std::vector<std::string> sortedDisplays() const;
    // The value Apply writes, or none when it writes nothing.
    std::optional<std::string> valueToWrite() const;
};

// One row of the folder locations list.
struct FolderLocation {
    items::ItemKind kind = items::ItemKind::TimeEntry;
    std::string caption;   // "Time Entries"
    std::string location;  // the stored "Path_" value, unchanged ("" when absent)
};

// The five kinds whose naming the View tab sets, in the tab's order.
inline constexpr std::array<items::ItemKind, 5> kNamingKinds = {
    items::ItemKind::Project, items::ItemKind::Employee, items::ItemKind::Activity,
    items::ItemKind::ExpenseType, items::ItemKind::Rate};

// The free texts of the Other tab, in the order Apply writes them.
struct TextSetting {
    std::string_view setting;
    std::string_view objectName;
    std::string_view caption;
    std::string_view toolTip;
};
inline constexpr std::array<TextSetting, 6> kTextSettings = {{
    {"Company_Name", "txtCompanyName", "Company name:", "Change the company name"},
    {"User_Name", "txtUserName", "User name:", "Change the user name"},
    {"Street_Address", "txtStreetAddress", "Street address:", "Change the street address"},
    {"Phone_Fax", "txtPhoneFax", "Phone / Fax:", "Change the phone and fax"},
    {"Web_Email", "txtWebEmail", "Web / E-mail:", "Change the web and e-mail"},
    {"Name_Template", "txtFormatName", "Format name:", "Change the format name"},
}};

// The hour and minute the time picker shows when no fixed start time is stored.
inline constexpr int kDefaultStartHour = 8;
inline constexpr int kDefaultStartMinute = 0;

// Finds the folder of a reference kind; none or an exception means it cannot be read.
using ReferenceFolderLookup = std::function<std::shared_ptr<host::MAPIFolder>(items::ItemKind)>;

class OptionsState {
  public:
    // Reads every value from the user's settings and the four reference folders.
    static OptionsState load(const ReferenceFolderLookup& folderOf);

    // In the order the lists are filled and their defaults written: project, activity, employee, expense
    // type.
    std::array<DefaultChoice, 4> defaults;
    std::string duration;
    bool currentTime = true;  // "Current time" chosen rather than a fixed start time
    int startHour = kDefaultStartHour;
    int startMinute = kDefaultStartMinute;
    // Ticked means "Code (Name)"; indexed as kNamingKinds.
    std::array<bool, 5> folderNaming{};
    std::array<bool, 5> formNaming{};
    std::array<FolderLocation, items::kItemKindCount> locations;  // in folder key order
    std::array<std::string, 6> texts;                             // indexed as kTextSettings

    // Writes every value in the fixed order, each one even when an earlier one failed. Returns the names
    // of the settings that could not be written (empty when all were kept).
    std::vector<std::string> Apply(const SettingWriter& write) const;

    // The "Default_StartTime" text Apply writes: "none" or "HH:MM".
    std::string startTimeSetting() const;
};

}  // namespace horalux::settings
