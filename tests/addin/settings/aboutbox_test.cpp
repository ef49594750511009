// OpenDocument: addresses and existing files go to the desktop's opener; a missing file, a refusal or no
// opener at all shows the one warning, naming the target between double quotes.
#include "addin/settings/aboutbox.h"

#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace horalux::settings {
namespace {

// A fake opener that records each target it is given and returns answer, so a test can make it
// refuse.
struct Opener : host::DocumentService {
    bool openDocument(const std::string& target) override {
        opened.push_back(target);
        return answer;
    }
    bool answer = true;
    std::vector<std::string> opened;
};

// A fake message service that records each box shown. messageBox always answers Ok, and inputBox
// never gives an answer.
struct Boxes : host::MessageService {
    host::MessageResult messageBox(const std::string& text, const std::string& title,
                                   host::MessageButtons buttons, host::MessageIcon icon) override {
        shown.push_back({text, title, buttons, icon});
        return host::MessageResult::Ok;
    }
    std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    struct Box {
        std::string text, title;
        host::MessageButtons buttons;
        host::MessageIcon icon;
    };
    std::vector<Box> shown;
};

TEST(OpenDocumentWarning, IsTheFixedTextAroundTheTarget) {
    // The target goes between double quotes inside the fixed text, and the two lines are joined by
    // CRLF.
    EXPECT_EQ(openDocumentWarning("/tmp/a b.txt"),
              "Невозможно выполнить \"/tmp/a b.txt\".\r\n"
              "Файл не найден или компьютер не настроен для работы в Internet.");
}

TEST(OpenDocument, OpensAddressesAndExistingFilesAndWarnsOtherwise) {
    testsupport::TempDir dir;
    // A real file in a temporary folder, so the existing-file cases pass an absolute path that
    // exists.
    const std::string existing = (dir / "notes.txt").string();
    std::ofstream(existing) << "x";
    const std::string missing = (dir / "missing.txt").string();
    struct Case {
        std::string target;
        bool openerAnswer;
        bool reachesOpener;
        bool warns;
    };
    // Each case gives the target, the opener's answer, whether the opener is called, and whether
    // one warning shows. Addresses reach the opener without any file check. A missing file, an
    // empty target or a missing relative path warns without calling the opener. A refusing opener
    // also warns.
    const Case cases[] = {
        {std::string(kMakerWebSite), true, true, false},
        {"mailto:someone@example.org", true, true, false},
        {existing, true, true, false},
        {existing, false, true, true},
        {std::string(kMakerWebSite), false, true, true},
        {missing, true, false, true},
        {"", true, false, true},
        {"relative/missing.txt", true, false, true},
    };
    for (const Case& c : cases) {
        Opener opener;
        opener.answer = c.openerAnswer;
        Boxes boxes;
        OpenDocument(c.target, &opener, &boxes);
        EXPECT_EQ(opener.opened.size(), c.reachesOpener ? 1u : 0u) << c.target;
        ASSERT_EQ(boxes.shown.size(), c.warns ? 1u : 0u) << c.target;
        if (c.warns) {
            // The warning must be openDocumentWarning(target), titled Horalux, with an OK button
            // and an exclamation icon.
            EXPECT_EQ(boxes.shown[0].text, openDocumentWarning(c.target));
            EXPECT_EQ(boxes.shown[0].title, "Horalux");
            EXPECT_EQ(boxes.shown[0].buttons, host::MessageButtons::Ok);
            EXPECT_EQ(boxes.shown[0].icon, host::MessageIcon::Exclamation);
        }
    }
}

TEST(OpenDocument, WithoutAnOpenerItWarnsAndWithoutBoxesItStaysQuiet) {
    Boxes boxes;
    // A null opener warns just as a refusal does.
    OpenDocument(std::string(kMakerWebSite), nullptr, &boxes);
    ASSERT_EQ(boxes.shown.size(), 1u);
    Opener refusing;
    refusing.answer = false;
    // With no message service, a refusal still reaches the opener, and no box is shown.
    OpenDocument(std::string(kMakerWebSite), &refusing, nullptr);
    EXPECT_EQ(refusing.opened.size(), 1u);
}

}  // namespace
}  // namespace horalux::settings
