// The Options dialog's values: loading stored, absent and odd settings, the reference lists behind the
// default boxes (long folders, duplicate and stale codes, folders that cannot be read), and Apply writing
// every value in its order and reporting the ones the store did not keep.
#include "addin/settings/optionsstate.h"

#include "addin/core/folderresolution.h"
#include "addin/settings/settingsstore.h"
#include "tests/support/hostfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace horalux::settings {
namespace {

using items::ItemKind;
using testsupport::addReference;
using testsupport::folderAt;

// Positions in OptionsState::defaults, in the order Project, Activity, Employee, matching
// Default_Project, Default_Activity and Default_Employee in the tests below.
constexpr std::size_t kProjects = 0;  // index of the project box in OptionsState::defaults
constexpr std::size_t kActivities = 1;
constexpr std::size_t kEmployees = 2;

// Reads a setting from the User scope; an absent value comes back as "".
std::string read(std::string_view name) {
    return ReadSetting(SettingsScope::User, name);
}
void write(std::string_view name, std::string_view value) {
    // ASSERT_TRUE inside a void helper returns only from the helper, but the failure is still
    // recorded, so a failed setup write fails the test.
    ASSERT_TRUE(WriteSetting(SettingsScope::User, name, value));
}

// Every write, in order; a name in `refuse` is reported as not kept.
struct RecordingWriter {
    // Every call in call order, with repeats kept, so the tests can check the order of writes and
    // how many there were.
    std::vector<std::pair<std::string, std::string>> writes;
    // std::less<> lets count() take the string_view name without building a std::string.
    std::set<std::string, std::less<>> refuse;
    SettingWriter writer() {
        return [this](std::string_view name, std::string_view value) {
            writes.emplace_back(name, value);
            // A refused name is still recorded but returns false, which is how Apply learns that
            // the value was not kept.
            return refuse.count(name) == 0;
        };
    }
    // Returns the first write of `name`, or nullopt if it was never written, so "written empty"
    // can be told apart from "not written".
    std::optional<std::string> valueOf(std::string_view name) const {
        for (const auto& [written, value] : writes) {
            if (written == name) {
                return value;
            }
        }
        return std::nullopt;
    }
};

OptionsState loadWithoutFolders() {
    // The resolver returns nullptr for every kind, so no reference folder can be read and the
    // default boxes have no entries.
    return OptionsState::load([](ItemKind) { return nullptr; });
}

// A blank store in the profile, its reference folders resolved as the dialog resolves them.
class OptionsWithStore : public ::testing::Test {
  protected:
    void SetUp() override {
        m_store = m_host.addBlankStore("horalux.pst");
        m_host.start();
    }
    // The folder objects are kept for the test's length: the references handed out must outlive the call.
    host::MAPIFolder& folder(std::string_view path) {
        // Resolves a backslash path below the store's root. Keeping the shared_ptr in m_folders
        // keeps the returned reference alive.
        m_folders.push_back(folderAt(m_store->rootFolder(), path));
        return *m_folders.back();
    }
    host::MAPIFolder& projects() { return folder("1. Time Entries\\Projects"); }
    static OptionsState load() {
        // Each kind is resolved through core::GetFolder, so the stored Path_ settings decide which
        // folder each box reads.
        return OptionsState::load([](ItemKind kind) { return core::GetFolder(kind); });
    }

