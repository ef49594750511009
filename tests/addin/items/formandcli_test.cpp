// The two places an item is typed, the item forms and `horalux add`, over the same store and settings:
// a typed value is taken or refused alike, with the same message, and a new entry gets the same defaults.
#include "addin/settings/settingsstore.h"
#include "hosts/desktop/formmodels/formmodels.h"
#include "tests/hosts/desktop/formmodels/formsfixture.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

namespace horalux::items {
namespace {

using formstest::FormsFixture;
using testsupport::contains;
using testsupport::ProcessResult;

// One typed value, with the form field it goes into and the same value as command-line arguments.
struct TypedCase {
    const char* name;
    ItemKind kind;
    const char* field;  // the form's field the value is typed into
    const char* typed;
    std::vector<std::string> command;  // the same value on the command line, after "add"
    const char* message;               // "" when the value is taken
};

// Lets gtest print a case by its name.
void PrintTo(const TypedCase& c, std::ostream* out) {
    *out << c.name;
}

// The store's path folder of each kind the cases type into.
std::string pathOf(ItemKind kind) {
    // The prefix is removed by its length only, so the kind's default path is taken to start with
    // it.
    return std::string(kindDef(kind).defaultPath.substr(std::string_view("\\Horalux\\").size()));
}

class SameLimitsInFormAndCli : public ::testing::TestWithParam<TypedCase> {};

TEST_P(SameLimitsInFormAndCli, TakeOrRefuseWithTheSameMessage) {
    const TypedCase& c = GetParam();
    FormsFixture f;
    // A new item of the kind is added in its folder, and a form model is built on it over the
    // fixture's environment.
    auto model = desktop::makeFormModel(f.folder(pathOf(c.kind))->Items()->Add(kindDef(c.kind).messageClass),
                                        f.environment());
    // The expense's first line needs a type and rates data needs a rate, so the typed value is the
    // only possible error; the command lines give KM and R1 in the same way.
    if (c.kind == ItemKind::Expense) {
        model->setText("ExpenseType0", "KM");
    } else if (c.kind == ItemKind::RatesData) {
        model->setText("Rate", "R1");
    }
    model->setText(c.field, c.typed);
    // Validation only, nothing is saved.
    const desktop::FieldErrors formErrors = model->validate();

    // Registers the fixture's store file as a profile, so that the command line works on the same
    // store the form used.
    ASSERT_EQ(testsupport::runHoralux({"profile", "add", f.storeFile()}).exitCode, 0);
    std::vector<std::string> args{"add"};
    args.insert(args.end(), c.command.begin(), c.command.end());
    const ProcessResult cli = testsupport::runHoralux(args);

    if (std::string_view(c.message).empty()) {
        // The message is streamed only when the check fails, which is when the error list is not
        // empty, so front() has an error to read.
        EXPECT_TRUE(formErrors.empty()) << formErrors.front().message;
        EXPECT_EQ(cli.exitCode, 0) << cli.err;
        return;
    }
    // A refused value gives exactly one error, on the typed field, and the command line exits with
    // 2 and the same message on stderr.
    ASSERT_EQ(formErrors.size(), 1u);
    EXPECT_EQ(formErrors[0].field, c.field);
    EXPECT_EQ(formErrors[0].message, c.message);
    EXPECT_EQ(cli.exitCode, 2);
    EXPECT_TRUE(contains(cli.err, c.message)) << cli.err;
}

// Each base command carries the options its kind needs, so the appended value is the only one
// under test.
const std::vector<std::string> kTime{"time", "--date", "2026-03-02", "--start", "9:00"};
const std::vector<std::string> kExpense{"expense", "--date", "2026-03-02"};
const std::vector<std::string> kRate{"rate-amount", "--rate", "R1", "--begin", "2026-01-01"};

// Both vectors are taken by value, so the shared base commands are left unchanged.
std::vector<std::string> with(std::vector<std::string> command, std::vector<std::string> more) {
    command.insert(command.end(), more.begin(), more.end());
    return command;
}

// Each limit is tried on both sides: 32767 minutes is taken and 32768 is refused, "23 days" is
// 33120 minutes, and an amount of 1e12 is taken while 1e12 plus 1 is refused. A form date is typed
// month/day/year where the command line takes year-month-day, and "9:5" is a valid start time.
INSTANTIATE_TEST_SUITE_P(
    Cases, SameLimitsInFormAndCli,
    ::testing::Values(TypedCase{"duration_32767", ItemKind::TimeEntry, "Duration", "32767",
                                with(kTime, {"--duration=32767"}), ""},
                      TypedCase{"duration_32768", ItemKind::TimeEntry, "Duration", "32768",
                                with(kTime, {"--duration=32768"}),
                                "A duration cannot be longer than 32767 minutes."},
                      TypedCase{"duration_23_days", ItemKind::TimeEntry, "Duration", "23 days",
                                with(kTime, {"--duration=23 days"}),
                                "A duration cannot be longer than 32767 minutes."},
                      TypedCase{"line_amount_minus_1", ItemKind::Expense, "Amount0", "-1",
                                with(kExpense, {"--line=KM:-1"}), "Line 1: the amount cannot be negative."},
                      TypedCase{"line_amount_1e12", ItemKind::Expense, "Amount0", "1000000000000",
                                with(kExpense, {"--line=KM:1000000000000"}), ""},
                      TypedCase{"line_amount_1e12_plus_1", ItemKind::Expense, "Amount0", "1000000000001",
                                with(kExpense, {"--line=KM:1000000000001"}),
                                "Line 1: the amount cannot be more than 1,000,000,000,000."},
                      TypedCase{"line_count_minus_2", ItemKind::Expense, "Count0", "-2",
                                with(kExpense, {"--line=KM:1:-2"}), "Line 1: the count cannot be negative."},
                      TypedCase{"rates_data_minus_5", ItemKind::RatesData, "Amount", "-5",
                                with(kRate, {"--amount=-5"}), "The amount cannot be negative."},
                      TypedCase{"rates_data_12_5", ItemKind::RatesData, "Amount", "12.5",
                                with(kRate, {"--amount=12.5"}), ""},
                      TypedCase{"rates_data_1e12_plus_1", ItemKind::RatesData, "Amount", "1000000000001",
                                with(kRate, {"--amount=1000000000001"}),
                                "The amount cannot be more than 1,000,000,000,000."},
                      TypedCase{"start_25_99",
                                ItemKind::TimeEntry,
                                "StartTime",
                                "25:99",
                                {"time", "--date", "2026-03-02", "--start", "25:99"},
                                "\"25:99\" is not a time of day; write hours:minutes, such as 9:30."},
                      TypedCase{"start_9_30_15",
                                ItemKind::TimeEntry,
                                "StartTime",
                                "9:30:15",
                                {"time", "--date", "2026-03-02", "--start", "9:30:15"},
                                "\"9:30:15\" is not a time of day; write hours:minutes, such as 9:30."},
                      TypedCase{"start_9_5",
                                ItemKind::TimeEntry,
                                "StartTime",
                                "9:5",
                                {"time", "--date", "2026-03-02", "--start", "9:5"},
                                ""},
                      TypedCase{"date_1899_12_31",
                                ItemKind::TimeEntry,
                                "Date",
                                "12/31/1899",
                                {"time", "--date", "1899-12-31", "--start", "9:00"},
                                "A date cannot be before 1900-01-01."},
                      TypedCase{"date_1900_01_01",
                                ItemKind::TimeEntry,
                                "Date",
                                "1/1/1900",
                                {"time", "--date", "1900-01-01", "--start", "9:00"},
                                ""}),
    [](const ::testing::TestParamInfo<TypedCase>& row) { return std::string(row.param.name); });

TEST(SameDefaultsInFormAndCli, ANewEntryTakesTheSameSettingsAndClock) {
    FormsFixture f;
    FormsFixture::setSetting("Default_Project", "P1");
    FormsFixture::setSetting("Default_Activity", "A2");
    FormsFixture::setSetting("Default_Employee", "E1");
    FormsFixture::setSetting("Default_Duration", "1,5h");
    FormsFixture::setSetting("Default_ExpenseType", "KM");
    // With "none", the start time comes from the clock passed in, so both sides get 10:20 from the
    // fixture's clock.
    FormsFixture::setSetting("Default_StartTime", "none");
    const base::Clock clock = f.environment().now;
    const desktop::AddInClient addIn(f.environment().addIn);
    // The form reads its settings through the add-in's properties, while the command line reads
    // the settings store directly; both use the same clock.
    const NewItemDefaults form = newItemDefaults(
        [&addIn](std::string_view name) { return addIn.getProperty(std::string(name)); }, clock);
    const NewItemDefaults cli = newItemDefaults(
        [](std::string_view name) { return settings::ReadSetting(host::SettingsScope::User, name); }, clock);
    EXPECT_EQ(form.now, cli.now);
    EXPECT_EQ(form.startTime, "10:20");
    EXPECT_EQ(form.startTime, cli.startTime);
    EXPECT_EQ(form.duration, cli.duration);
    EXPECT_EQ(form.project, cli.project);
    EXPECT_EQ(form.activity, cli.activity);
    EXPECT_EQ(form.employee, cli.employee);
    EXPECT_EQ(form.expenseType, cli.expenseType);

    // The same entry saved by the form and added by the command line (a start time set, since the command
    // line's clock is the machine's).
    FormsFixture::setSetting("Default_StartTime", "8:30");
    auto model = desktop::makeFormModel(
        f.timeEntries()->Items()->Add(kindDef(ItemKind::TimeEntry).messageClass), f.environment());
    // The form saves the new entry with its defaults only.
    ASSERT_TRUE(model->save().saved);
    ASSERT_EQ(testsupport::runHoralux({"profile", "add", f.storeFile()}).exitCode, 0);
    // Only the date is given, so the rest comes from the same defaults.
    const ProcessResult added = testsupport::runHoralux({"add", "time", "--date", "2026-03-15"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    const ProcessResult listed = testsupport::runHoralux({"list", "TimeEntries"});
    // Both rows match: 8:30 from the setting, 90 minutes from "1,5h", and P1, A2 and E1 from the
    // settings.
    EXPECT_EQ(listed.out, "2026-03-15\t8:30\t90\tP1\tA2\tE1\t0\t\n2026-03-15\t8:30\t90\tP1\tA2\tE1\t0\t\n");
}

}  // namespace
}  // namespace horalux::items
