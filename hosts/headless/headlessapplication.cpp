// The windows of the application without a display.
#include "hosts/headless/headlessapplication.h"

namespace horalux::desktop {

// Fails with AutomationError while the unreadable flag is set; otherwise returns the stored
// folder, which can be null because the constructor accepts none.
std::shared_ptr<host::MAPIFolder> HeadlessExplorer::CurrentFolder() const {
    if (m_unreadable) {
        throw host::AutomationError("the explorer's current folder cannot be read");
    }
    return m_folder;
}

// Unlike the constructor, this refuses a null folder, so a folder once set is never cleared; the
// unreadable flag is left as it is.
void HeadlessExplorer::setCurrentFolder(std::shared_ptr<host::MAPIFolder> folder) {
    if (!folder) {
        throw host::AutomationError("an explorer needs a folder to show");
    }
    m_folder = std::move(folder);
}

std::shared_ptr<host::CommandBars> HeadlessExplorer::CommandBars() const {
    return m_commandBars;
}

std::shared_ptr<HeadlessExplorer> HeadlessApplication::openExplorer(
    std::shared_ptr<host::MAPIFolder> folder) {
    auto explorer = std::make_shared<HeadlessExplorer>(std::move(folder));
    addExplorer(explorer);
    return explorer;
}

// Like openExplorer, the item is not checked, and the returned pointer is what closeInspector
// takes.
std::shared_ptr<HeadlessInspector> HeadlessApplication::openInspector(std::shared_ptr<host::Item> item) {
    auto inspector = std::make_shared<HeadlessInspector>(std::move(item));
    addInspector(inspector);
    return inspector;
}

}  // namespace horalux::desktop
