// Copying a store into another: every folder, field and user field arrives; a second run copies nothing;
// what already matches in the target, and what does not, item by item.
#include "tests/platform/store/storesite.h"
#include "tests/support/storefixture.h"

#include "platform/store/storecopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

namespace horalux::store {
namespace {

using testsupport::Backend;
using testsupport::folderAt;
using testsupport::StoreSite;

// An absent date prints "none", which keeps it apart from any real time.
std::string describeDate(const std::optional<base::DateTime>& date) {
    return date ? std::to_string(date->time_since_epoch().count()) : "none";
}

// One item as text, read item by item through the object model (not the bulk read the copy uses), user
// fields in their stored order.
std::string describe(host::Item& item) {
    // Seventeen significant digits print any double distinctly, so 0.1 + 0.2 shows as
    // 0.30000000000000004, and a copy that rounded it would not compare equal.
    std::ostringstream out;
    out.precision(17);
    out << item.MessageClass() << '|' << describeDate(item.Start()) << '|' << item.Duration() << '|'
        << item.Subject() << '|' << item.Mileage() << '|' << item.Role() << '|'
        << describeDate(item.DateCompleted());
    // User fields are printed in stored order. The snapshot sorts whole item strings, not fields,
    // so field order still counts in the comparison.
    const auto properties = item.UserProperties();
    for (std::int32_t i = 1; i <= properties->Count(); ++i) {
        const auto property = properties->Item(i);
        out << '|' << property->Name() << ':' << static_cast<int>(property->Type()) << '=';
        const host::PropertyValue value = property->Value();
        if (const auto* text = std::get_if<std::string>(&value)) {
            // Text is quoted, so an empty text prints "" and stays apart from a field holding
            // nothing, which prints (nothing).
            out << '"' << *text << '"';
        } else if (const auto* number = std::get_if<double>(&value)) {
            out << *number;
        } else if (const auto* yes = std::get_if<bool>(&value)) {
            out << (*yes ? "yes" : "no");
        } else if (const auto* date = std::get_if<base::DateTime>(&value)) {
            out << describeDate(*date);
        } else {
            out << "(nothing)";
        }
    }
    return out.str();
}

// Every folder below the root by path, with its items described and sorted (the copy keeps the order,
// but a folder that already held items has them first).
using Snapshot = std::map<std::string, std::vector<std::string>>;

void collect(const host::MAPIFolder& folder, const std::string& path, Snapshot& snapshot) {
    // Indexing creates the entry even for a folder with no items, so an empty folder must exist on
    // both sides for the snapshots to be equal.
    auto& described = snapshot[path];
    const auto items = folder.Items();
    for (std::int32_t i = 1; i <= items->Count(); ++i) {
        described.push_back(describe(*items->Item(i)));
    }
    std::sort(described.begin(), described.end());
    const auto folders = folder.Folders();
    for (std::int32_t i = 1; i <= folders->Count(); ++i) {
        const auto child = folders->Item(i);
        // Paths join names with a backslash below the root's empty path, for example "1. Time
        // Entries\\Projects".
        collect(*child, path + "\\" + child->Name(), snapshot);
    }
}

Snapshot snapshot(const PersonalStore& store) {
    Snapshot result;
    collect(*store.rootFolder(), "", result);
    return result;
}

// Picks one counter from the folder with this path, through a pointer to member. A path missing
// from the result records a failure and returns -1, which also fails the caller's comparison.
std::int64_t countFor(const StoreCopyResult& result, const std::string& path,
                      std::int64_t FolderCopyCount::*field) {
    for (const FolderCopyCount& folder : result.folders) {
        if (folder.path == path) {
            return folder.*field;
        }
    }
    ADD_FAILURE() << "no count for " << path;
    return -1;
}

// From one backend into another (or the same).
using Ends = std::pair<Backend, Backend>;

class StoreCopy : public ::testing::TestWithParam<Ends> {
  protected:
    void SetUp() override {
        // Skips when either end's backend is unavailable; whyUnavailable is empty only when the
        // backend can be used.
        for (const StoreSite* site : {&m_from, &m_to}) {
            if (!site->whyUnavailable().empty()) {
                GTEST_SKIP() << site->whyUnavailable();
            }
        }
        // As the second test shows, a blank store needs no folder created apart from Extra and its
        // child.
        m_source = m_from.createBlank();
        const auto root = m_source->rootFolder();
        // One item of every kind of field, one field holding nothing, and a pair of identical items.
        auto entry = folderAt(root, "1. Time Entries")->Items()->Add("IPM.Activity.Time Entry");
        entry->setStart(base::makeDateTime(2026, 3, 2, 9, 30));
        entry->setDuration(90);
        // The subject holds a comma, quotes and a pipe, which the copy must carry unchanged.
        entry->setSubject("Draft, \"quoted\" | piped");
        entry->setMileage("");
        entry->setRole("Design");
        entry->setDateCompleted(base::makeDateTime(2026, 3, 2, 11));
        testsupport::setText(*entry, "Project", "P1");
        testsupport::setNumber(*entry, "Amount", 0.1 + 0.2);
        testsupport::setYesNo(*entry, "Billable", true);
        testsupport::setDate(*entry, "Invoiced", base::makeDateTime(2026, 4, 1));
        // Note is added but never given a value, so the copy must keep a field holding nothing.
        entry->UserProperties()->Add("Note", host::PropertyType::Text);
        entry->Save();
        // addReference stores its code in Mileage and its name in Subject. The later Find on
        // [Mileage] = 'P2' returning "Project Two" shows this.
        testsupport::addReference(*folderAt(root, "1. Time Entries\\Projects"), "P1", "Project One");
        testsupport::addReference(*folderAt(root, "1. Time Entries\\Projects"), "P2", "Project Two", false);
        // Two identical items: both must arrive, so the copy cannot treat the second as a match
        // for the first.
        for (int i = 0; i < 2; ++i) {
            testsupport::addReference(*folderAt(root, "1. Time Entries\\Activities"), "A1", "Same");
        }
        testsupport::addExpenseAmount(*folderAt(root, "1. Time Entries\\Expense Types Data"), "KM",
                                      base::makeDateTime(2026, 1, 1), 0.3, "P1");
        auto extra = root->Folders()->Add("Extra");
        // The copy carries folder settings as well as items, so the created Extra folder must get
        // the same web view.
        extra->setWebViewURL("file:///srv/view.htm");
        extra->setWebViewOn(true);
        testsupport::addReference(*extra->Folders()->Add("Deeper"), "D1", "Deep");
    }

