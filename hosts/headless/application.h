// The application object both hosts hand the add-in: the namespace "MAPI" of the profile's stores, the
// explorer and inspector windows with their NewExplorer/NewInspector events, and the active explorer.
// A host's windows register here as they open, come to the front and close; the class needs no display.
#pragma once

#include "addin/host/objectmodel.h"

#include <memory>
#include <string>

namespace horalux::desktop {

class Application : public host::Application {
  public:
    explicit Application(std::shared_ptr<host::NameSpace> nameSpace, std::string version = "10.0");
    ~Application() override;

    std::shared_ptr<host::Explorer> ActiveExplorer() const override;
    std::shared_ptr<host::NameSpace> GetNamespace(std::string_view type) const override;
    std::shared_ptr<host::Explorers> Explorers() const override;
    std::shared_ptr<host::Inspectors> Inspectors() const override;
    std::string Version() const override { return m_version; }

    // A window opened: it joins its collection (an explorer becomes the active one) and the collection's
    // New event fires. Handlers that throw are contained.
    void addExplorer(std::shared_ptr<host::Explorer> explorer);
    void addInspector(std::shared_ptr<host::Inspector> inspector);
    // A window came to the front; an explorer becomes the active one.
    void activateExplorer(const host::Explorer* explorer);
    // A window closed: it leaves its collection and its Close event fires (an explorer leaves first, so
    // ActiveExplorer names the one that remains; an inspector still counts while its handlers run).
    // Handlers that throw are contained.
    void closeExplorer(const host::Explorer* explorer);
    void closeInspector(const host::Inspector* inspector);

    struct Windows;

  private:
    std::shared_ptr<host::NameSpace> m_nameSpace;
    std::string m_version;
    std::shared_ptr<Windows> m_windows;
};

}  // namespace horalux::desktop
