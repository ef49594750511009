// The conditions page without a window: value lists read from reference folders in code order and in
// full, the exclusive ticks, ticks kept per field, the codes stored on the Finish page and the selected
// field.
#include "addin/wizard/conditionspage.h"

#include "platform/store/personalstore.h"
#include "tests/support/storefixture.h"

#include <gtest/gtest.h>

#include <map>

namespace horalux::wizard {
namespace {

// Creates a personal store in a temp folder with the four reference folders. It builds the field
// catalogue and makes a single report entry current.
class ConditionsPageTest : public ::testing::Test {
  protected:
    ConditionsPageTest() {
        m_store =
            store::PersonalStore::create(m_dir.path() / "horalux.pst", "Horalux", testsupport::usOptions());
        for (const char* key : {"Projects", "Employees", "Activities", "ExpenseTypes"}) {
            m_folders[key] = m_store->rootFolder()->Folders()->Add(key);
        }
        // Added out of code order: the list is read in code order.
        testsupport::addReference(*m_folders["Projects"], "P2", "Beta");
        testsupport::addReference(*m_folders["Projects"], "P1", "Alpha");
        testsupport::addReference(*m_folders["Employees"], "E1", "Anna");
        testsupport::addReference(*m_folders["Activities"], "DEV", "Development");
        testsupport::addReference(*m_folders["ExpenseTypes"], "HOTEL", "Hotel");
        BuildFieldCatalogue(state.FieldCatalogue);
        state.WizardReports.resize(1);
        state.CurrentReport = 0;
    }

    // at() throws for any key other than the four folders created above.
    FolderSource folders() {
        return [this](std::string_view key) { return m_folders.at(std::string(key)); };
    }

    // Page 2 entered for `estimate`, then page 6.
    void enterFor(int estimate, int selectedField = 0) {
        // The order matches the wizard: field availability for the estimate first, then every
        // value list filled from the folders, then the page entered with the selected field code.
        state.setFieldAvailability(estimate);
        state.FillAllConditionValues(estimate, folders());
        page.enter(estimate, selectedField);
    }

    std::vector<std::string> texts(const std::vector<CheckLine>& lines) const {
        std::vector<std::string> result;
        for (const CheckLine& line : lines) {
            result.push_back(line.text);
        }
        return result;
    }
    std::vector<bool> ticks() const {
        std::vector<bool> result;
        for (const CheckLine& line : page.values) {
            result.push_back(line.ticked);
        }
        return result;
    }
    // Dereferences the lookup, so the name must exist in the catalogue.
    const CatalogueField& field(std::string_view name) { return *fieldByName(state.FieldCatalogue, name); }

    testsupport::TempDir m_dir;
    std::shared_ptr<store::PersonalStore> m_store;
    std::map<std::string, std::shared_ptr<host::MAPIFolder>> m_folders;
    WizardState state;
    // page is declared after state, so state is already constructed when page{state} is
    // initialised.
    ConditionsPage page{state};
};

TEST_F(ConditionsPageTest, ValuesAreListedInCodeOrderAndTicksAreExclusive) {
    // Estimate 1 offers Project, Employee and Activity. No field is shown (-1) and there are no
    // values until UpdateConditions picks one.
    enterFor(1);
    EXPECT_EQ(texts(page.fields), (std::vector<std::string>{"Project", "Employee", "Activity"}));
    EXPECT_EQ(page.ShownConditionField, -1);
    EXPECT_TRUE(page.values.empty());
    page.UpdateConditions(0);
    // Two fixed lines always come first: "Active" at index 0 and "Inactive" at index 1. The folder
    // items follow at index 2 and up, sorted by code.
    EXPECT_EQ(texts(page.values),
              (std::vector<std::string>{"Active", "Inactive", "P1 (Alpha)", "P2 (Beta)"}));

    // Items may be ticked together. Ticking a fixed line clears every other tick, and ticking an
    // item clears both fixed lines.
    page.setValueTicked(2, true);
    page.setValueTicked(3, true);
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, true, true}));
    page.setValueTicked(1, true);  // "Inactive" unticks the items
    EXPECT_EQ(ticks(), (std::vector<bool>{false, true, false, false}));
    page.setValueTicked(0, true);  // "Active" unticks "Inactive"
    EXPECT_EQ(ticks(), (std::vector<bool>{true, false, false, false}));
    page.setValueTicked(3, true);  // an item unticks both fixed lines
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, false, true}));
    page.setValueTicked(3, false);  // unticking touches nothing else
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(ConditionsPageTest, TicksStayWithTheirFieldAndGiveTheCodes) {
    // Selected field codes map to names: 2 is "Activity" here, 3 "Employee", 4 "Expense Type" and
    // 0 "(None)". The offered list is "(None)" followed by the names in alphabetical order.
    enterFor(1, 2);
    EXPECT_EQ(page.selectable, (std::vector<std::string>{"(None)", "Activity", "Employee", "Project"}));
    EXPECT_EQ(page.selectable[static_cast<std::size_t>(page.selectableCurrent)], "Activity");
    page.setFieldTicked(0, true);  // a field not shown is shown when ticked
    EXPECT_EQ(page.ShownConditionField, 0);
    page.setValueTicked(2, true);
    page.setValueTicked(3, true);
    page.setFieldTicked(1, true);
    page.setValueTicked(0, true);  // Employee: Active
    page.setFieldTicked(2, true);  // Activity: ticked, nothing chosen
    // Switching back to the Project field shows its item ticks still in place, so ticks are kept
    // per field and not per shown list.
    page.UpdateConditions(0);
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, true, true}));

    // Leaving and entering the page again keeps every tick.
    page.enter(1, 2);
    EXPECT_EQ(page.fields[1].ticked, true);
    page.UpdateConditions(1);
    EXPECT_EQ(ticks(), (std::vector<bool>{true, false, false}));

    // Leaving stores one code per field. Project with ticked items gives 3. Employee with "Active"
    // gives 1, with ConditionIndex 1. Activity ticked with nothing chosen gives 0, the same as
    // unticked. Choosing "Employee" stores SelectedField 3.
    page.leave(1, "Employee");
    EXPECT_EQ(field("Project").FieldCondition, 3);
    EXPECT_EQ(field("Employee").FieldCondition, 1);
    EXPECT_EQ(field("Employee").ConditionIndex, 1);
    EXPECT_EQ(field("Activity").FieldCondition, 0);
    EXPECT_EQ(state.currentEntry().SelectedField, 3);

    // An unticked field stores no condition, whatever its values.
    page.enter(1, 3);
    page.setFieldTicked(0, false);
    page.leave(1, "(None)");
    EXPECT_EQ(field("Project").FieldCondition, 0);
    EXPECT_EQ(state.currentEntry().SelectedField, 0);
}

