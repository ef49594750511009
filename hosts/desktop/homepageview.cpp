// The home page view.
#include "hosts/desktop/homepageview.h"

#include <QFileInfo>
#include <QUrl>

#include <exception>

namespace horalux::desktop {

// Any exception while reading the folder's web view settings means no home page.
std::optional<QString> homePageFile(const host::MAPIFolder& folder) {
    QString address;
    try {
        if (!folder.WebViewOn()) {
            return std::nullopt;
        }
        address = QString::fromStdString(folder.WebViewURL());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const QUrl url(address);
    QString file;
    // A file: URL gives its local path, a plain absolute path is taken as it is, and anything else
    // (web or relative addresses) is refused.
    if (url.isLocalFile()) {
        file = url.toLocalFile();
    } else if (address.startsWith('/')) {
        file = address;
    } else {
        return std::nullopt;
    }
    const QFileInfo info(file);
    // The path must be an existing, readable regular file.
    if (!info.isFile() || !info.isReadable()) {
        return std::nullopt;
    }
    return info.absoluteFilePath();
}

// External links open in the desktop's browser; links between local pages are followed inside the
// view.
HomePageView::HomePageView(QWidget* parent) : QTextBrowser(parent) {
    setObjectName("homePage");
    setAccessibleName(tr("Home page"));
    setOpenExternalLinks(true);
}

bool HomePageView::showHomePageOf(const host::MAPIFolder& folder) {
    const auto file = homePageFile(folder);
    if (!file) {
        // Cleared so the previous folder's page does not stay on screen.
        clear();
        return false;
    }
    // Through the file's URL, so pictures and style sheets beside the page are found.
    setSource(QUrl::fromLocalFile(*file));
    return true;
}

}  // namespace horalux::desktop
