// The user's profile in the settings registry, as the programs wire it into the store library.
#include "hosts/headless/registryprofile.h"

#include "platform/registry/registry.h"
#include "tests/support/registryenvironment.h"
#include "tests/support/storefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace horalux::desktop {
namespace {

using store::createBlankStore;
using store::PersonalStore;
using store::profilePath;
using store::StoreNameSpace;

// Stores added through a StoreNameSpace backed by RegistryProfileStorage must land in the user
// scope as one string list of profile paths, in the order they were added, and a new namespace
// must open them again from that list.
TEST(RegistryProfile, AddStoreIsRememberedInTheUserScope) {
    horalux::testsupport::ScopedRegistry registry;
    horalux::testsupport::TempDir dir;
    createBlankStore(dir / "a.pst");
    PersonalStore::create(dir / "b.pst", "Second");
    {
        // The namespace lives only inside this block, so the registry read below runs after it is
        // gone and shows only what was kept in the registry.
        StoreNameSpace nameSpace(std::make_shared<RegistryProfileStorage>());
        EXPECT_EQ(nameSpace.Folders()->Count(), 0);
        nameSpace.AddStore((dir / "a.pst").string());
        nameSpace.AddStore((dir / "b.pst").string());
    }
    const auto stored = registry::readRegistryValue(registry::Scope::User, kProfileKey, kProfileStoresValue);
    ASSERT_TRUE(stored.has_value());
    // Each entry is profilePath of the file rather than the raw path, a.pst first and b.pst
    // second, matching the order of the AddStore calls.
    EXPECT_EQ(std::get<std::vector<std::string>>(*stored),
              (std::vector<std::string>{profilePath((dir / "a.pst").string()),
                                        profilePath((dir / "b.pst").string())}));
    StoreNameSpace later(std::make_shared<RegistryProfileStorage>());
    ASSERT_EQ(later.Folders()->Count(), 2);
    // Item(2) names the second store added, b.pst, which PersonalStore::create gave the display
    // name "Second".
    EXPECT_EQ(later.Folders()->Item(2)->Name(), "Second");
}

TEST(RegistryProfile, AValueOfAnotherTypeIsAnEmptyProfile) {
    horalux::testsupport::ScopedRegistry registry;
    // The profile value is written as a single string rather than as a string list.
    registry::writeRegistryValue(registry::Scope::User, kProfileKey, kProfileStoresValue,
                                 std::string("x.pst"));
    // load treats a value of the wrong type as no profile at all and returns an empty list instead
    // of failing.
    EXPECT_TRUE(RegistryProfileStorage().load().empty());
}

// Each writer reads the list, adds its own file and writes it back; without one lock around the three
// steps, a writer overwrites what another added in between.
TEST(RegistryProfile, WritersUpdatingAtOnceLoseNothing) {
    horalux::testsupport::ScopedRegistry registry;
    constexpr int kWriters = 4;
    constexpr int kEach = 8;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // Each thread builds its own RegistryProfileStorage, so the lock around read, change and
        // write must hold across separate instances and not only inside one object.
        writers.emplace_back([w] {
            RegistryProfileStorage storage;
            for (int i = 0; i < kEach; ++i) {
                // update passes the current list to the callback to change in place; 4 writers
                // times 8 updates must leave all 32 distinct paths.
                storage.update([&](std::vector<std::string>& paths) {
                    paths.push_back("/stores/" + std::to_string(w) + "-" + std::to_string(i) + ".pst");
                });
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    auto paths = RegistryProfileStorage().load();
    // Threads finish in any order, so both lists are sorted before they are compared.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> expected;
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kEach; ++i) {
            expected.push_back("/stores/" + std::to_string(w) + "-" + std::to_string(i) + ".pst");
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected);
}

}  // namespace
}  // namespace horalux::desktop
