// The application without a display: explorer and inspector windows kept as plain objects, so that the
// command line and tests can drive the add-in's folder work. The collections are the shared application's.
#pragma once

#include "addin/host/objectmodel.h"
#include "hosts/headless/application.h"
#include "hosts/headless/commandbarmodel.h"

#include <memory>
#include <string>

namespace horalux::desktop {

class HeadlessExplorer : public host::Explorer {
  public:
    explicit HeadlessExplorer(std::shared_ptr<host::MAPIFolder> folder) : m_folder(std::move(folder)) {}
    std::shared_ptr<host::MAPIFolder> CurrentFolder() const override;
    void setCurrentFolder(std::shared_ptr<host::MAPIFolder> folder) override;
    std::shared_ptr<host::CommandBars> CommandBars() const override;
    host::Event<>& Close() override { return m_close; }

    // Makes CurrentFolder fail, as a window whose folder cannot be read.
    void setCurrentFolderUnreadable(bool unreadable) { m_unreadable = unreadable; }

  private:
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

class HeadlessApplication : public Application {
  public:
    using Application::Application;
    using Application::closeExplorer;
    using Application::closeInspector;

    // Opens a window showing `folder` (may be none); it becomes the active explorer.
    std::shared_ptr<HeadlessExplorer> openExplorer(std::shared_ptr<host::MAPIFolder> folder);
    std::shared_ptr<HeadlessInspector> openInspector(std::shared_ptr<host::Item> item);
    void closeExplorer(const std::shared_ptr<HeadlessExplorer>& explorer) { closeExplorer(explorer.get()); }
    void closeInspector(const std::shared_ptr<HeadlessInspector>& inspector) {
        closeInspector(inspector.get());
    }
};

}  // namespace horalux::desktop
