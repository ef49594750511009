// Two folders filled turn about, so that each one's items lie between the other's: every way of reading a
// folder (whole, a period item by item, a period in bulk) hands over that folder's items alone, in the
// order they were added, each with its own user fields; and an item with more fields than one write takes
// reads them all back as typed.
#include "tests/platform/store/storesite.h"
#include "tests/support/storefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace horalux::store {
namespace {

using base::makeDateTime;

// "subject:Project" per item, from a bulk read.
std::vector<std::string> readInBulk(const host::Items& items) {
    std::vector<std::string> result;
    EXPECT_TRUE(items.ReadAll([&](const host::ItemData& data) {
        std::string project;
        for (const auto& field : data.fields) {
            if (field.name == "Project") {
                project = std::get<std::string>(field.value);
            }
        }
        result.push_back(data.subject + ":" + project);
    }));
    return result;
}

std::vector<std::string> readOneByOne(const host::Items& items) {
    std::vector<std::string> result;
    for (std::int32_t i = 1; i <= items.Count(); ++i) {
        const auto item = items.Item(i);
        const auto project = item->UserProperties()->Find("Project");
        result.push_back(item->Subject() + ":" + (project ? std::get<std::string>(project->Value()) : ""));
    }
    return result;
}

class InterleavedFolders : public horalux::testsupport::BothBackends {
  protected:
    void SetUp() override {
        BothBackends::SetUp();
        if (IsSkipped()) {
            return;
        }
        auto store = site.create("Horalux", horalux::testsupport::usOptions());
        auto folders = store->rootFolder()->Folders();
        auto red = folders->Add("Red")->Items();
        auto blue = folders->Add("Blue")->Items();
        // Days out of order, so that a period's items are not the first or the last ones added.
        const int days[] = {3, 1, 4, 1, 5, 9, 2, 6};
        for (int i = 0; i < 8; ++i) {
            for (auto* items : {&red, &blue}) {
                const std::string colour = items == &red ? "red" : "blue";
                auto item = (*items)->Add("IPM.Activity.Time Entry");
                item->setSubject(colour + std::to_string(i));
                item->setStart(makeDateTime(2026, 3, days[i], 9, 0));
                // Blue items carry a second field, so that the two folders' fields differ in number too.
                horalux::testsupport::setText(*item, "Project", colour + "-p" + std::to_string(i));
                if (colour == "blue") {
                    horalux::testsupport::setNumber(*item, "Hours", i);
                }
                item->Save();
            }
        }
    }

    std::shared_ptr<host::Items> folderItems(const char* name) {
        m_store = site.open(horalux::testsupport::usOptions());
        return horalux::testsupport::folderAt(m_store->rootFolder(), name)->Items();
    }