    testsupport::HostFixture m_host;
    std::shared_ptr<store::PersonalStore> m_store;
    std::vector<std::shared_ptr<host::MAPIFolder>> m_folders;
};

TEST(OptionsLoad, AbsentSettingsGiveTheFallbacks) {
    // Fresh, empty settings. The expected fallbacks are an empty duration, the current time with
    // 08:00 shown in the picker, and every naming box ticked.
    testsupport::ScopedRegistry registry;
    const OptionsState state = loadWithoutFolders();
    EXPECT_EQ(state.duration, "");
    EXPECT_TRUE(state.currentTime);
    EXPECT_EQ(state.startHour, 8);
    EXPECT_EQ(state.startMinute, 0);
    for (std::size_t i = 0; i < kNamingKinds.size(); ++i) {
        EXPECT_TRUE(state.folderNaming[i]) << i;
        EXPECT_TRUE(state.formNaming[i]) << i;
    }
    for (const FolderLocation& row : state.locations) {
        EXPECT_EQ(row.location, "") << row.caption << ": blank although the default path is used";
    }
    for (const std::string& text : state.texts) {
        EXPECT_EQ(text, "");
    }
}

TEST(OptionsLoad, FolderLocationRowsInTheirOrderShowTheStoredTextUnchanged) {
    testsupport::ScopedRegistry registry;
    // Blanks at both ends and a missing leading backslash are kept: the row shows the stored text,
    // not a checked or trimmed path.
    write("Path_ExpenseTypesData", "  \\Somewhere else\\Data  ");
    write("Path_Rates", "no leading backslash");
    const OptionsState state = loadWithoutFolders();
    const char* captions[] = {"Time Entries",       "Expenses", "Activities", "Employees", "Expense Types",
                              "Expense Types Data", "Projects", "Rates",      "Rates Data"};
    ASSERT_EQ(state.locations.size(), std::size(captions));
    for (std::size_t i = 0; i < state.locations.size(); ++i) {
        EXPECT_EQ(state.locations[i].caption, captions[i]);
        // Each row's location must equal its kind's pathSetting as stored, so no row reads another
        // row's setting.
        EXPECT_EQ(state.locations[i].location, read(items::kindDef(state.locations[i].kind).pathSetting));
    }
    // Row 5 is "Expense Types Data" and row 7 is "Rates" in the caption order above.
    EXPECT_EQ(state.locations[5].location, "  \\Somewhere else\\Data  ");
    EXPECT_EQ(state.locations[7].location, "no leading backslash");
}

struct StartTimeCase {
    const char* stored;  // nullptr: absent
    bool currentTime;
    int hour;
    int minute;
    // What Apply writes back to Default_StartTime.
    const char* applied;
};

class StartTime : public ::testing::TestWithParam<StartTimeCase> {};

TEST_P(StartTime, LoadsIntoTheOptionsAndAppliesBack) {
    testsupport::ScopedRegistry registry;
    const StartTimeCase& param = GetParam();
    if (param.stored != nullptr) {
        write("Default_StartTime", param.stored);
    }
    const OptionsState state = loadWithoutFolders();
    EXPECT_EQ(state.currentTime, param.currentTime);
    EXPECT_EQ(state.startHour, param.hour);
    EXPECT_EQ(state.startMinute, param.minute);
    RecordingWriter writer;
    state.Apply(writer.writer());
    EXPECT_EQ(writer.valueOf("Default_StartTime"), param.applied);
}

// Only the exact lower-case "none" (or nothing) means the current time; "None" is parsed as a time
// and gives 00:00. Apply writes a time as two-digit hour and minute, so hour 9 and minute 0 become
// "09:00".
INSTANTIATE_TEST_SUITE_P(Cases, StartTime,
                         ::testing::Values(StartTimeCase{nullptr, true, 8, 0, "none"},
                                           StartTimeCase{"", true, 8, 0, "none"},
                                           StartTimeCase{"none", true, 8, 0, "none"},
                                           StartTimeCase{"07:45", false, 7, 45, "07:45"},
                                           StartTimeCase{"00:00", false, 0, 0, "00:00"},
                                           StartTimeCase{"23:59", false, 23, 59, "23:59"},
                                           // The leading number of the first and of the last two characters.
                                           StartTimeCase{"9:5", false, 9, 0, "09:00"},
                                           StartTimeCase{"ab:cd", false, 0, 0, "00:00"},
                                           // A part the picker refuses keeps the picker's 08:00.
                                           StartTimeCase{"25:70", false, 8, 0, "08:00"},
                                           StartTimeCase{"12:75", false, 12, 0, "12:00"},
                                           StartTimeCase{"None", false, 0, 0, "00:00"}));

struct NamingCase {
    const char* stored;  // nullptr: absent
    bool ticked;
    const char* applied;
};

class Naming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(Naming, OnlyAStoredOneClearsTheBoxAndApplyWritesTheBoxBack) {
    testsupport::ScopedRegistry registry;
    const NamingCase& param = GetParam();
    // The naming setting and the order setting of every kind get the same stored text, so both
    // boxes are checked against one case.
    for (ItemKind kind : kNamingKinds) {
        if (param.stored != nullptr) {
            write(items::kindDef(kind).namingSetting, param.stored);
            write(items::kindDef(kind).orderSetting, param.stored);
        }
    }
    const OptionsState state = loadWithoutFolders();
    RecordingWriter writer;
    state.Apply(writer.writer());
    for (std::size_t i = 0; i < kNamingKinds.size(); ++i) {
        const items::KindDef& def = items::kindDef(kNamingKinds[i]);
        EXPECT_EQ(state.folderNaming[i], param.ticked) << def.namingSetting;
        EXPECT_EQ(state.formNaming[i], param.ticked) << def.orderSetting;
        EXPECT_EQ(writer.valueOf(def.namingSetting), param.applied);
        EXPECT_EQ(writer.valueOf(def.orderSetting), param.applied);
    }
}

// Only an exact "1" unticks a box. Leading blanks, other words and other digits count as ticked.
// Apply writes the box back inverted: ticked gives "0", unticked gives "1".
INSTANTIATE_TEST_SUITE_P(Cases, Naming,
                         ::testing::Values(NamingCase{nullptr, true, "0"}, NamingCase{"", true, "0"},
                                           NamingCase{"0", true, "0"}, NamingCase{"1", false, "1"},
                                           NamingCase{" 1", true, "0"}, NamingCase{"yes", true, "0"},
                                           NamingCase{"2", true, "0"}));

TEST(OptionsApply, WritesEveryValueOnceInItsOrderAndTextsAsTyped) {
    testsupport::ScopedRegistry registry;
    OptionsState state = loadWithoutFolders();
    state.duration = "an hour or so";
    state.texts = {"Velbrook & Co", "", "Main St. 1\\2", "+1 555", "  web  ", "Code - Name"};
    for (DefaultChoice& box : state.defaults) {
        // Every box is marked readable, so Apply writes every default. A readable box with no
        // choice writes "".
        box.readable = true;
    }
    RecordingWriter writer;
    // An empty list of names means every write was reported as kept.
    EXPECT_TRUE(state.Apply(writer.writer()).empty());

    std::vector<std::string> names;
    for (const auto& [name, value] : writer.writes) {
        names.push_back(name);
    }
    const std::vector<std::string> expected = {
        "Default_Project",    "Default_Activity",  "Default_Employee", "Default_ExpenseType",
        "Default_Duration",   "Default_StartTime", "Folder_Project",   "Order_Project",
        "Folder_Employee",    "Order_Employee",    "Folder_Activity",  "Order_Activity",
        "Folder_ExpenseType", "Order_ExpenseType", "Folder_Rate",      "Order_Rate",
        "Company_Name",       "User_Name",         "Street_Address",   "Phone_Fax",
        "Web_Email",          "Name_Template"};
    // Each setting is written exactly once and in this order: the four defaults, duration and
    // start time, a Folder_/Order_ pair per naming kind, then the six texts.
    EXPECT_EQ(names, expected);
    EXPECT_EQ(writer.valueOf("Default_Project"), "") << "a readable list without a choice clears its default";
    EXPECT_EQ(writer.valueOf("Default_Duration"), "an hour or so");
    // Each text is written exactly as typed, including blanks, backslashes and an empty string.
    for (std::size_t i = 0; i < kTextSettings.size(); ++i) {
        EXPECT_EQ(writer.valueOf(kTextSettings[i].setting), state.texts[i]);
    }
}

TEST(OptionsApply, ValuesTheStoreDidNotKeepAreNamedAndTheRestStillWritten) {
    testsupport::ScopedRegistry registry;
    OptionsState state = loadWithoutFolders();
    state.texts[0] = "Velbrook";
    RecordingWriter writer;
    // The refused names come back in the order of their writes. Writing goes on after the first
    // refusal.
    writer.refuse = {"Default_Duration", "Company_Name"};
    EXPECT_EQ(state.Apply(writer.writer()), (std::vector<std::string>{"Default_Duration", "Company_Name"}));
    // Name_Template is the last name in the write order, so its write shows that Apply kept going
    // to the end.
    EXPECT_EQ(writer.valueOf("Name_Template"), "") << "the last value is still written";
}

TEST(OptionsApply, ARoundTripThroughTheStoreKeepsEveryValue) {
    testsupport::ScopedRegistry registry;
    const std::map<std::string, std::string> stored = {
        {"Default_Duration", "abc"}, {"Default_StartTime", "06:05"}, {"Folder_Rate", "1"},
        {"Order_Employee", "1"},     {"Company_Name", "Velbrook"},   {"Name_Template", "Name (Code)"},
        {"Web_Email", "a@b.example"}};
    for (const auto& [name, value] : stored) {
        write(name, value);
    }
    // Loading and applying through the real writer must change nothing that was stored.
    ASSERT_TRUE(loadWithoutFolders().Apply(userSettingWriter()).empty());
    for (const auto& [name, value] : stored) {
        EXPECT_EQ(read(name), value) << name;
    }
    // Folder_Project was never stored. Absent counts as ticked, and a ticked box is written as
    // "0".
    EXPECT_EQ(read("Folder_Project"), "0");
}

TEST(OptionsApply, AReadOnlySettingsFileMakesEveryChangedValueReported) {
    testsupport::ScopedRegistry registry;
    write("Company_Name", "Old");
    // With the user file read-only, the store cannot keep a changed value.
    std::filesystem::permissions(registry.userFile(), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
    OptionsState state = loadWithoutFolders();
    state.texts[0] = "New";
    const auto failed = state.Apply(userSettingWriter());
    // The changed Company_Name must be named as not kept, and the old value must remain.
    EXPECT_NE(std::find(failed.begin(), failed.end(), "Company_Name"), failed.end());
    EXPECT_EQ(read("Company_Name"), "Old");
}

TEST_F(OptionsWithStore, TheStoredDefaultIsChosenAndAppliedBack) {
    addReference(projects(), "P2", "Beta");
    addReference(projects(), "P1", "Alpha");
    write("Default_Project", "P1");
    const OptionsState state = load();
    const DefaultChoice& box = state.defaults[kProjects];
    EXPECT_TRUE(box.readable);
    // entries keep the folder's order (P2 before P1). Each display line is the code, two blanks
    // and the name in parentheses.
    EXPECT_EQ(box.entries, (std::vector<ReferenceEntry>{{"P2", "P2  (Beta)"}, {"P1", "P1  (Alpha)"}}));
    // sortedDisplays gives the sorted lines for the list, without reordering entries.
    EXPECT_EQ(box.sortedDisplays(), (std::vector<std::string>{"P1  (Alpha)", "P2  (Beta)"}));
    // The box chooses a display line, not a code. Apply maps the line back to its code.
    EXPECT_EQ(box.chosen, "P1  (Alpha)");
    ASSERT_TRUE(state.Apply(userSettingWriter()).empty());
    EXPECT_EQ(read("Default_Project"), "P1");
}

struct ChoiceCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> items;  // code, name in folder order
    const char* stored;                                      // nullptr: absent
    std::optional<std::string> chosen;
    const char* applied;
};

class DefaultBox : public OptionsWithStore, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(DefaultBox, ChoosesTheLastItemWithTheStoredCode) {
    const ChoiceCase& param = GetParam();
    for (const auto& [code, name] : param.items) {
        addReference(projects(), code, name);
    }
    if (param.stored != nullptr) {
        write("Default_Project", param.stored);
    }
    const OptionsState state = load();
    EXPECT_EQ(state.defaults[kProjects].chosen, param.chosen);
    ASSERT_TRUE(state.Apply(userSettingWriter()).empty());
    EXPECT_EQ(read("Default_Project"), param.applied);
}

// A stored code with no match, including one that differs only in case, chooses nothing, and Apply
// clears it because the folder is readable. With duplicate codes the later item is chosen. An
// absent default matches an item whose code is empty. An empty but readable folder also clears the
// default.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultBox,
    ::testing::Values(
        ChoiceCase{"stale", {{"P1", "Alpha"}}, "P9", std::nullopt, ""},
        ChoiceCase{"caseDiffers", {{"P1", "Alpha"}}, "p1", std::nullopt, ""},
        ChoiceCase{"duplicateCode", {{"P1", "First"}, {"P1", "Second"}}, "P1", "P1  (Second)", "P1"},
        ChoiceCase{"emptyCodeMatchesAbsent", {{"P1", "Alpha"}, {"", "Unnamed"}}, nullptr, "  (Unnamed)", ""},
        ChoiceCase{"emptyFolder", {}, "P1", std::nullopt, ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(OptionsWithStore, EveryItemOfALongFolderIsListedAndALateDefaultKept) {
    constexpr int kCount = 150;
    for (int i = 1; i <= kCount; ++i) {
        // Codes run from P1001 to P1150; for example i = 140 gives "P1140" and "Project 140".
        addReference(projects(), "P" + std::to_string(1000 + i), "Project " + std::to_string(i));
    }
    write("Default_Project", "P1140");
    const OptionsState state = load();
    const DefaultChoice& box = state.defaults[kProjects];
    ASSERT_EQ(box.entries.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(box.entries.back(), (ReferenceEntry{"P1150", "P1150  (Project 150)"}));
    // A default near the end of 150 items is still found, so entries are not cut at a fixed count.
    EXPECT_EQ(box.chosen, "P1140  (Project 140)");
    ASSERT_TRUE(state.Apply(userSettingWriter()).empty());
    EXPECT_EQ(read("Default_Project"), "P1140");
}

TEST_F(OptionsWithStore, AFolderThatCannotBeResolvedKeepsItsStoredDefault) {
    addReference(projects(), "P1", "Alpha");
    addReference(folder("1. Time Entries\\Employees"), "E1", "Eve");
    // The first path names a store that does not exist and the second a missing folder, so neither
    // box can be read.
    write("Path_Projects", "\\Nowhere\\Projects");
    write("Path_Activities", "\\Horalux\\No such folder");
    write("Default_Project", "P1");
    write("Default_Activity", "A7");
    write("Default_Employee", "E9");
    const OptionsState state = load();
    EXPECT_FALSE(state.defaults[kProjects].readable);
    EXPECT_TRUE(state.defaults[kProjects].entries.empty());
    EXPECT_FALSE(state.defaults[kActivities].readable);
    EXPECT_TRUE(state.defaults[kEmployees].readable);
    ASSERT_TRUE(state.Apply(userSettingWriter()).empty());
    // An unreadable box leaves its stored default as it is, even if the code cannot be checked.
    // The Employees folder resolves, so its unknown "E9" is cleared.
    EXPECT_EQ(read("Default_Project"), "P1");
    EXPECT_EQ(read("Default_Activity"), "A7");
    EXPECT_EQ(read("Default_Employee"), "") << "a readable folder without the stored code clears it";
}

TEST_F(OptionsWithStore, AChosenOrTypedLineDecidesWhatApplyWrites) {
    addReference(projects(), "P1", "Alpha");
    addReference(projects(), "P2", "Beta");
    write("Default_Project", "P1");
    OptionsState state = load();
    const std::pair<std::optional<std::string>, const char*> cases[] = {
        {"P2  (Beta)", "P2"},
        {std::nullopt, ""},
    };
    // A line that matches an entry writes that entry's code. No choice writes "".
    for (const auto& [chosen, expected] : cases) {
        state.defaults[kProjects].chosen = chosen;
        ASSERT_TRUE(state.Apply(userSettingWriter()).empty());
        EXPECT_EQ(read("Default_Project"), expected);
    }
    write("Default_Project", "P1");
    // "P3  (Gamma)" matches no entry in the folder, so Apply writes nothing for it and the stored
    // "P1" stays.
    state.defaults[kProjects].chosen = "P3  (Gamma)";
    state.Apply(userSettingWriter());
    EXPECT_EQ(read("Default_Project"), "P1") << "a line matching no entry writes nothing";
}

TEST(ReferenceDisplay, CodeTwoBlanksAndTheNameInParentheses) {
    EXPECT_EQ(referenceDisplay("P1", "Alpha"), "P1  (Alpha)");
    // The blanks and parentheses are there even when the code and the name are both empty.
    EXPECT_EQ(referenceDisplay("", ""), "  ()");
}

TEST(DefaultChoiceSort, SortsAsTextIgnoringCase) {
    DefaultChoice box;
    for (const char* code : {"b2", "A1", "a1", "B1", "10", "9"}) {
        box.entries.push_back({code, referenceDisplay(code, "x")});
    }
    // The lines are ordered as text, ignoring case, not as numbers, so "10" comes before "9". "A1"
    // and "a1" are equal ignoring case and are expected in the order shown.
    EXPECT_EQ(box.sortedDisplays(),
              (std::vector<std::string>{"10  (x)", "9  (x)", "A1  (x)", "a1  (x)", "B1  (x)", "b2  (x)"}));
}

}  // namespace
}  // namespace horalux::settings
