// The explorer's item list model: columns per folder kind, "Code (Name)" naming by the Folder_ settings,
// sorting by stored and by computed columns, lazy row reads, and rows written by another process.
#include "hosts/desktop/itemlistmodel.h"

#include "tests/hosts/desktop/desktopfixture.h"
#include "tests/support/forwardingfolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <numeric>

namespace horalux::desktop {
namespace {

using namespace horalux::testsupport;

class ItemListModelTest : public ::testing::Test {
  protected:
    ItemListModelTest() {
        m_store = store::createBlankStore(m_dir / "horalux.pst", regionalOptions(kUsRegional));
        m_keys = {{"TimeEntries", "1. Time Entries"},          {"Expenses", "2. Expenses"},
                  {"Projects", "1. Time Entries\\Projects"},   {"Activities", "1. Time Entries\\Activities"},
                  {"Employees", "1. Time Entries\\Employees"}, {"RatesData", "1. Time Entries\\Rates Data"}};
        addReference(*folder("Projects"), "P1", "Apollo");
        addReference(*folder("Projects"), "P2", "Borealis", false);
    }

    std::shared_ptr<host::MAPIFolder> folder(const std::string& key) {
        return folderOf(*m_store, m_keys.at(key));
    }

    ListEnvironment environment() {
        return ListEnvironment{[this] { return m_regional; },
                               [this](std::string_view name) {
                                   const auto found = m_settings.find(std::string(name));
                                   return found == m_settings.end() ? std::string() : found->second;
                               },
                               [this](items::ItemKind kind) -> std::shared_ptr<host::MAPIFolder> {
                                   const auto found = m_keys.find(std::string(items::folderKeyOf(kind)));
                                   if (found == m_keys.end()) {
                                       return nullptr;
                                   }
                                   return folderOf(*m_store, found->second);
                               }};
    }

    QString cell(const ItemListModel& model, int row, int column) {
        return model.data(model.index(row, column)).toString();
    }

    std::vector<QString> columnTexts(const ItemListModel& model, int column) {
        std::vector<QString> texts;
        for (int row = 0; row < model.rowCount(); ++row) {
            texts.push_back(cell(model, row, column));
        }
        return texts;
    }

