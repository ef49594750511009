// CdlgEx over the file dialog service: the request it makes from its properties and what a chosen or
// cancelled dialog leaves in FileName and FileTitle.
#include "addin/settings/cdlgex.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace horalux::settings {
namespace {

using Filters = std::vector<std::pair<std::string, std::string>>;

// A file dialog service that records every request it receives and returns whatever `answer`
// holds; an empty answer is what a cancelled dialog looks like to CdlgEx.
struct ScriptedDialogs : host::FileDialogService {
    std::optional<std::string> openFile(const host::FileDialogRequest& request) override {
        requests.push_back(request);
        return answer;
    }
    // Empty unless a test sets it, so a dialog shown without an answer behaves as cancelled.
    std::optional<std::string> answer;
    std::vector<host::FileDialogRequest> requests;
};

TEST(CdlgEx, CancelKeepsTheProposedNameAndTitle) {
    auto dialogs = std::make_shared<ScriptedDialogs>();
    CdlgEx dialog(dialogs);
    dialog.FileName = "proposed.xlt";
    dialog.FileTitle = "before";
    // No answer is set, so this is a cancel. FileName and FileTitle are expected to keep the
    // values set above, and the proposed FileName is expected to reach the service as the
    // request's initialFile.
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileName, "proposed.xlt");
    EXPECT_EQ(dialog.FileTitle, "before");
    ASSERT_EQ(dialogs->requests.size(), 1u);
    EXPECT_EQ(dialogs->requests[0].initialFile, "proposed.xlt");

    // With CancelError set, the same cancel must throw CdlgExCancelled instead of returning
    // quietly, and FileName must still be left alone.
    dialog.CancelError = true;
    EXPECT_THROW(dialog.ShowOpen(), CdlgExCancelled);
    EXPECT_EQ(dialog.FileName, "proposed.xlt");
    // A default-constructed CdlgEx has no service. ShowOpen on it is expected to return without
    // throwing and to change nothing.
    CdlgEx withoutService;
    withoutService.FileName = "kept";
    withoutService.ShowOpen();
    EXPECT_EQ(withoutService.FileName, "kept");
}

TEST(CdlgEx, AChosenFileGivesItsFullPathAndBareNameWhateverItsLength) {
    // A folder part of more than 300 characters checks that the chosen path comes back in full,
    // not shortened to a fixed buffer length.
    const std::string longFolder = "/data/" + std::string(300, 'x') + "/templates";
    for (const std::string& folder : {std::string("/opt/horalux/templates"), longFolder}) {
        auto dialogs = std::make_shared<ScriptedDialogs>();
        dialogs->answer = folder + "/Time by project.xltx";
        CdlgEx dialog(dialogs);
        // A 280-character proposal checks the other direction: the initialFile sent to the service
        // must not be cut either.
        dialog.FileName = std::string(280, 'p');
        dialog.ShowOpen();
        EXPECT_EQ(dialog.FileName, folder + "/Time by project.xltx");
        // FileTitle is expected to be only the part after the last '/', so "Time by project.xltx"
        // for both folders.
        EXPECT_EQ(dialog.FileTitle, "Time by project.xltx");
        EXPECT_EQ(dialogs->requests[0].initialFile, std::string(280, 'p'));
    }
}

TEST(CdlgEx, FilterPairsBecomeTheDialogsFiltersAndOldTemplatesOfferOurs) {
    struct Case {
        const char* filter;
        std::int32_t index;
        Filters expected;
    };
    // Each case gives Filter as description|pattern pairs, a FilterIndex and the filters expected
    // in the request. A bare "*.xlt" pattern gains ";*.xltx", while a pattern that already has
    // both is kept as written. FilterIndex 2 puts the second pair first; 0, 1 and the out-of-range
    // 7 keep the order. A trailing description without a pattern is dropped, and an empty Filter
    // gives no filters.
    const Case cases[] = {
        {"Excel template files|*.xlt|All files|*.*",
         0,
         {{"Excel template files", "*.xlt;*.xltx"}, {"All files", "*.*"}}},
        {"Excel template files|*.xlt|All files|*.*",
         1,
         {{"Excel template files", "*.xlt;*.xltx"}, {"All files", "*.*"}}},
        {"Excel template files|*.xlt|All files|*.*",
         2,
         {{"All files", "*.*"}, {"Excel template files", "*.xlt;*.xltx"}}},
        {"Excel template files|*.xlt|All files|*.*",
         7,
         {{"Excel template files", "*.xlt;*.xltx"}, {"All files", "*.*"}}},
        {"Templates|*.XLT;*.xltx", 0, {{"Templates", "*.XLT;*.xltx"}}},
        {"Workbooks|*.xlsx|Dangling", 0, {{"Workbooks", "*.xlsx"}}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        CdlgEx dialog;
        dialog.Filter = c.filter;
        dialog.FilterIndex = c.index;
        // request() builds the request without showing a dialog, so the filters are checked
        // directly. The message names the failing case.
        EXPECT_EQ(dialog.request().filters, c.expected) << c.filter << " " << c.index;
    }
}

TEST(CdlgEx, StartsInTheGivenFolderOrTheModulesOwnWithTheTitle) {
    CdlgEx dialog;
    // Without InitDir, the starting folder is expected to be the folder of the module holding
    // CdlgEx. Here that module is this test program, so /proc/self/exe, resolved by
    // std::filesystem::canonical, gives the expected folder.
    EXPECT_EQ(dialog.request().initialFolder,
              std::filesystem::canonical("/proc/self/exe").parent_path().string())
        << "linked into this test program, the module is the program";
    // Once InitDir and DialogTitle are set, they replace that default and are passed into the
    // request unchanged.
    dialog.InitDir = "/srv/templates";
    dialog.DialogTitle = "Choose a template";
    EXPECT_EQ(dialog.request().initialFolder, "/srv/templates");
    EXPECT_EQ(dialog.request().title, "Choose a template");
}

}  // namespace
}  // namespace horalux::settings
