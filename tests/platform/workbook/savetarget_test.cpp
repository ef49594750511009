// Where a workbook cannot be written, the reason is given and nothing is replaced; partial files left by
// killed writes go at the next write to their folder, and nothing else does.
#include "platform/workbook/savetarget.h"
#include "platform/workbook/workbookapp.h"

#include "tests/platform/workbook/fixtures.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace horalux::workbook {
namespace {

using testsupport::TempDir;

// Builds an .xltx in the folder with one sheet holding B3 and a defined name Report pointing at
// it, enough for the app to open and save a workbook.
std::filesystem::path anchoredTemplate(const TempDir& folder) {
    testsupport::WorkbookSpec spec;
    spec.sheets = {{"Sheet1", "<sheetData><row r=\"3\"><c r=\"B3\"/></row></sheetData>"}};
    spec.definedNames = "<definedName name=\"Report\">Sheet1!$B$3</definedName>";
    return testsupport::buildWorkbook(folder / "t.xltx", spec);
}

// what names the case. make creates the target inside the temporary folder and returns its path.
// reason is text the app's last error must contain.
struct BadTarget {
    const char* what;
    std::function<std::filesystem::path(const TempDir&)> make;
    const char* reason;
};

class UnwritableTarget : public ::testing::TestWithParam<BadTarget> {};

// release() returns an empty string when the save fails, and the error must name both the reason
// and the target path.
TEST_P(UnwritableTarget, IsNotWrittenAndTheReasonIsGiven) {
    TempDir folder;
    const std::filesystem::path target = GetParam().make(folder);
    WorkbookApp app(target);
    ASSERT_TRUE(app.addWorkbook(anchoredTemplate(folder).string()));
    ASSERT_TRUE(app.setVisible(true));
    EXPECT_EQ(app.release(), "");
    EXPECT_NE(app.lastError().find(GetParam().reason), std::string::npos) << app.lastError();
    EXPECT_NE(app.lastError().find(target.string()), std::string::npos) << app.lastError();
    // Whatever stood at the target is still what it was.
    struct stat info {};
    // lstat looks at the target itself without following a link; when anything is there, it must
    // not have become a regular file.
    if (lstat(target.c_str(), &info) == 0) {
        EXPECT_FALSE(S_ISREG(info.st_mode)) << target;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableTarget,
    ::testing::Values(BadTarget{"missingFolder",
                                [](const TempDir& f) { return f / "no-such-folder" / "out.xlsx"; },
                                "No such file or directory"},
                      BadTarget{"folder",
                                [](const TempDir& f) {
                                    std::filesystem::create_directories(f / "a-folder.xlsx");
                                    return f / "a-folder.xlsx";
                                },
                                "it is a folder"},
                      BadTarget{"pipe",
                                [](const TempDir& f) {
                                    // Opening a FIFO for writing waits for a reader, so this
                                    // target has to be refused by its file type.
                                    mkfifo((f / "pipe.xlsx").c_str(), 0600);
                                    return f / "pipe.xlsx";
                                },
                                "not a regular file"},
                      // Not even root may create files in /proc.
                      BadTarget{"unwritableFolder",
                                [](const TempDir&) { return std::filesystem::path("/proc/out.xlsx"); },
                                "cannot create a file in /proc"}),
    [](const auto& param) { return std::string(param.param.what); });

// checkSaveTarget throws for a device, but accepts both a path that does not exist yet and an
// existing regular file.
TEST(SaveTarget, ADeviceIsRefusedBeforeAnythingIsWritten) {
    try {
        checkSaveTarget("/dev/null");
        ADD_FAILURE() << "/dev/null was accepted";
    } catch (const WorkbookError& e) {
        EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
    }
    TempDir folder;
    EXPECT_NO_THROW(checkSaveTarget(folder / "new.xlsx"));
    std::ofstream(folder / "old.xlsx") << "an older report";
    EXPECT_NO_THROW(checkSaveTarget(folder / "old.xlsx"));
}

TEST(SaveTarget, AWorkbookReachedByALinkIsWrittenWhereTheLinkPointsAndTheLinkStays) {
    TempDir folder;
    const std::filesystem::path real = folder.writeFile("shared/report.xlsx", "an older report");
    const std::filesystem::path link = folder / "report.xlsx";
    // The link is relative, resolved against the folder that holds it.
    std::filesystem::create_symlink("shared/report.xlsx", link);
    WorkbookApp app(link);
    ASSERT_TRUE(app.addWorkbook(anchoredTemplate(folder).string()));
    ASSERT_TRUE(app.setVisible(true));
    EXPECT_NE(app.release(), "") << app.lastError();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // The real file now starts with the ZIP local file header signature, so the new archive was
    // written through the link.
    EXPECT_EQ(testsupport::readFile(real).substr(0, 4), std::string("PK\x03\x04", 4));
    // shared/ still holds one entry, the report, so no partial file was left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "shared"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(SaveTarget, StalePartialFilesOfKilledWritesAreRemovedAtTheNextWrite) {
    TempDir folder;
    // Writes a file into the folder; an old one gets a modification time two hours back, so it
    // reads as left by an earlier write.
    const auto make = [&folder](const std::string& name, const std::string& content, bool old) {
        std::ofstream(folder / name, std::ios::binary) << content;
        if (old) {
            std::filesystem::last_write_time(
                folder / name, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
        }
    };
    // Eleven bytes: the four-byte ZIP signature followed by "partial".
    const std::string archive("PK\x03\x04partial", 11);
    make(".report.xlsx.aB3dE9", "", true);             // placeholder of a killed write
    make(".other.xlsx.Qx81Zz.k2LmN0", archive, true);  // the archive library's own partial file
    make(".report.xlsx.Fr3sh1", "", false);            // a write going on now
    make(".notes.xlsx.aB3dE9", "my own notes", true);  // not an archive: not ours
    make(".report.xlsx.toolong1", "", true);           // not the pattern
    make("report.xlsx.aB3dE9", "", true);              // not hidden
    make(".config.txt.aB3dE9", "", true);              // not a workbook
    WorkbookApp app(folder / "report.xlsx");
    ASSERT_TRUE(app.addWorkbook(anchoredTemplate(folder).string()));
    ASSERT_TRUE(app.setVisible(true));
    // On success release() returns the saved path.
    ASSERT_EQ(app.release(), (folder / "report.xlsx").string()) << app.lastError();
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    // Only two files are gone: the old placeholder and the old partial file of the archive
    // library. These stay: the fresh one, the non-archive, the wrong pattern, the non-hidden one,
    // the non-workbook, the template and the report.
    EXPECT_EQ(files, (std::vector<std::string>{".config.txt.aB3dE9", ".notes.xlsx.aB3dE9",
                                               ".report.xlsx.Fr3sh1", ".report.xlsx.toolong1", "report.xlsx",
                                               "report.xlsx.aB3dE9", "t.xltx"}));
}

}  // namespace
}  // namespace horalux::workbook
