// Folder keys to paths and paths to folders: the settings fallback, and the walk with its skips and
// failures from the stores and from the folder shown in the active explorer.
#include "addin/core/folderresolution.h"

#include "addin/settings/settingsstore.h"
#include "platform/registry/registry.h"
#include "tests/support/hostfixture.h"

#include <gtest/gtest.h>

namespace horalux::core {
namespace {

using horalux::testsupport::folderAt;

struct PathCase {
    const char* settingValue;  // nullptr: never written
    const char* key;
    const char* expected;
};

class FolderPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(FolderPath, ComesFromTheSettingOrTheDefault) {
    testsupport::ScopedRegistry registry;
    const auto& param = GetParam();
    if (param.settingValue != nullptr) {
        // The setting name is the key with "Path_" in front.
        settings::WriteSetting(registry::Scope::User, std::string("Path_") + param.key, param.settingValue);
    }
    EXPECT_EQ(GetFolderPath(param.key), param.expected);
}

// An empty setting falls back to the default. A set value is returned as written, even a relative
// one ("Rates Data"). An unknown key gives "no" even when a Path_ value exists under its exact
// name, as "projects" shows. The empty key is also unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderPath,
    ::testing::Values(PathCase{nullptr, "Projects", "\\Horalux\\1. Time Entries\\Projects"},
                      PathCase{"", "Projects", "\\Horalux\\1. Time Entries\\Projects"},
                      PathCase{"\\Archive\\Projects", "Projects", "\\Archive\\Projects"},
                      PathCase{nullptr, "TimeEntries", "\\Horalux\\1. Time Entries"},
                      PathCase{nullptr, "Expenses", "\\Horalux\\2. Expenses"},
                      PathCase{nullptr, "Activities", "\\Horalux\\1. Time Entries\\Activities"},
                      PathCase{nullptr, "Employees", "\\Horalux\\1. Time Entries\\Employees"},
                      PathCase{nullptr, "ExpenseTypes", "\\Horalux\\1. Time Entries\\Expense Types"},
                      PathCase{nullptr, "ExpenseTypesData", "\\Horalux\\1. Time Entries\\Expense Types Data"},
                      PathCase{nullptr, "Rates", "\\Horalux\\1. Time Entries\\Rates"},
                      PathCase{"Rates Data", "RatesData", "Rates Data"},
                      PathCase{"\\Horalux\\x", "projects", "no"}, PathCase{nullptr, "Unknown", "no"},
                      PathCase{nullptr, "", "no"}));

// The setting is a DWORD instead of a string, and a value of that type is ignored in favour of the
// default.
TEST(FolderPathTypes, AValueOfAnotherTypeReadsAsTheDefault) {
    testsupport::ScopedRegistry registry;
    registry::writeRegistryValue(registry::Scope::User, settings::kProductKey, "Path_Expenses",
                                 std::uint32_t{7});
    EXPECT_EQ(GetFolderPath("Expenses"), "\\Horalux\\2. Expenses");
}

// The profile: "Archive" (with "Projects" and "no" below its root) before the blank "Horalux" store.
class FolderWalk : public ::testing::Test {
  protected:
    // Archive is added first and holds folders named "Projects" and "no" under its root. Store
    // order matters, so these names also test the relative and "no" lookups.
    void SetUp() override {
        auto archive = m_host.addStore("archive.pst", "Archive");
        archive->rootFolder()->Folders()->Add("Projects");
        archive->rootFolder()->Folders()->Add("no");
        m_host.addBlankStore("horalux.pst");
        m_app = m_host.start();
    }

    // "Store\\a\\b" -> the folder, through the namespace.
    std::shared_ptr<host::MAPIFolder> folder(std::string_view path) const {
        // The first component names a store. The rest, if any, is walked from that store's root by
        // folderAt.
        const auto separator = path.find('\\');
        auto root = m_app->GetNamespace("MAPI")->Folders()->Item(path.substr(0, separator));
        return separator == std::string_view::npos ? root : folderAt(root, path.substr(separator + 1));
    }

