// The store-backed members of Connect as the forms call them by name: GetAmount, OpenHlxFolder_ and
// strOpenHlxFolder_, with their results and the automation errors the forms receive.
#include "addin/core/connect.h"

#include "addin/settings/settingsstore.h"
#include "tests/support/hostfixture.h"

#include <gtest/gtest.h>

namespace horalux::core {
namespace {

using horalux::testsupport::folderAt;

// Builds the pointer list that callByName takes; each pointer points into the local copy of
// values, which lives until callByName returns.
Variant call(Connect& connect, std::string_view member, std::vector<Variant> values) {
    std::vector<Variant*> args;
    for (Variant& value : values) {
        args.push_back(&value);
    }
    return connect.callByName(member, args);
}

// Only the regional callback is set; every other ConnectServices member keeps its default. The
// lambda captures regional by value, so the callback still works after the caller's settings
// object is gone.
ConnectServices servicesFor(const base::RegionalSettings& regional) {
    ConnectServices services;
    services.regional = [regional] { return regional; };
    return services;
}

TEST(ConnectFolders, StrOpenHlxFolderGivesThePathOrNo) {
    horalux::testsupport::HostFixture host;
    Connect connect(servicesFor(host.regional()));
    // Calling by name and calling the member directly must agree: with nothing written, the key
    // "Projects" gives its default path.
    EXPECT_EQ(std::get<std::string>(call(connect, "strOpenHlxFolder_", {std::string("Projects")})),
              "\\Horalux\\1. Time Entries\\Projects");
    // The key match is case-sensitive: "projects" is not a known key, so the answer is "no" and
    // not a path.
    EXPECT_EQ(std::get<std::string>(call(connect, "strOpenHlxFolder_", {std::string("projects")})), "no");
    // A Path_ setting written for the key replaces the default for the next call on the same
    // Connect.
    settings::WriteSetting(registry::Scope::User, "Path_Projects", "\\Archive\\P");
    EXPECT_EQ(connect.strOpenHlxFolder_("Projects"), "\\Archive\\P");
}

TEST(ConnectFolders, OpenHlxFolderGivesTheFolderNothingOrAnAutomationError) {
    {
        horalux::testsupport::HostFixture host;
        // A blank store supplies the default folder tree, so the default path of "Expenses"
        // resolves to a real folder.
        host.addBlankStore("horalux.pst");
        host.start();
        Connect connect(servicesFor(host.regional()));
        const auto folder = std::get<std::shared_ptr<host::MAPIFolder>>(
            call(connect, "OpenHlxFolder_", {std::string("Expenses")}));
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(folder->Name(), "2. Expenses");
    }
    horalux::testsupport::HostFixture host;
    host.addStore("other.pst", "Personal Folders");
    host.start();
    Connect connect(servicesFor(host.regional()));
    // With only an unrelated store, the default two-level path cannot be walked. The folder error
    // reaches the forms as an AutomationError.
    EXPECT_THROW(call(connect, "OpenHlxFolder_", {std::string("Expenses")}), host::AutomationError);
    // A one-component path that matches no store is a miss and not an error, so the by-name call
    // returns a null folder.
    settings::WriteSetting(registry::Scope::User, "Path_Expenses", "\\Expenses");
    EXPECT_EQ(std::get<std::shared_ptr<host::MAPIFolder>>(
                  call(connect, "OpenHlxFolder_", {std::string("Expenses")})),
              nullptr);
}

TEST(ConnectFolders, GetAmountUsesTheUsersDateFormat) {
    // German settings make GetAmount write the date as dd.MM.yyyy, and the stored amounts must
    // still be found.
    horalux::testsupport::HostFixture host(horalux::testsupport::kGermanRegional);
    auto data =
        folderAt(host.addBlankStore("horalux.pst")->rootFolder(), "1. Time Entries\\Expense Types Data");
    horalux::testsupport::addExpenseAmount(*data, "KM", base::makeDateTime(2026, 3, 1), 30.5);
    horalux::testsupport::addExpenseAmount(*data, "KM", base::makeDateTime(2026, 3, 1), 41, "P1", "E1");
    host.start();
    Connect connect(servicesFor(host.regional()));
    // Month 3 and year 2026 are fixed here, and each argument is passed as an int16 Variant, as a
    // form would pass it.
    const auto amount = [&](std::int16_t day, const char* project, const char* employee) {
        return std::get<double>(call(connect, "GetAmount",
                                     {day, std::int16_t{3}, std::int16_t{2026}, std::string("KM"),
                                      std::string(project), std::string(employee)}));
    };
    EXPECT_EQ(amount(15, "", ""), 30.5);  // money keeps its cents (once rounded to 30)
    EXPECT_EQ(amount(15, "P1", "E1"), 41);
    // Day 0 carries over to the last day of the previous month. Day 0 of March 2026 is 28
    // February, which is before both Begin dates of 1 March, so nothing is found and the result is
    // 0.
    EXPECT_EQ(amount(0, "P1", "E1"), 0);
    // A form passing text for the day gets it converted, as late binding does.
    EXPECT_EQ(std::get<double>(call(connect, "GetAmount",
                                    {std::string("15"), std::int16_t{3}, std::int16_t{2026},
                                     std::string("KM"), std::string(), std::string()})),
              30.5);
}

TEST(ConnectFolders, GetAmountWithoutExpenseTypeNeedsNoStore) {
    horalux::testsupport::HostFixture host;
    // The host application is cleared, so nothing can open a store.
    setHostApplication(nullptr);
    Connect connect(servicesFor(host.regional()));
    // An empty expense type returns 0 before any folder is looked up, so no host is needed.
    EXPECT_EQ(connect.GetAmount(1, 1, 2026, "", "P", "E"), 0.0);
    // A real expense type must open the data folder, and without a host that fails as an
    // AutomationError.
    EXPECT_THROW(connect.GetAmount(1, 1, 2026, "KM", "P", "E"), host::AutomationError);
}

}  // namespace
}  // namespace horalux::core
