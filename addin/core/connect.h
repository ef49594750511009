// The add-in class: the host's connection events, and the public members the item forms call, directly or
// by name through callByName. Member order, names and argument types are fixed, since forms bind by name.
#pragma once

#include "addin/core/liveobjects.h"
#include "addin/host/automation.h"
#include "addin/host/plugin.h"
#include "addin/host/settings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace horalux::host {
class MAPIFolder;
class ScreenService;
}  // namespace horalux::host

namespace horalux::core {

using host::Variant;

// The services Connect takes from its surroundings; empty ones mean the process-wide defaults.
struct ConnectServices {
    std::shared_ptr<const host::ScreenService> screen;  // default: host::screenService()
    std::function<base::RegionalSettings()> regional;   // default: the host's settings service
};

class HoraluxAddIn;

class Connect : public host::AddInConnection {
  public:
    Connect();
    explicit Connect(ConnectServices services);
    ~Connect() override;
    Connect(const Connect&) = delete;
    Connect& operator=(const Connect&) = delete;

    // --- connection events (never throw into the host) ---

    // With at least one window: publishes this object on the add-in instance, reads its ProgID and
    // attaches a HoraluxAddIn. Without windows (an automation start) nothing is done.
    void OnConnection(std::shared_ptr<host::Application> application, host::ConnectMode mode,
                      std::shared_ptr<host::AddInInstance> addInInst) override;
    // Detaches and drops the HoraluxAddIn.
    void OnDisconnection(host::DisconnectMode mode) override;
    void OnAddInsUpdate() override {}
    void OnStartupComplete() override {}
    void OnBeginShutdown() override {}

    // The add-in object while connected with windows, else none.
    HoraluxAddIn* addIn() const { return m_addIn.get(); }
    // This object as the forms reach it by name: calls go to callByName while this object lives, and raise
    // an automation error afterwards.
    std::shared_ptr<host::Dispatch> dispatch() const;

    // --- the public interface, in its fixed order ---

    // Rate (property): one text any form may store and read back; empty at connection.
    std::string Rate() const;
    void Rate(const std::string& value);

    // The user-scope setting of that name under the product key, or "".
    std::string GetProperty(const std::string& sName);
    // Stores the user-scope setting; false when it could not be stored, so the form can say so.
    bool SetProperty(const std::string& sName, const std::string& sValue);
    // The primary screen's size in pixels.
    std::int16_t GetWidth();
    std::int16_t GetHeight();
    std::string GetRate();
    // Stores S as the rate; returns Empty.
    Variant SetRate(const std::string& S);
    // The amount of an expense type in force on a date for a project and employee (folder store).
    double GetAmount(std::int16_t DayEntry, std::int16_t MonthEntry, std::int16_t YearEntry,
                     const std::string& ExpenseType, const std::string& Project, const std::string& Employee);
    std::int32_t intGetDuration(const std::string& strDuration);
    std::string strGetDuration(const std::string& strDuration);
    std::string strGetStartTime(const std::string& strStartTime);
    // The add-in's folder of that folder key, or Nothing (folder store).
    std::shared_ptr<host::MAPIFolder> OpenHlxFolder_(const std::string& strName);
    // The path of the folder of that folder key, or "no" (folder store).
    std::string strOpenHlxFolder_(const std::string& strName);

    // --- late binding ---

    // Calls a public member by name (case-insensitive), with the arguments by reference as a form
    // passes them; values are converted as late binding converts them ("12" to an Integer, 1.5 to a
    // String in the user's format). "Rate" with no argument reads the property, with one writes it.
    // An unknown name, a wrong argument count, an unconvertible argument or a failing member raise
    // host::AutomationError.
    Variant callByName(std::string_view member, std::vector<Variant*> args);

    // The member names callByName knows, in interface order.
    static std::vector<std::string_view> memberNames();

  private:
    base::RegionalSettings regional() const;

    std::shared_ptr<const host::ScreenService> screen() const;

    ConnectServices m_services;
    std::string m_rate;
    host::HostServices m_hostServices;
    std::unique_ptr<HoraluxAddIn> m_addIn;
    // Lets the published dispatch object tell whether this object still exists.
    std::shared_ptr<Connect*> m_self;
    LiveObject m_live;
};

// The services the host handed over at the latest connection (empty ones before and after); what objects
// created by the host apart from a connection (a clsHelp) use.
const host::HostServices& connectedServices();

}  // namespace horalux::core
