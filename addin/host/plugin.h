// The plug-in boundary between the desktop host and an add-in library: the C entry points an add-in
// exports, the connection events the host calls on it, and the add-in instance through which it publishes
// its object to the forms. Only grows at the end of each class and of the entry points.
#pragma once

#include "addin/host/automation.h"
#include "addin/host/uiservices.h"

#include <cstdint>
#include <memory>
#include <string>

namespace horalux::host {

class Application;

// How the host connected the add-in (numbers as the office platform gives them).
enum class ConnectMode { AfterStartup = 0, Startup = 1, External = 2, CommandLine = 3 };
enum class DisconnectMode { HostShutdown = 0, UserClosed = 1 };

// The host's record of one loaded add-in. The add-in sets `object` to make itself reachable by its ProgID
// (forms find it there); the host hands over its services here.
class AddInInstance {
  public:
    virtual ~AddInInstance() = default;
    virtual std::string ProgId() const = 0;
    virtual std::shared_ptr<Dispatch> object() const = 0;
    virtual void setObject(std::shared_ptr<Dispatch> value) = 0;
    virtual const HostServices& services() const = 0;
};

// The five connection events. The host calls OnConnection, then OnStartupComplete once it has started;
// OnBeginShutdown and OnDisconnection when it exits. None of them may throw into the host.
class AddInConnection {
  public:
    virtual ~AddInConnection() = default;
    virtual void OnConnection(std::shared_ptr<Application> application, ConnectMode mode,
                              std::shared_ptr<AddInInstance> addInInst) = 0;
    virtual void OnDisconnection(DisconnectMode mode) = 0;
    virtual void OnAddInsUpdate() = 0;
    virtual void OnStartupComplete() = 0;
    virtual void OnBeginShutdown() = 0;
};

// What DllGetClassObject hands out for one class: it makes new objects of that class. A class that is an
// add-in (the connection class) answers createConnection; the others (helper classes such as a help
// object) answer createObject. Each returns none for the kind it is not.
class ClassObject {
  public:
    virtual ~ClassObject() = default;
    virtual std::shared_ptr<AddInConnection> createConnection() = 0;
    virtual std::shared_ptr<Dispatch> createObject() = 0;
};

// Result codes of the entry points.
inline constexpr std::int32_t kPluginOk = 0;
inline constexpr std::int32_t kPluginFalse = 1;           // DllCanUnloadNow: objects still alive
inline constexpr std::int32_t kPluginNoClass = -2;        // DllGetClassObject: no class of that ProgID
inline constexpr std::int32_t kPluginWrongContract = -3;  // the host speaks another contract version
inline constexpr std::int32_t kPluginFailed = -1;

// Bumped only when a change to the interfaces above breaks existing add-ins.
inline constexpr std::int32_t kPluginContractVersion = 1;

}  // namespace horalux::host

// The entry points an add-in library exports (unmangled, looked up with dlsym by these names).
//   DllRegisterServer(libraryPath): writes the library's class and add-in registration into the registry
//     store; libraryPath is where the library lies (the host or setup passes it, as a COM server knows its
//     own module path).
//   DllUnregisterServer(): removes exactly what registration wrote.
//   DllGetClassObject(progId, contractVersion, out): *out receives a new horalux::host::ClassObject* that
//     the caller owns (delete it through the pointer); fails with kPluginWrongContract when
//     contractVersion is not kPluginContractVersion.
//   DllCanUnloadNow(): kPluginOk when no object of the library is alive.
extern "C" {
using HoraluxDllRegisterServer = std::int32_t (*)(const char* libraryPath);
using HoraluxDllUnregisterServer = std::int32_t (*)();
using HoraluxDllGetClassObject = std::int32_t (*)(const char* progId, std::int32_t contractVersion,
                                                  void** out);
using HoraluxDllCanUnloadNow = std::int32_t (*)();
}
