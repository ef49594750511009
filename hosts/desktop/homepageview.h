// A folder's home page: a folder whose web view is on shows the page its URL names (a local HTML file, as
// the store installer sets on the store's root folder) in place of its item list. The desktop has no web
// engine, so the page is shown as rich text; links to the web open in the desktop's browser.
#pragma once

#include "addin/host/objectmodel.h"

#include <QTextBrowser>

#include <optional>

namespace horalux::desktop {

// The local file a folder's web view names ("/path/page.html" or "file:///path/page.html"), when its web
// view is on and the file can be read; none otherwise (web addresses included: nothing is fetched).
std::optional<QString> homePageFile(const host::MAPIFolder& folder);

class HomePageView : public QTextBrowser {
    Q_OBJECT
  public:
    explicit HomePageView(QWidget* parent = nullptr);
    // Shows the folder's home page; false (and nothing shown) when the folder has none.
    bool showHomePageOf(const host::MAPIFolder& folder);
};

}  // namespace horalux::desktop
