// The help file format (a zip of topics with map.json) and the file dialog's filter text.
#include "hosts/desktop/helpfile.h"
#include "hosts/desktop/qtservices.h"

#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <zip.h>

namespace horalux::desktop {
namespace {

// Writes a zip archive of the given files.
std::string writeZip(const std::filesystem::path& path,
                     const std::vector<std::pair<std::string, std::string>>& files) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, content] : files) {
        // zip_source_buffer is given 0 for freeing, so libzip does not own the content buffers and
        // reads them only when the archive is written at zip_close; the caller's vector must
        // outlive the close.
        zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
        // ZIP_FL_OVERWRITE replaces an earlier entry of the same name instead of failing;
        // zip_file_add returns the new index, which is negative on error.
        EXPECT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    // The archive is written only now, so a nonzero result means no usable file exists at the
    // returned path.
    EXPECT_EQ(zip_close(zip), 0);
    return path.string();
}

TEST(HelpFile, MapsContextNumbersToTopicsAndFallsBackToTheDefault) {
    testsupport::TempDir dir;
    // The context key "x" is not a number; the file must still open, with 1000 mapped and any
    // other number, such as 42, falling back to "default".
    const std::string map =
        R"({"title": "Horalux Help", "default": "index.html", "contexts": {"1000": "topics/new.html", "x": "bad.html"}})";
    const auto path = writeZip(
        dir / "horalux.chm",
        {{"map.json", map}, {"index.html", "<h1>Welcome</h1>"}, {"topics/new.html", "<h1>New entries</h1>"}});
    const auto file = HelpFile::open(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->title(), "Horalux Help");
    EXPECT_EQ(file->topicOf(1000), "topics/new.html");
    EXPECT_EQ(file->topicOf(42), "index.html");
    // Paths are resolved inside the archive: "./" is dropped and "topics/../" returns to the top,
    // while a ".." that climbs above the top gives nothing.
    EXPECT_EQ(file->read("topics/./new.html"), "<h1>New entries</h1>");
    EXPECT_EQ(file->read("topics/../index.html"), "<h1>Welcome</h1>");
    EXPECT_EQ(file->read("../index.html"), std::nullopt) << "paths may not climb out of the archive";
    EXPECT_EQ(file->read("missing.html"), std::nullopt);
}

TEST(HelpFile, RefusesWhatIsNoHelpFile) {
    testsupport::TempDir dir;
    EXPECT_FALSE(HelpFile::open((dir / "missing.chm").string()));
    // A file that is not a zip, and a zip with no map.json, are refused just like a missing file.
    EXPECT_FALSE(HelpFile::open(dir.writeFile("text.chm", "not a zip").string()));
    EXPECT_FALSE(HelpFile::open(writeZip(dir / "nomap.chm", {{"index.html", "x"}})));
}

TEST(HelpFile, SplitsTheWindowPartOfATarget) {
    // The part after '>' is the window name; with no '>' the whole text is the file and the window
    // is empty.
    EXPECT_EQ(splitHelpTarget("/opt/horalux/horalux.chm>Main_window"),
              (std::pair<std::string, std::string>{"/opt/horalux/horalux.chm", "Main_window"}));
    EXPECT_EQ(splitHelpTarget("horalux.chm"), (std::pair<std::string, std::string>{"horalux.chm", ""}));
}

TEST(FileDialogFilter, OffersXltxBesideXltAndJoinsPatterns) {
    // A "*.xlt" pattern gains "*.xltx" beside it, and filters are joined with ";;".
    EXPECT_EQ(fileDialogFilter({{"Templates", "*.xlt"}, {"All files", "*.*"}}),
              "Templates (*.xlt *.xltx);;All files (*.*)");
    // Patterns split on ';' whether or not a space follows, and are rejoined with single spaces.
    EXPECT_EQ(fileDialogFilter({{"Workbooks", "*.xls; *.xlsx"}}), "Workbooks (*.xls *.xlsx)");
    // The pattern's case is kept, and "*.xltx" is not added a second time when it is already
    // listed.
    EXPECT_EQ(fileDialogFilter({{"Templates", "*.XLT;*.xltx"}}), "Templates (*.XLT *.xltx)");
}

}  // namespace
}  // namespace horalux::desktop
