// The form models over a real store and the add-in's Connect: defaults, durations, looked-up amounts,
// validation that saves nothing, the fields written as the CLI writes them, and reference lists.
#include "hosts/desktop/formmodels/formmodels.h"
#include "hosts/desktop/formmodels/amountdatamodel.h"
#include "hosts/desktop/formmodels/expensemodel.h"
#include "hosts/desktop/formmodels/referencemodel.h"
#include "hosts/desktop/formmodels/timeentrymodel.h"
#include "tests/hosts/desktop/formmodels/formsfixture.h"

#include <gtest/gtest.h>

namespace horalux::desktop {
namespace {

using formstest::FormsFixture;

// Adds an item of the given message class that is not yet in the store. The tests check
// Items()->Count() to see whether a save wrote it.
std::shared_ptr<host::Item> newItem(host::MAPIFolder& folder, std::string_view messageClass) {
    return folder.Items()->Add(messageClass);
}

// Returns an empty PropertyValue when the property is absent, so a comparison with an expected
// value fails instead of dereferencing null.
host::PropertyValue field(host::Item& item, std::string_view name) {
    const auto found = item.UserProperties()->Find(name);
    return found ? found->Value() : host::PropertyValue{};
}

// The defaults reach the form through the add-in: GetProperty reads the settings and
// strGetDuration turns 90 minutes into "1.5 hours". "08:30" is shown as "8:30", and the date is
// the fixture's current day, 3/15/2026. Filling in defaults does not count as a change, so
// isChanged stays false. The calls map counts each add-in method by name.
TEST(TimeEntryForm, NewEntryTakesTheDefaultsThroughTheAddIn) {
    FormsFixture f;
    FormsFixture::setSetting("Default_Project", "P1");
    FormsFixture::setSetting("Default_Activity", "A2");
    FormsFixture::setSetting("Default_Employee", "E1");
    FormsFixture::setSetting("Default_Duration", "90");
    FormsFixture::setSetting("Default_StartTime", "08:30");
    TimeEntryModel model(newItem(*f.timeEntries(), items::messageClassOf(items::ItemKind::TimeEntry)),
                         f.environment());
    EXPECT_EQ(model.text("Date"), "3/15/2026");
    EXPECT_EQ(model.text("StartTime"), "8:30");
    EXPECT_EQ(model.text("Duration"), "1.5 hours");
    EXPECT_EQ(model.text("Project"), "P1");
    EXPECT_EQ(model.text("Activity"), "A2");
    EXPECT_EQ(model.text("Employee"), "E1");
    EXPECT_FALSE(model.isChanged());
    EXPECT_EQ(model.title(), "Untitled - Time Entry");
    EXPECT_GT(f.addIn().calls["GetProperty"], 0);
    EXPECT_GT(f.addIn().calls["strGetDuration"], 0);
}

// "none" means there is no default, so the start time is the fixture's current time of day, 10:20.
// The duration stays empty because no default duration is set here.
TEST(TimeEntryForm, NoDefaultStartTimeMeansTheCurrentTime) {
    FormsFixture f;
    FormsFixture::setSetting("Default_StartTime", "none");
    TimeEntryModel model(newItem(*f.timeEntries(), items::messageClassOf(items::ItemKind::TimeEntry)),
                         f.environment());
    EXPECT_EQ(model.text("StartTime"), "10:20");
    EXPECT_EQ(model.text("Duration"), "");
}

// setText keeps the typed text as it is; finishEditing rewrites it in the stored form, so "9:5"
// becomes "9:05" and "1,5h" becomes "1.5 hours". A displayed entry such as "P2 (Beta)" is reduced
// to its code. The saved Start joins the date and the time, and Duration holds 90 minutes.
TEST(TimeEntryForm, SavesAsTheCommandLineDoesAndReopens) {
    FormsFixture f;
    TimeEntryModel model(newItem(*f.timeEntries(), items::messageClassOf(items::ItemKind::TimeEntry)),
                         f.environment());
    model.setText("Date", "3/14/2026");
    model.setText("StartTime", "9:5");
    model.finishEditing("StartTime");
    EXPECT_EQ(model.text("StartTime"), "9:05");
    model.setText("Duration", "1,5h");
    model.finishEditing("Duration");
    EXPECT_EQ(model.text("Duration"), "1.5 hours");
    model.setText("Project", "P2 (Beta)");
    EXPECT_EQ(model.text("Project"), "P2");
    model.setText("Activity", "a1");  // codes are matched as the store matches them
    EXPECT_EQ(model.text("Activity"), "A1");
    model.setFlag("Billable", true);
    model.setText("Purpose", "Design review\nwith the customer");
    EXPECT_EQ(f.timeEntries()->Items()->Count(), 0);  // nothing in the store before the save
    const SaveResult result = model.save();
    ASSERT_TRUE(result.saved) << result.failure;
    // After the save the model is no longer new. The title takes the first line of Purpose.
    EXPECT_FALSE(model.isNew());
    EXPECT_EQ(model.title(), "Design review - Time Entry");

    auto stored = FormsFixture::onlyItem(*f.timeEntries());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Start(), base::makeDateTime(2026, 3, 14, 9, 5));
    EXPECT_EQ(stored->Duration(), 90);
    EXPECT_EQ(field(*stored, "Project"), host::PropertyValue(std::string("P2")));
    EXPECT_EQ(field(*stored, "Activity"), host::PropertyValue(std::string("A1")));
    EXPECT_EQ(field(*stored, "Billable"), host::PropertyValue(true));

