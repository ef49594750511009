// Services of the desktop the add-in asks for: screen size, message and input boxes, a file-open dialog,
// opening documents, the help viewer, the application-wide key observer and timers. The host installs its
// own implementations; without a display the defaults answer, and tests install their own.
// Interfaces here only ever grow at the end.
#pragma once

#include "base/clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace horalux::host {

class SettingsService;

struct ScreenSize {
    int width = 0;   // pixels
    int height = 0;  // pixels
    bool operator==(const ScreenSize&) const = default;
};

// What a headless process reports as its screen.
inline constexpr ScreenSize kHeadlessScreenSize{1024, 768};

class ScreenService {
  public:
    virtual ~ScreenService() = default;
    // The primary screen's size in pixels.
    virtual ScreenSize primaryScreenSize() const = 0;
};

// A screen of a fixed size (headless processes, tests).
class FixedScreen : public ScreenService {
  public:
    explicit FixedScreen(ScreenSize size = kHeadlessScreenSize) : m_size(size) {}
    ScreenSize primaryScreenSize() const override { return m_size; }

  private:
    ScreenSize m_size;
};

// The process-wide screen service: a FixedScreen of the headless size until the host installs another.
std::shared_ptr<const ScreenService> screenService();
// Installs the process-wide screen service; nullptr restores the headless default.
void setScreenService(std::shared_ptr<const ScreenService> service);

// --- added for the desktop host ---

// Which buttons a message box offers and which one the user chose (values as the office platform numbers
// them, since forms and dialogs pass them on unchanged).
enum class MessageButtons { Ok = 0, OkCancel = 1, YesNoCancel = 3, YesNo = 4 };
enum class MessageIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MessageResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// Message and input boxes. One interface, so that tests answer every box a dialog or form shows.
class MessageService {
  public:
    virtual ~MessageService() = default;
    virtual MessageResult messageBox(const std::string& text, const std::string& title,
                                     MessageButtons buttons, MessageIcon icon) = 0;
    // The text the user entered, or none when they cancelled.
    virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) = 0;
};

struct FileDialogRequest {
    std::string title;
    std::string initialFolder;
    std::string initialFile;
    // Pairs of description and patterns, as "Templates" / "*.xlt;*.xltx".
    std::vector<std::pair<std::string, std::string>> filters;
};

class FileDialogService {
  public:
    virtual ~FileDialogService() = default;
    // The chosen existing file's path, or none when the user cancelled.
    virtual std::optional<std::string> openFile(const FileDialogRequest& request) = 0;
};

class DocumentService {
  public:
    virtual ~DocumentService() = default;
    // Opens a file or a web address with the desktop's default application; false when that failed.
    virtual bool openDocument(const std::string& pathOrUrl) = 0;
};

// Shows a help file ("horalux.chm": a zip of HTML topics with a map from context numbers to topics) in a
// help window named by the window part of the target ("file.chm>Main_window").
class HelpViewer {
  public:
    virtual ~HelpViewer() = default;
    // The file's default topic. False when the file cannot be shown.
    virtual bool showTopic(const std::string& target) = 0;
    // The topic mapped to `contextId`.
    virtual bool showContext(const std::string& target, std::int32_t contextId) = 0;
};

// One key event as the application-wide observer sees it, before any widget handles it.
struct KeyEvent {
    std::int32_t virtualKey = 0;  // Windows virtual-key codes: 'A'..'Z' = 65..90, Shift 16, Ctrl 17
    bool keyDown = true;          // false for a release
    bool autoRepeat = false;
    bool shiftDown = false;  // state of the modifiers at this event
    bool ctrlDown = false;
};

// Sees every key event of the user-interface thread; observers can never swallow a key.
class KeyObserverService {
  public:
    virtual ~KeyObserverService() = default;
    using Token = std::uint64_t;
    // Returns a token that is never 0.
    virtual Token install(std::function<void(const KeyEvent&)> observer) = 0;
    // Removing an unknown or removed token does nothing.
    virtual void remove(Token token) = 0;
};

// A repeating timer on the user-interface thread; stops when the object goes.
class Timer {
  public:
    virtual ~Timer() = default;
    virtual void stop() = 0;
};

class TimerService {
  public:
    virtual ~TimerService() = default;
    virtual std::unique_ptr<Timer> startRepeating(int intervalMs, std::function<void()> tick) = 0;
};

// Everything the host offers the add-in, handed over when the add-in connects (a plug-in has its own copy
// of the process-wide defaults, so it must get the host's services explicitly). Empty members mean the
// host has no such service (automation start, headless hosts).
struct HostServices {
    std::shared_ptr<const ScreenService> screen;
    std::shared_ptr<MessageService> messages;
    std::shared_ptr<FileDialogService> fileDialogs;
    std::shared_ptr<DocumentService> documents;
    std::shared_ptr<HelpViewer> help;
    std::shared_ptr<KeyObserverService> keys;
    std::shared_ptr<TimerService> timers;
    // Settings values and the regional settings (addin/host/settings.h).
    std::shared_ptr<SettingsService> settings;
    // Added for the add-in's windows: the local time ("today" of the report period); empty means the
    // system clock. Tests fix it.
    base::Clock clock{};
};

}  // namespace horalux::host
