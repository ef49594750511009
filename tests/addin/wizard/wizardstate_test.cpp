// The wizard's state without a window: the catalogue's offered fields, the page order and checks, and the
// field, grouping, sort and condition choices as they reach the catalogue.
#include "addin/wizard/wizardstate.h"
#include "addin/wizard/wizardnavigation.h"

#include <gtest/gtest.h>

namespace horalux::wizard {
namespace {

// WizardState and WizardNavigation are tested here without a window. BuildFieldCatalogue fills the
// catalogue. setFieldAvailability marks the fields an estimate offers and sets up the condition
// fields. The store methods turn captions chosen on the pages into per-field numbers such as Num,
// Row, Grouping, NumGrouping, FieldSorting, NumSorting and FieldCondition. WizardNavigation walks
// page numbers that depend on whether the cross page is used, and ValidateStep returns a message
// and focus when a page may not be left. offeredNames lists, in catalogue order, the names of
// fields whose Available is 1.
std::vector<std::string> offeredNames(const CatalogueFields& catalogue) {
    std::vector<std::string> names;
    for (const CatalogueField& field : catalogue) {
        if (field.Available == 1) {
            names.push_back(field.Name);
        }
    }
    return names;
}

struct AvailabilityCase {
    int estimate;
    // Names, not captions, in catalogue order.
    std::vector<std::string> offered;
    int conditionFields;
    // The third condition field's title; empty when the estimate has none.
    std::string thirdTitle;
};

class Availability : public ::testing::TestWithParam<AvailabilityCase> {};

TEST_P(Availability, OffersTheFieldsOfTheReportsItems) {
    WizardState state;
    BuildFieldCatalogue(state.FieldCatalogue);
    state.setFieldAvailability(GetParam().estimate);
    EXPECT_EQ(offeredNames(state.FieldCatalogue), GetParam().offered);
    EXPECT_EQ(state.ConditionFieldCount, GetParam().conditionFields);
    EXPECT_EQ(state.ConditionFields[kThirdCondition].Title, GetParam().thirdTitle);
}

// Estimate 1 offers the activity fields and Duration, and 2 offers the expense type fields and
// Quantity. 3 offers only the fields both share, with two condition fields and no third title. 0
// offers nothing, yet still counts two condition fields.
INSTANTIATE_TEST_SUITE_P(
    Estimates, Availability,
    ::testing::Values(AvailabilityCase{1,
                                       {"Start", "TypeEntry", "Project", "ProjectName", "ProjectStatus",
                                        "Activity", "ActivityName", "ActivityStatus", "Employee",
                                        "EmployeeName", "EmployeeStatus", "Duration", "Amount", "Purpose"},
                                       3,
                                       "Activity"},
                      AvailabilityCase{
                          2,
                          {"Start", "TypeEntry", "Project", "ProjectName", "ProjectStatus", "Employee",
                           "EmployeeName", "EmployeeStatus", "ExpenseType", "ExpenseTypeName",
                           "ExpenseTypeStatus", "Quantity", "Amount", "Purpose"},
                          3,
                          "Expense Type"},
                      AvailabilityCase{3,
                                       {"Start", "TypeEntry", "Project", "ProjectName", "ProjectStatus",
                                        "Employee", "EmployeeName", "EmployeeStatus", "Amount", "Purpose"},
                                       2,
                                       ""},
                      AvailabilityCase{0, {}, 2, ""}));

TEST(FieldCatalogue, CaptionsMatchExactlyAndCustomerIsNeverOffered) {
    CatalogueFields catalogue;
    BuildFieldCatalogue(catalogue);
    // The catalogue holds 19 fields, with Start first and Purpose's caption last.
    ASSERT_EQ(catalogue.size(), 19u);
    EXPECT_EQ(catalogue[0].Name, "Start");
    EXPECT_EQ(catalogue[18].FieldCaption, "Purpose");
    SetFieldAvailability(catalogue, 1);
    // With true, only available fields are searched.
    ASSERT_NE(fieldByCaption(catalogue, "Project Code", true), nullptr);
    EXPECT_EQ(fieldByCaption(catalogue, "Project Code", true)->Name, "Project");
    // Captions match exactly, so a different letter case is not found even among all fields.
    EXPECT_EQ(fieldByCaption(catalogue, "project code", false), nullptr);
    // Offered for time entries only: not matched among the available fields of an expenses report.
    SetFieldAvailability(catalogue, 2);
    EXPECT_EQ(fieldByCaption(catalogue, "Duration", true), nullptr);
    EXPECT_NE(fieldByCaption(catalogue, "Duration", false), nullptr);
    // Customer stays unavailable for every estimate from 0 to 3.
    for (int estimate : {0, 1, 2, 3}) {
        SetFieldAvailability(catalogue, estimate);
        EXPECT_EQ(fieldByName(catalogue, "Customer")->Available, 0);
    }
}

// ClearFieldState resets the per-field choices but keeps the names. ResetWizardState clears the
// reports, indexes, flags, value caption and condition fields, and blanks the catalogue entries
// rather than removing them, as reading entry 2 afterwards shows.
TEST(WizardState, ResetClearsEveryPartAndClearFieldStateKeepsTheCatalogue) {
    WizardState state;
    BuildFieldCatalogue(state.FieldCatalogue);
    state.WizardReports.push_back({7, "A", 1, 0, "a.xltx", 1});
    state.NewReportIndex = 1;
    state.CurrentReport = 1;
    state.ReloadFields = true;
    state.ValueFieldCaption = "Amount";
    state.ConditionFields[0].InUse = true;
    state.ConditionFieldCount = 3;
    state.FieldCatalogue[2].OnReport = true;
    state.FieldCatalogue[2].Num = 4;

    ClearFieldState(state.FieldCatalogue);
    EXPECT_EQ(state.FieldCatalogue[2].Name, "Project");
    EXPECT_FALSE(state.FieldCatalogue[2].OnReport);
    EXPECT_EQ(state.FieldCatalogue[2].Num, 0);

    state.ResetWizardState();
    EXPECT_TRUE(state.WizardReports.empty());
    EXPECT_EQ(state.NewReportIndex, 0);
    EXPECT_EQ(state.CurrentReport, 0);
    EXPECT_FALSE(state.ReloadFields);
    EXPECT_EQ(state.ValueFieldCaption, "");
    EXPECT_FALSE(state.ConditionFields[0].InUse);
    EXPECT_EQ(state.ConditionFieldCount, 0);
    EXPECT_EQ(state.FieldCatalogue[2].Name, "");
}

// After the report captions, the second argument's field gets Row 2 and the third's Row 1. The
// second call clears what the first stored, leaving Start unnumbered and Amount without a row.
TEST(WizardState, FieldChoicesGiveConsecutivePositionsAndCrossRoles) {
    WizardState state;
    BuildFieldCatalogue(state.FieldCatalogue);
    state.setFieldAvailability(1);
    // The second of three selected fields was removed: the third takes position 2.
    state.storeFieldChoices({"Entry Date", "Amount"}, "Amount", "Amount");
    // Entry Date is Start with Num 1, and Amount becomes 2.
    EXPECT_EQ(fieldByName(state.FieldCatalogue, "Start")->Num, 1);
    EXPECT_EQ(fieldByName(state.FieldCatalogue, "Amount")->Num, 2);
    EXPECT_FALSE(fieldByName(state.FieldCatalogue, "Project")->OnReport);
    // The same caption in both boxes: the value role wins.
    EXPECT_EQ(fieldByName(state.FieldCatalogue, "Amount")->Row, 2);

    // The row fields need not be on the report: Duration and Employee are not in the list, yet
    // they take rows 2 and 1.
    state.storeFieldChoices({"Project Code"}, "Duration", "Employee Code");
    EXPECT_EQ(fieldByName(state.FieldCatalogue, "Duration")->Row, 2);
    EXPECT_EQ(fieldByName(state.FieldCatalogue, "Employee")->Row, 1);
    EXPECT_EQ(fieldByName(state.FieldCatalogue, "Amount")->Row, 0);
    EXPECT_EQ(fieldByName(state.FieldCatalogue, "Start")->Num, 0);
}

// Grouping stores 1 for a level and 2 for a summed field. NumGrouping numbers only the levels, so
// Employee, after the summed Amount, is level 2 and Amount gets 0.
TEST(WizardState, GroupingLevelsSkipSummedValuesAndLaterSortSlotsWin) {
    WizardState state;
    BuildFieldCatalogue(state.FieldCatalogue);
    state.setFieldAvailability(3);
    state.storeFieldChoices({"Project Code", "Amount", "Employee Code", "Entry Date"}, "", "");
    state.storeGroupingChoice({"Project Code", "Amount", "Employee Code"});
    const auto* project = fieldByName(state.FieldCatalogue, "Project");
    const auto* amount = fieldByName(state.FieldCatalogue, "Amount");
    const auto* employee = fieldByName(state.FieldCatalogue, "Employee");
    EXPECT_EQ(std::pair(project->Grouping, project->NumGrouping), std::pair(1, 1));
    EXPECT_EQ(std::pair(amount->Grouping, amount->NumGrouping), std::pair(2, 0));
    EXPECT_EQ(std::pair(employee->Grouping, employee->NumGrouping), std::pair(1, 2));

    // One direction per slot; slot 1 is descending.
    state.SortAscending = {true, false, true, true};
    // Entry Date fills slots 0 and 1, and the later slot wins, giving NumSorting 1 and the
    // descending FieldSorting 2. The "(None)" slot stores nothing.
    state.storeSortChoice({"Entry Date", "Entry Date", "(None)", "Purpose"});
    const auto* start = fieldByName(state.FieldCatalogue, "Start");
    EXPECT_EQ(std::pair(start->FieldSorting, start->NumSorting), std::pair(2, 1));
    // Not on the report, still sorted.
    const auto* purpose = fieldByName(state.FieldCatalogue, "Purpose");
    EXPECT_EQ(std::pair(purpose->FieldSorting, purpose->NumSorting), std::pair(1, 3));
}

// storeConditionCodes writes a code only for condition fields that are in use, available under the
// given estimate and have at least one value ticked; every other field keeps 0.
TEST(WizardState, ConditionCodesReachTheCarryingFields) {
    WizardState state;
    BuildFieldCatalogue(state.FieldCatalogue);
    state.setFieldAvailability(1);
    // Makes one value per mark, with code and text "C0", "C1" and so on, and the mark as its tick.
    const auto values = [](std::vector<bool> marks) {
        std::vector<ConditionValue> made;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            made.push_back({"C" + std::to_string(i), "C" + std::to_string(i), marks[i]});
        }
        return made;
    };
    state.ConditionFields[kProjectCondition].Values = values({false, false, true, true});
    state.ConditionFields[kProjectCondition].InUse = true;
    state.ConditionFields[kEmployeeCondition].Values = values({true, false, true});
    state.ConditionFields[kEmployeeCondition].InUse = true;
    state.ConditionFields[kThirdCondition].Values = values({false, true});
    state.ConditionFields[kThirdCondition].InUse = false;  // unticked: stores no condition
    state.storeConditionCodes(1);
    // Project, with values 2 and 3 ticked, stores 3; Employee, with values 0 and 2 ticked, stores
    // 1 with ConditionIndex 1.
    EXPECT_EQ(fieldByName(state.FieldCatalogue, "Project")->FieldCondition, 3);
    EXPECT_EQ(fieldByName(state.FieldCatalogue, "Employee")->FieldCondition, 1);
    EXPECT_EQ(fieldByName(state.FieldCatalogue, "Employee")->ConditionIndex, 1);
    EXPECT_EQ(fieldByName(state.FieldCatalogue, "Activity")->FieldCondition, 0);