    // The reopened model reads the same texts back and starts unchanged. Its save overwrites the
    // one item, since onlyItem still finds a single entry, now with 120 minutes and Billable
    // false.
    TimeEntryModel reopened(stored, f.environment());
    EXPECT_EQ(reopened.text("Duration"), "1.5 hours");
    EXPECT_EQ(reopened.text("StartTime"), "9:05");
    EXPECT_EQ(reopened.text("Purpose"), "Design review\nwith the customer");
    EXPECT_FALSE(reopened.isChanged());
    reopened.setText("Duration", "2h");
    reopened.setFlag("Billable", false);
    ASSERT_TRUE(reopened.save().saved);
    stored = FormsFixture::onlyItem(*f.timeEntries());
    EXPECT_EQ(stored->Duration(), 120);
    EXPECT_EQ(field(*stored, "Billable"), host::PropertyValue(false));
}

// Holds the field typed into, the text typed, part of the expected message, and errorField for
// errors reported on another field. shownAt picks errorField when it is set and the typed field
// otherwise.
struct BadField {
    const char* field;
    const char* text;
    const char* message;
    const char* errorField = nullptr;  // where the message shows, when not on the field typed into
    std::string shownAt() const { return errorField ? errorField : field; }
};

void PrintTo(const BadField& c, std::ostream* out) {
    *out << c.field << " \"" << c.text << '"';
}

class TimeEntryValidation : public ::testing::TestWithParam<BadField> {};

// The form starts valid, since Duration 30 alone passes validate, and then gets one bad field. The
// save must return exactly one error on the expected field, write nothing (the count stays 0) and
// leave the model new.
TEST_P(TimeEntryValidation, NamesTheFieldAndSavesNothing) {
    FormsFixture f;
    TimeEntryModel model(newItem(*f.timeEntries(), items::messageClassOf(items::ItemKind::TimeEntry)),
                         f.environment());
    model.setText("Duration", "30");
    ASSERT_TRUE(model.validate().empty());
    const BadField& c = GetParam();
    model.setText(c.field, c.text);
    const SaveResult result = model.save();
    EXPECT_FALSE(result.saved);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].field, c.shownAt());
    EXPECT_NE(result.errors[0].message.find(c.message), std::string::npos) << result.errors[0].message;
    EXPECT_EQ(f.timeEntries()->Items()->Count(), 0);
    EXPECT_TRUE(model.isNew());
}

