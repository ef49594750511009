// The help viewer: help windows, one per window name of the target ("horalux.chm>Main_window"), each
// with a browser showing topics read from the help file, links between topics followed inside it.
#pragma once

#include "addin/host/uiservices.h"
#include "hosts/desktop/helpfile.h"

#include <QMainWindow>
#include <QPointer>
#include <QTextBrowser>

#include <map>
#include <memory>

namespace horalux::desktop {

// A browser whose pages and images come from a help file ("help:" addresses are paths inside it).
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
  public:
    explicit HelpBrowser(QWidget* parent = nullptr);
    void setHelpFile(std::shared_ptr<HelpFile> file) { m_file = std::move(file); }
    QVariant loadResource(int type, const QUrl& name) override;

  private:
    std::shared_ptr<HelpFile> m_file;
};

class HelpWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit HelpWindow(const QString& windowName, QWidget* parent = nullptr);
    void showTopic(std::shared_ptr<HelpFile> file, const std::string& topic);
    HelpBrowser* browser() const { return m_browser; }

  private:
    HelpBrowser* m_browser;
};

class QtHelpViewer : public host::HelpViewer {
  public:
    ~QtHelpViewer() override;
    bool showTopic(const std::string& target) override;
    bool showContext(const std::string& target, std::int32_t contextId) override;

    // The window of that name, if one is open (tests).
    HelpWindow* window(const std::string& windowName) const;

  private:
    bool show(const std::string& target, const std::optional<std::int32_t>& contextId);

    std::map<std::string, QPointer<HelpWindow>> m_windows;
};

}  // namespace horalux::desktop
