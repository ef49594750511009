// The Create Report dialog's state and its report run: the proposed period, the narrowing list and its
// caption by the report's SelectedField, and a workbook made into the documents folder, never over an
// earlier one; a cancelled run writes nothing, a failing one says why.
#include "addin/reports/createreportdialog.h"

#include "addin/core/folderresolution.h"
#include "addin/core/hostapplication.h"
#include "addin/reports/installscripts.h"
#include "addin/settings/settingsstore.h"
#include "hosts/headless/headlessapplication.h"
#include "platform/store/blankstore.h"
#include "platform/store/profile.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/workbookapp.h"
#include "tests/addin/reports/reportfixture.h"
#include "tests/support/registryenvironment.h"
#include "tests/support/storefixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace horalux::reports {
namespace {

// SetUp builds an app folder holding the report databases and starter templates, stores its path
// in the machine setting AppPath, and opens a blank store through a headless host so that
// core::GetFolder resolves. TearDown clears the host so that no later test reaches this store.
class CreateReportDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_app = fixture.folder() / "app";
        std::filesystem::create_directories(m_app);
        createReportDatabases(m_app, true);
        installStarterTemplates(m_app / "templates");
        // The setting holds the same slash-ended path that appPath gives the environment and the
        // services.
        settings::WriteSetting(host::SettingsScope::Machine, "AppPath", appPath());
        const store::StoreOptions options = testsupport::usOptions();
        const auto path = fixture.folder() / "horalux.pst";
        store::createBlankStore(path, options);
        m_nameSpace = std::make_shared<store::StoreNameSpace>(
            std::make_shared<store::MemoryProfileStorage>(std::vector<std::string>{path.string()}), options);
        core::setHostApplication(std::make_shared<desktop::HeadlessApplication>(m_nameSpace));
        // ADM is added inactive, yet the narrowing test still lists it, so inactive references
        // stay selectable.
        auto activities = core::GetFolder("Activities");
        testsupport::addReference(*activities, "DEV", "Development");
        testsupport::addReference(*activities, "ADM", "Administration", false);
        testsupport::addReference(*core::GetFolder("Employees"), "E1", "Anna");
    }
    void TearDown() override { core::setHostApplication(nullptr); }

    std::string appPath() const { return m_app.string() + "/"; }

    // The clock is fixed at 2004-02-15 16:30, so the proposed period is always February 2004, a
    // leap-year month that runs from the 1st to the 29th.
    CreateReportDialogState::Environment environment() const {
        return {[path = appPath()] { return path; },
                [](std::string_view key) { return core::GetFolder(key); },
                base::fixedClock(base::makeDateTime(2004, 2, 15, 16, 30))};
    }

    // Workbooks go under fixture/documents, where makeDialogReport adds a Horalux subfolder. A
    // null progress means no one is asked to continue.
    DialogReportServices runServices(ReportProgress* progress = nullptr) const {
        DialogReportServices services;
        services.appPath = [path = appPath()] { return path; };
        services.getFolder = [](std::string_view key) { return core::GetFolder(key); };
        services.documentsFolder = fixture.folder() / "documents";
        services.spreadsheetFor = [](const std::filesystem::path& file) {
            return workbook::workbookAppFactory(file);
        };
        services.progress = progress;
        return services;
    }

    // Adds a report at the end of the starter ones and gives its position.
    int addReport(const std::string& name, SelectedField selectedField) {
        // COUNT(*) taken before the insert is the new report's zero-based position, and it is also
        // stored as Num. This holds while the starter reports fill positions 0 to count-1. Every
        // added report shares Estimate 1, TypeReport 0 and the time_by_project template, so only
        // its SelectedField sets it apart.
        host::Connection db = host::Connection::open(m_app / "reports.mdb");
        const auto position =
            static_cast<int>(host::toNumber(db.query("SELECT COUNT(*) FROM Reports").field(0)));
        db.execute(
            "INSERT INTO Reports (Name, Estimate, TypeReport, Template, Num, SelectedField) "
            "VALUES (?, 1, 0, 'time_by_project.xltx', ?, ?)",
            {name, std::int64_t{position}, std::int64_t{codeOf(selectedField)}});
        return position;
    }

    // Members are destroyed in reverse order, so the registry scope, declared first, outlives the
    // fixture and the store namespace.
    testsupport::ScopedRegistry registry;
    testsupport::ReportFixture fixture;
    std::filesystem::path m_app;
    std::shared_ptr<store::StoreNameSpace> m_nameSpace;
};