// "30d" is read as 30 days, which is 43,200 minutes and over the 32767-minute limit. 32768 is one
// minute over that limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeEntryValidation,
    ::testing::Values(BadField{"Date", "31/31/2026", "is not a date; write it as M/d/yyyy"},
                      BadField{"Date", "", "Enter a date"},
                      BadField{"StartTime", "930", "is not a time of day"},
                      BadField{"StartTime", "24:30", "is not a time of day"},
                      BadField{"Duration", "-30", "cannot be negative"},
                      BadField{"Duration", "abc", "is not a duration"},
                      BadField{"Duration", "30d", "cannot be longer than 32767 minutes"},
                      BadField{"Duration", "32768", "A duration cannot be longer than 32767 minutes."},
                      BadField{"Project", "PX", "\"PX\" is not in the list of projects"},
                      BadField{"Employee", "E7", "\"E7\" is not in the list of employees"}));

// The reopened model has a valid new project and an invalid duration. After the failed save the
// stored item still has P1 and 30 minutes, so a refused save writes none of the valid changes
// either.
TEST(TimeEntryForm, AFailedSaveOfAnExistingItemLeavesTheStoreAsItWas) {
    FormsFixture f;
    TimeEntryModel model(newItem(*f.timeEntries(), items::messageClassOf(items::ItemKind::TimeEntry)),
                         f.environment());
    model.setText("Duration", "30");
    model.setText("Project", "P1");
    ASSERT_TRUE(model.save().saved);
    TimeEntryModel reopened(FormsFixture::onlyItem(*f.timeEntries()), f.environment());
    reopened.setText("Project", "P2");
    reopened.setText("Duration", "-1");
    EXPECT_FALSE(reopened.save().saved);
    auto stored = FormsFixture::onlyItem(*f.timeEntries());
    EXPECT_EQ(field(*stored, "Project"), host::PropertyValue(std::string("P1")));
    EXPECT_EQ(stored->Duration(), 30);
}

// Deleting the item before the model opens it makes the store refuse the save. The reason then
// comes in failure, not as a field error, and it mentions the deletion.
TEST(TimeEntryForm, AStoreThatRefusesTheSaveSaysWhy) {
    FormsFixture f;
    auto item = newItem(*f.timeEntries(), items::messageClassOf(items::ItemKind::TimeEntry));
    item->Delete();
    TimeEntryModel model(item, f.environment());
    model.setText("Duration", "30");
    const SaveResult result = model.save();
    EXPECT_FALSE(result.saved);
    EXPECT_TRUE(result.errors.empty());
    EXPECT_NE(result.failure.find("deleted"), std::string::npos) << result.failure;
}

// Setting the type KM fills Count 1 and Amount 30 with one GetAmount call. Choosing project P1
// looks up its own KM amount, 40. A typed amount outlives a project change, but a new type
// replaces it. MEAL has no amount in force, and neither does any type before 2026, so the amount
// is left empty.
TEST(ExpenseForm, ATypeFillsCountAndAmountThroughGetAmount) {
    FormsFixture f;
    ExpenseModel model(newItem(*f.expenses(), items::messageClassOf(items::ItemKind::Expense)),
                       f.environment());
    model.setText("ExpenseType0", "KM");
    EXPECT_EQ(model.text("Count0"), "1");
    EXPECT_EQ(model.text("Amount0"), "30");
    EXPECT_EQ(f.addIn().calls["GetAmount"], 1);
    // A project with its own amount: the looked-up amount follows.
    model.setText("Project", "P1");
    EXPECT_EQ(model.text("Amount0"), "40");
    // A typed amount is the user's: changing the project again keeps it...
    model.setText("Amount0", "42");
    model.setText("Project", "P2");
    EXPECT_EQ(model.text("Amount0"), "42");
    // ...but a new type brings the type's amount.
    model.setText("ExpenseType0", "HOTEL");
    EXPECT_EQ(model.text("Amount0"), "95");
    // A type with no amount in force leaves the amount for the user to type.
    model.setText("ExpenseType0", "MEAL");
    EXPECT_EQ(model.text("Amount0"), "");
    // Before 2026 no amount is in force.
    model.setText("ExpenseType0", "KM");
    model.setText("Date", "12/31/2025");
    EXPECT_EQ(model.text("Amount0"), "");
}

