// The folder picker: node keys for every folder of every store, the stored path's branch expanded and its
// folder selected, paths built from clicked nodes, and Ok storing the path at once, so that Cancel in
// Options keeps it.
#include "addin/settings/folderpicker.h"

#include "addin/core/folderresolution.h"
#include "addin/core/hostapplication.h"
#include "addin/settings/optionsstate.h"
#include "addin/settings/settingsstore.h"
#include "tests/support/hostfixture.h"

#include <gtest/gtest.h>

#include <map>

namespace horalux::settings {
namespace {

using items::ItemKind;

// Keys of the expanded nodes and the texts of all nodes, depth first.
void collect(const std::vector<FolderNode>& nodes, std::vector<std::string>& expanded,
             std::map<std::string, std::string>& texts) {
    // Visits the nodes depth first. Each node's key goes into `expanded` in visit order if it is
    // expanded, and its text goes into `texts` under its key; a repeated key would overwrite the
    // earlier text.
    for (const FolderNode& node : nodes) {
        if (node.expanded) {
            expanded.push_back(node.key);
        }
        texts[node.key] = node.text;
        collect(node.children, expanded, texts);
    }
}

// The profile: "Archive" (folders "B", then "A" with "Deep" below it) and two stores
// named "Horalux", the second holding only "1. Time Entries" with "Projects".
class Picker : public ::testing::Test {
  protected:
    // Keys are positional, so the order in which stores are added matters: Archive becomes R1, the
    // blank store R2 and the twin R3. "B" is added before "A", so "B" is R1_1 and "A" is R1_2,
    // even though that is not alphabetical order.
    void SetUp() override {
        auto archive = m_host.addStore("archive.pst", "Archive");
        archive->rootFolder()->Folders()->Add("B");
        archive->rootFolder()->Folders()->Add("A")->Folders()->Add("Deep");
        // The tests below expect this store to be shown as "Horalux" and to hold "1. Time
        // Entries\Projects". Its folder set comes from the fixture, not from this setup.
        m_host.addBlankStore("horalux.pst");
        auto twin = m_host.addStore("twin.pst", "Horalux");
        twin->rootFolder()->Folders()->Add("1. Time Entries")->Folders()->Add("Projects");
        // Called after every store is added, so the namespace already lists all three when a
        // picker is built.
        m_host.start();
    }
    // Builds a picker over the host's MAPI stores, with "Projects" as the folder text and the
    // project kind unless a test passes another kind.
    static FolderPicker open(std::string storedPath, ItemKind kind = ItemKind::Project) {
        return FolderPicker(stores(), kind, "Projects", std::move(storedPath));
    }
    static std::shared_ptr<host::Folders> stores() {
        return core::hostApplication()->GetNamespace("MAPI")->Folders();
    }
    testsupport::HostFixture m_host;
};

TEST_F(Picker, EveryFolderOfEveryStoreHasItsPositionalKey) {
    const FolderPicker picker = open("");
    // One root per store, including both stores named "Horalux".
    ASSERT_EQ(picker.roots().size(), 3u);
    std::vector<std::string> expanded;
    std::map<std::string, std::string> texts;
    collect(picker.roots(), expanded, texts);
    EXPECT_EQ(texts["R1"], "Archive");
    EXPECT_EQ(texts["R1_1"], "B");
    EXPECT_EQ(texts["R1_2"], "A");
    EXPECT_EQ(texts["R1_2_1"], "Deep");
    EXPECT_EQ(texts["R2"], "Horalux");
    EXPECT_EQ(texts["R3"], "Horalux");
    EXPECT_EQ(texts["R3_1"], "1. Time Entries");
    EXPECT_EQ(texts["R3_1_1"], "Projects");
    // Every folder of the blank store is there, keyed by its position below its parent.
    const auto blank = stores()->Item(2);
    // Picks out keys of the form "R2_n", that is the blank store's direct children. In "R2_3", for
    // example, the part after "R2_" is 3 and the key has no further underscore. Key positions line
    // up with 1-based Item indexes, as stores()->Item(2) being R2 shows.
    std::size_t blankFolders = 0;
    for (const auto& [key, text] : texts) {
        if (key.rfind("R2_", 0) == 0 && key.find('_', 3) == std::string::npos) {
            const std::size_t position = std::stoul(key.substr(3));
            EXPECT_EQ(blank->Folders()->Item(static_cast<std::int32_t>(position))->Name(), text) << key;
            ++blankFolders;
        }
    }
    // Matching the count shows that no direct child of the blank store is missing from the tree or
    // listed twice.
    EXPECT_EQ(blankFolders, static_cast<std::size_t>(blank->Folders()->Count()));
    // An empty stored path expands nothing.
    EXPECT_TRUE(expanded.empty());
}

struct SelectCase {
    const char* name;
    const char* storedPath;
    // Paths of the expanded nodes, in the depth-first order in which collect finds them.
    std::vector<std::string> expanded;
    const char* selectedPath;  // "" when nothing is selected
};

class PickerSelection : public Picker, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(PickerSelection, ExpandsTheStoredBranchAndSelectsItsFolder) {
    const SelectCase& param = GetParam();
    const FolderPicker picker = open(param.storedPath);
    std::vector<std::string> expanded;
    std::map<std::string, std::string> texts;
    collect(picker.roots(), expanded, texts);
    std::vector<std::string> expandedPaths;
    for (const std::string& key : expanded) {
        // pathOf turns a key back into its backslash path, so the expected values can be written
        // as readable paths instead of keys.
        expandedPaths.push_back(picker.pathOf(key));
    }
    EXPECT_EQ(expandedPaths, param.expanded);
    // When nothing is selected, selectedKey() is "", and pathOf("") is expected to give "".
    EXPECT_EQ(picker.pathOf(picker.selectedKey()), param.selectedPath) << picker.selectedKey();
    // pathText is expected to keep the stored text even when it matched nothing, as in the
    // "caseDiffers" case.
    EXPECT_EQ(picker.pathText, param.storedPath) << "the stored text is shown unchanged";
    EXPECT_EQ(picker.folderText, "Projects");
}

// The cases set the matching rules. A path must start with a backslash. Names are compared with
// case. Each matched ancestor is expanded even when a later part is missing ("missingComponent"
// expands only \Archive and selects nothing). A trailing backslash is ignored. The selected folder
// is itself expanded.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickerSelection,
    ::testing::Values(
        SelectCase{"empty", "", {}, ""}, SelectCase{"noLeadingBackslash", "Archive\\B", {}, ""},
        SelectCase{"store", "\\Archive", {"\\Archive"}, "\\Archive"},
        SelectCase{"folder", "\\Archive\\B", {"\\Archive", "\\Archive\\B"}, "\\Archive\\B"},
        SelectCase{"deep",
                   "\\Archive\\A\\Deep",
                   {"\\Archive", "\\Archive\\A", "\\Archive\\A\\Deep"},
                   "\\Archive\\A\\Deep"},
        SelectCase{"caseDiffers", "\\archive\\B", {}, ""},
        SelectCase{"missingComponent", "\\Archive\\Nope\\B", {"\\Archive"}, ""},
        SelectCase{"trailingBackslash", "\\Archive\\B\\", {"\\Archive", "\\Archive\\B"}, "\\Archive\\B"},
        // Two stores of one name: both are followed and the target in the later one stays selected.
        SelectCase{"twinStores",
                   "\\Horalux\\1. Time Entries\\Projects",
                   {"\\Horalux", "\\Horalux\\1. Time Entries", "\\Horalux\\1. Time Entries\\Projects",
                    "\\Horalux", "\\Horalux\\1. Time Entries", "\\Horalux\\1. Time Entries\\Projects"},
                   "\\Horalux\\1. Time Entries\\Projects"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Both "Horalux" stores match, and the later one wins: R3_1_1, not the node under R2. A path
// naming only the store likewise selects R3.
TEST_F(Picker, TwinStoresSelectTheNodeOfTheLaterStore) {
    const FolderPicker picker = open("\\Horalux\\1. Time Entries\\Projects");
    EXPECT_EQ(picker.selectedKey(), "R3_1_1");
    EXPECT_EQ(open("\\Horalux").selectedKey(), "R3");
}

TEST_F(Picker, AClickBuildsTheNodesPathAndKeepsTheFolderText) {
    FolderPicker picker = open("\\Archive\\B");
    const std::pair<const char*, const char*> clicks[] = {{"R1", "\\Archive"},
                                                          {"R1_2_1", "\\Archive\\A\\Deep"},
                                                          {"R3_1_1", "\\Horalux\\1. Time Entries\\Projects"}};
    for (const auto& [key, path] : clicks) {
        // A click replaces pathText with the clicked node's path. folderText stays "Projects" for
        // every click.
        picker.click(key);
        EXPECT_EQ(picker.pathText, path) << key;
        EXPECT_EQ(picker.folderText, "Projects");
    }
    // "R9" names no node, so pathText keeps the path of the last valid click.
    picker.click("R9");
    EXPECT_EQ(picker.pathText, "\\Horalux\\1. Time Entries\\Projects") << "an unknown key changes nothing";
    // node() is expected to return nullptr for malformed keys and for positions that do not exist.
    // "R0" shows that positions start at 1, and "R1_99" shows that an out-of-range child is
    // rejected.
    for (const char* bad : {"", "R", "R0", "R1_", "R1_x", "X1", "R1_99"}) {
        EXPECT_EQ(picker.node(bad), nullptr) << bad;
    }
}

// Ok stores pathText exactly as typed, without checking that the folder exists, in the setting of
// the picker's kind (Path_RatesData here). An empty text is written too, not skipped.
TEST_F(Picker, OkStoresTheTextAsTypedInTheRowsSetting) {
    FolderPicker picker = open("\\Archive\\B", ItemKind::RatesData);
    picker.pathText = "\\No such\\folder";
    EXPECT_EQ(picker.Ok(userSettingWriter()), FolderPicker::OkResult::Written);
    EXPECT_EQ(ReadSetting(SettingsScope::User, "Path_RatesData"), "\\No such\\folder");
    picker.pathText = "";
    EXPECT_EQ(picker.Ok(userSettingWriter()), FolderPicker::OkResult::Written);
    EXPECT_EQ(ReadSetting(SettingsScope::User, "Path_RatesData"), "");
}

TEST_F(Picker, WithoutARowOkWritesNothingAndAFailedWriteIsReported) {
    // Without a kind there is no settings row. The picker is expected to leave folderText and
    // pathText empty, and Ok must not call the writer.
    FolderPicker none(stores(), std::nullopt, "", "");
    EXPECT_EQ(none.folderText, "");
    EXPECT_EQ(none.pathText, "");
    int writes = 0;
    // This writer counts its calls and always reports failure, so one writer shows both NoRow (no
    // call made) and WriteFailed (a call made, but refused).
    const SettingWriter counting = [&](std::string_view, std::string_view) {
        ++writes;
        return false;
    };
    EXPECT_EQ(none.Ok(counting), FolderPicker::OkResult::NoRow);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(open("\\Archive").Ok(counting), FolderPicker::OkResult::WriteFailed);
}

TEST_F(Picker, NoStoresGiveAnEmptyTree) {
    // A null store collection gives an empty tree and no selection, but the given path text is
    // still shown.
    const FolderPicker picker(nullptr, ItemKind::Project, "Projects", "\\Archive");
    EXPECT_TRUE(picker.roots().empty());
    EXPECT_EQ(picker.selectedKey(), "");
    EXPECT_EQ(picker.pathText, "\\Archive");
}

TEST_F(Picker, APickedLocationStaysWhenOptionsIsCancelled) {
    const OptionsState before = OptionsState::load([](ItemKind kind) { return core::GetFolder(kind); });
    FolderPicker picker = open(before.locations[static_cast<std::size_t>(ItemKind::Project)].location);
    // R3_1_1 is the Projects folder in the second "Horalux" store.
    picker.click("R3_1_1");
    ASSERT_EQ(picker.Ok(userSettingWriter()), FolderPicker::OkResult::Written);
    // Cancel drops the dialog's state without Apply; the next opening reads the stored location.
    const OptionsState reopened = OptionsState::load([](ItemKind kind) { return core::GetFolder(kind); });
    EXPECT_EQ(reopened.locations[static_cast<std::size_t>(ItemKind::Project)].location,
              "\\Horalux\\1. Time Entries\\Projects");
}

}  // namespace
}  // namespace horalux::settings
