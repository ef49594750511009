// The setup programs' ways of asking: a terminal prompt and answers given in advance.
#include "setup/automation/setupmessages.h"

#include <gtest/gtest.h>

#include <sstream>

namespace horalux::setup {
namespace {

using host::MessageButtons;
using host::MessageIcon;
using host::MessageResult;

// Ok boxes accept any line, even an empty one. YesNo boxes accept y/yes/no ignoring case and
// surrounding spaces, and ask again after any other line, so "maybe", "", "n" ends in No. Input
// that ends before an accepted answer gives Cancel.
TEST(TerminalMessages, ReadsTheAnswerFromTheTerminal) {
    struct Case {
        MessageButtons buttons;
        const char* typed;
        MessageResult answer;
    };
    for (const Case& c : {Case{MessageButtons::Ok, "\n", MessageResult::Ok},
                          Case{MessageButtons::Ok, "anything\n", MessageResult::Ok},
                          Case{MessageButtons::Ok, "", MessageResult::Cancel},
                          Case{MessageButtons::YesNo, "y\n", MessageResult::Yes},
                          Case{MessageButtons::YesNo, " YES \n", MessageResult::Yes},
                          Case{MessageButtons::YesNo, "No\n", MessageResult::No},
                          Case{MessageButtons::YesNo, "maybe\n\nn\n", MessageResult::No},
                          Case{MessageButtons::YesNo, "maybe\n", MessageResult::Cancel},
                          Case{MessageButtons::YesNo, "", MessageResult::Cancel}}) {
        // Labels each failure with the input that was typed.
        SCOPED_TRACE(c.typed);
        std::istringstream in(c.typed);
        std::ostringstream out;
        TerminalMessageService service(in, out);
        EXPECT_EQ(service.messageBox("Install?", "Horalux", c.buttons, MessageIcon::Question), c.answer);
        // rfind with start position 0 only matches at the beginning, so this checks that the
        // output begins with "title: text" followed by a newline.
        EXPECT_EQ(out.str().rfind("Horalux: Install?\n", 0), 0u) << out.str();
    }
}

// Ok boxes get Ok whatever the flag is. YesNo boxes follow the flag, and OkCancel with the flag
// false gets Cancel. Each box is logged with its title, its text and the chosen answer.
TEST(AnsweringMessages, AnswersEveryBoxAndLogsIt) {
    struct Case {
        bool yes;
        MessageButtons buttons;
        MessageResult answer;
        const char* logged;
    };
    for (const Case& c : {Case{true, MessageButtons::Ok, MessageResult::Ok, "-> OK"},
                          Case{false, MessageButtons::Ok, MessageResult::Ok, "-> OK"},
                          Case{true, MessageButtons::YesNo, MessageResult::Yes, "-> Yes"},
                          Case{false, MessageButtons::YesNo, MessageResult::No, "-> No"},
                          Case{false, MessageButtons::OkCancel, MessageResult::Cancel, "-> Cancel"}}) {
        std::ostringstream log;
        AnsweringMessageService service(c.yes, log);
        EXPECT_EQ(service.messageBox("Install?", "Horalux", c.buttons, MessageIcon::Question), c.answer);
        EXPECT_NE(log.str().find("Horalux: Install?"), std::string::npos);
        EXPECT_NE(log.str().find(c.logged), std::string::npos) << log.str();
    }
}

// An answer option overrides the display. Only when neither option is given does the third flag
// choose between the graphical and the terminal service.
TEST(AskingMode, OptionsFirstThenTheDisplay) {
    EXPECT_EQ(chooseAskingMode(true, false, true), AskingMode::AnswerYes);
    EXPECT_EQ(chooseAskingMode(false, true, true), AskingMode::AnswerNo);
    EXPECT_EQ(chooseAskingMode(false, false, true), AskingMode::Graphical);
    EXPECT_EQ(chooseAskingMode(false, false, false), AskingMode::Terminal);
}

}  // namespace
}  // namespace horalux::setup
