// The desktop's implementations of the host services: the real screen, message and input boxes, the
// file-open dialog, opening documents with the desktop's default application, and timers.
#pragma once

#include "addin/host/uiservices.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace horalux::desktop {

class QtScreenService : public host::ScreenService {
  public:
    host::ScreenSize primaryScreenSize() const override;
};

// Boxes are owned by the window in front (the active window), so they stay above it.
class QtMessageService : public host::MessageService {
  public:
    host::MessageResult messageBox(const std::string& text, const std::string& title,
                                   host::MessageButtons buttons, host::MessageIcon icon) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
};

// The filter text of a file dialog ("Templates (*.xlt *.xltx)"): patterns separated by ";" in the request;
// our templates are .xltx files, so a filter offering "*.xlt" offers "*.xltx" too.
QString fileDialogFilter(const std::vector<std::pair<std::string, std::string>>& filters);

class QtFileDialogService : public host::FileDialogService {
  public:
    std::optional<std::string> openFile(const host::FileDialogRequest& request) override;
};

class QtDocumentService : public host::DocumentService {
  public:
    bool openDocument(const std::string& pathOrUrl) override;
};

class QtTimerService : public host::TimerService {
  public:
    std::unique_ptr<host::Timer> startRepeating(int intervalMs, std::function<void()> tick) override;
};

}  // namespace horalux::desktop