    // m_host is declared first, so it is destroyed last, after m_app has been released.
    horalux::testsupport::HostFixture m_host;
    std::shared_ptr<desktop::HeadlessApplication> m_app;
};

struct WalkCase {
    const char* path;
    const char* explorerFolder;  // nullptr: no explorer window
    const char* expected;        // a folder as "Store\\path", "none", or "fail"
};

class FolderWalkCases : public FolderWalk, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(FolderWalkCases, FindsSkipsOrFails) {
    const auto& param = GetParam();
    if (param.explorerFolder != nullptr) {
        m_app->openExplorer(folder(param.explorerFolder));
    }
    const std::string expected = param.expected;
    // "fail" means the walk must throw, not return null.
    if (expected == "fail") {
        EXPECT_THROW(GetFolderFromPath(param.path), FolderResolutionError) << param.path;
        return;
    }
    const auto result = GetFolderFromPath(param.path);
    if (expected == "none") {
        EXPECT_EQ(result, nullptr) << param.path << " gave " << (result ? result->Name() : "");
    } else {
        ASSERT_NE(result, nullptr) << param.path;
        // EntryIDs are compared instead of names because names repeat across stores: "Projects"
        // exists under both Archive and the Horalux time entries.
        EXPECT_EQ(result->EntryID(), folder(expected)->EntryID()) << param.path << " gave " << result->Name();
    }
}

// Store names and folder names match without regard to case, and a trailing separator is ignored.
// A one-component path that misses every store gives none, while any deeper miss fails. A relative
// path with no explorer reads its first component as a store name, which is why "Projects" gives
// none there. "no" below Horalux misses and leaves the start folder itself as the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderWalkCases,
    ::testing::Values(
        WalkCase{"\\Horalux\\2. Expenses", nullptr, "Horalux\\2. Expenses"},
        WalkCase{"\\Horalux\\2. Expenses\\", nullptr, "Horalux\\2. Expenses"},
        WalkCase{"\\horalux\\1. TIME ENTRIES\\projects", nullptr, "Horalux\\1. Time Entries\\Projects"},
        WalkCase{"\\Archive\\Projects", nullptr, "Archive\\Projects"},
        // An empty component is never found.
        WalkCase{"\\Horalux\\\\2. Expenses", nullptr, "fail"},
        // The first store-level miss is skipped, later misses fail.
        WalkCase{"\\Nowhere\\Horalux\\2. Expenses", nullptr, "Horalux\\2. Expenses"},
        WalkCase{"\\Horalux\\Nope\\Projects", nullptr, "fail"}, WalkCase{"\\Nowhere", nullptr, "none"},
        WalkCase{"\\Nowhere\\Other", nullptr, "fail"}, WalkCase{"\\Nowhere\\2. Expenses", nullptr, "fail"},
        WalkCase{"\\", nullptr, "none"}, WalkCase{"", nullptr, "none"},
        // An absolute path ignores the explorer.
        WalkCase{"\\Horalux\\2. Expenses", "Archive", "Horalux\\2. Expenses"},
        // Relative paths start below the explorer's folder and skip misses there.
        WalkCase{"Projects", "Horalux\\1. Time Entries", "Horalux\\1. Time Entries\\Projects"},
        WalkCase{"Projects", "Archive", "Archive\\Projects"},
        WalkCase{"Nope\\Projects", "Horalux\\1. Time Entries", "Horalux\\1. Time Entries\\Projects"},
        WalkCase{"Projects\\Nope", "Horalux\\1. Time Entries", "Horalux\\1. Time Entries\\Projects"},
        WalkCase{"Nope", "Horalux\\2. Expenses", "Horalux\\2. Expenses"},
        WalkCase{"", "Horalux\\2. Expenses", "Horalux\\2. Expenses"},
        // Without an explorer a relative path is looked up among the stores.
        WalkCase{"Projects", nullptr, "none"},
        WalkCase{"Horalux\\2. Expenses", nullptr, "Horalux\\2. Expenses"},
        // The "no" path of an unknown key.
        WalkCase{"no", "Archive", "Archive\\no"}, WalkCase{"no", "Horalux", "Horalux"}));

// When the current folder cannot be read, relative paths behave as if no explorer were open.
// "Projects" is then a store name that matches nothing, while "Horalux\\2. Expenses" starts at a
// store.
TEST_F(FolderWalk, AnExplorerFolderThatCannotBeReadMeansStartingAtTheStores) {
    auto explorer = m_app->openExplorer(folder("Horalux\\1. Time Entries"));
    explorer->setCurrentFolderUnreadable(true);
    EXPECT_EQ(GetFolderFromPath("Projects"), nullptr);
    EXPECT_EQ(GetFolderFromPath("Horalux\\2. Expenses")->Name(), "2. Expenses");
}

TEST_F(FolderWalk, GetFolderResolvesTheKeysPath) {
    // RatesData has a default path to the Rates Data folder, so no setting is needed to find it.
    EXPECT_EQ(GetFolder("RatesData")->EntryID(), folder("Horalux\\1. Time Entries\\Rates Data")->EntryID());
    settings::WriteSetting(registry::Scope::User, "Path_RatesData", "\\Archive\\Projects");
    EXPECT_EQ(GetFolder("RatesData")->EntryID(), folder("Archive\\Projects")->EntryID());
    // An unknown key resolves "no" below the explorer's folder.
    EXPECT_EQ(GetFolder("Nokey"), nullptr);
    m_app->openExplorer(folder("Archive"));
    EXPECT_EQ(GetFolder("Nokey")->EntryID(), folder("Archive\\no")->EntryID());
}

TEST(FolderWalkWithoutHoralux, TheDefaultPathFailsAndAOneComponentPathGivesNone) {
    horalux::testsupport::HostFixture host;
    host.addStore("other.pst", "Personal Folders");
    host.start();
    // The default path is "\\Horalux\\2. Expenses". The missing Horalux store is the skipped first
    // miss, and "2. Expenses" then misses among the stores, which fails.
    EXPECT_THROW(GetFolder("Expenses"), FolderResolutionError);
    settings::WriteSetting(registry::Scope::User, "Path_Expenses", "\\Expenses");
    EXPECT_EQ(GetFolder("Expenses"), nullptr);
}

TEST(FolderWalkWithoutHost, FindsNothing) {
    setHostApplication(nullptr);
    // With no host there are no stores: a one-component path is a plain miss, while a
    // two-component path fails.
    EXPECT_EQ(GetFolderFromPath("\\Horalux"), nullptr);
    EXPECT_THROW(GetFolderFromPath("\\Horalux\\2. Expenses"), FolderResolutionError);
}

}  // namespace
}  // namespace horalux::core
