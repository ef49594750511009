// Reading a collection in bulk: what each item's own reads return, in Item order, for the whole folder,
// a sorted restriction, a folder read back from the store, and a folder changed during the walk; on both
// backends.
#include "tests/platform/store/storesite.h"
#include "tests/support/storefixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace horalux::store {
namespace {

using base::makeDateTime;
using horalux::testsupport::setDate;
using horalux::testsupport::setNumber;
using horalux::testsupport::setText;
using horalux::testsupport::setYesNo;

// Tags each value with its kind, so text "1" and number 1 describe differently, and bulk and
// per-item reads match only when both kind and value agree. Dates print as raw tick counts. A
// value of none of the four kinds prints "empty", as a field added without a value does.
std::string describeValue(const host::PropertyValue& value) {
    std::ostringstream out;
    if (const auto* text = std::get_if<std::string>(&value)) {
        out << "text:" << *text;
    } else if (const auto* number = std::get_if<double>(&value)) {
        out << "number:" << *number;
    } else if (const auto* yesNo = std::get_if<bool>(&value)) {
        out << "yesno:" << *yesNo;
    } else if (const auto* date = std::get_if<base::DateTime>(&value)) {
        out << "date:" << date->time_since_epoch().count();
    } else {
        out << "empty";
    }
    return out.str();
}

// An absent date prints "none", which keeps a missing date apart from any real time.
std::string describeDate(const std::optional<base::DateTime>& date) {
    return date ? std::to_string(date->time_since_epoch().count()) : "none";
}

// Fixed fields come first in a set order, then each user field as name(type number)=value, in the
// order data.fields holds them. For item B that gives "IPM.Activity.Expense|none|0|B|||none": no
// start, duration 0, empty mileage and role, and no completion date.
std::string describe(const host::ItemData& data) {
    std::string result = data.messageClass + "|" + describeDate(data.start) + "|" +
                         std::to_string(data.duration) + "|" + data.subject + "|" + data.mileage + "|" +
                         data.role + "|" + describeDate(data.dateCompleted);
    for (const auto& field : data.fields) {
        result += "|" + field.name + "(" + std::to_string(static_cast<int>(field.type)) +
                  ")=" + describeValue(field.value);
    }
    return result;
}

// The same description through the item objects, one read at a time.
std::vector<std::string> itemByItem(host::Items& items) {
    std::vector<std::string> result;
    // Items are numbered from 1 to Count, so this walk is the Item order that the bulk read is
    // expected to follow.
    for (std::int32_t i = 1; i <= items.Count(); ++i) {
        const auto item = items.Item(i);
        host::ItemData data;
        data.messageClass = item->MessageClass();
        data.start = item->Start();
        data.duration = item->Duration();
        data.subject = item->Subject();
        data.mileage = item->Mileage();
        data.role = item->Role();
        data.dateCompleted = item->DateCompleted();
        // User fields are taken in the collection's own order, so equality with the bulk read also
        // checks that ReadAll keeps that order.
        const auto properties = item->UserProperties();
        for (std::int32_t p = 1; p <= properties->Count(); ++p) {
            const auto property = properties->Item(p);
            data.fields.push_back({property->Name(), property->Type(), property->Value()});
        }
        result.push_back(describe(data));
    }
    return result;
}

std::vector<std::string> inBulk(const host::Items& items) {
    std::vector<std::string> result;
    // A false return fails the test, but the strings gathered so far are still returned, so the
    // caller's comparison still runs.
    const bool read = items.ReadAll([&](const host::ItemData& data) { result.push_back(describe(data)); });
    EXPECT_TRUE(read);
    return result;
}

class ReadAll : public horalux::testsupport::BothBackends {
  protected:
    // Builds the same three items on each backend. When the backend is skipped it returns before
    // creating anything, leaving the store and folder unset.
    void SetUp() override {
        BothBackends::SetUp();
        if (IsSkipped()) {
            return;
        }
        m_store = site.create("Horalux", horalux::testsupport::usOptions());
        m_folder = m_store->rootFolder()->Folders()->Add("Data");
        auto items = m_folder->Items();
        // Every kind of field, added out of name order.
        auto a = items->Add("IPM.Activity.Time Entry");
        a->setSubject("A");
        a->setMileage("P1");
        a->setRole("Active");
        // A starts on 1 March and C on 1 February, which fixes their order once sorted by start.
        a->setStart(makeDateTime(2026, 3, 1, 9, 0));
        a->setDuration(60);
        a->setDateCompleted(makeDateTime(2026, 3, 2));
        setText(*a, "Project", "Alpha");
        setNumber(*a, "Amount", 12.5);
        setYesNo(*a, "Billable", true);
        setDate(*a, "Begin", makeDateTime(2026, 3, 1));
        a->Save();
        // No user fields, no start, no completion date.
        auto b = items->Add("IPM.Activity.Expense");
        b->setSubject("B");
        b->Save();
        // Fields that exist but hold nothing, an empty text, a name in other case.
        auto c = items->Add("IPM.Activity.Expense");
        c->setSubject("C");
        c->setStart(makeDateTime(2026, 2, 1));
        // Added but never given a value, so the bulk read must report a Date field that holds
        // nothing.
        c->UserProperties()->Add("Begin", host::PropertyType::Date);
        c->UserProperties()->Add("Amount0", host::PropertyType::Number);
        // A lower-case name for the field that A calls "Project", holding an empty text rather
        // than nothing.
        setText(*c, "project", "");
        setText(*c, "Purpose", "with \"quotes\" and ünïcode");
        c->Save();
    }

