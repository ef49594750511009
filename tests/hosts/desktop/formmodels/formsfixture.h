// A store with reference lists and dated amounts, the add-in's Connect answering calls by name over it,
// and the form environment the desktop would hand a form: what every forms test starts from.
#pragma once

#include "addin/core/connect.h"
#include "addin/items/itemschema.h"
#include "addin/settings/settingsstore.h"
#include "hosts/desktop/formmodels/formenvironment.h"
#include "tests/support/hostfixture.h"

#include <deque>
#include <memory>
#include <string>

namespace horalux::formstest {

// Connect behind the by-name interface, as the desktop wraps it when no plug-in published one.
class ConnectDispatch : public host::Dispatch {
  public:
    explicit ConnectDispatch(core::ConnectServices services) : m_connect(std::move(services)) {}
    host::Variant callByName(std::string_view member, std::vector<host::Variant*> args) override {
        ++calls[std::string(member)];
        return m_connect.callByName(member, std::move(args));
    }
    std::map<std::string, int> calls;

  private:
    core::Connect m_connect;
};

// Answers message boxes from a queue (Cancel when it runs dry) and records what was asked.
class ScriptedMessages : public host::MessageService {
  public:
    host::MessageResult messageBox(const std::string& text, const std::string& title, host::MessageButtons,
                                   host::MessageIcon) override {
        asked.push_back(title + ": " + text);
        if (answers.empty()) {
            return host::MessageResult::Cancel;
        }
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::deque<host::MessageResult> answers;
    std::vector<std::string> asked;
};

inline const base::DateTime kNow = base::makeDateTime(2026, 3, 15, 10, 20);

class FormsFixture {
  public:
    explicit FormsFixture(base::RegionalSettings regional = testsupport::kUsRegional) : m_host(regional) {
        // Filled through the store's own object, then read and written through the profile, as the desktop
        // does.
        const auto store = m_host.addBlankStore("horalux.pst");
        const auto root = store->rootFolder();
        auto lists = [&](const char* path) {
            return testsupport::folderAt(root, std::string("1. Time Entries\\") + path);
        };
        // Added out of code order, so the lists' order comes from sorting.
        testsupport::addReference(*lists("Projects"), "P2", "Beta");
        testsupport::addReference(*lists("Projects"), "P1", "Alpha");
        testsupport::addReference(*lists("Projects"), "P9", "Old", false);
        testsupport::addReference(*lists("Activities"), "A1", "Design");
        testsupport::addReference(*lists("Activities"), "A2", "Build");
        testsupport::addReference(*lists("Employees"), "E1", "Eve");
        testsupport::addReference(*lists("Expense Types"), "KM", "Mileage");
        testsupport::addReference(*lists("Expense Types"), "HOTEL", "Hotel");
        testsupport::addReference(*lists("Expense Types"), "MEAL", "Meal");
        testsupport::addReference(*lists("Rates"), "R1", "Standard");
        auto amounts = lists("Expense Types Data");
        testsupport::addExpenseAmount(*amounts, "KM", base::makeDateTime(2026, 1, 1), 30);
        testsupport::addExpenseAmount(*amounts, "KM", base::makeDateTime(2026, 1, 1), 40, "P1");
        testsupport::addExpenseAmount(*amounts, "HOTEL", base::makeDateTime(2026, 1, 1), 95);
        m_root = m_host.start()->GetNamespace("MAPI")->Folders()->Item(1);
        m_addIn = std::make_shared<ConnectDispatch>(
            core::ConnectServices{nullptr, [regional] { return regional; }});
        m_messages = std::make_shared<ScriptedMessages>();
        m_environment = desktop::FormEnvironment{m_addIn, m_messages, [regional] { return regional; },
                                                 [] { return kNow; }};
    }

    // The folder of a path below the store's root ("1. Time Entries").
    std::shared_ptr<host::MAPIFolder> folder(const std::string& path) const {
        return testsupport::folderAt(m_root, path);
    }
    std::shared_ptr<host::MAPIFolder> timeEntries() const { return folder("1. Time Entries"); }
    std::shared_ptr<host::MAPIFolder> expenses() const { return folder("2. Expenses"); }
    std::shared_ptr<host::MAPIFolder> list(const std::string& name) const {
        return folder("1. Time Entries\\" + name);
    }
    // A fresh read of the folder's only item, as reopening it would give.
    static std::shared_ptr<host::Item> onlyItem(host::MAPIFolder& folder) {
        auto items = folder.Items();
        return items->Count() == 1 ? items->Item(1) : nullptr;
    }

    static void setSetting(const std::string& name, const std::string& value) {
        settings::WriteSetting(registry::Scope::User, name, value);
    }

    // The store's file, for a command line run over the same store.
    std::string storeFile() const { return (m_host.dir() / "horalux.pst").string(); }

    const desktop::FormEnvironment& environment() const { return m_environment; }
    ConnectDispatch& addIn() { return *m_addIn; }
    ScriptedMessages& messages() { return *m_messages; }

  private:
    testsupport::HostFixture m_host;
    std::shared_ptr<host::MAPIFolder> m_root;
    std::shared_ptr<ConnectDispatch> m_addIn;
    std::shared_ptr<ScriptedMessages> m_messages;
    desktop::FormEnvironment m_environment;
};

}  // namespace horalux::formstest
