// The settings store's reading and writing rules: only string values count, absent equals empty,
// scopes are separate, and WriteSetting tells its caller whether the value was stored.
#include "addin/settings/settingsstore.h"
#include "platform/registry/registrysettings.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace horalux::settings {
namespace {

using registry::RegValue;
using registry::Scope;
using testsupport::ScopedRegistry;

TEST(ReadRegString, AbsentKeyValueOrFileAllReadAsEmpty) {
    ScopedRegistry env;
    EXPECT_EQ(ReadSetting(Scope::User, "AppPath"), "") << "no file at all";
    // Creates the settings file under another key, so the file exists but the product key does
    // not.
    WriteRegString(Scope::User, "SOFTWARE\\Velbrook\\Other", "AppPath", "x");
    EXPECT_EQ(ReadSetting(Scope::User, "AppPath"), "") << "missing key";
    // Creates the product key with a different value, so only the value is missing.
    WriteSetting(Scope::User, "Language", "en");
    EXPECT_EQ(ReadSetting(Scope::User, "AppPath"), "") << "missing value";
    // An empty key path also reads as "".
    EXPECT_EQ(ReadRegString(Scope::User, "", "AppPath"), "");
}

TEST(ReadRegString, ValuesOfOtherTypesReadAsEmpty) {
    ScopedRegistry env;
    const std::pair<const char*, RegValue> stored[] = {
        {"Number", RegValue{std::uint32_t{42}}},
        {"List", RegValue{std::vector<std::string>{"a", "b"}}},
        {"Text", RegValue{std::string("a")}},
    };
    for (const auto& [name, value] : stored) {
        // Raw writes store a number and a string list beside a string. ReadSetting reads only
        // string values and gives "" for the other types.
        ASSERT_TRUE(registry::writeRegistryValue(Scope::User, kProductKey, name, value));
    }
    EXPECT_EQ(ReadSetting(Scope::User, "Number"), "");
    EXPECT_EQ(ReadSetting(Scope::User, "List"), "");
    EXPECT_EQ(ReadSetting(Scope::User, "Text"), "a") << "the string value beside them reads normally";
}

TEST(WriteRegString, TextsReadBackUnchangedInBothScopes) {
    ScopedRegistry env;
    // Backslashes, a trailing separator, blanks and a tab, non-ASCII letters, the word "none" and
    // an empty string must all come back exactly as written in both scopes.
    const char* texts[] = {
        "\\Horalux\\1. Time Entries",
        "C:\\Program Files\\Horalux\\",
        " two  blanks and a tab\t",
        "Zürich & Genève",
        "none",
        "",
    };
    for (Scope scope : {Scope::User, Scope::Machine}) {
        for (const char* text : texts) {
            EXPECT_TRUE(WriteSetting(scope, "Path_Projects", text));
            EXPECT_EQ(ReadSetting(scope, "Path_Projects"), text);
        }
    }
}

TEST(WriteRegString, CreatesAMissingKeyPathWithBlanksAndBackslashes) {
    ScopedRegistry env;
    const std::string path = "Software\\Some Vendor\\A Product\\Sub Key";
    // The key path must not exist before the write, so the write itself has to create every
    // missing level.
    EXPECT_FALSE(registry::registryKeyExists(Scope::User, path));
    WriteRegString(Scope::User, path, "Value With Blanks", "\\a\\b c");
    EXPECT_TRUE(registry::registryKeyExists(Scope::User, path));
    // The value is read back under a name that differs only in case, so value names are matched
    // without regard to case.
    EXPECT_EQ(ReadRegString(Scope::User, path, "value with blanks"), "\\a\\b c");
}

TEST(WriteRegString, EmptyStringReadsLikeAnAbsentValueAndClearsIt) {
    ScopedRegistry env;
    WriteSetting(Scope::User, "Default_Project", "P01");
    ASSERT_EQ(ReadSetting(Scope::User, "Default_Project"), "P01");
    WriteSetting(Scope::User, "Default_Project", "");
    EXPECT_EQ(ReadSetting(Scope::User, "Default_Project"), "");
    // Writing "" leaves the value in place as an empty string instead of deleting it.
    EXPECT_EQ(registry::readRegistryValue(Scope::User, kProductKey, "Default_Project"),
              std::optional<RegValue>{std::string()})
        << "the value stays, empty";
}

TEST(Scopes, UserAndMachineValuesAreSeparate) {
    ScopedRegistry env;
    WriteSetting(Scope::Machine, "AppPath", "/opt/horalux/");
    WriteSetting(Scope::User, "AppPath", "/home/me/horalux/");
    EXPECT_EQ(ReadSetting(Scope::Machine, "AppPath"), "/opt/horalux/");
    EXPECT_EQ(ReadSetting(Scope::User, "AppPath"), "/home/me/horalux/");
    // Each scope has its own file, and both exist after the writes.
    EXPECT_TRUE(std::filesystem::exists(env.machineFile()));
    EXPECT_TRUE(std::filesystem::exists(env.userFile()));
}

// A caller can tell the user that a value was not stored: a read-only file, text that is not UTF-8, a
// settings path that is no file, or no settings service at all.
TEST(WriteSetting, ReportsFailureWhenNothingWasStored) {
    ScopedRegistry env;
    namespace fs = std::filesystem;
    EXPECT_TRUE(WriteSetting(Scope::Machine, "AppPath", "/opt/horalux/"));
    // With the machine file read-only, the next write must return false and leave the earlier
    // value.
    fs::permissions(env.machineFile(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(WriteSetting(Scope::Machine, "AppPath", "/elsewhere/"));
    EXPECT_EQ(ReadSetting(Scope::Machine, "AppPath"), "/opt/horalux/");
    // Text that is not valid UTF-8 is refused, and nothing readable is left under that name.
    EXPECT_FALSE(WriteSetting(Scope::User, "Bad", "\xff\xfe"));
    EXPECT_EQ(ReadSetting(Scope::User, "Bad"), "");
    // A directory in place of the user file makes the write fail.
    fs::create_directories(env.userFile());
    EXPECT_FALSE(WriteSetting(Scope::User, "Tips", "1"));
    // Without a settings service, WriteSetting reports false. installRegistrySettings then puts
    // the service back for later tests.
    host::setSettingsService(nullptr);
    EXPECT_FALSE(WriteSetting(Scope::User, "Tips", "1"));
    registry::installRegistrySettings();
}

TEST(ReadSetting, SeesAWriteFromElsewhereAtOnce) {
    ScopedRegistry env;
    WriteSetting(Scope::User, "Tips", "1");
    ASSERT_EQ(ReadSetting(Scope::User, "Tips"), "1");
    // A raw write with the key path and value name in different case from WriteSetting's is seen
    // by the very next read, so reads are not served from a cached copy.
    ASSERT_TRUE(
        registry::writeRegistryValue(Scope::User, "software\\velbrook\\horalux", "TIPS", std::string("0")));
    EXPECT_EQ(ReadSetting(Scope::User, "Tips"), "0");
}

}  // namespace
}  // namespace horalux::settings
