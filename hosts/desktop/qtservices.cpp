// Host services over Qt widgets and the desktop.
#include "hosts/desktop/qtservices.h"

#include "hosts/desktop/shortcutsdialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace horalux::desktop {
namespace {

// Every UTF-8 std::string from the host interfaces reaches Qt through this conversion.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Ok, and any value the switch does not list, fall through to a lone Ok button.
QMessageBox::StandardButtons buttonsOf(host::MessageButtons buttons) {
    switch (buttons) {
        case host::MessageButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case host::MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case host::MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case host::MessageButtons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

// Exclamation becomes Qt's Warning; None, or a value the switch does not list, gives no icon.
QMessageBox::Icon iconOf(host::MessageIcon icon) {
    switch (icon) {
        case host::MessageIcon::Critical:
            return QMessageBox::Critical;
        case host::MessageIcon::Question:
            return QMessageBox::Question;
        case host::MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case host::MessageIcon::Information:
            return QMessageBox::Information;
        case host::MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// Only Ok, Yes and No map directly. Any other code (Cancel, Escape, the close button) is read by
// the button set: an Ok box answers Ok, a YesNo box answers No, and OkCancel or YesNoCancel answer
// Cancel.
host::MessageResult resultOf(int button, host::MessageButtons buttons) {
    switch (button) {
        case QMessageBox::Ok:
            return host::MessageResult::Ok;
        case QMessageBox::Yes:
            return host::MessageResult::Yes;
        case QMessageBox::No:
            return host::MessageResult::No;
        default:
            break;
    }
    // Escape or the window's close button: the box's way out.
    return buttons == host::MessageButtons::Ok      ? host::MessageResult::Ok
           : buttons == host::MessageButtons::YesNo ? host::MessageResult::No
                                                    : host::MessageResult::Cancel;
}

// A host timer held by value as a QTimer member, so ticking ends when the object is destroyed;
// ticks run on the event loop of the creating thread.
class QtTimer : public host::Timer {
  public:
    QtTimer(int intervalMs, std::function<void()> tick) {
        m_timer.setInterval(intervalMs);
        // The tick is moved into the timeout handler, and catch(...) keeps a throwing tick from
        // leaving the slot, so later ticks still fire.
        QObject::connect(&m_timer, &QTimer::timeout, [tick = std::move(tick)] {
            try {
                tick();
            } catch (...) {
                // A tick is the add-in's code; the timer keeps running.
            }
        });
        // Running at once; the first tick comes one full interval after construction, not
        // immediately.
        m_timer.start();
    }
    void stop() override { m_timer.stop(); }

  private:
    QTimer m_timer;
};

}  // namespace

// Geometry is in device-independent pixels, so the size is scaled to physical pixels: a 1920x1080
// screen at ratio 1.5 gives 2880x1620. With no screen at all the host's headless size is returned.
host::ScreenSize QtScreenService::primaryScreenSize() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return host::kHeadlessScreenSize;
    }
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    return {size.width(), size.height()};
}

host::MessageResult QtMessageService::messageBox(const std::string& text, const std::string& title,
                                                 host::MessageButtons buttons, host::MessageIcon icon) {
    // Parented to the active window, or to none when no window is active; exec blocks until the
    // box is answered.
    QMessageBox box(iconOf(icon), qs(title), qs(text), buttonsOf(buttons), QApplication::activeWindow());
    box.setObjectName("messageBox");
    // Widens the box until its whole title fits beside the title bar's buttons.
    fitTitle(box);
    return resultOf(box.exec(), buttons);
}

// Cancelling gives nullopt, while accepting gives the typed text even when it is empty, so an
// empty answer stays distinct from a cancel.
std::optional<std::string> QtMessageService::inputBox(const std::string& prompt, const std::string& title,
                                                      const std::string& defaultText) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), qs(title), qs(prompt),
                                               QLineEdit::Normal, qs(defaultText), &ok);
    if (!ok) {
        return std::nullopt;
    }
    return text.toStdString();
}

// Each (description, patterns) pair becomes "description (p1 p2)" and the pairs are joined by
// ";;". Patterns are split on ";", trimmed, and empty parts are dropped. For example,
// {"Templates", "*.xlt"} gives "Templates (*.xlt *.xltx)", while "*.xlt; *.XLTX" adds nothing,
// because both checks ignore case.
QString fileDialogFilter(const std::vector<std::pair<std::string, std::string>>& filters) {
    QStringList parts;
    for (const auto& [description, patterns] : filters) {
        QStringList list = qs(patterns).split(';', Qt::SkipEmptyParts);
        for (QString& pattern : list) {
            pattern = pattern.trimmed();
        }
        if (list.contains("*.xlt", Qt::CaseInsensitive) && !list.contains("*.xltx", Qt::CaseInsensitive)) {
            list.append("*.xltx");
        }
        parts.append(qs(description) + " (" + list.join(' ') + ")");
    }
    return parts.join(";;");
}

// The dialog starts in initialFolder, or at initialFile inside it when one is given, so that name
// is preselected.
std::optional<std::string> QtFileDialogService::openFile(const host::FileDialogRequest& request) {
    QString start = qs(request.initialFolder);
    if (!request.initialFile.empty()) {
        start = QDir(start).filePath(qs(request.initialFile));
    }
    const QString chosen = QFileDialog::getOpenFileName(QApplication::activeWindow(), qs(request.title),
                                                        start, fileDialogFilter(request.filters));
    // Qt returns an empty string on cancel, which becomes nullopt.
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen.toStdString();
}

// A relative path resolves against the current directory, and ambiguous input is taken as a local
// file. The result is false for empty input, for an invalid URL, or when the desktop cannot open
// it.
bool QtDocumentService::openDocument(const std::string& pathOrUrl) {
    if (pathOrUrl.empty()) {
        return false;
    }
    const QUrl url = QUrl::fromUserInput(qs(pathOrUrl), QDir::currentPath(), QUrl::AssumeLocalFile);
    return url.isValid() && QDesktopServices::openUrl(url);
}

// Each call makes an independent timer that is already running; the caller owns it.
std::unique_ptr<host::Timer> QtTimerService::startRepeating(int intervalMs, std::function<void()> tick) {
    return std::make_unique<QtTimer>(intervalMs, std::move(tick));
}

}  // namespace horalux::desktop
