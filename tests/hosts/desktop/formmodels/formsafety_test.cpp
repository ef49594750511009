// Forms never lose or break what is stored: a save over someone else's newer save is refused until the
// user reloads or overwrites, a code whose list item was deleted is kept as it was, and a new entry the
// user has not filled in (or one without a duration) is not saved unasked.
#include "hosts/desktop/formmodels/expensemodel.h"
#include "hosts/desktop/formmodels/referencemodel.h"
#include "hosts/desktop/formmodels/timeentrymodel.h"
#include "tests/hosts/desktop/formmodels/formsfixture.h"

#include <gtest/gtest.h>

namespace horalux::desktop {
namespace {

using formstest::FormsFixture;

std::string stored(host::Item& item, std::string_view name) {
    const auto found = item.UserProperties()->Find(name);
    return found ? std::get<std::string>(found->Value()) : std::string();
}

// A saved time entry of P1, activity `activity`, 60 minutes.
std::shared_ptr<host::Item> savedEntry(const FormsFixture& f, std::string_view activity = "A1") {
    auto item = f.timeEntries()->Items()->Add(items::messageClassOf(items::ItemKind::TimeEntry));
    item->setStart(base::makeDateTime(2026, 3, 14, 9, 0));
    item->setDuration(60);
    testsupport::setText(*item, "Project", "P1");
    testsupport::setText(*item, "Activity", activity);
    testsupport::setText(*item, "Purpose", "stored");
    item->Save();
    return FormsFixture::onlyItem(*f.timeEntries());
}

TEST(ChangedElsewhere, ASaveOverANewerSaveIsRefusedUntilReloadOrOverwrite) {
    FormsFixture f;
    savedEntry(f);
    // Two forms on the entry, each with its own reading of it (two windows, or two desktops).
    TimeEntryModel first(FormsFixture::onlyItem(*f.timeEntries()), f.environment());
    TimeEntryModel second(FormsFixture::onlyItem(*f.timeEntries()), f.environment());
    first.setText("Purpose", "first");
    ASSERT_TRUE(first.save().saved);

    second.setText("Purpose", "second");
    const SaveResult refused = second.save();
    EXPECT_FALSE(refused.saved);
    EXPECT_TRUE(refused.changedElsewhere);
    EXPECT_TRUE(refused.errors.empty());
    EXPECT_EQ(stored(*FormsFixture::onlyItem(*f.timeEntries()), "Purpose"), "first");
    EXPECT_TRUE(second.isChanged());

    // Overwrite: the user's version wins, knowingly.
    EXPECT_TRUE(second.save(SaveMode::Overwrite).saved);
    EXPECT_EQ(stored(*FormsFixture::onlyItem(*f.timeEntries()), "Purpose"), "second");

    // Reload: the form drops its changes and shows the item as saved now; it then saves normally.
    first.setText("Purpose", "first again");
    EXPECT_TRUE(first.save().changedElsewhere);
    first.reload();
    EXPECT_EQ(first.text("Purpose"), "second");
    EXPECT_FALSE(first.isChanged());
    first.setText("Duration", "90");
    EXPECT_TRUE(first.save().saved);
    const auto now = FormsFixture::onlyItem(*f.timeEntries());
    EXPECT_EQ(now->Duration(), 90);
    EXPECT_EQ(stored(*now, "Purpose"), "second");
}

TEST(ChangedElsewhere, EveryKindOfFormReloads) {
    FormsFixture f;
    auto expenseItem = f.expenses()->Items()->Add(items::messageClassOf(items::ItemKind::Expense));
    ExpenseModel expense(expenseItem, f.environment());
    expense.setText("ExpenseType0", "HOTEL");
    ASSERT_TRUE(expense.save().saved);
    ExpenseModel other(FormsFixture::onlyItem(*f.expenses()), f.environment());
    other.setText("Amount0", "80");
    ASSERT_TRUE(other.save().saved);
    expense.setText("Amount0", "70");
    EXPECT_TRUE(expense.save().changedElsewhere);
    expense.reload();
    EXPECT_EQ(expense.text("Amount0"), "80");

    ReferenceModel project(f.list("Projects")->Items()->Find("[Mileage] = \"P1\""), f.environment(),
                           items::ItemKind::Project, "Project");
    ReferenceModel again(f.list("Projects")->Items()->Find("[Mileage] = \"P1\""), f.environment(),
                         items::ItemKind::Project, "Project");
    again.setText("Name", "Alpha renamed");
    ASSERT_TRUE(again.save().saved);
    project.setText("Name", "Alpha mine");
    EXPECT_TRUE(project.save().changedElsewhere);
    project.reload();
    EXPECT_EQ(project.text("Name"), "Alpha renamed");
}

TEST(DeletedListItem, AnEntryKeepsItsCodeAndSavesUnchanged) {
    FormsFixture f;
    // TRV was deleted from the activities after the entry was saved.
    savedEntry(f, "TRV");
    TimeEntryModel model(FormsFixture::onlyItem(*f.timeEntries()), f.environment());
    EXPECT_EQ(model.text("Activity"), "TRV");
    EXPECT_EQ(model.references("Activities").displayFor("TRV"), "TRV (not in the list)");
    EXPECT_EQ(model.references("Activities").displayFor("A1"), "A1 (Design)");
    EXPECT_TRUE(model.validate().empty());

    // The list shows the kept code as not in the list; choosing that text keeps the code.
    model.setText("Activity", "TRV (not in the list)");
    EXPECT_EQ(model.text("Activity"), "TRV");
    model.setText("Purpose", "edited");
    const SaveResult saved = model.save();
    EXPECT_TRUE(saved.saved) << (saved.errors.empty() ? saved.failure : saved.errors.front().message);
    EXPECT_EQ(stored(*FormsFixture::onlyItem(*f.timeEntries()), "Activity"), "TRV");

    // Another code the list does not hold is still refused, and so is the kept one on a new entry.
    model.setText("Activity", "ZZZ");
    ASSERT_FALSE(model.validate().empty());
    EXPECT_EQ(model.validate().front().field, "Activity");
    model.setText("Activity", "A2");
    EXPECT_TRUE(model.save().saved);
    EXPECT_EQ(stored(*FormsFixture::onlyItem(*f.timeEntries()), "Activity"), "A2");

    TimeEntryModel fresh(f.timeEntries()->Items()->Add(items::messageClassOf(items::ItemKind::TimeEntry)),
                         f.environment());
    fresh.setText("Activity", "TRV");
    EXPECT_FALSE(fresh.validate().empty());
}

TEST(NewItems, UntouchedNewItemsAndEntriesWithoutADurationAreNotSavedUnasked) {
    FormsFixture f;
    TimeEntryModel model(f.timeEntries()->Items()->Add(items::messageClassOf(items::ItemKind::TimeEntry)),
                         f.environment());
    EXPECT_TRUE(model.isUntouchedNew());
    EXPECT_EQ(model.saveQuestion(), "This time entry has no duration. Save it anyway?");
    model.setText("Project", "P1");
    EXPECT_FALSE(model.isUntouchedNew());
    EXPECT_EQ(model.saveQuestion(), "This time entry has no duration. Save it anyway?");
    model.setText("Duration", "45");
    EXPECT_EQ(model.saveQuestion(), "");
    ASSERT_TRUE(model.save().saved);
    EXPECT_FALSE(model.isUntouchedNew());

    // A saved entry reopened is not new, whatever it holds.
    TimeEntryModel reopened(FormsFixture::onlyItem(*f.timeEntries()), f.environment());
    EXPECT_FALSE(reopened.isUntouchedNew());
}

}  // namespace
}  // namespace horalux::desktop
