// Test host for the add-in: recording help viewer, key observer and timer services whose ticks the test
// drives, an add-in instance, and a headless application over a blank store whose displayed items are
// recorded. Shared by the core tests and the plug-in tests.
#pragma once

#include "addin/host/plugin.h"
#include "hosts/headless/headlessapplication.h"
#include "platform/store/blankstore.h"
#include "platform/store/profile.h"
#include "tests/support/registryenvironment.h"
#include "tests/support/storefixture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace horalux::testsupport {

class RecordingHelpViewer : public host::HelpViewer {
  public:
    struct Call {
        std::string target;
        std::optional<std::int32_t> context;  // none for the default topic
        bool operator==(const Call&) const = default;
    };
    bool showTopic(const std::string& target) override {
        calls.push_back({target, std::nullopt});
        return true;
    }
    bool showContext(const std::string& target, std::int32_t contextId) override {
        calls.push_back({target, contextId});
        return true;
    }
    std::vector<Call> calls;
};

// Observers get the events the test sends; nothing is ever swallowed since nothing comes from a display.
class ManualKeyObserver : public host::KeyObserverService {
  public:
    Token install(std::function<void(const host::KeyEvent&)> observer) override {
        ++installs;
        m_observers[++m_last] = std::move(observer);
        return m_last;
    }
    void remove(Token token) override { removes += m_observers.erase(token); }
    void send(const host::KeyEvent& event) const {
        const auto observers = m_observers;
        for (const auto& [token, observer] : observers) {
            observer(event);
        }
    }
    std::size_t observerCount() const { return m_observers.size(); }
    int installs = 0;
    std::size_t removes = 0;

  private:
    std::map<Token, std::function<void(const host::KeyEvent&)>> m_observers;
    Token m_last = 0;
};

// Timers that tick when the test says so.
class ManualTimers : public host::TimerService {
  public:
    struct Entry {
        int intervalMs = 0;
        std::function<void()> tick;
        bool running = true;
    };
    class ManualTimer : public host::Timer {
      public:
        explicit ManualTimer(std::shared_ptr<Entry> entry) : m_entry(std::move(entry)) {}
        ~ManualTimer() override { stop(); }
        void stop() override { m_entry->running = false; }

      private:
        std::shared_ptr<Entry> m_entry;
    };
    std::unique_ptr<host::Timer> startRepeating(int intervalMs, std::function<void()> tick) override {
        auto entry = std::make_shared<Entry>(Entry{intervalMs, std::move(tick), true});
        m_entries.push_back(entry);
        return std::make_unique<ManualTimer>(entry);
    }
    // One tick of every running timer.
    void tick() const {
        const auto entries = m_entries;
        for (const auto& entry : entries) {
            if (entry->running) {
                entry->tick();
            }
        }
    }
    std::size_t running() const {
        std::size_t count = 0;
        for (const auto& entry : m_entries) {
            count += entry->running ? 1 : 0;
        }
        return count;
    }
    const std::vector<std::shared_ptr<Entry>>& entries() const { return m_entries; }

  private:
    std::vector<std::shared_ptr<Entry>> m_entries;
};

class TestAddInInstance : public host::AddInInstance {
  public:
    explicit TestAddInInstance(host::HostServices services, std::string progId = "Horalux.Connect")
        : m_services(std::move(services)), m_progId(std::move(progId)) {}
    std::string ProgId() const override { return m_progId; }
    std::shared_ptr<host::Dispatch> object() const override { return m_object; }
    void setObject(std::shared_ptr<host::Dispatch> value) override { m_object = std::move(value); }
    const host::HostServices& services() const override { return m_services; }

  private:
    host::HostServices m_services;
    std::string m_progId;
    std::shared_ptr<host::Dispatch> m_object;
};

// A registry, a blank "Horalux" store in the profile, an application without windows and the services.
class AddInHost {
  public:
    AddInHost() {
        store::StoreOptions options = usOptions();
        options.displayItem = [this](std::shared_ptr<host::Item> item) {
            displayed.push_back(std::move(item));
        };
        const auto file = dir / "horalux.pst";
        store = store::createBlankStore(file, options);
        auto nameSpace = std::make_shared<store::StoreNameSpace>(
            std::make_shared<store::MemoryProfileStorage>(std::vector<std::string>{file.string()}), options);
        app = std::make_shared<desktop::HeadlessApplication>(nameSpace);
        services.help = help;
        services.keys = keys;
        services.timers = timers;
        instance = std::make_shared<TestAddInInstance>(services);
    }

    // The store folder at a path below its root ("1. Time Entries\\Projects").
    std::shared_ptr<host::MAPIFolder> folder(std::string_view path) const {
        auto root = app->GetNamespace("MAPI")->Folders()->Item("Horalux");
        return path.empty() ? root : folderAt(root, path);
    }

    testsupport::ScopedRegistry registry;
    TempDir dir;
    std::shared_ptr<store::PersonalStore> store;
    std::shared_ptr<desktop::HeadlessApplication> app;
    std::shared_ptr<RecordingHelpViewer> help = std::make_shared<RecordingHelpViewer>();
    std::shared_ptr<ManualKeyObserver> keys = std::make_shared<ManualKeyObserver>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    host::HostServices services;
    std::shared_ptr<TestAddInInstance> instance;
    std::vector<std::shared_ptr<host::Item>> displayed;
};

}  // namespace horalux::testsupport