// The names are sorted so that whole lists can be compared. A folder that was never made gives an
// empty list, which lets failure tests assert that nothing was written.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    if (std::filesystem::is_directory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The period comes from the fixed clock's month, and the choice follows the list's first entry.
TEST_F(CreateReportDialogTest, ProposesTheMonthOfTodayAndTheFirstReport) {
    CreateReportDialogState state(environment());
    state.load();
    EXPECT_EQ(state.dateFrom, base::makeDateTime(2004, 2, 1));
    EXPECT_EQ(state.dateTo, base::makeDateTime(2004, 2, 29));
    ASSERT_FALSE(state.reportList().names().empty());
    EXPECT_EQ(state.reportList().names()[0], "Time by project");
    EXPECT_EQ(state.reportList().selected(), 0);
    EXPECT_EQ(state.choice().position, 0);
    EXPECT_EQ(state.choice().dateEnd, base::makeDateTime(2004, 2, 29));
}

// Each added report differs only in SelectedField, so the caption, the enabled state and the
// entries come from that code alone.
TEST_F(CreateReportDialogTest, TheNarrowingListFollowsTheReport) {
    const int none = addReport("No narrowing", SelectedField::None);
    const int activities = addReport("By activity", SelectedField::Activities);
    const int employees = addReport("By employee", SelectedField::Employees);
    CreateReportDialogState state(environment());
    state.load();

    state.reportList().select(activities);
    EXPECT_EQ(state.selectableCaption(), "Activity:");
    EXPECT_TRUE(state.selectableEnabled());
    // Entries begin with "All", followed by "CODE (Name)" sorted by code. ADM comes before DEV
    // even though DEV was added first.
    EXPECT_EQ(state.selectableEntries(),
              (std::vector<std::string>{"All", "ADM (Administration)", "DEV (Development)"}));
    EXPECT_EQ(state.selectableIndex(), 0);
    // Index 2 counts "All" as 0, so it picks the DEV entry, and its text becomes the choice's
    // selectedText.
    state.selectSelectable(2);
    EXPECT_EQ(state.choice().selectedText, "DEV (Development)");

    // Another report that narrows rebuilds the list and chooses "All" again.
    state.reportList().select(employees);
    EXPECT_EQ(state.selectableCaption(), "Employee:");
    EXPECT_EQ(state.selectableEntries(), (std::vector<std::string>{"All", "E1 (Anna)"}));
    EXPECT_EQ(state.choice().selectedText, "All");

    state.reportList().select(none);
    // A report that does not narrow empties the list, disables it and clears selectedText to "".
    EXPECT_EQ(state.selectableCaption(), "");
    EXPECT_FALSE(state.selectableEnabled());
    EXPECT_TRUE(state.selectableEntries().empty());
    EXPECT_EQ(state.choice().selectedText, "");

    // A folder that cannot be read leaves "All".
    state.FillSelectableList("NoSuchFolder");
    EXPECT_EQ(state.selectableEntries(), std::vector<std::string>{"All"});
}

TEST(ReportFiles, DocumentsFolderAndUnusedNames) {
    // The first argument is used unless it is empty or equals the home folder, with or without a
    // trailing slash. In those cases the result is home/Documents.
    EXPECT_EQ(documentsFolderOr("/srv/docs", "/home/jo"), std::filesystem::path("/srv/docs"));
    EXPECT_EQ(documentsFolderOr("/home/jo", "/home/jo"), std::filesystem::path("/home/jo/Documents"));
    EXPECT_EQ(documentsFolderOr("/home/jo/", "/home/jo"), std::filesystem::path("/home/jo/Documents"));
    EXPECT_EQ(documentsFolderOr("", "/home/jo"), std::filesystem::path("/home/jo/Documents"));

    testsupport::TempDir folder;
    const auto begin = base::makeDateTime(2004, 2, 1);
    const auto end = base::makeDateTime(2004, 2, 29);
    // The period and the report name make up the file name in the given folder. Each later call
    // must see the earlier file on disk, so the test writes one before asking again.
    const auto first = unusedReportFile(folder.path(), "Jo's report", begin, end);
    EXPECT_EQ(first.parent_path(), folder.path());
    std::ofstream(first) << "x";
    const auto second = unusedReportFile(folder.path(), "Jo's report", begin, end);
    // The first taken name moves on to " (2)", and no " (1)" is ever produced.
    EXPECT_EQ(second.filename().string(), first.stem().string() + " (2).xlsx");
    std::ofstream(second) << "x";
    EXPECT_EQ(unusedReportFile(folder.path(), "Jo's report", begin, end).filename().string(),
              first.stem().string() + " (3).xlsx");
}