TEST(ExpenseForm, AFailingLookupIsReportedAndLeavesTheAmount) {
    FormsFixture f;
    // A dated amount without its "Amount": the add-in's lookup fails, as the form then receives it.
    auto broken =
        f.list("Expense Types Data")->Items()->Add(items::messageClassOf(items::ItemKind::ExpenseTypesData));
    testsupport::setDate(*broken, "Begin", base::makeDateTime(2026, 1, 1));
    testsupport::setText(*broken, "ExpenseType", "MEAL");
    broken->setDateCompleted(base::makeDateTime(2026, 1, 1));
    broken->Save();
    ExpenseModel model(newItem(*f.expenses(), items::messageClassOf(items::ItemKind::Expense)),
                       f.environment());
    model.setText("Amount0", "7");
    model.setText("ExpenseType0", "MEAL");
    EXPECT_EQ(model.text("Amount0"), "7");
    ASSERT_EQ(model.notices().size(), 1u);
    EXPECT_NE(model.notices()[0].find("The amount of line 1 could not be looked up"), std::string::npos);
}

TEST(ExpenseForm, NewExpenseTakesTheDefaultTypeForItsFirstLine) {
    FormsFixture f;
    FormsFixture::setSetting("Default_Project", "P1");
    FormsFixture::setSetting("Default_ExpenseType", "KM");
    ExpenseModel model(newItem(*f.expenses(), items::messageClassOf(items::ItemKind::Expense)),
                       f.environment());
    EXPECT_EQ(model.text("Project"), "P1");
    EXPECT_EQ(model.text("ExpenseType0"), "KM");
    EXPECT_EQ(model.text("Amount0"), "40");
    EXPECT_FALSE(model.isChanged());
}

TEST(ExpenseForm, SavesItsLinesAndDropsTheEmptiedOnes) {
    FormsFixture f;
    ExpenseModel model(newItem(*f.expenses(), items::messageClassOf(items::ItemKind::Expense)),
                       f.environment());
    model.setText("Date", "3/2/2026");
    model.setText("Employee", "E1");
    model.setText("ExpenseType0", "KM");
    model.setText("Count0", "120");
    model.setFlag("Billable0", true);
    model.setText("BillPurpose0", "To the customer");
    model.setText("ExpenseType2", "HOTEL");
    model.setText("Amount2", "89.5");
    ASSERT_TRUE(model.save().saved);
    auto stored = FormsFixture::onlyItem(*f.expenses());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Start(), base::makeDateTime(2026, 3, 2));
    // The line bills 120 km at 30 (it once stored the unit amount alone).
    EXPECT_EQ(field(*stored, "Amount0"), host::PropertyValue(3600.0));
    EXPECT_EQ(field(*stored, "Count0"), host::PropertyValue(120.0));
    EXPECT_EQ(field(*stored, "Billable0"), host::PropertyValue(true));
    EXPECT_EQ(field(*stored, "ExpenseType2"), host::PropertyValue(std::string("HOTEL")));
    EXPECT_EQ(field(*stored, "Amount2"), host::PropertyValue(89.5));
    EXPECT_EQ(field(*stored, "Count2"), host::PropertyValue(1.0));
    EXPECT_FALSE(stored->UserProperties()->Find("Amount1"));

    ExpenseModel reopened(stored, f.environment());
    EXPECT_EQ(reopened.text("Amount2"), "89.5");
    EXPECT_EQ(reopened.text("BillPurpose0"), "To the customer");
    EXPECT_EQ(reopened.title(), "To the customer - Expense");
    for (const char* name : {"ExpenseType0", "Count0", "Amount0", "BillPurpose0"}) {
        reopened.setText(name, "");
    }
    reopened.setFlag("Billable0", false);
    ASSERT_TRUE(reopened.save().saved);
    stored = FormsFixture::onlyItem(*f.expenses());
    EXPECT_FALSE(stored->UserProperties()->Find("Amount0"));
    EXPECT_FALSE(stored->UserProperties()->Find("ExpenseType0"));
    EXPECT_EQ(field(*stored, "Amount2"), host::PropertyValue(89.5));
}