    std::shared_ptr<PersonalStore> m_store;
};

TEST_P(InterleavedFolders, EachReadHandsOverTheFoldersOwnItemsInTheOrderAdded) {
    const struct {
        const char* folder;
        const char* filter;
        std::vector<std::string> expected;
    } cases[] = {
        {"Red",
         "[Start] >= \"03/01/2026\" and [Start] < \"04/01/2026\"",
         {"red0:red-p0", "red1:red-p1", "red2:red-p2", "red3:red-p3", "red4:red-p4", "red5:red-p5",
          "red6:red-p6", "red7:red-p7"}},
        {"Blue",
         "[Start] >= \"03/01/2026\" and [Start] < \"04/01/2026\"",
         {"blue0:blue-p0", "blue1:blue-p1", "blue2:blue-p2", "blue3:blue-p3", "blue4:blue-p4",
          "blue5:blue-p5", "blue6:blue-p6", "blue7:blue-p7"}},
        // A few items far apart among many: the first and the last ones added.
        {"Red", "[Start] >= \"03/06/2026\" and [Start] < \"03/10/2026\"", {"red5:red-p5", "red7:red-p7"}},
        {"Blue",
         "[Start] >= \"03/01/2026\" and [Start] < \"03/02/2026\"",
         {"blue1:blue-p1", "blue3:blue-p3"}},
        {"Blue",
         "[Start] >= \"03/02/2026\" and [Start] < \"03/05/2026\"",
         {"blue0:blue-p0", "blue2:blue-p2", "blue6:blue-p6"}},
        {"Red", "[Start] >= \"03/20/2026\"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readInBulk(*folderItems(c.folder)->Restrict(c.filter)), c.expected)
            << "in bulk: " << c.folder << " " << c.filter;
        EXPECT_EQ(readOneByOne(*folderItems(c.folder)->Restrict(c.filter)), c.expected)
            << "one by one: " << c.folder << " " << c.filter;
        auto held = folderItems(c.folder);
        ASSERT_EQ(held->Count(), 8) << "the whole folder, read first";
        EXPECT_EQ(readInBulk(*held->Restrict(c.filter)), c.expected)
            << "held: " << c.folder << " " << c.filter;
    }
}

TEST_P(InterleavedFolders, AFoldersItemsKeepTheirOwnNumberOfFields) {
    const struct {
        const char* folder;
        int fields;
        bool read;  // whole folder first, or a period from the store
    } cases[] = {{"Red", 1, true}, {"Blue", 2, true}, {"Red", 1, false}, {"Blue", 2, false}};
    for (const auto& c : cases) {
        auto items = folderItems(c.folder);
        if (c.read) {
            ASSERT_EQ(items->Count(), 8);
        }
        const auto march = items->Restrict("[Start] >= \"03/01/2026\" and [Start] < \"04/01/2026\"");
        std::vector<std::size_t> counts;
        ASSERT_TRUE(
            march->ReadAll([&](const host::ItemData& data) { counts.push_back(data.fields.size()); }));
        EXPECT_EQ(counts, std::vector<std::size_t>(8, static_cast<std::size_t>(c.fields)))
            << c.folder << (c.read ? " held" : " from the store");
    }
}

TEST_P(InterleavedFolders, AnItemWithManyFieldsReadsThemAllBackTyped) {
    {
        auto items = folderItems("Red");
        auto item = items->Add("IPM.Activity.Expense");
        item->setSubject("many");
        item->setStart(makeDateTime(2026, 3, 7, 9, 0));
        for (int i = 0; i < 20; ++i) {
            const std::string n = std::to_string(i);
            switch (i % 4) {
                case 0:
                    horalux::testsupport::setText(*item, "Text" + n, "value " + n);
                    break;
                case 1:
                    horalux::testsupport::setNumber(*item, "Number" + n, i * 1.5);
                    break;
                case 2:
                    horalux::testsupport::setYesNo(*item, "YesNo" + n, i % 3 == 0);
                    break;
                default:
                    horalux::testsupport::setDate(*item, "Date" + n, makeDateTime(2026, 1, i, 0, 0));
                    break;
            }
        }
        item->Save();
        // A second save writes the fields again over the first ones.
        horalux::testsupport::setText(*item, "Text0", "changed");
        item->Save();
    }
    const auto check = [](host::Item& item, const std::string& how) {
        const auto properties = item.UserProperties();
        ASSERT_EQ(properties->Count(), 20) << how;
        for (int i = 0; i < 20; ++i) {
            const std::string n = std::to_string(i);
            switch (i % 4) {
                case 0:
                    EXPECT_EQ(properties->Find("text" + n)->Value(),
                              host::PropertyValue(i == 0 ? std::string("changed") : "value " + n))
                        << how;
                    break;
                case 1:
                    EXPECT_EQ(properties->Find("NUMBER" + n)->Value(), host::PropertyValue(i * 1.5)) << how;
                    break;
                case 2:
                    EXPECT_EQ(properties->Find("YesNo" + n)->Value(), host::PropertyValue(i % 3 == 0)) << how;
                    break;
                default:
                    EXPECT_EQ(properties->Find("Date" + n)->Value(),
                              host::PropertyValue(makeDateTime(2026, 1, i, 0, 0)))
                        << how;
                    break;
            }
        }
    };
    const auto fromPeriod =
        folderItems("Red")->Restrict("[Start] >= \"03/07/2026\" and [Start] < \"03/08/2026\"");
    ASSERT_EQ(fromPeriod->Count(), 1);
    check(*fromPeriod->Item(1), "a period from the store");
    const auto held = folderItems("Red");
    ASSERT_EQ(held->Count(), 9);
    const auto found = held->Find("[Subject] = \"many\"");
    ASSERT_NE(found, nullptr);
    check(*found, "the whole folder");
}

// A folder that fills most of its span of ids is walked through that span, one with a few items far apart
// through its index; whichever way, each reads whole and in order, with its own fields, and sorts alike.
TEST_P(InterleavedFolders, FoldersOfVeryDifferentDensityReadWholeEitherWay) {
    std::map<std::string, std::vector<std::string>> added;
    {
        auto store = site.open(horalux::testsupport::usOptions());
        auto folders = store->rootFolder()->Folders();
        std::map<std::string, std::shared_ptr<host::Items>> items;
        for (const char* name : {"Dense", "Sparse", "Ends"}) {
            items[name] = folders->Add(name)->Items();
        }
        auto transaction = store->transaction();
        const auto add = [&](const std::string& folder, int n) {
            auto item = items[folder]->Add("IPM.Activity.Time Entry");
            const std::string subject = folder + std::to_string(n);
            item->setSubject(subject);
            horalux::testsupport::setText(*item, "Project", subject + "-p");
            item->Save();
            added[folder].push_back(subject + ":" + subject + "-p");
        };
        add("Ends", 100);
        for (int round = 0; round < 6; ++round) {
            for (int n = 0; n < 40; ++n) {
                add("Dense", 100 + round * 40 + n);
            }
            add("Sparse", 100 + round);
        }
        add("Ends", 101);
        transaction.commit();
    }
    for (const auto& [folder, expected] : added) {
        EXPECT_EQ(readInBulk(*folderItems(folder.c_str())), expected) << folder;
        // Read from the store without the folder (where the backend offers that read), and sorted in memory
        // once it is held.
        const auto order = folderItems(folder.c_str())->ReadOrder("[Subject]", true, 0);
        if (GetParam() == horalux::testsupport::Backend::File) {
            ASSERT_TRUE(order.has_value()) << folder;
        }
        auto held = folderItems(folder.c_str());
        held->Sort("[Subject]", true);
        std::vector<std::int64_t> heldOrder;
        std::vector<std::string> subjects;
        for (std::int32_t i = 1; i <= held->Count(); ++i) {
            const auto item = held->Item(i);
            const std::string entry = item->EntryID();
            heldOrder.push_back(std::stoll(entry.substr(entry.rfind(':') + 1)));
            subjects.push_back(item->Subject());
        }
        if (order) {
            EXPECT_EQ(*order, heldOrder) << folder;
        }
        EXPECT_TRUE(std::is_sorted(subjects.rbegin(), subjects.rend())) << folder;
        EXPECT_EQ(subjects.size(), expected.size()) << folder;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, InterleavedFolders, horalux::testsupport::kBackends,
                         horalux::testsupport::backendName);

}  // namespace
}  // namespace horalux::store