// Two runs with the same choice must produce two workbooks side by side, and the second must never
// overwrite the first.
TEST_F(CreateReportDialogTest, OkWritesANewWorkbookIntoTheDocumentsFolderEachTime) {
    CreateReportDialogState state(environment());
    state.load();
    const DialogReportResult made = makeDialogReport(state.choice(), runServices());
    ASSERT_TRUE(made.made) << made.error;
    const std::filesystem::path folder = fixture.folder() / "documents" / "Horalux";
    EXPECT_EQ(std::filesystem::path(made.file).parent_path(), folder);
    // Spaces in the report name become underscores, and both ends of the period are written as
    // yyyy-mm-dd.
    EXPECT_EQ(std::filesystem::path(made.file).filename().string(),
              "Time_by_project_2004-02-01_2004-02-29.xlsx");
    const auto book = workbook::Workbook::open(made.file);
    // Reopening the saved workbook shows it was written whole: its cell (1,1) reads the report's
    // name.
    EXPECT_EQ(book->cell(workbook::CellPos{1, 1}).text, "Time by project");

    const DialogReportResult again = makeDialogReport(state.choice(), runServices());
    ASSERT_TRUE(again.made) << again.error;
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"Time_by_project_2004-02-01_2004-02-29 (2).xlsx",
                                                         "Time_by_project_2004-02-01_2004-02-29.xlsx"}));
}

TEST_F(CreateReportDialogTest, ACancelledRunWritesNothing) {
    // keepGoing refuses on every call. The asked counter proves that the run consulted the
    // progress at all before it stopped.
    struct Cancelling : ReportProgress {
        bool keepGoing(long, std::string_view) override {
            ++asked;
            return false;
        }
        int asked = 0;
    } cancelling;
    CreateReportDialogState state(environment());
    state.load();
    const DialogReportResult result = makeDialogReport(state.choice(), runServices(&cancelling));
    // A cancelled run is not a failure: it has no error text and leaves no file behind.
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.made);
    EXPECT_EQ(result.error, "");
    EXPECT_GT(cancelling.asked, 0);
    EXPECT_EQ(filesIn(fixture.folder() / "documents" / "Horalux"), std::vector<std::string>{});
}

TEST_F(CreateReportDialogTest, FailuresSayWhy) {
    CreateReportDialogState state(environment());
    state.load();
    CreateReportChoice choice = state.choice();

    // The template is gone.
    std::filesystem::remove(m_app / "templates" / "time_by_project.xltx");
    // With the template gone, the error names both the report and the missing template file.
    DialogReportResult result = makeDialogReport(choice, runServices());
    EXPECT_FALSE(result.made);
    EXPECT_NE(result.error.find("the report \"Time by project\" could not be made"), std::string::npos)
        << result.error;
    EXPECT_NE(result.error.find("time_by_project"), std::string::npos) << result.error;

    // The documents folder is a file.
    DialogReportServices blocked = runServices();
    // A file standing at the documents folder's path keeps the Horalux folder from being created.
    blocked.documentsFolder = fixture.folder() / "afile";
    std::ofstream(blocked.documentsFolder) << "x";
    result = makeDialogReport(choice, blocked);
    EXPECT_NE(result.error.find("cannot be made"), std::string::npos) << result.error;

    // The period is upside down.
    std::swap(choice.dateBegin, choice.dateEnd);
    result = makeDialogReport(choice, runServices());
    EXPECT_NE(result.error.find("the period ends before it begins"), std::string::npos) << result.error;

    // A damaged definitions database.
    std::ofstream(m_app / "reports.mdb", std::ios::trunc) << "not a database at all, not even close";
    // state.choice() restores the unswapped period, so the damaged definitions database is the
    // only cause left.
    result = makeDialogReport(state.choice(), runServices());
    EXPECT_NE(result.error.find("cannot be read"), std::string::npos) << result.error;
    // None of the four failures leaves a workbook in the output folder.
    EXPECT_EQ(filesIn(fixture.folder() / "documents" / "Horalux"), std::vector<std::string>{});
}

}  // namespace
}  // namespace horalux::reports