    TempDir m_dir;
    std::shared_ptr<store::PersonalStore> m_store;
    std::map<std::string, std::string> m_keys;
    std::map<std::string, std::string> m_settings;
    base::RegionalSettings m_regional = kUsRegional;
};

TEST_F(ItemListModelTest, TimeEntriesShowDateStartAndDurationAsHoursAndMinutesAndProjectByCodeAndName) {
    addTimeEntry(*folder("TimeEntries"), base::makeDateTime(2026, 11, 3, 9, 5), 90, "P1", "Kick-off");
    ItemListModel model(environment());
    model.setFolder(folder("TimeEntries"));

    EXPECT_EQ(model.kind(), items::ItemKind::TimeEntry);
    ASSERT_EQ(model.columnCount(), 8);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Duration");
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(cell(model, 0, 0), "11/3/2026");
    // The start as the form writes it, whatever the user's clock format.
    EXPECT_EQ(cell(model, 0, 1), "9:05");
    EXPECT_EQ(cell(model, 0, 2), "1:30");
    EXPECT_EQ(cell(model, 0, 3), "P1 (Apollo)");
    EXPECT_EQ(cell(model, 0, 6), "Yes");
    EXPECT_EQ(cell(model, 0, 7), "Kick-off");
}

TEST_F(ItemListModelTest, FolderSettingsChooseCodeOrNameFirst) {
    struct Case {
        const char* value;
        const char* display;
    };
    for (const Case& c : {Case{"", "P1 (Apollo)"}, Case{"0", "P1 (Apollo)"}, Case{"1", "Apollo (P1)"}}) {
        m_settings["Folder_Project"] = c.value;
        ItemListModel model(environment());
        model.setFolder(folder("Projects"));
        EXPECT_EQ(model.kind(), items::ItemKind::Project);
        ASSERT_EQ(model.rowCount(), 2) << c.value;
        EXPECT_EQ(cell(model, 0, 0), c.display) << c.value;
        EXPECT_EQ(cell(model, 1, 3), "Inactive");
    }
}

TEST_F(ItemListModelTest, SortsByStoredAndComputedColumnsBothWays) {
    auto expenses = folder("Expenses");
    const auto addExpense = [&](int day, double a, double b) {
        auto item = expenses->Items()->Add("IPM.Activity.Expense");
        item->setStart(base::makeDateTime(2026, 11, day));
        setNumber(*item, "Amount0", a);
        setNumber(*item, "Amount2", b);
        setText(*item, "BillPurpose0", "day " + std::to_string(day));
        setText(*item, "BillPurpose2", "day " + std::to_string(day));
        item->Save();
    };
    addExpense(1, 10, 5);   // 15, both lines "day 1": listed once
    addExpense(2, 40, 0);   // 40
    addExpense(3, 1, 1.5);  // 2.5
    ItemListModel model(environment());
    model.setFolder(expenses);
    ASSERT_EQ(model.columns()[3].value, ColumnValue::ExpenseTotal);

    // Newest first, as entries open.
    EXPECT_EQ(columnTexts(model, 0), (std::vector<QString>{"11/3/2026", "11/2/2026", "11/1/2026"}));
    model.sort(3, Qt::AscendingOrder);
    EXPECT_EQ(columnTexts(model, 3), (std::vector<QString>{"2.50", "15.00", "40.00"}));
    EXPECT_EQ(model.itemAt(0)->Start(), base::makeDateTime(2026, 11, 3));
    model.sort(3, Qt::DescendingOrder);
    EXPECT_EQ(columnTexts(model, 3), (std::vector<QString>{"40.00", "15.00", "2.50"}));
    model.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(columnTexts(model, 4), (std::vector<QString>{"day 1", "day 2", "day 3"}));
}

// Amounts stored as text (imports, other programs) read with the user's decimal separator or not at all,
// as the reports and `horalux list` read them.
struct TextAmountCase {
    const char* separator;
    const char* stored;
    const char* amountShown;  // the rate amount's Number column
    const char* totalShown;   // an expense with the same text as its one line's amount
};

void PrintTo(const TextAmountCase& c, std::ostream* out) {
    *out << '"' << c.stored << "\" with \"" << c.separator << '"';
}

class TextAmounts : public ItemListModelTest, public ::testing::WithParamInterface<TextAmountCase> {};

TEST_P(TextAmounts, ShowOnlyWhenTheyReadAsNumbers) {
    const TextAmountCase& c = GetParam();
    m_regional.decimalSeparator = c.separator;
    auto rates = folder("RatesData");
    auto amount = rates->Items()->Add("IPM.Activity.Rates Data");
    setText(*amount, "Rate", "R1");
    setText(*amount, "Amount", c.stored);
    amount->Save();
    auto expense = folder("Expenses")->Items()->Add("IPM.Activity.Expense");
    expense->setStart(base::makeDateTime(2026, 11, 1));
    setText(*expense, "Amount0", c.stored);
    expense->Save();

    ItemListModel model(environment());
    model.setFolder(rates);
    ASSERT_EQ(model.kind(), items::ItemKind::RatesData);
    ASSERT_EQ(model.columns()[4].value, ColumnValue::Number);
    EXPECT_EQ(cell(model, 0, 4).toStdString(), c.amountShown);
    model.setFolder(folder("Expenses"));
    EXPECT_EQ(cell(model, 0, 3).toStdString(), c.totalShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextAmounts,
                         ::testing::Values(TextAmountCase{",", "12,5", "12,50", "12,50"},
                                           TextAmountCase{".", "12,5", "", "0.00"},
                                           TextAmountCase{".", "12.5", "12.50", "12.50"},
                                           TextAmountCase{",", "12.5", "12,50", "12,50"},
                                           TextAmountCase{",", "1.234,5", "", "0,00"},
                                           TextAmountCase{".", "110.505", "110.51", "110.51"}));

TEST(ListTexts, DurationsAreHoursAndMinutesAndMoneyHasTwoDecimals) {
    struct DurationCase {
        std::int64_t minutes;
        const char* text;
    };
    for (const DurationCase& c :
         {DurationCase{0, "0:00"}, DurationCase{5, "0:05"}, DurationCase{150, "2:30"},
          DurationCase{600, "10:00"}, DurationCase{1565, "26:05"}, DurationCase{-90, "-1:30"}}) {
        EXPECT_EQ(durationText(c.minutes).toStdString(), c.text) << c.minutes;
    }
    struct MoneyCase {
        double amount;
        const char* separator;
        const char* text;
    };
    for (const MoneyCase& c :
         {MoneyCase{110.5, ".", "110.50"}, MoneyCase{0.3, ",", "0,30"}, MoneyCase{2.005, ".", "2.01"},
          MoneyCase{-2.005, ".", "-2.01"}, MoneyCase{-0.001, ".", "0.00"},
          MoneyCase{1234567.891, ",", "1234567,89"}, MoneyCase{250, ".", "250.00"}}) {
        base::RegionalSettings regional = kUsRegional;
        regional.decimalSeparator = c.separator;
        EXPECT_EQ(moneyText(c.amount, regional).toStdString(), c.text) << c.amount;
    }
}

TEST_F(ItemListModelTest, NumbersTimesAndDurationsAlignRightAndTextLeft) {
    addTimeEntry(*folder("TimeEntries"), base::makeDateTime(2026, 11, 3, 14, 30), 150, "P1", "Design");
    ItemListModel model(environment());
    model.setFolder(folder("TimeEntries"));
    const auto alignment = [&model](int column) {
        return model.data(model.index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>() &
               Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(1), Qt::AlignRight);  // Start
    EXPECT_EQ(alignment(2), Qt::AlignRight);  // Duration
    EXPECT_EQ(alignment(3), Qt::AlignLeft);   // Project
    EXPECT_EQ(alignment(7), Qt::AlignLeft);   // Purpose
    EXPECT_EQ(cell(model, 0, 1), "14:30");
    EXPECT_EQ(cell(model, 0, 2), "2:30");
    auto rate = folder("RatesData")->Items()->Add("IPM.Activity.Rates Data");
    setText(*rate, "Rate", "R1");
    setNumber(*rate, "Amount", 110.5);
    rate->Save();
    model.setFolder(folder("RatesData"));
    ASSERT_EQ(model.columns()[4].value, ColumnValue::Number);
    EXPECT_EQ(cell(model, 0, 4), "110.50");
    EXPECT_EQ(alignment(4), Qt::AlignRight);
}

// The entries of two weeks around Tuesday 11/3/2026 (Monday 11/2, Sunday 11/1 and 11/8).
TEST_F(ItemListModelTest, TotalsOfTheDayTheWeekAndTheSelection) {
    auto entries = folder("TimeEntries");
    addTimeEntry(*entries, base::makeDateTime(2026, 11, 1, 10, 0), 15, "P1", "Sunday before");
    addTimeEntry(*entries, base::makeDateTime(2026, 11, 2, 9, 0), 60, "P1", "Monday");
    addTimeEntry(*entries, base::makeDateTime(2026, 11, 3, 8, 0), 90, "P1", "Tuesday early");
    addTimeEntry(*entries, base::makeDateTime(2026, 11, 3, 23, 30), 30, "P2", "Tuesday late");
    addTimeEntry(*entries, base::makeDateTime(2026, 11, 8, 12, 0), 45, "P1", "Sunday after");
    addTimeEntry(*entries, base::makeDateTime(2026, 11, 9, 7, 0), 20, "P1", "next Monday");
    ItemListModel model(environment());
    model.setFolder(entries);
    const auto tuesday = base::makeDateTime(2026, 11, 3, 12, 0);

    struct WeekCase {
        int firstDay;
        std::int64_t weekMinutes;
    };
    for (const WeekCase& c :
         {WeekCase{1, 60 + 90 + 30 + 45}, WeekCase{7, 15 + 60 + 90 + 30}, WeekCase{3, 15 + 60 + 90 + 30}}) {
        const ListTotals totals = model.totals(tuesday, c.firstDay, {});
        EXPECT_EQ(totals.dayMinutes, 120) << c.firstDay;
        EXPECT_EQ(totals.weekMinutes, c.weekMinutes) << c.firstDay;
        EXPECT_EQ(totals.selectedMinutes, 0);
    }
    // Newest first: rows 0 and 2 are next Monday and Tuesday late; rows out of range count nothing.
    EXPECT_EQ(model.totals(tuesday, 1, {0, 2, 99, -1}).selectedMinutes, 20 + 30);
    // The selection follows the order the rows are shown in.
    model.sort(7, Qt::AscendingOrder);
    ASSERT_EQ(cell(model, 0, 7), "Monday");
    EXPECT_EQ(model.totals(tuesday, 1, {0}).selectedMinutes, 60);
    EXPECT_EQ(model.startAt(0), base::makeDateTime(2026, 11, 2, 9, 0));
    EXPECT_EQ(model.startAt(6), std::nullopt);

    // What another process adds counts after the refresh.
    addTimeEntry(*entries, base::makeDateTime(2026, 11, 3, 17, 0), 5, "P1", "added");
    EXPECT_EQ(model.totals(tuesday, 1, {}).dayMinutes, 120);
    model.refresh();
    EXPECT_EQ(model.totals(tuesday, 1, {}).dayMinutes, 125);
}

TEST_F(ItemListModelTest, ExpenseTotalsAddUpMoneyWithCents) {
    auto expenses = folder("Expenses");
    const auto addExpense = [&](int day, double first, double second) {
        auto item = expenses->Items()->Add("IPM.Activity.Expense");
        item->setStart(base::makeDateTime(2026, 11, day));
        setNumber(*item, "Amount0", first);
        setNumber(*item, "Amount1", second);
        item->Save();
    };
    addExpense(3, 110.5, 0.3);
    addExpense(3, 25, 0);
    addExpense(5, 12.25, 0);
    addExpense(10, 99, 0);
    ItemListModel model(environment());
    model.setFolder(expenses);
    const ListTotals totals = model.totals(base::makeDateTime(2026, 11, 3), 1, {0, 1});
    EXPECT_DOUBLE_EQ(totals.dayAmount, 110.8 + 25);
    EXPECT_DOUBLE_EQ(totals.weekAmount, 110.8 + 25 + 12.25);
    EXPECT_DOUBLE_EQ(totals.selectedAmount, 99 + 12.25);
    EXPECT_EQ(totals.dayMinutes, 0);
    EXPECT_EQ(moneyText(totals.dayAmount, m_regional), "135.80");

    // Other folders have no totals.
    model.setFolder(folder("Projects"));
    const ListTotals none = model.totals(base::makeDateTime(2026, 11, 3), 1, {0});
    EXPECT_EQ(none.dayMinutes, 0);
    EXPECT_EQ(none.selectedAmount, 0.0);
}

// Every column that reads a user field names a field of its kind, and a reference column shows the codes
// of the kind that field points to.
TEST(FolderKindColumns, NameTheSchemasFieldsAndTheirReferences) {
    for (const items::KindDef& def : items::allKinds()) {
        for (const ListColumn& column : columnsOf(def.kind)) {
            if (column.field.empty()) {
                continue;
            }
            const items::FieldDef* field = items::findField(def.kind, column.field);
            ASSERT_NE(field, nullptr) << def.folderKey << " " << column.field;
            if (column.value == ColumnValue::Reference) {
                EXPECT_EQ(column.reference, field->reference) << def.folderKey << " " << column.field;
                EXPECT_TRUE(column.reference.has_value()) << def.folderKey << " " << column.field;
            }
        }
        EXPECT_EQ(isReferenceKind(def.kind), def.isReference);
        EXPECT_EQ(newItemClassOf(def.kind), def.messageClass);
    }
    EXPECT_FALSE(isReferenceKind(std::nullopt));
    EXPECT_EQ(newItemClassOf(std::nullopt), "IPM.Activity");
    EXPECT_EQ(columnsOf(std::nullopt).size(), 3u);
}

TEST_F(ItemListModelTest, RefreshShowsWhatAnotherConnectionWroteAndKeepsTheOrder) {
    addTimeEntry(*folder("TimeEntries"), base::makeDateTime(2026, 11, 3), 30, "P1", "first");
    ItemListModel model(environment());
    model.setFolder(folder("TimeEntries"));
    model.sort(7, Qt::AscendingOrder);
    ASSERT_EQ(model.rowCount(), 1);

    // A second connection to the same file, as the command line holds one.
    auto other = store::PersonalStore::open(m_dir / "horalux.pst", regionalOptions(kUsRegional));
    addTimeEntry(*folderOf(*other, "1. Time Entries"), base::makeDateTime(2026, 11, 4), 45, "P2", "another");
    model.refresh();

    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(columnTexts(model, 7), (std::vector<QString>{"another", "first"}));
}

TEST_F(ItemListModelTest, RowsAndTheirItemsStayAsShownUntilTheNextRefresh) {
    addTimeEntry(*folder("TimeEntries"), base::makeDateTime(2026, 11, 3), 30, "P1", "shown first");
    addTimeEntry(*folder("TimeEntries"), base::makeDateTime(2026, 11, 2), 30, "P1", "shown second");
    ItemListModel model(environment());
    model.setFolder(folder("TimeEntries"));
    ASSERT_EQ(cell(model, 0, 7), "shown first");

    // Another process adds a newer entry, which sorts into row 0 of the folder as it now stands.
    auto other = store::PersonalStore::open(m_dir / "horalux.pst", regionalOptions(kUsRegional));
    addTimeEntry(*folderOf(*other, "1. Time Entries"), base::makeDateTime(2026, 11, 4), 30, "P2",
                 "written meanwhile");

    // A command on the row the user sees acts on the item shown there, not on the one that moved in.
    EXPECT_EQ(model.rowCount(), 2);
    const auto item = model.itemAt(0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->UserProperties()->Find("Purpose")->Value(),
              host::PropertyValue(std::string("shown first")));
    EXPECT_EQ(cell(model, 1, 7), "shown second");
    model.refresh();
    EXPECT_EQ(cell(model, 0, 7), "written meanwhile");
}

// A large folder is shown from the store's order of ids, its rows read by id in blocks: what it shows, the
// items behind its rows and its totals are those of the folder held whole; an order the store cannot give
// by ids falls back to the folder held whole.
TEST_F(ItemListModelTest, AFolderShownByIdsShowsWhatTheFolderHeldWholeShows) {
    auto entries = folder("TimeEntries");
    // Many entries share a start, so ties must come out in the same order both ways.
    for (int i = 0; i < 150; ++i) {
        addTimeEntry(*entries, base::makeDateTime(2026, 11, 1 + i % 12, 8 + i % 3, 0), 5 + i % 7,
                     i % 2 == 0 ? "P1" : "P2", "entry " + std::to_string(i));
    }
    struct Case {
        int column;
        Qt::SortOrder order;
        bool byId;
    };
    const Case cases[] = {{0, Qt::DescendingOrder, true}, {0, Qt::AscendingOrder, true},
                          {1, Qt::DescendingOrder, true}, {2, Qt::DescendingOrder, true},
                          {3, Qt::AscendingOrder, false}, {7, Qt::AscendingOrder, false}};
    const auto tuesday = base::makeDateTime(2026, 11, 3, 12, 0);
    const std::vector<int> selected{0, 63, 64, 149, 150};
    for (const Case& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.column) +
                     (c.order == Qt::DescendingOrder ? " down" : " up"));
        ItemListModel whole(environment());
        whole.setFolder(entries);
        whole.sort(c.column, c.order);
        ASSERT_FALSE(whole.readsById());

        // Another session that has not read the folder, as the desktop opening on it.
        auto other = store::PersonalStore::open(m_dir / "horalux.pst", regionalOptions(kUsRegional));
        ItemListModel byIds(environment());
        byIds.setLargeFolderRows(100);
        byIds.setFolder(folderOf(*other, "1. Time Entries"));
        ASSERT_TRUE(byIds.readsById());
        byIds.sort(c.column, c.order);
        EXPECT_EQ(byIds.readsById(), c.byId);

        ASSERT_EQ(byIds.rowCount(), 150);
        for (int column = 0; column < whole.columnCount(); ++column) {
            EXPECT_EQ(columnTexts(byIds, column), columnTexts(whole, column)) << column;
        }
        for (const int row : {0, 64, 149}) {
            ASSERT_TRUE(byIds.itemAt(row));
            EXPECT_EQ(byIds.itemAt(row)->EntryID(), whole.itemAt(row)->EntryID()) << row;
        }
        EXPECT_EQ(byIds.itemAt(150), nullptr);
        for (const int firstDay : {1, 7}) {
            const ListTotals expected = whole.totals(tuesday, firstDay, selected);
            const ListTotals shown = byIds.totals(tuesday, firstDay, selected);
            EXPECT_GT(expected.weekMinutes, expected.dayMinutes);
            EXPECT_EQ(shown.dayMinutes, expected.dayMinutes) << firstDay;
            EXPECT_EQ(shown.weekMinutes, expected.weekMinutes) << firstDay;
            EXPECT_EQ(shown.selectedMinutes, expected.selectedMinutes) << firstDay;
        }
    }
}

// Forwards every call, counting those that read the whole folder: its count, an item by position, a bulk
// read, a sort, and a restriction other than to a period.
class WholeFolderWatch : public ForwardingItems {
  public:
    WholeFolderWatch(std::shared_ptr<host::Items> inner, int& wholeReads)
        : ForwardingItems(std::move(inner)), m_wholeReads(wholeReads) {}
    std::int32_t Count() const override {
        ++m_wholeReads;
        return ForwardingItems::Count();
    }
    std::shared_ptr<host::Item> Item(std::int32_t index) const override {
        ++m_wholeReads;
        return ForwardingItems::Item(index);
    }
    void Sort(std::string_view property, bool descending) override {
        ++m_wholeReads;
        ForwardingItems::Sort(property, descending);
    }
    std::shared_ptr<host::Items> Restrict(std::string_view filter) const override {
        if (filter.find("[Start] >=") == std::string_view::npos) {
            ++m_wholeReads;
        }
        return ForwardingItems::Restrict(filter);
    }
    bool ReadAll(const std::function<void(const host::ItemData&)>& visit) const override {
        ++m_wholeReads;
        return m_inner->ReadAll(visit);
    }
    std::optional<std::vector<std::int64_t>> ReadOrder(std::string_view property, bool descending,
                                                       std::size_t atLeast) const override {
        return m_inner->ReadOrder(property, descending, atLeast);
    }
    bool ReadByIds(const std::vector<std::int64_t>& ids,
                   const std::function<void(const host::ItemData*)>& visit) const override {
        return m_inner->ReadByIds(ids, visit);
    }
    std::shared_ptr<host::Item> ItemById(std::int64_t id) const override { return m_inner->ItemById(id); }

