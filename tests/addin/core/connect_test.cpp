// Connect's members without the folder store, and calling them by name as the item forms do.
#include "addin/core/connect.h"

#include "addin/host/automation.h"
#include "addin/host/uiservices.h"
#include "addin/settings/settingsstore.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace horalux::core {
namespace {

using base::RegionalSettings;
using testsupport::ScopedRegistry;

// Only the decimal separator varies between tests; the date and time formats are fixed, and the
// screen defaults to the headless size.
ConnectServices servicesWith(const char* decimalSeparator,
                             host::ScreenSize screen = host::kHeadlessScreenSize) {
    ConnectServices services;
    services.screen = std::make_shared<host::FixedScreen>(screen);
    // The separator is copied into the lambda, so the returned services do not depend on the
    // caller's string.
    services.regional = [separator = std::string(decimalSeparator)] {
        return RegionalSettings{separator, "M/d/yyyy", "HH:mm:ss"};
    };
    return services;
}

// The Rate property and GetRate/SetRate read and write one text held by each Connect, and SetRate
// returns an empty Variant.
TEST(Connect, RateIsOneTextSharedByThePropertyAndItsMethods) {
    Connect connect(servicesWith("."));
    EXPECT_EQ(connect.Rate(), "");
    EXPECT_EQ(connect.GetRate(), "");
    EXPECT_EQ(connect.SetRate("R01"), Variant{});
    EXPECT_EQ(connect.Rate(), "R01");
    connect.Rate("R02");
    EXPECT_EQ(connect.GetRate(), "R02");
    EXPECT_EQ(Connect(servicesWith(".")).GetRate(), "") << "every Connect starts empty";
}

TEST(Connect, PropertiesAreUserSettingsUnderTheProductKey) {
    // ScopedRegistry gives the test its own registry, so written properties do not reach other
    // tests.
    ScopedRegistry env;
    Connect connect(servicesWith("."));
    EXPECT_EQ(connect.GetProperty("Default_Project"), "");
    EXPECT_TRUE(connect.SetProperty("Default_Project", "P01"));
    EXPECT_EQ(connect.GetProperty("Default_Project"), "P01");
    EXPECT_EQ(settings::ReadSetting(registry::Scope::User, "Default_Project"), "P01");
    EXPECT_EQ(settings::ReadSetting(registry::Scope::Machine, "Default_Project"), "");
    // Any name is accepted, and reading it back with different case returns the same value.
    EXPECT_TRUE(connect.SetProperty("Any Name a form chooses", "\\a b"));
    EXPECT_EQ(connect.GetProperty("any name a form chooses"), "\\a b");
    // A DWORD written under the same key is not a string, so GetProperty reports it as empty.
    ASSERT_TRUE(registry::writeRegistryValue(registry::Scope::User, settings::kProductKey, "Number",
                                             std::uint32_t{5}));
    EXPECT_EQ(connect.GetProperty("Number"), "") << "not a string value";
}

TEST(Connect, SetPropertyIsFalseWhenTheWriteFails) {
    ScopedRegistry env;
    Connect connect(servicesWith("."));
    ASSERT_TRUE(connect.SetProperty("User_Name", "Ann"));
    namespace fs = std::filesystem;
    // Making the user registry file read-only makes the next write fail, and the earlier value
    // stays readable.
    fs::permissions(env.userFile(), fs::perms::owner_read);
    EXPECT_FALSE(connect.SetProperty("User_Name", "Bob"));
    EXPECT_EQ(connect.GetProperty("User_Name"), "Ann");
}

TEST(Connect, ScreenSizeComesFromTheScreenService) {
    EXPECT_EQ(Connect(servicesWith(".", {1920, 1080})).GetWidth(), 1920);
    EXPECT_EQ(Connect(servicesWith(".", {1920, 1080})).GetHeight(), 1080);
    // Sizes are clamped to the 16-bit Integer range: 40000 becomes 32767 and -40000 becomes
    // -32768.
    EXPECT_EQ(Connect(servicesWith(".", {40000, -40000})).GetWidth(), 32767) << "clamped to an Integer";
    EXPECT_EQ(Connect(servicesWith(".", {40000, -40000})).GetHeight(), -32768);

    // A Connect built without services asks the process-wide screen service. With none set it
    // reports 1024 by 768, and the service is cleared again at the end so later tests start
    // without it.
    host::setScreenService(nullptr);
    Connect headless;
    EXPECT_EQ(headless.GetWidth(), 1024);
    EXPECT_EQ(headless.GetHeight(), 768);
    host::setScreenService(std::make_shared<host::FixedScreen>(host::ScreenSize{800, 600}));
    EXPECT_EQ(headless.GetWidth(), 800) << "the process-wide service is asked at each call";
    host::setScreenService(nullptr);
}

TEST(Connect, DurationMembersUseTheUsersDecimalSeparator) {
    Connect point(servicesWith("."));
    Connect comma(servicesWith(","));
    // Input accepts a comma even when the user's separator is a point: "1,5h" is 90 minutes.
    EXPECT_EQ(point.intGetDuration("1,5h"), 90);
    EXPECT_EQ(point.strGetDuration("1,5h"), "1.5 hours");
    EXPECT_EQ(comma.strGetDuration("1.5h"), "1,5 hours");
    // 720 minutes is shown as 0.5 days, so a day counts as 1440 minutes here.
    EXPECT_EQ(comma.strGetDuration("720"), "0,5 days");
    // Single-digit minutes are padded to two digits.
    EXPECT_EQ(comma.strGetStartTime("9:5"), "9:05");
}

TEST(Connect, RegionalSettingsComeFromTheRegistryByDefault) {
    ScopedRegistry env;
    // A default Connect takes the separator from the regional settings stored in the scoped
    // registry.
    env.setRegional(RegionalSettings{",", "dd.MM.yyyy", "HH:mm"});
    Connect connect;
    EXPECT_EQ(connect.strGetDuration("90"), "1,5 hours");
    env.setRegional(RegionalSettings{".", "dd.MM.yyyy", "HH:mm"});
    EXPECT_EQ(connect.strGetDuration("90"), "1.5 hours") << "read at each call, never cached";
}

TEST(ConnectByName, MemberNamesInInterfaceOrder) {
    const std::vector<std::string_view> expected = {"Rate",
                                                    "GetProperty",
                                                    "SetProperty",
                                                    "GetWidth",
                                                    "GetHeight",
                                                    "GetRate",
                                                    "SetRate",
                                                    "GetAmount",
                                                    "intGetDuration",
                                                    "strGetDuration",
                                                    "strGetStartTime",
                                                    "OpenHlxFolder_",
                                                    "strOpenHlxFolder_"};
    // The test pins the exact names and their order, including the trailing underscores.
    EXPECT_EQ(Connect::memberNames(), expected);
}

struct ByNameCase {
    const char* member;
    std::vector<Variant> args;
    Variant expected;
};

TEST(ConnectByName, CallsMembersWithConvertedArguments) {
    ScopedRegistry env;
    // Member names are case-insensitive and arguments are converted: 1.5 passed as minutes rounds
    // to 2, an empty Variant is 0, true is stored as the text "True" and 42 as "42". GetWidth and
    // GetHeight return 16-bit values, and Rate sets with one argument and reads with none.
    const ByNameCase cases[] = {
        {"intGetDuration", {Variant{std::string("1,5h")}}, Variant{std::int32_t{90}}},
        {"INTGETDURATION", {Variant{std::string("2d")}}, Variant{std::int32_t{2880}}},
        {"strGetDuration", {Variant{std::int32_t{90}}}, Variant{std::string("1,5 hours")}},
        {"strGetDuration", {Variant{std::int16_t{720}}}, Variant{std::string("0,5 days")}},
        {"strGetDuration", {Variant{1.5}}, Variant{std::string("2 minutes")}},
        {"strGetDuration", {Variant{}}, Variant{std::string("0 minutes")}},
        {"strGetStartTime", {Variant{std::string("9:5")}}, Variant{std::string("9:05")}},
        {"GetWidth", {}, Variant{std::int16_t{1280}}},
        {"getheight", {}, Variant{std::int16_t{720}}},
        {"SetProperty", {Variant{std::string("Tips")}, Variant{true}}, Variant{true}},
        {"GetProperty", {Variant{std::string("tips")}}, Variant{std::string("True")}},
        {"GetProperty", {Variant{std::string("never written")}}, Variant{std::string()}},
        {"SetRate", {Variant{std::int32_t{42}}}, Variant{}},
        {"GetRate", {}, Variant{std::string("42")}},
        {"Rate", {Variant{std::string("R7")}}, Variant{}},
        {"Rate", {}, Variant{std::string("R7")}},
    };
    // The comma separator and the 1280 by 720 screen produce the expected texts and sizes in the
    // cases above.
    Connect connect(servicesWith(",", {1280, 720}));
    for (const ByNameCase& c : cases) {
        // Arguments go in by pointer, so passing copies lets the test check afterwards that
        // callByName left them unchanged.
        std::vector<Variant> values = c.args;
        std::vector<Variant*> args;
        for (Variant& value : values) {
            args.push_back(&value);
        }
        EXPECT_EQ(connect.callByName(c.member, args), c.expected) << c.member;
        EXPECT_EQ(values, c.args) << c.member << " left its arguments as they were";
    }
}

struct ByNameErrorCase {
    const char* member;
    std::vector<Variant> args;
    const char* messagePart;
};

TEST(ConnectByName, WrongCallsRaiseAutomationErrors) {
    // Rows cover an unknown member, wrong argument counts, an object where a number is needed,
    // text that is not a number, and 40000 for GetAmount's first argument, which is reported as an
    // overflow.
    const ByNameErrorCase cases[] = {
        {"NoSuchMember", {}, "no member"},
        {"intGetDuration", {}, "number of arguments"},
        {"GetWidth", {Variant{std::int16_t{1}}}, "number of arguments"},
        {"Rate", {Variant{}, Variant{}}, "number of arguments"},
        {"intGetDuration", {Variant{std::shared_ptr<host::MAPIFolder>{}}}, "type mismatch"},
        {"GetAmount",
         {Variant{std::string("abc")}, Variant{std::int16_t{1}}, Variant{std::int16_t{2026}},
          Variant{std::string("E")}, Variant{std::string()}, Variant{std::string()}},
         "type mismatch"},
        {"GetAmount",
         {Variant{std::int32_t{40000}}, Variant{std::int16_t{1}}, Variant{std::int16_t{2026}},
          Variant{std::string("E")}, Variant{std::string()}, Variant{std::string()}},
         "overflow"},
    };
    Connect connect(servicesWith("."));
    for (const ByNameErrorCase& c : cases) {
        std::vector<Variant> values = c.args;
        std::vector<Variant*> args;
        for (Variant& value : values) {
            args.push_back(&value);
        }
        try {
            connect.callByName(c.member, args);
            // Reaching this line means the call returned normally, which counts as a failure.
            ADD_FAILURE() << c.member << " raised nothing";
        } catch (const host::AutomationError& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos)
                << c.member << ": " << e.what();
        }
    }
    // A null argument pointer is rejected as well, not dereferenced.
    EXPECT_THROW(connect.callByName("strGetDuration", {nullptr}), host::AutomationError);
}

}  // namespace
}  // namespace horalux::core