    StoreSite m_from{GetParam().first};
    StoreSite m_to{GetParam().second};
    std::shared_ptr<PersonalStore> m_source;
};

std::string endsName(const ::testing::TestParamInfo<Ends>& param) {
    const auto name = [](Backend backend) { return backend == Backend::File ? "File" : "Team"; };
    return std::string(name(param.param.first)) + "To" + name(param.param.second);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreCopy,
                         ::testing::Values(Ends{Backend::File, Backend::File},
                                           Ends{Backend::File, Backend::Team},
                                           Ends{Backend::Team, Backend::File}),
                         endsName);

TEST_P(StoreCopy, CopiesEveryFolderFieldAndUserFieldIntoATreeOfAnotherName) {
    // The target has a different name and holds only its root, as the created flag set on every
    // other folder shows.
    auto target = m_to.create("Archive");
    const StoreCopyResult result = copyStore(*m_source, *target);

    EXPECT_EQ(snapshot(*target), snapshot(*m_source));
    EXPECT_EQ(target->displayName(), "Archive") << "the target keeps its own name";
    // All seven items are new here, so none of them counts as already there.
    EXPECT_EQ(result.copied(), 7);
    EXPECT_EQ(result.alreadyThere(), 0);
    EXPECT_EQ(countFor(result, "1. Time Entries\\Projects", &FolderCopyCount::copied), 2);
    EXPECT_EQ(countFor(result, "1. Time Entries\\Activities", &FolderCopyCount::copied), 2);
    EXPECT_EQ(countFor(result, "Extra\\Deeper", &FolderCopyCount::copied), 1);
    // Extra holds no items of its own; its one item lives in Deeper.
    EXPECT_EQ(countFor(result, "Extra", &FolderCopyCount::copied), 0);
    ASSERT_EQ(result.folders.size(), snapshot(*m_source).size());
    // The root comes first, with path "", and is reported as not created.
    EXPECT_EQ(result.folders.front().path, "");
    EXPECT_FALSE(result.folders.front().created);
    for (std::size_t i = 1; i < result.folders.size(); ++i) {
        EXPECT_TRUE(result.folders[i].created) << result.folders[i].path;
    }
    const auto extra = folderAt(target->rootFolder(), "Extra");
    EXPECT_EQ(extra->WebViewURL(), "file:///srv/view.htm");
    EXPECT_TRUE(extra->WebViewOn());
}

TEST_P(StoreCopy, ASecondRunCopiesNothingAndAnItemChangedSinceComesAsANewOne) {
    auto target = m_to.createBlank();
    const StoreCopyResult first = copyStore(*m_source, *target);
    EXPECT_EQ(first.copied(), 7);
    // Against a blank target, only Extra and Extra\\Deeper need creating, so created must be true
    // exactly for the paths that start with "Extra".
    for (const FolderCopyCount& folder : first.folders) {
        EXPECT_EQ(folder.created, folder.path.starts_with("Extra")) << folder.path;
    }
    const Snapshot copied = snapshot(*target);

    // Every source item now matches one in the target, so all seven count as already there and
    // nothing changes.
    const StoreCopyResult second = copyStore(*m_source, *target);
    EXPECT_EQ(second.copied(), 0);
    EXPECT_EQ(second.alreadyThere(), 7);
    EXPECT_EQ(snapshot(*target), copied);

    const auto projects = folderAt(m_source->rootFolder(), "1. Time Entries\\Projects");
    // Renaming P2 in the source makes it match nothing in the target, so it is copied as a new
    // item beside the old copy. P1 still matches, which leaves 3 items.
    const auto changed = projects->Items()->Find("[Mileage] = 'P2'");
    ASSERT_NE(changed, nullptr);
    changed->setSubject("Project Two, renamed");
    changed->Save();
    const StoreCopyResult third = copyStore(*m_source, *target);
    EXPECT_EQ(third.copied(), 1);
    EXPECT_EQ(countFor(third, "1. Time Entries\\Projects", &FolderCopyCount::copied), 1);
    EXPECT_EQ(countFor(third, "1. Time Entries\\Projects", &FolderCopyCount::alreadyThere), 1);
    const auto targetProjects = folderAt(target->rootFolder(), "1. Time Entries\\Projects")->Items();
    EXPECT_EQ(targetProjects->Count(), 3);
    EXPECT_NE(targetProjects->Find("[Subject] = 'Project Two'"), nullptr) << "the earlier copy stays";
    EXPECT_NE(targetProjects->Find("[Subject] = 'Project Two, renamed'"), nullptr);
}

// An item of the source against one that the target already holds, changed by the row's edit.
TEST(StoreCopyMatch, AnItemIsAlreadyThereOnlyWhenEveryFieldIsTheSame) {
    // Each case builds one item in the source and one in the target, then applies edit to the
    // target's item. copied is 0 when the pair still matches and 1 when it does not.
    struct Case {
        const char* what;
        std::function<void(host::Item&)> edit;  // applied to the target's item only
        std::int64_t copied;
    };
    const auto original = [](host::Item& item) {
        item.setSubject("Subject");
        item.setStart(base::makeDateTime(2026, 3, 2, 9));
        testsupport::setText(item, "Project", "P1");
        testsupport::setNumber(item, "Amount", 12.5);
        testsupport::setYesNo(item, "Billable", false);
    };
    // The cases show that matching ignores user field order and name case. It does not ignore the
    // case of a subject, a minute of start time, the least change in a number, a value's kind, an
    // extra field even when empty, or the message class.
    const std::vector<Case> cases = {
        {"the same", [](host::Item&) {}, 0},
        {"user fields written in another order and case",
         [](host::Item& item) {
             item.UserProperties()->Remove("Project");
             testsupport::setText(item, "PROJECT", "P1");
         },
         0},
        {"another subject", [](host::Item& item) { item.setSubject("subject"); }, 1},
        {"another start", [](host::Item& item) { item.setStart(base::makeDateTime(2026, 3, 2, 9, 1)); }, 1},
        {"no start", [](host::Item& item) { item.setStart(std::nullopt); }, 1},
        {"a number a little off",
         [](host::Item& item) { item.UserProperties()->Find("Amount")->setValue(12.500000000000002); }, 1},
        {"the number as text",
         [](host::Item& item) {
             item.UserProperties()->Remove("Amount");
             testsupport::setText(item, "Amount", "12.5");
         },
         1},
        {"another yes/no", [](host::Item& item) { item.UserProperties()->Find("Billable")->setValue(true); },
         1},
        {"a field more", [](host::Item& item) { testsupport::setText(item, "Employee", ""); }, 1},
        {"a field holding nothing more",
         [](host::Item& item) { item.UserProperties()->Add("Employee", host::PropertyType::Text); }, 1},
        {"a field less", [](host::Item& item) { item.UserProperties()->Remove("Billable"); }, 1},
        {"another message class", [](host::Item& item) { item.setMessageClass("IPM.Activity.Other"); }, 1},
    };
    for (const Case& c : cases) {
        // Each case gets fresh stores in its own temporary folder, so no earlier case's items are
        // in them.
        testsupport::TempDir dir;
        auto source = PersonalStore::create(dir / "source.pst", "Horalux");
        auto target = PersonalStore::create(dir / "target.pst", "Horalux");
        auto item = source->rootFolder()->Items()->Add("IPM.Activity");
        original(*item);
        item->Save();
        auto there = target->rootFolder()->Items()->Add("IPM.Activity");
        original(*there);
        c.edit(*there);
        there->Save();
        const StoreCopyResult result = copyStore(*source, *target);
        // With one source item, copied and already-there always add up to 1, and the target gains
        // exactly what was copied.
        EXPECT_EQ(result.copied(), c.copied) << c.what;
        EXPECT_EQ(result.alreadyThere(), 1 - c.copied) << c.what;
        EXPECT_EQ(target->rootFolder()->Items()->Count(), 1 + c.copied) << c.what;
    }
}

TEST(StoreCopyMatch, IdenticalItemsCountOneForOne) {
    testsupport::TempDir dir;
    auto source = createBlankStore(dir / "source.pst");
    auto target = createBlankStore(dir / "target.pst");
    // Three identical items meet one equal item in the target. Matches are paired one for one, so
    // one is already there and two are copied, leaving 3, and the next run finds all three
    // matched.
    for (int i = 0; i < 3; ++i) {
        testsupport::addReference(*folderAt(source->rootFolder(), "1. Time Entries\\Employees"), "E1", "Eve");
    }
    testsupport::addReference(*folderAt(target->rootFolder(), "1. Time Entries\\Employees"), "E1", "Eve");
    const StoreCopyResult result = copyStore(*source, *target);
    EXPECT_EQ(result.copied(), 2);
    EXPECT_EQ(result.alreadyThere(), 1);
    EXPECT_EQ(folderAt(target->rootFolder(), "1. Time Entries\\Employees")->Items()->Count(), 3);
    EXPECT_EQ(copyStore(*source, *target).copied(), 0);
}

TEST(StoreCopyMatch, FoldersAreMatchedByNameWhateverTheirCase) {
    testsupport::TempDir dir;
    auto source = PersonalStore::create(dir / "source.pst", "Horalux");
    auto target = PersonalStore::create(dir / "target.pst", "Horalux");
    testsupport::addReference(*source->rootFolder()->Folders()->Add("Projects"), "P1", "One");
    // The target's folder differs only in case and has its own web view, which the copy must leave
    // alone.
    target->rootFolder()->Folders()->Add("PROJECTS")->setWebViewURL("kept.htm");
    const StoreCopyResult result = copyStore(*source, *target);
    ASSERT_EQ(target->rootFolder()->Folders()->Count(), 1);
    const auto folder = target->rootFolder()->Folders()->Item(1);
    EXPECT_EQ(folder->Name(), "PROJECTS");
    EXPECT_EQ(folder->WebViewURL(), "kept.htm") << "an existing folder keeps its own settings";
    EXPECT_EQ(folder->Items()->Count(), 1);
    // Entry 0 is the root, so entry 1 is this folder, which was matched rather than created.
    EXPECT_FALSE(result.folders.at(1).created);
}

TEST(StoreCopyMatch, AStoreIsNotCopiedIntoItself) {
    testsupport::TempDir dir;
    auto store = createBlankStore(dir / "one.pst");
    testsupport::addReference(*folderAt(store->rootFolder(), "1. Time Entries\\Projects"), "P1", "One");
    // The same file is reached through a path with a "." step, and the copy must still see that
    // source and target are one store and throw.
    auto again = PersonalStore::open(dir / "." / "one.pst");
    EXPECT_THROW(copyStore(*store, *again), StoreError);
    // After the throw, the store's single item is as it was, not doubled.
    EXPECT_EQ(folderAt(store->rootFolder(), "1. Time Entries\\Projects")->Items()->Count(), 1);
}

}  // namespace
}  // namespace horalux::store
