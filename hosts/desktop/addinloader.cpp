// Add-in libraries through dlopen. A loaded library stays loaded until the process ends: its code may
// still sit in host objects (menu click handlers, key observers) after it disconnected.
#include "hosts/desktop/addinloader.h"

#include "addin/host/registration.h"
#include "platform/registry/registry.h"

#include <dlfcn.h>

#include <filesystem>

namespace horalux::desktop {

// One connected add-in. No dlopen handle is kept, so a library that connected is never closed.
struct AddInLoader::Loaded {
    std::string progId;
    std::shared_ptr<DesktopAddInInstance> instance;
    std::shared_ptr<host::AddInConnection> connection;
};

namespace {

// A missing value and a value that is not text both give "", which callers take as not registered.
std::string textValue(std::string_view key, std::string_view name) {
    const auto value = registry::readRegistryValue(registry::Scope::User, key, name);
    if (!value) {
        return {};
    }
    if (const auto* text = std::get_if<std::string>(&*value)) {
        return *text;
    }
    return {};
}

// LoadBehavior is a number; a text "3" is taken as the same.
bool loadsAtStartup(std::string_view key) {
    // Values of any other type count as not loading at startup.
    const auto value = registry::readRegistryValue(registry::Scope::User, key, "LoadBehavior");
    if (!value) {
        return false;
    }
    if (const auto* number = std::get_if<std::uint32_t>(&*value)) {
        return *number == static_cast<std::uint32_t>(host::registration::kLoadAtStartup);
    }
    if (const auto* text = std::get_if<std::string>(&*value)) {
        return *text == std::to_string(host::registration::kLoadAtStartup);
    }
    return false;
}

// dlerror returns null when no error is pending.
std::string dlerrorText() {
    const char* text = dlerror();
    return text != nullptr ? text : "unknown error";
}

// Turns any exception, std or not, into "<event> failed..." so one add-in cannot stop the others;
// an empty result means success.
template <typename Call>
std::string contained(const char* event, const Call& call) {
    try {
        call();
        return {};
    } catch (const std::exception& error) {
        return std::string(event) + " failed: " + error.what();
    } catch (...) {
        return std::string(event) + " failed";
    }
}

}  // namespace

// Add-ins that do not load at startup are left out. The others are kept even with a problem, so
// connectAll reports them.
std::vector<RegisteredAddIn> registeredAddIns() {
    std::vector<RegisteredAddIn> found;
    for (const std::string& progId :
         registry::registrySubkeyNames(registry::Scope::User, host::registration::kAddInsKey)) {
        if (!loadsAtStartup(host::registration::addInKey(progId))) {
            continue;
        }
        RegisteredAddIn addIn{progId, {}, {}};
        // The library is found through a chain: ProgID to CLSID, then CLSID to the library path; a
        // break at either step is recorded in `problem`.
        const std::string clsid =
            textValue(host::registration::progIdKey(progId), host::registration::kClsidValue);
        if (clsid.empty()) {
            addIn.problem = "its class is not registered";
        } else {
            addIn.library = textValue(host::registration::classKey(clsid), host::registration::kLibraryValue);
            if (addIn.library.empty()) {
                addIn.problem = "its class registration names no library";
            }
        }
        found.push_back(std::move(addIn));
    }
    return found;
}

AddInLoader::AddInLoader(host::HostServices services) : m_services(std::move(services)) {}

// Runs the shutdown events if nobody did. After an earlier shutdown m_addIns is empty, so this
// call does nothing.
AddInLoader::~AddInLoader() {
    shutdown();
}

std::vector<std::string> AddInLoader::connectAll(const std::shared_ptr<host::Application>& application,
                                                 host::ConnectMode mode) {
    std::vector<std::string> problems;
    for (const RegisteredAddIn& addIn : registeredAddIns()) {
        // A registration problem is reported as it is, without trying to load the library.
        std::string problem = addIn.problem;
        if (problem.empty()) {
            problem = connect(addIn.progId, addIn.library, application, mode);
        }
        if (!problem.empty()) {
            problems.push_back(addIn.progId + ": " + problem);
        }
    }
    return problems;
}

std::string AddInLoader::connect(const std::string& progId, const std::string& library,
                                 const std::shared_ptr<host::Application>& application,
                                 host::ConnectMode mode) {
    std::error_code error;
    // The error_code overload turns a filesystem error into "does not exist" instead of throwing.
    if (!std::filesystem::is_regular_file(library, error)) {
        return "the library " + library + " does not exist";
    }
    // RTLD_NOW resolves every symbol here, so an unresolved symbol fails now and not at a later
    // call; RTLD_LOCAL keeps the library's symbols from other libraries.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return "the library " + library + " cannot be loaded: " + dlerrorText();
    }
    auto getClassObject = reinterpret_cast<HoraluxDllGetClassObject>(dlsym(handle, "DllGetClassObject"));
    if (getClassObject == nullptr) {
        // The only dlclose: no code of the library has run yet. Every later failure leaves the
        // library loaded, as the file's rule requires.
        dlclose(handle);
        return "the library " + library + " has no entry point DllGetClassObject";
    }
    void* raw = nullptr;
    // Starts as a failure code, so a throwing call never reads as success.
    std::int32_t rc = host::kPluginFailed;
    const std::string failure = contained("DllGetClassObject", [&] {
        rc = getClassObject(progId.c_str(), host::kPluginContractVersion, &raw);
    });
    // Owned before any check, so the class object is deleted on every return path, including after
    // a throw.
    std::unique_ptr<host::ClassObject> classObject(static_cast<host::ClassObject*>(raw));
    if (!failure.empty()) {
        return failure;
    }
    // Checked before the general failure so a contract mismatch gets its own message.
    if (rc == host::kPluginWrongContract) {
        return "the library " + library + " was built for another version of the add-in contract";
    }
    if (rc != host::kPluginOk || !classObject) {
        return "the library " + library + " does not offer the class " + progId + " (code " +
               std::to_string(rc) + ")";
    }
    auto loaded = std::make_unique<Loaded>();
    loaded->progId = progId;
    loaded->instance = std::make_shared<DesktopAddInInstance>(progId, m_services);
    std::string problem =
        contained("creating the connection", [&] { loaded->connection = classObject->createConnection(); });
    if (problem.empty() && !loaded->connection) {
        problem = "the class " + progId + " is not an add-in";
    }
    if (problem.empty()) {
        problem = contained("OnConnection",
                            [&] { loaded->connection->OnConnection(application, mode, loaded->instance); });
    }
    // On failure `loaded` is destroyed with its connection and instance and never enters m_addIns,
    // so no later event reaches it.
    if (!problem.empty()) {
        return problem;
    }
    m_addIns.push_back(std::move(loaded));
    return {};
}

void AddInLoader::startupComplete() {
    for (const auto& addIn : m_addIns) {
        // Failures here are discarded.
        contained("OnStartupComplete", [&] { addIn->connection->OnStartupComplete(); });
    }
}

// Two passes: every add-in gets OnBeginShutdown before any gets OnDisconnection; failures are
// discarded.
void AddInLoader::shutdown(host::DisconnectMode mode) {
    for (const auto& addIn : m_addIns) {
        contained("OnBeginShutdown", [&] { addIn->connection->OnBeginShutdown(); });
    }
    for (const auto& addIn : m_addIns) {
        contained("OnDisconnection", [&] { addIn->connection->OnDisconnection(mode); });
    }
    // Drops the connections but not the libraries.
    m_addIns.clear();
}

std::shared_ptr<host::Dispatch> AddInLoader::publishedObject(const std::string& progId) const {
    // The first exact ProgID match wins; its object is null until the add-in calls setObject.
    for (const auto& addIn : m_addIns) {
        if (addIn->progId == progId) {
            return addIn->instance->object();
        }
    }
    return nullptr;
}

}  // namespace horalux::desktop