TEST_F(ConditionsPageTest, BothKindsOfferTwoFieldsAndDropTheActivityCondition) {
    // Sets up an Activity condition of 3 under estimate 1, to see what estimate 3 does with it.
    enterFor(1);
    page.setFieldTicked(2, true);
    page.setValueTicked(2, true);
    page.leave(1, "(None)");
    EXPECT_EQ(field("Activity").FieldCondition, 3);

    // Estimate 3 offers only Project and Employee. The asked-for code 2 (Activity) is not offered,
    // so the selection falls back to "(None)" at index 0. Leaving clears the earlier Activity
    // condition to 0.
    enterFor(3, 2);
    EXPECT_EQ(texts(page.fields), (std::vector<std::string>{"Project", "Employee"}));
    EXPECT_EQ(page.selectable, (std::vector<std::string>{"(None)", "Employee", "Project"}));
    EXPECT_EQ(page.selectableCurrent, 0);  // "Activity" is not offered: "(None)"
    page.leave(3, page.selectable[0]);
    EXPECT_EQ(field("Activity").FieldCondition, 0);
    EXPECT_EQ(state.currentEntry().SelectedField, 0);
}

TEST_F(ConditionsPageTest, AnActivityConditionDoesNotBecomeAnExpenseTypeOne) {
    // The Activity tick is made under estimate 1. Under estimate 2 the third field becomes
    // "Expense Type", which starts unticked, gets its own value list and stores condition 0.
    enterFor(1);
    page.setFieldTicked(2, true);
    page.setValueTicked(0, true);
    page.leave(1, "(None)");
    enterFor(2);
    EXPECT_EQ(texts(page.fields)[2], "Expense Type");
    EXPECT_FALSE(page.fields[2].ticked);
    page.UpdateConditions(2);
    EXPECT_EQ(texts(page.values), (std::vector<std::string>{"Active", "Inactive", "HOTEL (Hotel)"}));
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, false}));
    page.leave(2, "Expense Type");
    EXPECT_EQ(field("ExpenseType").FieldCondition, 0);
    EXPECT_EQ(state.currentEntry().SelectedField, 4);
}

TEST_F(ConditionsPageTest, AFolderOfManyItemsListsThemAllAndEachCanBeChosen) {
    // Adds P03 to P45. Codes below 10 get a leading zero so that code order matches numeric order.
    for (int i = 3; i <= 45; ++i) {
        const std::string code = "P" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        testsupport::addReference(*m_folders["Projects"], code, "Project " + std::to_string(i));
    }
    enterFor(1);
    page.UpdateConditions(0);
    ASSERT_EQ(page.values.size(), 2U + 45U);
    EXPECT_EQ(page.values.back().text, "P45 (Project 45)");
    page.setFieldTicked(0, true);
    // Item Pn sits at index n + 1 after the two fixed lines. So index 46 is P45 and index 40 is
    // P39. The marked codes come back in list order, not tick order.
    page.setValueTicked(46, true);
    page.setValueTicked(40, true);
    page.leave(1, "(None)");
    EXPECT_EQ(field("Project").FieldCondition, 3);
    std::vector<std::string> marked;
    for (const ConditionValue& value : state.ConditionFields[kProjectCondition].Values) {
        if (value.Marked) {
            marked.push_back(value.ValueCode);
        }
    }
    EXPECT_EQ(marked, (std::vector<std::string>{"P39", "P45"}));
}

TEST_F(ConditionsPageTest, ATickBelongsToItsItemWhenTheFolderChanges) {
    // The tick is placed on P2 at index 3. Adding P0 moves P2 to index 4 when the list is
    // refilled, and the tick moves with it.
    enterFor(1);
    page.setFieldTicked(0, true);
    page.setValueTicked(3, true);  // P2 (Beta)
    testsupport::addReference(*m_folders["Projects"], "P0", "Zero");
    enterFor(1);
    page.UpdateConditions(0);
    EXPECT_EQ(texts(page.values)[2], "P0 (Zero)");
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, false, false, true}));
}

}  // namespace
}  // namespace horalux::wizard
