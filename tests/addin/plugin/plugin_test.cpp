// libhoralux.so through its four entry points: registration and its removal in the registry files, and
// the add-in connected to a headless application as the desktop host connects it.
#include "addin/host/plugin.h"
#include "addin/host/registration.h"
#include "hosts/headless/commandbarmodel.h"
#include "platform/registry/registry.h"
#include "tests/addin/core/addinhost.h"
#include "tests/support/tempdir.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <tuple>

namespace horalux {
namespace {

using registry::RegValue;
using registry::Scope;

// The library loaded for one test and unloaded after it.
class Plugin {
  public:
    // RTLD_NOW resolves every symbol at load, so a missing one fails here. On failure the entry
    // points stay null and loaded() is false.
    Plugin() : m_handle(dlopen(HORALUX_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL)) {
        if (m_handle == nullptr) {
            ADD_FAILURE() << dlerror();
            return;
        }
        // Each entry point is looked up by its exported name, and a missing one stays null.
        registerServer = reinterpret_cast<HoraluxDllRegisterServer>(dlsym(m_handle, "DllRegisterServer"));
        unregisterServer =
            reinterpret_cast<HoraluxDllUnregisterServer>(dlsym(m_handle, "DllUnregisterServer"));
        getClassObject = reinterpret_cast<HoraluxDllGetClassObject>(dlsym(m_handle, "DllGetClassObject"));
        canUnloadNow = reinterpret_cast<HoraluxDllCanUnloadNow>(dlsym(m_handle, "DllCanUnloadNow"));
    }
    ~Plugin() {
        if (m_handle != nullptr) {
            dlclose(m_handle);
        }
    }
    // Copies are removed because two would close the same handle twice.
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    bool loaded() const {
        return registerServer != nullptr && unregisterServer != nullptr && getClassObject != nullptr &&
               canUnloadNow != nullptr;
    }
    // Asks for a class under the current contract and takes ownership of what comes back. A failed
    // call records a failure, and the pointer stays empty if nothing was written.
    std::unique_ptr<host::ClassObject> classObject(const char* progId) const {
        void* out = nullptr;
        EXPECT_EQ(getClassObject(progId, host::kPluginContractVersion, &out), host::kPluginOk) << progId;
        return std::unique_ptr<host::ClassObject>(static_cast<host::ClassObject*>(out));
    }

    HoraluxDllRegisterServer registerServer = nullptr;
    HoraluxDllUnregisterServer unregisterServer = nullptr;
    HoraluxDllGetClassObject getClassObject = nullptr;
    HoraluxDllCanUnloadNow canUnloadNow = nullptr;

