// The setup programs' message services.
#include "setup/automation/setupmessages.h"

#include "hosts/desktop/qtservices.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace horalux::setup {
namespace {

// True only when the variable exists and is not empty, so an empty DISPLAY counts as no display.
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Trims spaces, tabs and carriage returns from the end (a line from a CRLF file keeps its '\r'),
// then spaces and tabs from the front, and lowercases ASCII letters only; " Yes\r" becomes "yes".
std::string trimmedLower(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.pop_back();
    }
    const auto first = text.find_first_not_of(" \t");
    // After the trailing trim, npos can only mean the text is already empty, and erasing its whole
    // size keeps it empty.
    text.erase(0, first == std::string::npos ? text.size() : first);
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace

// Yes/No and Yes/No/Cancel boxes get the fixed answer; an OkCancel box gets Cancel when the fixed
// answer is No; every other box gets Ok. The icon is ignored.
host::MessageResult AnsweringMessageService::messageBox(const std::string& text, const std::string& title,
                                                        host::MessageButtons buttons, host::MessageIcon) {
    using host::MessageButtons;
    using host::MessageResult;
    MessageResult answer = MessageResult::Ok;
    const char* word = "OK";
    if (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel) {
        answer = m_yes ? MessageResult::Yes : MessageResult::No;
        word = m_yes ? "Yes" : "No";
    } else if (buttons == MessageButtons::OkCancel && !m_yes) {
        answer = MessageResult::Cancel;
        word = "Cancel";
    }
    // Written as, for example, "Horalux: Install?" followed by "  -> No" on the next line.
    m_log << title << ": " << text << "\n  -> " << word << '\n';
    return answer;
}

// Returns the default unchanged because nobody types; prompt and title are not logged.
std::optional<std::string> AnsweringMessageService::inputBox(const std::string&, const std::string&,
                                                             const std::string& defaultText) {
    return defaultText;
}

host::MessageResult TerminalMessageService::messageBox(const std::string& text, const std::string& title,
                                                       host::MessageButtons buttons, host::MessageIcon) {
    using host::MessageButtons;
    using host::MessageResult;
    const bool yesNo = buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel;
    m_out << title << ": " << text << '\n';
    // Repeats the prompt until an accepted answer; for a box without Yes/No any line, even one
    // with text, counts as Enter.
    for (;;) {
        m_out << (yesNo ? "[y/n] " : "Press Enter to continue. ") << std::flush;
        std::string line;
        // End of input or a read failure is Cancel; the newline keeps later output off the prompt
        // line.
        if (!std::getline(m_in, line)) {
            m_out << '\n';
            return MessageResult::Cancel;
        }
        const std::string answer = trimmedLower(line);
        if (!yesNo) {
            return MessageResult::Ok;
        }
        if (answer == "y" || answer == "yes") {
            return MessageResult::Yes;
        }
        if (answer == "n" || answer == "no") {
            return MessageResult::No;
        }
    }
}

std::optional<std::string> TerminalMessageService::inputBox(const std::string& prompt,
                                                            const std::string& title,
                                                            const std::string& defaultText) {
    m_out << title << ": " << prompt << " [" << defaultText << "] " << std::flush;
    std::string line;
    if (!std::getline(m_in, line)) {
        return std::nullopt;
    }
    // An empty line takes the default, while a line of blanks is returned as typed; end of input
    // gives nullopt, which differs from an empty answer.
    return line.empty() ? defaultText : line;
}

// yes wins over no when both are true; the display decides only when neither is given.
AskingMode chooseAskingMode(bool yes, bool no, bool display) {
    if (yes) {
        return AskingMode::AnswerYes;
    }
    if (no) {
        return AskingMode::AnswerNo;
    }
    return display ? AskingMode::Graphical : AskingMode::Terminal;
}

bool displayAvailable() {
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

// The Graphical service expects a QApplication to exist already; values outside the enum fall
// through to the terminal service as well.
std::shared_ptr<host::MessageService> makeMessageService(AskingMode mode) {
    switch (mode) {
        case AskingMode::AnswerYes:
        case AskingMode::AnswerNo:
            return std::make_shared<AnsweringMessageService>(mode == AskingMode::AnswerYes, std::cout);
        case AskingMode::Graphical:
            return std::make_shared<desktop::QtMessageService>();
        case AskingMode::Terminal:
            break;
    }
    return std::make_shared<TerminalMessageService>(std::cin, std::cout);
}

}  // namespace horalux::setup
