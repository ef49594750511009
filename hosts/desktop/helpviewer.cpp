// Help windows over help files.
#include "hosts/desktop/helpviewer.h"

#include "hosts/desktop/windowplacement.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QScreen>
#include <QUrl>

namespace horalux::desktop {
namespace {

// Only addresses with this scheme are read from the help file by loadResource.
constexpr const char* kScheme = "help";
// Used when the target names no window.
constexpr const char* kDefaultWindow = "Main_window";

// Topic "topics/new.html" becomes "help:/topics/new.html"; the leading slash is dropped again by
// the path normalisation in HelpFile::read.
QUrl topicUrl(const std::string& topic) {
    QUrl url;
    url.setScheme(kScheme);
    url.setPath("/" + QString::fromStdString(topic));
    return url;
}

}  // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    setObjectName("helpBrowser");
    document()->setDocumentMargin(12);  // text clear of the window's edge
    // Links are sorted here: topics of the file open in the browser, web addresses in the web browser
    // (Qt's own handling would hand "help:" addresses to the desktop too).
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() == kScheme) {
            setSource(url);
        } else {
            QDesktopServices::openUrl(url);
        }
    });
}

// Anything not a help address, or a browser with no file yet, goes to Qt's own loading; a missing
// file gives an empty value.
QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (name.scheme() != kScheme || !m_file) {
        return QTextBrowser::loadResource(type, name);
    }
    const auto content = m_file->read(name.path().toStdString());
    if (!content) {
        return {};
    }
    const QByteArray bytes(content->data(), static_cast<qsizetype>(content->size()));
    // HTML and style sheets are decoded as UTF-8 text; images and any other resources are returned
    // as raw bytes.
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource) {
        return QString::fromUtf8(bytes);
    }
    return bytes;
}

HelpWindow::HelpWindow(const QString& windowName, QWidget* parent)
    : QMainWindow(parent), m_browser(new HelpBrowser(this)) {
    setObjectName(windowName);
    // Closing deletes the window, so its QPointer in m_windows turns null and the next show builds
    // a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(m_browser);
    // Escape closes help, as it closes the program's other secondary windows.
    auto* close = new QAction(tr("Close"), this);
    close->setObjectName("actCloseHelp");
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    // Escape acts only while this window is active.
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    resize(760, 560);
}

// The file is handed to the browser before setSource, so the topic's own loadResource call can
// read from it.
void HelpWindow::showTopic(std::shared_ptr<HelpFile> file, const std::string& topic) {
    setWindowTitle(QString::fromStdString(file->title()));
    m_browser->setHelpFile(std::move(file));
    m_browser->setSource(topicUrl(topic));
}

// Closes the windows still alive; entries whose window was already deleted are null and skipped.
QtHelpViewer::~QtHelpViewer() {
    for (auto& [name, window] : m_windows) {
        if (window) {
            window->close();
        }
    }
}

bool QtHelpViewer::showTopic(const std::string& target) {
    return show(target, std::nullopt);
}

bool QtHelpViewer::showContext(const std::string& target, std::int32_t contextId) {
    return show(target, contextId);
}

HelpWindow* QtHelpViewer::window(const std::string& windowName) const {
    const auto found = m_windows.find(windowName);
    // An entry can remain after its window was deleted; data() then gives null.
    return found == m_windows.end() ? nullptr : found->second.data();
}

// The file is opened afresh on every call, and the topic is checked to be readable before any
// window is made or shown, so a bad target changes nothing on screen.
bool QtHelpViewer::show(const std::string& target, const std::optional<std::int32_t>& contextId) {
    auto [path, windowName] = splitHelpTarget(target);
    if (windowName.empty()) {
        windowName = kDefaultWindow;
    }
    const auto file = HelpFile::open(path);
    if (!file) {
        return false;
    }
    const std::string topic = contextId ? file->topicOf(*contextId) : file->defaultTopic();
    if (!file->read(topic)) {
        return false;
    }
    // operator[] adds a null entry for a new name; a null entry, new or left by a deleted window,
    // gets a fresh window placed over the active one.
    auto& window = m_windows[windowName];
    if (!window) {
        window = new HelpWindow(QString::fromStdString(windowName));
        placeNewWindow(*window, QApplication::activeWindow());
    }
    window->showTopic(file, topic);
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

}  // namespace horalux::desktop
