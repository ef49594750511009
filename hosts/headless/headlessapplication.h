// An application without a display: the namespace of the profile's stores, and explorer and inspector
// windows kept as plain objects, so that the command line and tests can drive the add-in's folder work.
#pragma once

#include "addin/host/objectmodel.h"
#include "hosts/headless/commandbarmodel.h"

#include <memory>
#include <string>
#include <vector>

namespace horalux::desktop {

class HeadlessApplication;

class HeadlessExplorer : public host::Explorer {
  public:
    std::shared_ptr<host::MAPIFolder> CurrentFolder() const override;
    void setCurrentFolder(std::shared_ptr<host::MAPIFolder> folder) override;
    std::shared_ptr<host::CommandBars> CommandBars() const override;
    host::Event<>& Close() override { return m_close; }

    // Makes CurrentFolder fail, as a window whose folder cannot be read.
    void setCurrentFolderUnreadable(bool unreadable) { m_unreadable = unreadable; }

  private:
    friend class HeadlessApplication;
    std::shared_ptr<host::MAPIFolder> m_folder;
    bool m_unreadable = false;
    host::Event<> m_close;
    std::shared_ptr<host::CommandBars> m_commandBars = desktop::makeExplorerCommandBars();
};

class HeadlessInspector : public host::Inspector {
  public:
    explicit HeadlessInspector(std::shared_ptr<host::Item> item) : m_item(std::move(item)) {}
    std::shared_ptr<host::Item> CurrentItem() const override { return m_item; }
    host::Event<>& Close() override { return m_close; }

  private:
    std::shared_ptr<host::Item> m_item;
    host::Event<> m_close;
};

class HeadlessApplication : public host::Application {
  public:
    explicit HeadlessApplication(std::shared_ptr<host::NameSpace> nameSpace, std::string version = "10.0");
    ~HeadlessApplication() override;

    std::shared_ptr<host::Explorer> ActiveExplorer() const override;
    std::shared_ptr<host::NameSpace> GetNamespace(std::string_view type) const override;
    std::shared_ptr<host::Explorers> Explorers() const override;
    std::shared_ptr<host::Inspectors> Inspectors() const override;
    std::string Version() const override { return m_version; }

    // Opens a window showing `folder` (may be none); it becomes the active explorer.
    std::shared_ptr<HeadlessExplorer> openExplorer(std::shared_ptr<host::MAPIFolder> folder);
    std::shared_ptr<HeadlessInspector> openInspector(std::shared_ptr<host::Item> item);
    // Fires the window's Close event, then removes it.
    void closeExplorer(const std::shared_ptr<HeadlessExplorer>& explorer);
    void closeInspector(const std::shared_ptr<HeadlessInspector>& inspector);

    struct Windows;

  private:
    std::shared_ptr<host::NameSpace> m_nameSpace;
    std::string m_version;
    std::shared_ptr<Windows> m_windows;
};

}  // namespace horalux::desktop