  private:
    int& m_wholeReads;
};

TEST_F(ItemListModelTest, AFolderShownByIdsIsNotReadWholeForItsRowsItemsOrTotals) {
    auto entries = folder("TimeEntries");
    for (int i = 0; i < 100; ++i) {
        addTimeEntry(*entries, base::makeDateTime(2026, 11, 1 + i % 20, 9, 0), 10, "P1",
                     "entry " + std::to_string(i));
    }
    auto other = store::PersonalStore::open(m_dir / "horalux.pst", regionalOptions(kUsRegional));
    int wholeReads = 0;
    ItemListModel model(environment());
    model.setLargeFolderRows(10);
    model.setFolder(wrapFolderItems<WholeFolderWatch>(folderOf(*other, "1. Time Entries"), wholeReads));
    ASSERT_EQ(model.kind(), items::ItemKind::TimeEntry);
    ASSERT_TRUE(model.readsById());

    ASSERT_EQ(model.rowCount(), 100);
    EXPECT_EQ(cell(model, 0, 0), "11/20/2026");
    EXPECT_EQ(cell(model, 99, 0), "11/1/2026");
    ASSERT_TRUE(model.itemAt(70));
    // Five entries a day: the 3rd of November (a Tuesday) and its week from Monday.
    const ListTotals totals = model.totals(base::makeDateTime(2026, 11, 3), 1, {0, 99});
    EXPECT_EQ(totals.dayMinutes, 50);
    EXPECT_EQ(totals.weekMinutes, 7 * 50);
    EXPECT_EQ(totals.selectedMinutes, 20);
    EXPECT_EQ(wholeReads, 0);

    // An order the store cannot give by ids is made from the folder held whole, as before.
    model.sort(3, Qt::AscendingOrder);
    EXPECT_FALSE(model.readsById());
    EXPECT_GT(wholeReads, 0);
    EXPECT_EQ(model.rowCount(), 100);
}

// Counts the items read by id, as a selection's totals read them.
class IdReadWatch : public WholeFolderWatch {
  public:
    IdReadWatch(std::shared_ptr<host::Items> inner, std::pair<int, int>& counts)
        : WholeFolderWatch(std::move(inner), counts.first), m_idsRead(counts.second) {}
    bool ReadByIds(const std::vector<std::int64_t>& ids,
                   const std::function<void(const host::ItemData*)>& visit) const override {
        m_idsRead += static_cast<int>(ids.size());
        return WholeFolderWatch::ReadByIds(ids, visit);
    }