    std::shared_ptr<PersonalStore> m_store;
    std::shared_ptr<host::MAPIFolder> m_folder;
};

TEST_P(ReadAll, GivesWhatEachItemReadsInItemOrder) {
    const auto items = m_folder->Items();
    const auto bulk = inBulk(*items);
    ASSERT_EQ(bulk.size(), 3u);
    EXPECT_EQ(bulk, itemByItem(*items));
    // These samples pin the format: a number value, a Date field with nothing in it, and item B's
    // missing start and completion date.
    EXPECT_NE(bulk[0].find("Amount(1)=number:12.5"), std::string::npos) << bulk[0];
    EXPECT_NE(bulk[2].find("Begin(3)=empty"), std::string::npos) << bulk[2];
    EXPECT_NE(bulk[1].find("|none|0|B|||none"), std::string::npos) << bulk[1];
}

TEST_P(ReadAll, FollowsARestrictionAndItsSortOrder) {
    auto items = m_folder->Items();
    // With the flag set, A (1 March) is expected before C (1 February), so the later start comes
    // first.
    items->Sort("[Start]", true);
    // Dropping B leaves two items, and the bulk read of the restricted collection must list them
    // as its own Item calls do.
    const auto restricted = items->Restrict("[Subject] <> \"B\"");
    const auto bulk = inBulk(*restricted);
    ASSERT_EQ(bulk.size(), 2u);
    EXPECT_EQ(bulk, itemByItem(*restricted));
    EXPECT_NE(bulk[0].find("|A|"), std::string::npos);
    EXPECT_NE(bulk[1].find("|C|"), std::string::npos);
}

TEST_P(ReadAll, ReadsAFolderLoadedFromTheStoreAsItsItemsDo) {
    const auto before = inBulk(*m_folder->Items());
    // Both handles are released before the reopen, so the items are read from what the store saved
    // rather than from the live objects of the first opening.
    m_folder.reset();
    m_store.reset();
    m_store = site.open(horalux::testsupport::usOptions());
    const auto items = horalux::testsupport::folderAt(m_store->rootFolder(), "Data")->Items();
    const auto after = inBulk(*items);
    EXPECT_EQ(after, itemByItem(*items));
    // Only the count is compared with the earlier reading; the contents are checked against the
    // reopened items' own reads.
    ASSERT_EQ(after.size(), before.size());
}

TEST_P(ReadAll, SeesSavedChangesAndDeletionsAndSurvivesChangesDuringTheWalk) {
    auto items = m_folder->Items();
    auto first = items->Item(1);
    first->setSubject("A2");
    setNumber(*first, "Amount", 7);
    first->Save();
    // Item 2 is B, added second, so after the deletion the walk expects only A2 and C.
    items->Item(2)->Delete();
    std::vector<std::string> seen;
    ASSERT_TRUE(items->ReadAll([&](const host::ItemData& data) {
        seen.push_back(data.subject);
        // New items during the walk are not part of it.
        auto added = m_folder->Items()->Add("IPM.Activity.Expense");
        added->setSubject("new " + data.subject);
        added->Save();
        // The collection can still be counted from inside the callback while the walk is under
        // way.
        EXPECT_GT(items->Count(), 0);
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"A2", "C"}));
    // Two survivors plus one item added for each of the two visits gives 4.
    EXPECT_EQ(items->Count(), 4);
    EXPECT_EQ(inBulk(*items), itemByItem(*items));
}

INSTANTIATE_TEST_SUITE_P(Backends, ReadAll, horalux::testsupport::kBackends,
                         horalux::testsupport::backendName);

// A collection written without bulk reads keeps the old way: nothing visited, and the caller is told.
class PlainItems : public host::Items {
  public:
    // Only these members are overridden, not ReadAll, so the test below reaches the ReadAll that
    // host::Items supplies itself.
    std::int32_t Count() const override { return 0; }
    std::shared_ptr<host::Item> Item(std::int32_t) const override { return nullptr; }
    std::shared_ptr<host::Item> Add(std::string_view) override { return nullptr; }
    void Sort(std::string_view, bool) override {}
    std::shared_ptr<host::Item> Find(std::string_view) const override { return nullptr; }
    std::shared_ptr<host::Items> Restrict(std::string_view) const override { return nullptr; }
};

TEST(ReadAllDefault, VisitsNothingAndSaysSo) {
    PlainItems items;
    int visits = 0;
    // Count is 0 here, so a visit count of zero would hold either way; only the false return shows
    // that the call was not carried out.
    EXPECT_FALSE(items.ReadAll([&](const host::ItemData&) { ++visits; }));
    EXPECT_EQ(visits, 0);
}

}  // namespace
}  // namespace horalux::store
