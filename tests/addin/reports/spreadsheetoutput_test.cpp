// Preparing a report's workbook: path splitting, the template path rule and the preparation steps, against
// an application that records what it is asked to do.
#include "addin/reports/spreadsheetoutput.h"

#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace horalux::reports {
namespace {

// The expected folder keeps its trailing separator, and the file is what follows it.
struct SplitCase {
    const char* path;
    const char* folder;
    const char* file;
};

class SplitPathCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPathCases, SplitsAtTheLastSeparator) {
    const auto [folder, file] = SplitPath(GetParam().path);
    EXPECT_EQ(folder, GetParam().folder);
    EXPECT_EQ(file, GetParam().file);
}

// Both "/" and "\" count as separators, and the last one wins ("mixed\dir/file"). A trailing
// separator leaves the file empty. A bare name with no separator gives an empty folder and an
// empty file, not the name as the file.
INSTANTIATE_TEST_SUITE_P(Paths, SplitPathCases,
                         ::testing::Values(SplitCase{"/opt/horalux/templates/plain.xltx",
                                                     "/opt/horalux/templates/", "plain.xltx"},
                                           SplitCase{"C:\\Reports\\month.xlt", "C:\\Reports\\", "month.xlt"},
                                           SplitCase{"mixed\\dir/file", "mixed\\dir/", "file"},
                                           SplitCase{"folder/", "folder/", ""},
                                           SplitCase{"plain.xltx", "", ""}, SplitCase{"", "", ""}));

// The folder and the file are created capitalised, so any lookup spelled another way must find
// them by case-insensitive matching.
class TemplateFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(app / "Templates");
        std::ofstream(app / "Templates" / "Plain.xltx") << "x";
    }
    const testsupport::TempDir folder;
    // Initialised from `folder`, which works only because `folder` is declared first.
    const std::filesystem::path app = folder.path();
};

// A bare name matches the existing file whatever its case, with or without the folder setting's
// trailing "/". A full path into the app's lower-case "templates" folder also maps to the existing
// file, even with another app path. A name with no match stays as given under the existing
// "Templates" folder.
TEST_F(TemplateFolder, BareNamesOpenInTheTemplatesFolderWhateverItsCase) {
    const std::string expected = (app / "Templates" / "Plain.xltx").string();
    EXPECT_EQ(templatePath("plain.xltx", app.string() + "/"), expected);
    EXPECT_EQ(templatePath("PLAIN.XLTX", app.string()), expected);  // a folder setting without its last "/"
    EXPECT_EQ(templatePath((app / "templates" / "plain.xltx").string(), "/elsewhere/"), expected);
    EXPECT_EQ(templatePath("other.xltx", app.string() + "/"), (app / "Templates" / "other.xltx").string());
}

// After the Templates folder is removed, a bare name falls back to the lower-case "templates"
// folder.
TEST_F(TemplateFolder, FullPathsAreTakenAsTheyStand) {
    EXPECT_EQ(templatePath("/srv/shared/month.xltx", app.string() + "/"), "/srv/shared/month.xltx");
    std::filesystem::remove_all(app / "Templates");
    EXPECT_EQ(templatePath("plain.xltx", app.string() + "/"), (app / "templates" / "plain.xltx").string());
}

// Logs each call in `calls`. addWorkbook succeeds unless `openFails` is set. The named steps fail
// while no workbook is open, and names listed in `missing` fail too. The cell-writing methods all
// refuse, and the first PrepareWorkbook test shows none of them is called.
class RecordingApp : public host::SpreadsheetApp {
  public:
    bool addWorkbook(const std::string& path) override {
        calls.push_back("add " + path);
        m_open = !openFails;
        error = m_open ? "" : "the file does not exist";
        return m_open;
    }
    bool setActiveSheetName(const std::string& name) override {
        calls.push_back("sheet " + name);
        return opened();
    }
    // When nothing is open, opened() has already set "no workbook is open", and the ternary keeps
    // it. An open workbook with a missing name reports "no such name". A value is stored only on
    // success.
    bool setNamedValue(const std::string& name, const host::CellValue& value) override {
        calls.push_back("name " + name);
        if (!opened() || missing.count(name)) {
            error = m_open ? "no such name" : error;
            return false;
        }
        values[name] = value;
        return true;
    }
    // A missing name fails here without changing `error`.
    bool selectNamed(const std::string& name) override {
        calls.push_back("select " + name);
        return opened() && !missing.count(name);
    }
    bool setValue(int, int, const host::CellValue&) override { return false; }
    bool setFormula(int, int, const std::string&) override { return false; }
    std::string address(int, int) override { return {}; }
    bool insertRow(int) override { return false; }
    bool insertColumn(int) override { return false; }
    bool setVisible(bool) override { return false; }
    std::string release() override { return {}; }
    std::string lastError() const override { return error; }

