// Message boxes of the setup programs through the host's message service, in the three ways an installer
// meets its user: a graphical box when there is a display, a prompt on a terminal, or a fixed answer given
// on the command line for unattended installs.
#pragma once

#include "addin/host/uiservices.h"

#include <iosfwd>
#include <memory>

namespace horalux::setup {

// The answer given in advance: every OK box is confirmed, a Yes/No box gets Yes or No. Each box is still
// written out with its answer, so an installation log shows what was asked.
class AnsweringMessageService : public host::MessageService {
  public:
    AnsweringMessageService(bool yes, std::ostream& log) : m_yes(yes), m_log(log) {}
    host::MessageResult messageBox(const std::string& text, const std::string& title,
                                   host::MessageButtons buttons, host::MessageIcon icon) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;

  private:
    bool m_yes;
    std::ostream& m_log;
};

// Asks on a terminal: the box's text, then a prompt that takes Enter for OK and y/yes or n/no (any case)
// for Yes and No, asking again after anything else. The end of the input is Cancel: nobody is there to
// answer, so nothing is done on their behalf.
class TerminalMessageService : public host::MessageService {
  public:
    TerminalMessageService(std::istream& in, std::ostream& out) : m_in(in), m_out(out) {}
    host::MessageResult messageBox(const std::string& text, const std::string& title,
                                   host::MessageButtons buttons, host::MessageIcon icon) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;

  private:
    std::istream& m_in;
    std::ostream& m_out;
};

// How a setup program asks: `--yes` / `--no` as given, else graphical when a display is there, else the
// terminal. A graphical service needs a QApplication, which the caller creates when `needsGui` says so.
enum class AskingMode { AnswerYes, AnswerNo, Graphical, Terminal };
AskingMode chooseAskingMode(bool yes, bool no, bool displayAvailable);
// DISPLAY or WAYLAND_DISPLAY is set and not empty.
bool displayAvailable();
std::shared_ptr<host::MessageService> makeMessageService(AskingMode mode);

}  // namespace horalux::setup