class ExpenseValidation : public ::testing::TestWithParam<BadField> {};

TEST_P(ExpenseValidation, NamesTheLineFieldAndSavesNothing) {
    FormsFixture f;
    ExpenseModel model(newItem(*f.expenses(), items::messageClassOf(items::ItemKind::Expense)),
                       f.environment());
    model.setText("ExpenseType1", "HOTEL");
    ASSERT_TRUE(model.validate().empty());
    const BadField& c = GetParam();
    model.setText(c.field, c.text);
    const SaveResult result = model.save();
    EXPECT_FALSE(result.saved);
    ASSERT_FALSE(result.errors.empty());
    EXPECT_EQ(result.errors[0].field, c.shownAt());
    EXPECT_NE(result.errors[0].message.find(c.message), std::string::npos) << result.errors[0].message;
    EXPECT_EQ(f.expenses()->Items()->Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpenseValidation,
    ::testing::Values(
        BadField{"ExpenseType3", "MEAL", "Line 4: the line has an expense type but no amount", "Amount3"},
        BadField{"Amount1", "", "Line 2: the line has an expense type but no amount"},
        BadField{"Amount1", "12x", "Line 2: \"12x\" is not a number"},
        BadField{"Amount1", "-5", "Line 2: the amount cannot be negative"},
        BadField{"Amount1", "1000000000001", "Line 2: the amount cannot be more than 1,000,000,000,000."},
        BadField{"Count1", "-1", "Line 2: the count cannot be negative."},
        BadField{"Count1", "two", "Line 2: \"two\" is not a number"},
        BadField{"ExpenseType1", "TAXI", "Line 2: \"TAXI\" is not in the list of expense types"},
        BadField{"Amount5", "10", "Line 6: choose an expense type", "ExpenseType5"},
        BadField{"Date", "3/32/2026", "is not a date"}));

// German settings show the date as 15.03.2026 and keep "89,5" after finishEditing. The store
// receives the number 89.5.
TEST(ExpenseForm, ReadsAndWritesNumbersWithADecimalComma) {
    FormsFixture f(testsupport::kGermanRegional);
    ExpenseModel model(newItem(*f.expenses(), items::messageClassOf(items::ItemKind::Expense)),
                       f.environment());
    EXPECT_EQ(model.text("Date"), "15.03.2026");
    model.setText("ExpenseType0", "HOTEL");
    model.setText("Amount0", "89,5");
    model.finishEditing("Amount0");
    EXPECT_EQ(model.text("Amount0"), "89,5");
    ASSERT_TRUE(model.save().saved);
    EXPECT_EQ(field(*FormsFixture::onlyItem(*f.expenses()), "Amount0"), host::PropertyValue(89.5));
}

// offered lists the active entries in code order as "code (name)". The inactive P9 is not offered,
// but contains and displayFor still know it. With Order_Project "1" a fresh load shows "name
// (code)". codeFor accepts either form, trims spaces, matches any case, and returns unknown text
// as typed.
TEST(ReferenceLists, OfferActiveItemsInCodeOrderAsTheOrderSettingSays) {
    FormsFixture f;
    AddInClient addIn(f.environment().addIn);
    ReferenceList projects = ReferenceList::load(addIn, "Projects");
    ASSERT_TRUE(projects.available());
    std::vector<std::string> shown;
    for (const auto& entry : projects.offered()) {
        shown.push_back(projects.display(entry));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"P1 (Alpha)", "P2 (Beta)"}));
    EXPECT_TRUE(projects.contains("P9"));  // inactive: not offered, still known
    EXPECT_EQ(projects.displayFor("P9"), "P9 (Old)");

    FormsFixture::setSetting("Order_Project", "1");
    FormsFixture::setSetting("Folder_Project", "0");  // the explorer's flag does not change the forms
    projects = ReferenceList::load(addIn, "Projects");
    EXPECT_EQ(projects.display(projects.offered().front()), "Alpha (P1)");
    EXPECT_EQ(projects.codeFor("Beta (P2)"), "P2");
    EXPECT_EQ(projects.codeFor(" p2 "), "P2");
    EXPECT_EQ(projects.codeFor("NEW"), "NEW");
}