    // Switched to both kinds of items: the activity condition is gone even when ticked.
    state.ConditionFields[kThirdCondition].InUse = true;
    state.setFieldAvailability(3);
    state.storeConditionCodes(3);
    EXPECT_EQ(fieldByName(state.FieldCatalogue, "Activity")->FieldCondition, 0);
    // A ticked field with nothing ticked in its values.
    state.ConditionFields[kProjectCondition].Values = values({false, false, false});
    state.storeConditionCodes(3);
    EXPECT_EQ(fieldByName(state.FieldCatalogue, "Project")->FieldCondition, 0);

    // The third condition's caption maps to 4, and both "(None)" and empty text map to 0.
    EXPECT_EQ(selectedFieldFromText("Expense Type"), 4);
    EXPECT_EQ(selectedFieldFromText("(None)"), 0);
    EXPECT_EQ(selectedFieldFromText(""), 0);
}

struct OrderCase {
    bool cross;
    // The steps Next should visit, from 0 to the last page.
    std::vector<int> forward;
};

class PageOrder : public ::testing::TestWithParam<OrderCase> {};

// Next is pressed while enabled, recording each step. The back walk starts at kFinishStep, so
// matching the reversed forward list means GoNext on the last page stays at 7. Back then ends at
// 0, where another Back stays put and Finish is disabled.
TEST_P(PageOrder, NextAndBackWalkThePagesOfTheReportType) {
    WizardNavigation navigation;
    std::vector<int> seen{navigation.CurrentStep};
    while (navigation.nextEnabled()) {
        navigation.GoNext(GetParam().cross);
        seen.push_back(navigation.CurrentStep);
    }
    EXPECT_EQ(seen, GetParam().forward);
    EXPECT_TRUE(navigation.finishEnabled());
    navigation.GoNext(GetParam().cross);
    EXPECT_EQ(navigation.CurrentStep, kFinishStep);
    std::vector<int> back{navigation.CurrentStep};
    while (navigation.backEnabled()) {
        navigation.GoBack(GetParam().cross);
        back.push_back(navigation.CurrentStep);
    }
    EXPECT_EQ(std::vector<int>(back.rbegin(), back.rend()), GetParam().forward);
    navigation.GoBack(GetParam().cross);
    EXPECT_EQ(navigation.CurrentStep, 0);
    EXPECT_FALSE(navigation.finishEnabled());
}

// Without the cross page the walk skips step 3.
INSTANTIATE_TEST_SUITE_P(Types, PageOrder,
                         ::testing::Values(OrderCase{false, {0, 1, 2, 4, 5, 6, 7}},
                                           OrderCase{true, {0, 1, 2, 3, 4, 5, 6, 7}}));

// Step 3, the cross page, bolds the field page's label 2, while step 4 bolds its own label 4.
TEST(WizardNavigation, TheCrossPageSharesTheFieldPagesLabel) {
    WizardNavigation navigation;
    navigation.CurrentStep = 3;
    EXPECT_EQ(navigation.boldLabel(), 2);
    navigation.CurrentStep = 4;
    EXPECT_EQ(navigation.boldLabel(), 4);
}

struct CheckCase {
    int step;
    // Title, template, number of chosen fields, then the two captions step 3 requires.
    PageInputs inputs;
    std::string message;  // empty: the page may be left
    PageCheck::Focus focus;
};

class PageChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(PageChecks, RefuseNextWithTheirMessage) {
    const auto check = ValidateStep(GetParam().step, GetParam().inputs);
    if (GetParam().message.empty()) {
        // The streamed message is evaluated only when the expectation fails, and then check holds
        // a value.
        EXPECT_FALSE(check.has_value()) << check->message;
        return;
    }
    ASSERT_TRUE(check.has_value());
    EXPECT_EQ(check->message, GetParam().message);
    EXPECT_EQ(check->focus, GetParam().focus);
}

const std::string kTitleMessage = "A query name must be between 1 and 64 characters.";
const std::string kTemplateMessage = "You must select template for the report before you continue.";
using Focus = PageCheck::Focus;

// Step 1 allows titles of 1 to 64 characters, counted as characters so 128 bytes of two-byte
// characters pass, and requires a template, even one without an extension. Step 2 requires at
// least one field and step 3 both captions. Steps 4 and 0 refuse nothing.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageChecks,
    ::testing::Values(CheckCase{1, {std::string(64, 'x'), "t.xltx"}, "", Focus::None},
                      // 64 characters of two bytes each are still 64 characters.
                      CheckCase{1,
                                {[] {
                                     std::string umlauts;
                                     for (int i = 0; i < 64; ++i)
                                         umlauts += "\xC3\xA4";
                                     return umlauts;
                                 }(),
                                 "t"},
                                "",
                                Focus::None},
                      CheckCase{1, {std::string(65, 'x'), "t.xltx"}, kTitleMessage, Focus::Title},
                      CheckCase{1, {"", ""}, kTitleMessage, Focus::Title},
                      CheckCase{1, {"Title", ""}, kTemplateMessage, Focus::Template},
                      CheckCase{2, {"", "", 0}, "You must select at least one field.", Focus::None},
                      CheckCase{2, {"", "", 1}, "", Focus::None},
                      CheckCase{3,
                                {"", "", 1, "Amount", ""},
                                "You must select fields for the report before you continue.",
                                Focus::None},
                      CheckCase{3,
                                {"", "", 1, "", "Project Code"},
                                "You must select fields for the report before you continue.",
                                Focus::None},
                      CheckCase{3, {"", "", 1, "Amount", "Project Code"}, "", Focus::None},
                      CheckCase{4, {}, "", Focus::None}, CheckCase{0, {}, "", Focus::None}));

}  // namespace
}  // namespace horalux::wizard