  private:
    void* m_handle;
};

// Every value of a scope's file as (key path, value name, value text), in file order.
using Flat = std::vector<std::tuple<std::string, std::string, std::string>>;
// Walks the JSON layout of a registry file, where a key has "values" and "keys", joining key names
// with backslashes. A value becomes its type plus its JSON data, so a string gives REG_SZ:"text"
// and a number REG_DWORD:3.
void flatten(const nlohmann::json& key, const std::string& path, Flat& out) {
    for (const auto& [name, value] : key["values"].items()) {
        out.emplace_back(path, name, value["type"].get<std::string>() + ":" + value["data"].dump());
    }
    for (const auto& [name, child] : key["keys"].items()) {
        flatten(child, path.empty() ? name : path + "\\" + name, out);
    }
}
// A scope without a file gives an empty list. The result is sorted, so comparisons ignore the
// file's order.
Flat flatRegistry(const testsupport::ScopedRegistry& env, Scope scope) {
    Flat out;
    if (std::filesystem::exists(env.file(scope))) {
        flatten(nlohmann::json::parse(testsupport::readFile(env.file(scope)))["root"], "", out);
    }
    std::sort(out.begin(), out.end());
    return out;
}
// True only if the file exists and its root still has subkeys, so an emptied file left behind
// counts as none.
bool hasKeys(const testsupport::ScopedRegistry& env, Scope scope) {
    return std::filesystem::exists(env.file(scope)) &&
           !nlohmann::json::parse(testsupport::readFile(env.file(scope)))["root"]["keys"].empty();
}

constexpr const char* kConnectClass = "Software\\Classes\\CLSID\\{6F1C2A4E-93B7-4D0A-8E21-5B7A0C4D9E01}";
constexpr const char* kHelpClass = "Software\\Classes\\CLSID\\{6F1C2A4E-93B7-4D0A-8E21-5B7A0C4D9E02}";
constexpr const char* kAddInKey = "Software\\Microsoft\\Office\\Outlook\\Addins\\Horalux.Connect";

TEST(Plugin, RegistrationWritesExactlyTheClassAndAddInEntriesAndRemovalTakesThemAway) {
    testsupport::ScopedRegistry env;
    Plugin plugin;
    ASSERT_TRUE(plugin.loaded());
    ASSERT_EQ(plugin.registerServer("/opt/horalux/libhoralux.so"), host::kPluginOk);
    // The list is written in sorted order because flatRegistry sorts and the vectors are compared
    // element by element.
    const Flat expected = {
        {kConnectClass, "InprocServer32", R"(REG_SZ:"/opt/horalux/libhoralux.so")"},
        {kConnectClass, "ProgID", R"(REG_SZ:"Horalux.Connect")"},
        {kHelpClass, "InprocServer32", R"(REG_SZ:"/opt/horalux/libhoralux.so")"},
        {kHelpClass, "ProgID", R"(REG_SZ:"Horalux.clsHelp")"},
        {"Software\\Classes\\Horalux.Connect", "CLSID", R"(REG_SZ:"{6F1C2A4E-93B7-4D0A-8E21-5B7A0C4D9E01}")"},
        {"Software\\Classes\\Horalux.clsHelp", "CLSID", R"(REG_SZ:"{6F1C2A4E-93B7-4D0A-8E21-5B7A0C4D9E02}")"},
        {"Software\\Classes\\TypeLib\\{6F1C2A4E-93B7-4D0A-8E21-5B7A0C4D9E00}", "Description",
         R"(REG_SZ:"Horalux for Microsoft Outlook 2000/XP")"},
        {kAddInKey, "Description", R"(REG_SZ:"Horalux Add-In")"},
        {kAddInKey, "FriendlyName", R"(REG_SZ:"Horalux")"},
        {kAddInKey, "LoadBehavior", "REG_DWORD:3"},
    };
    EXPECT_EQ(flatRegistry(env, Scope::User), expected);
    EXPECT_FALSE(std::filesystem::exists(env.machineFile())) << "registration is per user";

    // The host's view: the ProgID leads to the library.
    const auto clsid = registry::readRegistryValue(
        Scope::User, host::registration::progIdKey("Horalux.Connect"), host::registration::kClsidValue);
    ASSERT_TRUE(clsid);
    EXPECT_EQ(
        registry::readRegistryValue(Scope::User, host::registration::classKey(std::get<std::string>(*clsid)),
                                    host::registration::kLibraryValue),
        RegValue{std::string("/opt/horalux/libhoralux.so")});

    // Registering again (a new installation place) changes only the path.
    ASSERT_EQ(plugin.registerServer("/usr/lib/horalux/libhoralux.so"), host::kPluginOk);
    EXPECT_EQ(flatRegistry(env, Scope::User).size(), expected.size());

    ASSERT_EQ(plugin.unregisterServer(), host::kPluginOk);
    EXPECT_TRUE(flatRegistry(env, Scope::User).empty());
    // The user file is printed so a failure shows what was left.
    EXPECT_FALSE(hasKeys(env, Scope::User)) << testsupport::readFile(env.userFile());
    EXPECT_EQ(plugin.unregisterServer(), host::kPluginOk) << "removing nothing is no failure";
    // An empty library path is refused.
    EXPECT_EQ(plugin.registerServer(""), host::kPluginFailed);

    // A path relative to the working folder is registered as the absolute path it names.
    ASSERT_EQ(plugin.registerServer("lib/../libhoralux.so"), host::kPluginOk);
    EXPECT_EQ(registry::readRegistryValue(Scope::User, kConnectClass, "InprocServer32"),
              RegValue{(std::filesystem::current_path() / "libhoralux.so").string()});
    ASSERT_EQ(plugin.unregisterServer(), host::kPluginOk);
}

// Values written by others, in unrelated keys and inside the add-in's own key, must survive
// removal. The class and type library keys, used only by the add-in, go away.
TEST(Plugin, RemovalKeepsWhatOthersWroteBesideAndInsideTheEntries) {
    testsupport::ScopedRegistry env;
    Plugin plugin;
    ASSERT_TRUE(plugin.loaded());
    const Flat others = {
        {"Software\\Classes\\.txt", "", R"(REG_SZ:"txtfile")"},
        {"Software\\Microsoft\\Office\\Outlook\\Addins\\Other.Connect", "LoadBehavior", "REG_DWORD:2"},
        {kAddInKey, "CommandLineSafe", "REG_DWORD:0"},
    };
    ASSERT_TRUE(
        registry::writeRegistryValue(Scope::User, "Software\\Classes\\.txt", "", std::string("txtfile")));
    ASSERT_TRUE(registry::writeRegistryValue(Scope::User,
                                             "Software\\Microsoft\\Office\\Outlook\\Addins\\Other.Connect",
                                             "LoadBehavior", std::uint32_t{2}));
    ASSERT_EQ(plugin.registerServer("/opt/horalux/libhoralux.so"), host::kPluginOk);
    // This value is added inside the add-in key after registration, so removal must delete only
    // the add-in's values and keep the key for it.
    ASSERT_TRUE(registry::writeRegistryValue(Scope::User, kAddInKey, "CommandLineSafe", std::uint32_t{0}));
    ASSERT_EQ(plugin.unregisterServer(), host::kPluginOk);
    Flat sortedOthers = others;
    std::sort(sortedOthers.begin(), sortedOthers.end());
    // Only the three foreign values remain, sorted to match flatRegistry.
    EXPECT_EQ(flatRegistry(env, Scope::User), sortedOthers);
    EXPECT_FALSE(registry::registryKeyExists(Scope::User, "Software\\Classes\\CLSID"));
    EXPECT_FALSE(registry::registryKeyExists(Scope::User, "Software\\Classes\\TypeLib"));
}

TEST(Plugin, HandsOutItsTwoClassesForThisContractOnly) {
    Plugin plugin;
    ASSERT_TRUE(plugin.loaded());
    // Starting non-null shows that a wrong contract writes null to the pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(plugin.getClassObject("Horalux.Connect", host::kPluginContractVersion + 1, &out),
              host::kPluginWrongContract);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(plugin.getClassObject("Horalux.Other", host::kPluginContractVersion, &out),
              host::kPluginNoClass);
    // With no class object held, unloading is allowed. Holding one refuses it, and releasing both
    // at the block's end allows it again.
    EXPECT_EQ(plugin.canUnloadNow(), host::kPluginOk);
    {
        const auto connectClass = plugin.classObject("Horalux.Connect");
        ASSERT_NE(connectClass, nullptr);
        EXPECT_EQ(plugin.canUnloadNow(), host::kPluginFalse);
        // Each class makes only its own kind: the connect class gives no plain object and the help
        // class gives no connection.
        EXPECT_EQ(connectClass->createObject(), nullptr);
        const auto helpClass = plugin.classObject("Horalux.clsHelp");
        ASSERT_NE(helpClass, nullptr);
        EXPECT_EQ(helpClass->createConnection(), nullptr);
    }
    EXPECT_EQ(plugin.canUnloadNow(), host::kPluginOk);
}

TEST(Plugin, ConnectsToAHeadlessApplicationBuildsTheMenuAndDetaches) {
    Plugin plugin;  // unloaded last, after the host let go of everything the library gave it
    ASSERT_TRUE(plugin.loaded());
    testsupport::AddInHost host;
    const auto explorer = host.app->openExplorer(host.folder(""));
    std::shared_ptr<host::AddInConnection> connection =
        plugin.classObject("Horalux.Connect")->createConnection();
    ASSERT_NE(connection, nullptr);
    // The host's order is OnConnection in startup mode, then OnStartupComplete. After it, the menu
    // and one key observer are in place.
    connection->OnConnection(host.app, host::ConnectMode::Startup, host.instance);
    connection->OnStartupComplete();

    const auto bar = explorer->CommandBars()->Item(1)->Controls();
    // The add-in's menu is the fourth control of the first command bar, with seven items, the
    // first acting through the ProgID.
    ASSERT_EQ(bar->Item(4)->Caption(), "Hora&lux");
    const auto popup = bar->Item(4)->Controls();
    EXPECT_EQ(popup->Count(), 7);
    EXPECT_EQ(popup->Item(1)->OnAction(), "<!Horalux.Connect>");
    EXPECT_EQ(host.keys->observerCount(), 1U);

    // The forms reach the add-in by name through the instance's object.
    ASSERT_NE(host.instance->object(), nullptr);
    host::Variant typed = std::string("90");
    // The published object answers calls by name: 90 typed minutes come back as "1.5 hours".
    EXPECT_EQ(std::get<std::string>(host.instance->object()->callByName("strGetDuration", {&typed})),
              "1.5 hours");

    // The library keeps its own host application: a folder command and a hotkey reach the headless store.
    bool cancel = false;
    const auto expenses = popup->Item(4);
    // Clicking the fourth item moves the explorer to the expenses folder.
    expenses->Click().fire(expenses, cancel);
    EXPECT_EQ(explorer->CurrentFolder()->Name(), "2. Expenses");
    // After these key events the test ticks the host timers twice and expects exactly one
    // displayed time-entry form.
    for (const host::KeyEvent& event :
         {host::KeyEvent{17, true, false, false, true}, host::KeyEvent{16, true, false, true, true},
          host::KeyEvent{84, true, false, true, true}, host::KeyEvent{17, false, false, true, false}}) {
        host.keys->send(event);
    }
    host.timers->tick();
    host.timers->tick();
    ASSERT_EQ(host.displayed.size(), 1U);
    EXPECT_EQ(host.displayed[0]->MessageClass(), "IPM.Activity.Time Entry");

    // clsHelp made by the host shows help in the connected host's viewer.
    auto help = plugin.classObject("Horalux.clsHelp")->createObject();
    host::Variant file = std::string("/opt/horalux/horalux.chm");
    host::Variant pane = std::string("Main_window");
    host::Variant context = std::int32_t{10001};
    // Show takes the file, the pane and the context number. The viewer receives the file and pane
    // joined by '>'.
    help->callByName("Show", {&file, &pane, &context});
    ASSERT_EQ(host.help->calls.size(), 1U);
    EXPECT_EQ(host.help->calls[0].target, "/opt/horalux/horalux.chm>Main_window");

    // Disconnecting must remove the key observer and stop every timer.
    connection->OnBeginShutdown();
    connection->OnDisconnection(host::DisconnectMode::HostShutdown);
    EXPECT_EQ(host.keys->observerCount(), 0U);
    EXPECT_EQ(host.timers->running(), 0U);
    // Unloading stays refused until the connection, the published object and the help object are
    // all released, checked in that order.
    EXPECT_EQ(plugin.canUnloadNow(), host::kPluginFalse) << "the host still holds objects of the library";
    connection.reset();
    EXPECT_EQ(plugin.canUnloadNow(), host::kPluginFalse) << "the published object is still held";
    host.instance->setObject(nullptr);
    EXPECT_EQ(plugin.canUnloadNow(), host::kPluginFalse) << "the help object is still held";
    help.reset();
    EXPECT_EQ(plugin.canUnloadNow(), host::kPluginOk);
}

}  // namespace
}  // namespace horalux