TEST(ReferenceLists, ShowAnItemWithoutANameByItsCodeAlone) {
    // With an empty name, both orders show the bare code. displayFor still matches "p2" in any
    // case and gives the name-first form.
    const ReferenceList codeFirst({{"P1", "", true}, {"P2", "Beta", true}}, true);
    EXPECT_EQ(codeFirst.display(codeFirst.offered()[0]), "P1");
    EXPECT_EQ(codeFirst.codeFor("P1"), "P1");
    const ReferenceList nameFirst({{"P1", "", true}, {"P2", "Beta", true}}, false);
    EXPECT_EQ(nameFirst.display(nameFirst.offered()[0]), "P1");
    EXPECT_EQ(nameFirst.displayFor("p2"), "Beta (P2)");
}

// When the list folder cannot be opened, the list is not available and problem explains why.
// validate then accepts any project, and the reason appears among the notices.
TEST(ReferenceLists, AFolderThatCannotBeOpenedIsNotChecked) {
    FormsFixture f;
    FormsFixture::setSetting("Path_Projects", "\\Horalux\\No Such Folder");
    AddInClient addIn(f.environment().addIn);
    const ReferenceList projects = ReferenceList::load(addIn, "Projects");
    EXPECT_FALSE(projects.available());
    EXPECT_FALSE(projects.problem().empty());
    TimeEntryModel model(newItem(*f.timeEntries(), items::messageClassOf(items::ItemKind::TimeEntry)),
                         f.environment());
    model.setText("Project", "P1");
    EXPECT_TRUE(model.validate().empty());
    ASSERT_FALSE(model.notices().empty());
    EXPECT_NE(model.notices()[0].find("projects"), std::string::npos);
}

// makeFormModel builds the model that fits the item's message class. A new project starts Active.
// The duplicate check matches codes in any case and quotes the typed text. The rate is checked
// against the rates list and accepts its displayed form. The final count of 4 is the fixture's
// three projects plus P3, so saving P3 again under its own code adds nothing.
TEST(ProjectForm, WritesCodeNameStatusAndRateAndRefusesADuplicateCode) {
    FormsFixture f;
    auto model = makeFormModel(newItem(*f.list("Projects"), items::messageClassOf(items::ItemKind::Project)),
                               f.environment());
    EXPECT_EQ(model->title(), "Untitled - Project");
    EXPECT_TRUE(model->flag("Active"));
    model->setText("Code", "p1");
    model->setText("Name", "Gamma");
    SaveResult result = model->save();
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].message, "\"p1\" is already in the list of projects.");
    model->setText("Code", "P3");
    model->setText("Rate", "RX");
    result = model->save();
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].field, "Rate");
    model->setText("Rate", "R1 (Standard)");
    model->setFlag("Active", false);
    ASSERT_TRUE(model->save().saved);
    EXPECT_EQ(model->title(), "Gamma - Project");

    auto found = f.list("Projects")->Items()->Find("[Mileage] = \"P3\"");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Subject(), "Gamma");
    EXPECT_EQ(found->Role(), "Inactive");
    EXPECT_EQ(field(*found, "Rate"), host::PropertyValue(std::string("R1")));
    // Saving again under its own code is no duplicate.
    auto reopened = makeFormModel(found, f.environment());
    reopened->setText("Name", "Gamma Two");
    ASSERT_TRUE(reopened->save().saved);
    EXPECT_EQ(f.list("Projects")->Items()->Count(), 4);
}

