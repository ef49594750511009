// The one way the programs open the profile: which files are skipped and how each is worded.
#include "hosts/headless/profileopener.h"

#include "tests/support/storefixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace horalux::desktop {
namespace {

struct OpenCase {
    const char* name;
    // The name is only the test's name in the output; noStore is the expected message when no
    // store opens, empty otherwise.
    std::vector<std::string> files;        // listed, in order; "good" files are made as stores
    std::vector<std::string> skippedText;  // expected lines, "@" standing for the test's folder
    std::string noStore;
};

class ProfileOpener : public ::testing::TestWithParam<OpenCase> {};

TEST_P(ProfileOpener, ReportsEachFileThatCannotBeOpenedByNameAndWhetherAnyStoreIsOpen) {
    const OpenCase& c = GetParam();
    horalux::testsupport::TempDir dir;
    // Every case gets a real store and a one-byte foreign.pst; gone.pst is never made.
    store::createBlankStore(dir / "good.pst");
    std::ofstream(dir / "foreign.pst") << "x";
    std::vector<std::string> listed;
    for (const auto& file : c.files) {
        // Listed paths and the expected folder both go through profilePath, so the two sides are
        // formed alike.
        listed.push_back(store::profilePath((dir / file).string()));
    }
    const OpenedProfile opened = openProfile(std::make_shared<store::MemoryProfileStorage>(listed));

    std::vector<std::string> expected;
    for (std::string line : c.skippedText) {
        // Each expected line must contain "@": with none, find gives npos and replace throws
        // std::out_of_range.
        line.replace(line.find('@'), 1, store::profilePath(dir.path().string()));
        expected.push_back(line);
    }
    EXPECT_EQ(opened.skipped, expected);
    EXPECT_EQ(opened.noStore, c.noStore);
    // problems() is the skipped lines in listing order, then the noStore message when there is
    // one.
    auto problems = expected;
    if (!c.noStore.empty()) {
        problems.push_back(c.noStore);
    }
    EXPECT_EQ(opened.problems(), problems);
    EXPECT_EQ(opened.nameSpace->skipped().size(), expected.size());
    // Opening a listed file that does not exist must not create it.
    EXPECT_FALSE(std::filesystem::exists(dir / "gone.pst")) << "a listed file is never recreated";
}

// An empty profile gives no skipped lines but a noStore hint; a missing file beside a good one is
// skipped while a store still opens; when every file is skipped noStore says none can be opened.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileOpener,
    ::testing::Values(
        OpenCase{
            "empty", {}, {}, "the profile lists no store yet; add one with: horalux profile add FILE|URI"},
        OpenCase{"allGood", {"good.pst"}, {}, ""},
        OpenCase{"missingBesideGood",
                 {"gone.pst", "good.pst"},
                 {"skipped a store of the profile: @/gone.pst: no such personal folders file"},
                 ""},
        OpenCase{"noneOpens",
                 {"gone.pst", "foreign.pst"},
                 {"skipped a store of the profile: @/gone.pst: no such personal folders file",
                  "skipped a store of the profile: @/foreign.pst: not a Horalux personal folders file"},
                 "none of the profile's stores can be opened"}),
    [](const ::testing::TestParamInfo<OpenCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace horalux::desktop
