// A small add-in library for the host's loading tests, built in several variants (TEST_PLUGIN_KIND): a
// good one that writes each connection event it gets into the file named by HORALUX_TEST_PLUGIN_LOG, one
// whose OnConnection throws, one built for another contract version, and one without DllGetClassObject.
#include "addin/host/objectmodel.h"
#include "addin/host/plugin.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

// The build setting TEST_PLUGIN_KIND is compared against these values, and each value selects one
// variant of OnConnection and of the DllGetClassObject entry point below.
#define KIND_GOOD 1
#define KIND_THROWS 2
#define KIND_WRONG_CONTRACT 3
#define KIND_NO_ENTRY 4

namespace {

using namespace horalux;

// Appends one line per call and opens and closes the file each time, so every line is on disk when
// the call returns; an unset variable or a file that cannot be opened writes nothing and raises no
// error.
void record(const std::string& line) {
    const char* file = std::getenv("HORALUX_TEST_PLUGIN_LOG");
    if (file == nullptr) {
        return;
    }
    if (FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%s\n", line.c_str());
        std::fclose(out);
    }
}

class Echo : public host::Dispatch {
  public:
    // Only "Echo" with exactly one argument succeeds, returning the value that argument points at;
    // any other name or argument count throws AutomationError with the member's name.
    host::Variant callByName(std::string_view member, std::vector<host::Variant*> args) override {
        if (member == "Echo" && args.size() == 1) {
            return *args[0];
        }
        throw host::AutomationError("no member " + std::string(member));
    }
};

class TestConnection : public host::AddInConnection {
  public:
    void OnConnection(std::shared_ptr<host::Application> application, host::ConnectMode mode,
                      std::shared_ptr<host::AddInInstance> addInInst) override {
#if TEST_PLUGIN_KIND == KIND_THROWS
        // The casts keep unused-parameter warnings quiet in the throwing variant, which records
        // nothing and never hands the instance an object.
        static_cast<void>(application);
        static_cast<void>(mode);
        static_cast<void>(addInInst);
        throw std::runtime_error("cannot attach");
#else
        // Writes a single line with the connect mode as its integer, the explorer and inspector
        // counts, the version, the ProgId and whether a message service is present, in that order.
        const auto& services = addInInst->services();
        record("OnConnection mode=" + std::to_string(static_cast<int>(mode)) +
               " explorers=" + std::to_string(application->Explorers()->Count()) + " inspectors=" +
               std::to_string(application->Inspectors()->Count()) + " version=" + application->Version() +
               " progid=" + addInInst->ProgId() + " messages=" + (services.messages ? "yes" : "no"));
        // The Echo object becomes what the instance exposes, and the application is kept until
        // OnDisconnection resets it.
        addInInst->setObject(std::make_shared<Echo>());
        m_application = application;
#endif
    }
    void OnDisconnection(host::DisconnectMode mode) override {
        record("OnDisconnection mode=" + std::to_string(static_cast<int>(mode)));
        m_application.reset();
    }
    void OnAddInsUpdate() override {
        record("OnAddInsUpdate");
    }
    void OnStartupComplete() override {
        record("OnStartupComplete");
    }
    void OnBeginShutdown() override {
        record("OnBeginShutdown");
    }

  private:
    std::shared_ptr<host::Application> m_application;
};

// Each createConnection call makes a fresh TestConnection, while createObject always returns null.
class TestClass : public host::ClassObject {
  public:
    std::shared_ptr<host::AddInConnection> createConnection() override {
        return std::make_shared<TestConnection>();
    }
    std::shared_ptr<host::Dispatch> createObject() override { return nullptr; }
};

}  // namespace

extern "C" {

#if TEST_PLUGIN_KIND != KIND_NO_ENTRY
// progId is ignored. The wrong-contract variant refuses every request, and the others refuse any
// version but kPluginContractVersion. On success a TestClass made with new is written to out and
// not freed here.
__attribute__((visibility("default"))) std::int32_t DllGetClassObject(const char* progId,
                                                                      std::int32_t contractVersion,
                                                                      void** out) {
    static_cast<void>(progId);
#if TEST_PLUGIN_KIND == KIND_WRONG_CONTRACT
    static_cast<void>(contractVersion);
    static_cast<void>(out);
    return horalux::host::kPluginWrongContract;
#else
    if (contractVersion != horalux::host::kPluginContractVersion) {
        return horalux::host::kPluginWrongContract;
    }
    *out = new TestClass();
    return horalux::host::kPluginOk;
#endif
}
#endif

// Returns kPluginFalse in every variant.
__attribute__((visibility("default"))) std::int32_t DllCanUnloadNow() {
    return horalux::host::kPluginFalse;
}
}