// The rate form has no Active field, so spec returns nullptr. A saved rate is stored as Active,
// and without a name its Subject falls back to the code.
TEST(RateForm, HasNoStatusAndStaysActive) {
    FormsFixture f;
    auto model = makeFormModel(newItem(*f.list("Rates"), items::messageClassOf(items::ItemKind::Rate)),
                               f.environment());
    EXPECT_EQ(model->spec("Active"), nullptr);
    model->setText("Code", "R2");
    ASSERT_TRUE(model->save().saved);
    auto found = f.list("Rates")->Items()->Find("[Mileage] = \"R2\"");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Role(), "Active");
    EXPECT_EQ(found->Subject(), "R2");
}

// The Amount limit is checked on save. Once saved, Begin is stored and DateCompleted equals it. An
// expense for P2 and MEAL then finds 12.5 through the add-in's lookup.
TEST(AmountDataForms, KeepDateCompletedEqualToBeginAndAmountsInRange) {
    FormsFixture f;
    auto data = f.list("Expense Types Data");
    auto model = makeFormModel(newItem(*data, items::messageClassOf(items::ItemKind::ExpenseTypesData)),
                               f.environment());
    EXPECT_EQ(model->formName(), "Expense Types Data");
    model->setText("ExpenseType", "MEAL");
    model->setText("Begin", "3/1/2026");
    model->setText("Amount", "2000000000000");
    model->setText("Project", "P2");
    SaveResult result = model->save();
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].field, "Amount");
    model->setText("Amount", "12.5");
    ASSERT_TRUE(model->save().saved);
    auto found = data->Items()->Find("[ExpenseType] = \"MEAL\"");
    ASSERT_TRUE(found);
    EXPECT_EQ(field(*found, "Begin"), host::PropertyValue(base::makeDateTime(2026, 3, 1)));
    EXPECT_EQ(found->DateCompleted(), base::makeDateTime(2026, 3, 1));
    EXPECT_EQ(field(*found, "Project"), host::PropertyValue(std::string("P2")));
    // The add-in finds what the form saved.
    ExpenseModel expense(newItem(*f.expenses(), items::messageClassOf(items::ItemKind::Expense)),
                         f.environment());
    expense.setText("Project", "P2");
    expense.setText("ExpenseType0", "MEAL");
    EXPECT_EQ(expense.text("Amount0"), "12.5");  // amounts keep their cents (once rounded to 12)
}

// Negative amounts are refused on the Amount field. 1,000,000,000,000 itself saves, so the limit
// includes that value.
TEST(AmountDataForms, RatesDataAmountsAreNeverNegative) {
    FormsFixture f;
    auto model = makeFormModel(
        newItem(*f.list("Rates Data"), items::messageClassOf(items::ItemKind::RatesData)), f.environment());
    model->setText("Rate", "R1");
    model->setText("Amount", "-5");
    SaveResult result = model->save();
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].field, "Amount");
    EXPECT_EQ(result.errors[0].message, "The amount cannot be negative.");
    model->setText("Amount", "1000000000000");
    EXPECT_TRUE(model->save().saved);
}

// Without a rate code the only error is on Rate. The title joins the rate and the Begin date,
// which defaults to the fixture's current day.
TEST(AmountDataForms, RatesDataNeedsARateCode) {
    FormsFixture f;
    auto model = makeFormModel(
        newItem(*f.list("Rates Data"), items::messageClassOf(items::ItemKind::RatesData)), f.environment());
    model->setText("Amount", "80");
    const SaveResult result = model->save();
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].field, "Rate");
    model->setText("Rate", "R1");
    model->setText("Activity", "A1");
    ASSERT_TRUE(model->save().saved);
    EXPECT_EQ(model->title(), "R1 from 3/15/2026 - Rates Data");
}

// The form name is the part of the message class after its last separator. A class without a
// separator is returned whole.
TEST(FormNames, AreTheLastPartOfTheMessageClass) {
    EXPECT_EQ(formNameOf(items::messageClassOf(items::ItemKind::TimeEntry)), "Time Entry");
    EXPECT_EQ(formNameOf(items::messageClassOf(items::ItemKind::ExpenseTypesData)), "Expense Types Data");
    EXPECT_EQ(formNameOf("Plain"), "Plain");
}

}  // namespace
}  // namespace horalux::desktop
