// Test fixture for the setup programs: settings files and an installation folder ("AppPath", holding the
// empty store and the home page) in a temporary folder, stores with a marker folder standing for a user's
// data, and a message service that answers from a script and records every box.
#pragma once

#include "addin/host/uiservices.h"
#include "addin/settings/settingsstore.h"
#include "hosts/headless/registryprofile.h"
#include "platform/store/blankstore.h"
#include "platform/store/profile.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace horalux::testsupport {

struct RecordedBox {
    std::string text;
    std::string title;
    host::MessageButtons buttons;
    host::MessageIcon icon;
};

// Answers the boxes in order from `answers`; a box beyond the script fails the test and gets Cancel.
class ScriptedMessages : public host::MessageService {
  public:
    explicit ScriptedMessages(std::vector<host::MessageResult> answers)
        : m_answers(answers.begin(), answers.end()) {}
    host::MessageResult messageBox(const std::string& text, const std::string& title,
                                   host::MessageButtons buttons, host::MessageIcon icon) override {
        boxes.push_back({text, title, buttons, icon});
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected box: " << text;
            return host::MessageResult::Cancel;
        }
        const auto answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override {
        ADD_FAILURE() << "unexpected input box";
        return std::nullopt;
    }
    std::vector<RecordedBox> boxes;

  private:
    std::deque<host::MessageResult> m_answers;
};

class SetupFixture {
  public:
    SetupFixture() : m_dataHome("XDG_DATA_HOME", (m_registry.dir() / "userdata").string()) {
        std::filesystem::create_directories(appFolder());
        store::createBlankStore(appFolder() / "blank.pst");
        m_registry.dir().writeFile("app/horalux.html", "<html><body>Horalux</body></html>\n");
        settings::WriteSetting(host::SettingsScope::Machine, "AppPath", appPath());
    }

    std::filesystem::path appFolder() const { return m_registry.dir() / "app"; }
    std::string appPath() const { return appFolder().string() + "/"; }
    std::filesystem::path dataFolder() const { return appFolder() / "data"; }
    std::filesystem::path storeFile() const { return dataFolder() / "horalux.pst"; }
    const ScopedRegistry& registry() const { return m_registry; }

    std::vector<std::string> profile() const { return desktop::RegistryProfileStorage().load(); }

    // Files directly in the data folder, by name.
    std::vector<std::string> dataFolderNames() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder(), ec)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // A folder below the store's root standing for the data a user keeps there.
    static void addMarker(const std::filesystem::path& store, const std::string& name) {
        store::PersonalStore::open(store)->rootFolder()->Folders()->Add(name);
    }
    static bool hasMarker(const std::filesystem::path& store, const std::string& name) {
        try {
            store::PersonalStore::open(store)->rootFolder()->Folders()->Item(name);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    // A store holding the user's data where the installer puts it, listed in the profile.
    void installUsedStore(const std::string& marker) const {
        std::filesystem::create_directories(dataFolder());
        store::createBlankStore(storeFile());
        addMarker(storeFile(), marker);
        desktop::RegistryProfileStorage().save({store::profilePath(storeFile().string())});
    }

  private:
    ScopedRegistry m_registry;
    ScopedEnv m_dataHome;
};

}  // namespace horalux::testsupport
