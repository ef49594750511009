// HoraluxAddIn: the host objects the add-in watches between Attach and Detach, the menu it builds and the
// quick-entry hook. Releasing every host reference when the last window closes lets the host exit.
#pragma once

#include "addin/core/quickentry.h"
#include "addin/host/objectmodel.h"
#include "addin/host/uiservices.h"
#include "addin/items/itemschema.h"

#include <memory>
#include <string>
#include <string_view>

namespace horalux::core {

// The thirteen buttons of the menu, each named after its command.
struct MenuButtons {
    std::shared_ptr<host::CommandBarControl> NewTimeEntry, NewExpense, TimeEntries, Expenses, Activities,
        Projects, ExpenseTypes, Employees, Rates, Reports, Options, Help, About;
};

class HoraluxAddIn {
  public:
    explicit HoraluxAddIn(host::HostServices services = {});
    ~HoraluxAddIn();
    HoraluxAddIn(const HoraluxAddIn&) = delete;
    HoraluxAddIn& operator=(const HoraluxAddIn&) = delete;

    // Keeps the application and its windows, builds the menu in the active explorer and installs the
    // quick-entry hook. A failing step throws and abandons the rest (the caller swallows it).
    void Attach(std::shared_ptr<host::Application> application, const std::string& progId);
    // Releases every host reference, removes the hook and unloads the timer form. Harmless when repeated.
    void Detach();

    // Builds the "Hora&lux" menu and the Help entries in the active explorer; failing steps are skipped.
    void BuildCommandBar();
    // A temporary caption button on `parent` (a menu or popup); none when it could not be added.
    std::shared_ptr<host::CommandBarControl> AddButton(const std::shared_ptr<host::CommandBarControl>& parent,
                                                       std::string_view caption, std::string_view tag,
                                                       std::string_view tooltip, std::int32_t faceId,
                                                       bool beginGroup, std::int32_t style,
                                                       std::int32_t before);

    const std::shared_ptr<host::Application>& objOutlook() const { return m_objOutlook; }
    const std::shared_ptr<host::NameSpace>& objNS() const { return m_objNS; }
    const std::shared_ptr<host::Explorer>& objExpl() const { return m_objExpl; }
    const std::shared_ptr<host::Explorers>& colExpl() const { return m_colExpl; }
    const std::shared_ptr<host::Inspector>& objInsp() const { return m_objInsp; }
    const std::shared_ptr<host::Inspectors>& colInsp() const { return m_colInsp; }
    const MenuButtons& buttons() const { return m_buttons; }
    const QuickEntry& quickEntry() const { return m_quickEntry; }
    const std::string& progId() const { return m_progId; }

  private:
    void watchExplorer(std::shared_ptr<host::Explorer> explorer);
    void unwatchExplorer();
    void watchInspector(std::shared_ptr<host::Inspector> inspector);
    void unwatchInspector();
    void onNewExplorer(const std::shared_ptr<host::Explorer>& explorer);
    void onNewInspector(const std::shared_ptr<host::Inspector>& inspector);
    void onExplorerClose(const std::shared_ptr<host::Explorer>& closing);
    void onInspectorClose(const std::shared_ptr<host::Inspector>& closing);
    std::shared_ptr<host::Inspector> newestInspectorOtherThan(const host::Inspector* closing) const;

    void addMenuButtons(const std::shared_ptr<host::CommandBarControl>& popup,
                        const std::shared_ptr<host::CommandBarControl>& helpMenu);
    void connectClicks();
    void disconnectClicks();
    void openFolder(items::ItemKind kind);
    void showHelp();

    host::HostServices m_services;
    std::string m_progId;
    std::shared_ptr<host::Application> m_objOutlook;
    std::shared_ptr<host::NameSpace> m_objNS;
    std::shared_ptr<host::Explorer> m_objExpl;
    std::shared_ptr<host::Explorers> m_colExpl;
    std::shared_ptr<host::Inspector> m_objInsp;
    std::shared_ptr<host::Inspectors> m_colInsp;
    host::Event<>::Token m_explorerClose = 0;
    host::Event<>::Token m_inspectorClose = 0;
    host::Event<std::shared_ptr<host::Explorer>>::Token m_newExplorer = 0;
    host::Event<std::shared_ptr<host::Inspector>>::Token m_newInspector = 0;
    MenuButtons m_buttons;
    struct ClickConnection {
        std::shared_ptr<host::CommandBarControl> button;
        host::Event<std::shared_ptr<host::CommandBarControl>, bool&>::Token token;
    };
    std::vector<ClickConnection> m_clicks;
    QuickEntry m_quickEntry;
};

}  // namespace horalux::core
