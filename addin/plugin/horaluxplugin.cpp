// libhoralux.so: the add-in as a plug-in library. The four entry points the host looks up by name; the
// classes they hand out are Connect (the add-in) and clsHelp.
#include "addin/core/addinregistration.h"
#include "addin/core/clshelp.h"
#include "addin/core/connect.h"
#include "addin/core/liveobjects.h"
#include "addin/host/plugin.h"
#include "addin/ui/addinwindows.h"
#include "addin/ui/frmreports.h"
#include "platform/registry/registrysettings.h"
#include "platform/workbook/workbookapp.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

#define HORALUX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace horalux;

// Whatever help viewer the latest connection handed over, looked up at each call, since a help object
// may be made before the add-in connects.
class ConnectedHelpViewer : public host::HelpViewer {
  public:
    bool showTopic(const std::string& target) override {
        const auto viewer = core::connectedServices().help;
        return viewer && viewer->showTopic(target);
    }
    bool showContext(const std::string& target, std::int32_t contextId) override {
        const auto viewer = core::connectedServices().help;
        return viewer && viewer->showContext(target, contextId);
    }
};

class ConnectClass : public host::ClassObject {
  public:
    std::shared_ptr<host::AddInConnection> createConnection() override {
        return std::make_shared<core::Connect>();
    }
    std::shared_ptr<host::Dispatch> createObject() override { return nullptr; }

  private:
    core::LiveObject m_live;
};

class HelpClass : public host::ClassObject {
  public:
    std::shared_ptr<host::AddInConnection> createConnection() override { return nullptr; }
    std::shared_ptr<host::Dispatch> createObject() override {
        return core::makeHelpDispatch(std::make_shared<ConnectedHelpViewer>());
    }

  private:
    core::LiveObject m_live;
};

// The plug-in's wiring: the library keeps its own copy of the process-wide services (its static
// libraries stay private to it), so it installs the settings service and its own windows itself.
void wirePlugin() {
    static std::once_flag wired;
    std::call_once(wired, [] {
        registry::installRegistrySettings();
        core::setAddInDialogs(std::make_shared<ui::AddInWindows>());
        // Reports are written by the .xlsx engine, as the command line writes them.
        ui::setReportSpreadsheet(
            [](const std::filesystem::path& file) { return workbook::workbookAppFactory(file); });
    });
}

}  // namespace

HORALUX_EXPORT std::int32_t DllRegisterServer(const char* libraryPath) {
    wirePlugin();
    if (libraryPath == nullptr || *libraryPath == '\0') {
        return host::kPluginFailed;
    }
    // The host loads the library from any working folder, so the registration names it absolutely.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(libraryPath, error);
    if (error) {
        return host::kPluginFailed;
    }
    return core::registerAddIn(absolute.lexically_normal().string()) ? host::kPluginOk : host::kPluginFailed;
}

HORALUX_EXPORT std::int32_t DllUnregisterServer() {
    wirePlugin();
    return core::unregisterAddIn() ? host::kPluginOk : host::kPluginFailed;
}

HORALUX_EXPORT std::int32_t DllGetClassObject(const char* progId, std::int32_t contractVersion, void** out) {
    wirePlugin();
    if (out == nullptr) {
        return host::kPluginFailed;
    }
    *out = nullptr;
    if (contractVersion != host::kPluginContractVersion) {
        return host::kPluginWrongContract;
    }
    const std::string_view name = progId != nullptr ? progId : "";
    try {
        host::ClassObject* made = nullptr;
        if (name == core::kConnectProgId) {
            made = new ConnectClass;
        } else if (name == core::kHelpProgId) {
            made = new HelpClass;
        } else {
            return host::kPluginNoClass;
        }
        *out = made;
        return host::kPluginOk;
    } catch (...) {
        return host::kPluginFailed;
    }
}

HORALUX_EXPORT std::int32_t DllCanUnloadNow() {
    return core::liveObjectCount() == 0 ? host::kPluginOk : host::kPluginFalse;
}
