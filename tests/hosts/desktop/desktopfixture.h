// Fixtures of the desktop tests: settings in a temporary folder, a profile of store files there, message
// boxes answered and recorded, and add-in registrations pointing at the test plug-ins.
#pragma once

#include "addin/host/plugin.h"
#include "addin/host/registration.h"
#include "addin/host/uiservices.h"
#include "hosts/headless/registryprofile.h"
#include "platform/registry/registry.h"
#include "platform/store/blankstore.h"
#include "tests/support/hostfixture.h"
#include "tests/support/registryenvironment.h"

#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace horalux::testsupport {

// Answers every box with `answer` and keeps what each said.
class RecordingMessages : public host::MessageService {
  public:
    host::MessageResult messageBox(const std::string& text, const std::string& title, host::MessageButtons,
                                   host::MessageIcon) override {
        texts.push_back(text);
        titles.push_back(title);
        return answer;
    }
    std::optional<std::string> inputBox(const std::string& prompt, const std::string&,
                                        const std::string&) override {
        texts.push_back(prompt);
        return std::nullopt;
    }

    host::MessageResult answer = host::MessageResult::Yes;
    std::vector<std::string> texts;
    std::vector<std::string> titles;
};

// Opens nothing: keeps each document asked for and answers with `answer`.
class RecordingDocuments : public host::DocumentService {
  public:
    bool openDocument(const std::string& pathOrUrl) override {
        opened.push_back(pathOrUrl);
        return answer;
    }
    bool answer = true;
    std::vector<std::string> opened;
};

// Registers a built add-in library as setup does: through its own DllRegisterServer.
inline bool registerBuiltAddIn(const char* libraryFile) {
    void* library = dlopen(libraryFile, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return false;
    }
    const auto registerServer =
        reinterpret_cast<HoraluxDllRegisterServer>(dlsym(library, "DllRegisterServer"));
    const bool registered = registerServer != nullptr && registerServer(libraryFile) == host::kPluginOk;
    dlclose(library);
    return registered;
}

class DesktopFixture {
  public:
    DesktopFixture() { m_registry.setRegional(kUsRegional); }

    const testsupport::TempDir& dir() const { return m_registry.dir(); }

    // A store listed in the user's profile, as `horalux profile add` lists it.
    std::shared_ptr<store::PersonalStore> addBlankStore(const std::string& file) {
        auto created = store::createBlankStore(dir() / file, regionalOptions(kUsRegional));
        list((dir() / file).string());
        return created;
    }
    std::shared_ptr<store::PersonalStore> addStore(const std::string& file, const std::string& root) {
        auto created = store::PersonalStore::create(dir() / file, root, regionalOptions(kUsRegional));
        list((dir() / file).string());
        return created;
    }

    // A store the profile lists by its location as it stands (a team store's address).
    void listStore(const std::string& location) { list(location); }

    // Registers an add-in of the user with load behaviour 3 whose class leads to `library`.
    static void registerAddIn(const std::string& progId, const std::string& library) {
        using namespace host::registration;
        const std::string clsid = "{" + progId + "}";
        registry::writeRegistryValue(registry::Scope::User, addInKey(progId), "LoadBehavior",
                                     std::uint32_t{static_cast<std::uint32_t>(kLoadAtStartup)});
        registry::writeRegistryValue(registry::Scope::User, progIdKey(progId), kClsidValue, clsid);
        registry::writeRegistryValue(registry::Scope::User, classKey(clsid), kLibraryValue, library);
    }

    void setSetting(std::string_view name, std::string_view value) const {
        registry::writeRegistryValue(registry::Scope::User, "SOFTWARE\\Velbrook\\Horalux", name,
                                     std::string(value));
    }

  private:
    void list(const std::string& path) {
        m_files.push_back(path);
        registry::writeRegistryValue(registry::Scope::User, desktop::kProfileKey,
                                     desktop::kProfileStoresValue, m_files);
    }

    testsupport::ScopedRegistry m_registry;
    std::vector<std::string> m_files;
};

// Folder below a store's root by a "a\b" path.
inline std::shared_ptr<host::MAPIFolder> folderOf(store::PersonalStore& store, std::string_view path) {
    return folderAt(store.rootFolder(), path);
}

inline std::shared_ptr<host::Item> addTimeEntry(host::MAPIFolder& folder, base::DateTime start, int minutes,
                                                std::string_view project, std::string_view purpose) {
    auto item = folder.Items()->Add("IPM.Activity.Time Entry");
    item->setStart(start);
    item->setDuration(minutes);
    setText(*item, "Project", project);
    setYesNo(*item, "Billable", true);
    setText(*item, "Purpose", purpose);
    item->Save();
    return item;
}

}  // namespace horalux::testsupport