  private:
    int& m_idsRead;
};

// Selecting every row of a large folder and then changing the selection must not read every selected
// item again at each change; the rows' totals stay as read until the refresh, as their texts do.
TEST_F(ItemListModelTest, ASelectionOfAFolderShownByIdsIsReadOnceUntilTheRefresh) {
    auto entries = folder("TimeEntries");
    for (int i = 0; i < 200; ++i) {
        addTimeEntry(*entries, base::makeDateTime(2026, 11, 1) + std::chrono::minutes{30 * i}, 1 + i % 7, "P1",
                     "entry " + std::to_string(i));
    }
    auto mine = store::PersonalStore::open(m_dir / "horalux.pst", regionalOptions(kUsRegional));
    std::pair<int, int> counts{0, 0};
    int& idsRead = counts.second;
    ItemListModel model(environment());
    model.setLargeFolderRows(10);
    model.setFolder(wrapFolderItems<IdReadWatch>(folderOf(*mine, "1. Time Entries"), counts));
    ASSERT_TRUE(model.readsById());
    std::vector<int> all(200);
    std::iota(all.begin(), all.end(), 0);
    int everyMinute = 0;
    for (int i = 0; i < 200; ++i) {
        everyMinute += 1 + i % 7;
    }
    const auto day = base::makeDateTime(2026, 11, 2);

    // The first screen's rows are read by id; their totals come from that read.
    EXPECT_EQ(cell(model, 0, 0), "11/5/2026");
    EXPECT_EQ(idsRead, 64);
    EXPECT_EQ(model.totals(day, 1, all).selectedMinutes, everyMinute);
    EXPECT_EQ(idsRead, 200);
    std::vector<int> fewer(all.begin() + 1, all.end());
    EXPECT_EQ(model.totals(day, 1, fewer).selectedMinutes, everyMinute - (1 + 199 % 7));
    EXPECT_EQ(idsRead, 200);

    // Another process changes an entry: the refresh reads the selection again, with the new duration.
    auto other = store::PersonalStore::open(m_dir / "horalux.pst", regionalOptions(kUsRegional));
    auto changed = folderOf(*other, "1. Time Entries")->Items()->Find(R"([Purpose] = "entry 0")");
    ASSERT_TRUE(changed);
    changed->setDuration(61);
    changed->Save();
    EXPECT_EQ(model.totals(day, 1, all).selectedMinutes, everyMinute);
    model.refresh();
    EXPECT_EQ(model.totals(day, 1, all).selectedMinutes, everyMinute - 1 + 61);
    EXPECT_EQ(idsRead, 400);
}

TEST_F(ItemListModelTest, ARowShownByIdWhoseItemAnotherProcessDeletedShowsEmptyUntilTheRefresh) {
    auto entries = folder("TimeEntries");
    addTimeEntry(*entries, base::makeDateTime(2026, 11, 3), 30, "P1", "newest");
    addTimeEntry(*entries, base::makeDateTime(2026, 11, 2), 30, "P1", "middle");
    addTimeEntry(*entries, base::makeDateTime(2026, 11, 1), 30, "P1", "oldest");
    auto mine = store::PersonalStore::open(m_dir / "horalux.pst", regionalOptions(kUsRegional));
    ItemListModel model(environment());
    model.setLargeFolderRows(1);
    model.setFolder(folderOf(*mine, "1. Time Entries"));
    ASSERT_TRUE(model.readsById());

    auto other = store::PersonalStore::open(m_dir / "horalux.pst", regionalOptions(kUsRegional));
    folderOf(*other, "1. Time Entries")->Items()->Find(R"([Purpose] = "middle")")->Delete();

    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(columnTexts(model, 7), (std::vector<QString>{"newest", "", "oldest"}));
    EXPECT_EQ(model.itemAt(1), nullptr);
    EXPECT_EQ(model.startAt(1), std::nullopt);
    EXPECT_EQ(model.totals(base::makeDateTime(2026, 11, 2), 1, {0, 1, 2}).selectedMinutes, 60);
    model.refresh();
    EXPECT_EQ(columnTexts(model, 7), (std::vector<QString>{"newest", "oldest"}));
}

// A folder read through from top to bottom: the first rows are read one by one, the rest come from one
// bulk pass; both must show the same texts in the same order, and a refresh must read the folder again.
struct ReadThroughCase {
    const char* name;
    int sortColumn;  // -1: the folder's own first order
    Qt::SortOrder order;
    bool byEntryAscending;  // whether the rows follow the entries' numbers upwards
};

void PrintTo(const ReadThroughCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadThrough : public ItemListModelTest, public ::testing::WithParamInterface<ReadThroughCase> {
  protected:
    // Entry n starts n*7 minutes after the first, lasts 15+n minutes, is billable when n is even, books
    // P1 or P2 by turns, and its purpose is "entry NNN"; one of them has its timer running.
    static constexpr int kRunning = 123;

    void addEntry(host::MAPIFolder& entries, int n) {
        auto item = addTimeEntry(entries, base::makeDateTime(2026, 11, 1) + std::chrono::minutes{7 * n}, 15 + n,
                                 n % 2 == 0 ? "P1" : "P2", purposeOf(n));
        setYesNo(*item, "Billable", n % 2 == 0);
        if (n == kRunning) {
            setYesNo(*item, "TimerRunning", true);
        }
        item->Save();
    }

    static std::string purposeOf(int n) {
        char text[32];
        std::snprintf(text, sizeof text, "entry %03d", n);
        return text;
    }

    // Purpose, duration, project and billable of each row, as the entries' numbers say they must read.
    static std::vector<std::vector<QString>> expectedRows(int entries, bool ascending) {
        std::vector<std::vector<QString>> rows;
        for (int i = 0; i < entries; ++i) {
            const int n = ascending ? i : entries - 1 - i;
            const int minutes = 15 + n;
            const QString duration = n == kRunning ? QString::fromUtf8("\u25B6 running")
                                                   : QString("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QChar('0'));
            rows.push_back({QString::fromStdString(purposeOf(n)), duration,
                            n % 2 == 0 ? "P1 (Apollo)" : "P2 (Borealis)", n % 2 == 0 ? "Yes" : "No"});
        }
        return rows;
    }

    std::vector<std::vector<QString>> shownRows(const ItemListModel& model) {
        std::vector<std::vector<QString>> rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            rows.push_back({cell(model, row, 7), cell(model, row, 2), cell(model, row, 3), cell(model, row, 6)});
        }
        return rows;
    }
};

TEST_P(ReadThrough, ShowsEveryRowAsReadAloneBeforeAndAfterARefresh) {
    const ReadThroughCase& c = GetParam();
    // More rows than are ever read one by one before the bulk pass.
    constexpr int kEntries = 600;
    auto entries = folder("TimeEntries");
    {
        auto transaction = m_store->transaction();
        for (int n = 0; n < kEntries; ++n) {
            addEntry(*entries, n);
        }
        transaction.commit();
    }
    ItemListModel model(environment());
    model.setFolder(entries);
    if (c.sortColumn >= 0) {
        model.sort(c.sortColumn, c.order);
    }
    const auto expected = expectedRows(kEntries, c.byEntryAscending);
    // Read twice: the first time partly one by one, the second all from what the bulk pass kept.
    EXPECT_EQ(shownRows(model), expected);
    EXPECT_EQ(shownRows(model), expected);
    const auto item = model.itemAt(kEntries - 1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->UserProperties()->Find("Purpose")->Value(),
              host::PropertyValue(expected.back()[0].toStdString()));

    // Another connection adds the entry that comes next; the refresh shows it in its place.
    auto other = store::PersonalStore::open(m_dir / "horalux.pst", regionalOptions(kUsRegional));
    addEntry(*folderOf(*other, "1. Time Entries"), kEntries);
    model.refresh();
    EXPECT_EQ(shownRows(model), expectedRows(kEntries + 1, c.byEntryAscending));
}

INSTANTIATE_TEST_SUITE_P(Orders, ReadThrough,
                         ::testing::Values(ReadThroughCase{"NewestFirst", -1, Qt::DescendingOrder, false},
                                           ReadThroughCase{"ByDuration", 2, Qt::AscendingOrder, true},
                                           ReadThroughCase{"ByPurposeDescending", 7, Qt::DescendingOrder, false},
                                           ReadThroughCase{"ByStartAscending", 1, Qt::AscendingOrder, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// Entries as other writers leave them: field names in another case, a timer mark in another case or set to
// no, a code per entry (more codes than rows read before the bulk pass, some without a name), purposes that
// partly repeat. Each row reads as the entry's number says, read alone or from the bulk pass.
TEST_F(ItemListModelTest, TheBulkPassShowsEntriesAsTheirFieldsSayHoweverTheyAreSpelt) {
    constexpr int kEntries = 400;
    constexpr int kNamed = 300;
    constexpr int kRunning = 250;
    constexpr int kStopped = 251;
    const auto codeOf = [](int n) {
        char text[16];
        std::snprintf(text, sizeof text, "C%03d", n);
        return std::string(text);
    };
    const auto purposeOf = [](int n) {
        return n % 3 == 0 ? std::string("shared") : "own " + std::to_string(n);
    };
    auto entries = folder("TimeEntries");
    {
        auto transaction = m_store->transaction();
        for (int n = 0; n < kNamed; ++n) {
            addReference(*folder("Projects"), codeOf(n), "Name " + std::to_string(n));
        }
        for (int n = 0; n < kEntries; ++n) {
            auto item = entries->Items()->Add("IPM.Activity.Time Entry");
            item->setStart(base::makeDateTime(2026, 1, 1) + std::chrono::minutes{11 * n});
            item->setDuration(n % 90);
            const bool odd = n % 5 == 0;
            setText(*item, odd ? "PROJECT" : "Project", codeOf(n));
            setYesNo(*item, odd ? "billable" : "Billable", n % 2 == 0);
            setText(*item, odd ? "purpose" : "Purpose", purposeOf(n));
            if (n == kRunning) {
                setYesNo(*item, "timerRUNNING", true);
            }
            if (n == kStopped) {
                setYesNo(*item, "TimerRunning", false);
            }
            item->Save();
        }
        transaction.commit();
    }
    std::vector<std::vector<QString>> expected;
    for (int row = 0; row < kEntries; ++row) {
        // Newest first.
        const int n = kEntries - 1 - row;
        const QString code = QString::fromStdString(codeOf(n));
        const int minutes = n % 90;
        expected.push_back({n == kRunning
                                ? QString::fromUtf8("\u25B6 running")
                                : QString("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QChar('0')),
                            n < kNamed ? QString("%1 (Name %2)").arg(code).arg(n) : code,
                            n % 2 == 0 ? "Yes" : "No", QString::fromStdString(purposeOf(n))});
    }
    ItemListModel model(environment());
    model.setFolder(entries);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::vector<QString>> shown;
        for (int row = 0; row < model.rowCount(); ++row) {
            shown.push_back(
                {cell(model, row, 2), cell(model, row, 3), cell(model, row, 6), cell(model, row, 7)});
        }
        EXPECT_EQ(shown, expected) << "pass " << pass;
    }
}

TEST_F(ItemListModelTest, AComputedOrderHoldsThroughTheBulkPass) {
    // Totals sorted in the list itself, rows then mapping to the store's order; the amounts run against the
    // dates so the store's own order cannot pass for the sorted one.
    constexpr int kExpenses = 500;
    auto expenses = folder("Expenses");
    {
        auto transaction = m_store->transaction();
        for (int n = 0; n < kExpenses; ++n) {
            auto item = expenses->Items()->Add("IPM.Activity.Expense");
            item->setStart(base::makeDateTime(2026, 1, 1) + std::chrono::hours{n});
            setNumber(*item, "Amount0", (kExpenses - n) * 2.0);
            setNumber(*item, "Amount1", 0.25);
            item->Save();
        }
        transaction.commit();
    }
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        ItemListModel model(environment());
        model.setFolder(expenses);
        model.sort(3, order);
        std::vector<QString> expected;
        for (int i = 1; i <= kExpenses; ++i) {
            // The i-th smallest total is 2*i + 0.25.
            const int rank = order == Qt::AscendingOrder ? i : kExpenses + 1 - i;
            expected.push_back(QString("%1.25").arg(2 * rank));
        }
        EXPECT_EQ(columnTexts(model, 3), expected) << order;
        EXPECT_EQ(columnTexts(model, 3), expected) << order;
        const auto last = model.itemAt(kExpenses - 1);
        ASSERT_TRUE(last);
        EXPECT_EQ(expenseTotal(*last, m_regional), expected.back().toDouble()) << order;
    }
}

TEST_F(ItemListModelTest, ReadsOnlyTheRowsAskedFor) {
    // A huge folder: its count shows at once, and a row far down costs one small block of reads.
    class CountingItems : public host::Items {
      public:
        CountingItems(std::shared_ptr<host::Items> inner, std::shared_ptr<int> reads)
            : m_inner(std::move(inner)), m_reads(std::move(reads)) {}
        std::int32_t Count() const override { return 100000; }
        std::shared_ptr<host::Item> Item(std::int32_t index) const override {
            ++*m_reads;
            return m_inner->Item((index - 1) % m_inner->Count() + 1);
        }
        std::shared_ptr<host::Item> Add(std::string_view c) override { return m_inner->Add(c); }
        void Sort(std::string_view, bool) override {}
        std::shared_ptr<host::Item> Find(std::string_view f) const override { return m_inner->Find(f); }
        std::shared_ptr<host::Items> Restrict(std::string_view f) const override {
            return std::make_shared<CountingItems>(m_inner->Restrict(f), m_reads);
        }

      private:
        std::shared_ptr<host::Items> m_inner;
        std::shared_ptr<int> m_reads;
    };
    class BigFolder : public host::MAPIFolder {
      public:
        explicit BigFolder(std::shared_ptr<host::MAPIFolder> inner) : m_inner(std::move(inner)) {}
        std::shared_ptr<host::Folders> Folders() const override { return m_inner->Folders(); }
        std::shared_ptr<host::Items> Items() const override {
            return std::make_shared<CountingItems>(m_inner->Items(), reads);
        }
        std::string Name() const override { return "Big"; }
        std::string WebViewURL() const override { return {}; }
        void setWebViewURL(std::string_view) override {}
        bool WebViewOn() const override { return false; }
        void setWebViewOn(bool) override {}
        std::string EntryID() const override { return "big"; }

        std::shared_ptr<host::MAPIFolder> m_inner;
        std::shared_ptr<int> reads = std::make_shared<int>(0);
    };
    addTimeEntry(*folder("TimeEntries"), base::makeDateTime(2026, 11, 3), 30, "P1", "only");
    auto big = std::make_shared<BigFolder>(folder("TimeEntries"));
    ItemListModel model(environment());
    model.setFolder(big);
    EXPECT_EQ(model.rowCount(), 100000);
    EXPECT_EQ(*big->reads, 0);
    // A folder of no known kind shows subject, date and form.
    EXPECT_EQ(cell(model, 50000, 2), "Time Entry");
    EXPECT_GT(*big->reads, 0);
    EXPECT_LE(*big->reads, 64);
}

}  // namespace
}  // namespace horalux::desktop