    // Setting the error as a side effect makes every step after a failed open report it, unless
    // the code under test stops first.
    bool opened() {
        if (!m_open) {
            error = "no workbook is open";
        }
        return m_open;
    }

    bool openFails = false;
    std::set<std::string> missing;
    std::vector<std::string> calls;
    std::map<std::string, host::CellValue> values;
    std::string error;

  private:
    bool m_open = false;
};

// Positional initialisation, so the order must follow WorkbookHeading's members. The tests read
// PhoneFax and Selected back to check it.
WorkbookHeading heading() {
    return {"Monthly hours",
            base::makeDateTime(2024, 3, 1),
            base::makeDateTime(2024, 3, 31),
            "Velbrook",
            "1 Main Street",
            "+1 555 0100",
            "info@example.org",
            "All"};
}

// The order prepareWorkbook is expected to fill the named cells in, between the sheet rename and
// the anchor selection.
const std::vector<std::string> kNamedSteps = {"name ReportName",  "name DateBegin", "name DateEnd",
                                              "name CompanyName", "name Address",   "name PhoneFax",
                                              "name WebEmail",    "name Selected"};

TEST(PrepareWorkbook, FillsTheNamedCellsInOrderAndSelectsTheAnchor) {
    RecordingApp app;
    const auto result = prepareWorkbook(app, "/srv/t/plain.xltx", "/opt/horalux/", heading());
    std::vector<std::string> expected = {"add /srv/t/plain.xltx", "sheet Horalux"};
    expected.insert(expected.end(), kNamedSteps.begin(), kNamedSteps.end());
    expected.push_back("select Report");
    EXPECT_EQ(app.calls, expected);
    EXPECT_TRUE(result.workbookCreated);
    EXPECT_TRUE(result.anchorSelected);
    EXPECT_TRUE(result.skipped.empty());
    // The period reaches its cells as dates, the rest as text.
    EXPECT_EQ(std::get<base::DateTime>(app.values["DateBegin"]), base::makeDateTime(2024, 3, 1));
    EXPECT_EQ(std::get<base::DateTime>(app.values["DateEnd"]), base::makeDateTime(2024, 3, 31));
    EXPECT_EQ(std::get<std::string>(app.values["PhoneFax"]), "+1 555 0100");
    EXPECT_EQ(std::get<std::string>(app.values["Selected"]), "All");
}

// Two missing names give two skipped entries of the form "name: error". The other 8 − 2 = 6 values
// are stored, and the anchor is still selected.
TEST(PrepareWorkbook, SkipsWhatTheTemplateLacksAndGoesOn) {
    RecordingApp app;
    app.missing = {"WebEmail", "Selected"};
    const auto result = prepareWorkbook(app, "/srv/t/plain.xltx", "/opt/horalux/", heading());
    EXPECT_EQ(result.skipped, (std::vector<std::string>{"WebEmail: no such name", "Selected: no such name"}));
    EXPECT_EQ(app.values.size(), 6u);
    EXPECT_TRUE(result.anchorSelected);
}

// The one real failure is named once, not followed by a "no workbook is open" for every later step.
TEST(PrepareWorkbook, WithoutATemplateOnlyTheTemplateIsNamed) {
    // Only the add call is made, so calls.size() is 1. The one skipped entry shows the bare name
    // resolved under "/nowhere/templates/". No "Templates" folder exists there, so the lower-case
    // fallback applies.
    RecordingApp app;
    app.openFails = true;
    const auto result = prepareWorkbook(app, "missing.xltx", "/nowhere/", heading());
    EXPECT_FALSE(result.workbookCreated);
    EXPECT_FALSE(result.anchorSelected);
    EXPECT_EQ(
        result.skipped,
        (std::vector<std::string>{"workbook from /nowhere/templates/missing.xltx: the file does not exist"}));
    EXPECT_EQ(app.calls.size(), 1u);
}

}  // namespace
}  // namespace horalux::reports
