// The namespace of the profile's stores and the application without a display.
#include "tests/support/storefixture.h"

#include "platform/registry/registry.h"
#include "platform/store/profile.h"
#include "platform/store/registryprofile.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace horalux::store {
namespace {

TEST(Profile, OpensStoresInOrderAndSkipsMissingOrForeignFilesWithoutRecreatingThem) {
    horalux::testsupport::TempDir dir;
    PersonalStore::create(dir / "first.pst", "Archive");
    createBlankStore(dir / "second.pst");
    std::ofstream(dir / "foreign.pst") << "x";
    const std::vector<std::string> listed = {
        profilePath((dir / "first.pst").string()), profilePath((dir / "gone.pst").string()),
        profilePath((dir / "foreign.pst").string()), profilePath((dir / "second.pst").string())};
    auto storage = std::make_shared<MemoryProfileStorage>(listed);
    StoreNameSpace nameSpace(storage);
    auto folders = nameSpace.Folders();
    ASSERT_EQ(folders->Count(), 2);
    EXPECT_EQ(folders->Item(1)->Name(), "Archive");
    EXPECT_EQ(folders->Item(2)->Name(), "Horalux");
    EXPECT_EQ(folders->Item("horalux")->Folders()->Count(), 2);
    EXPECT_THROW(folders->Item("Personal Folders"), host::AutomationError);
    ASSERT_EQ(nameSpace.skipped().size(), 2u);
    EXPECT_EQ(nameSpace.skipped()[0].path, listed[1]);
    EXPECT_EQ(nameSpace.skipped()[1].path, listed[2]);
    EXPECT_NE(nameSpace.skipped()[1].reason.find("foreign.pst"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "gone.pst"));
    EXPECT_EQ(storage->load(), listed);
}

TEST(Profile, AddStoreAppendsOnceAndRefusesWhatIsNotAStore) {
    horalux::testsupport::TempDir dir;
    createBlankStore(dir / "blank.pst");
    auto storage = std::make_shared<MemoryProfileStorage>();
    StoreNameSpace nameSpace(storage);
    EXPECT_THROW(nameSpace.AddStore((dir / "missing.pst").string()), StoreError);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.pst"));
    EXPECT_TRUE(storage->load().empty());
    nameSpace.AddStore((dir / "blank.pst").string());
    nameSpace.AddStore((dir / "." / "blank.pst").string());
    EXPECT_EQ(storage->load(), std::vector<std::string>{profilePath((dir / "blank.pst").string())});
    EXPECT_EQ(nameSpace.Folders()->Count(), 1);
    EXPECT_EQ(StoreNameSpace(storage).Folders()->Item(1)->Name(), "Horalux");
}

}  // namespace
}  // namespace horalux::store

namespace horalux::store {
namespace {

TEST(RegistryProfile, AddStoreIsRememberedInTheUserScope) {
    horalux::testsupport::ScopedRegistry registry;
    horalux::testsupport::TempDir dir;
    createBlankStore(dir / "a.pst");
    PersonalStore::create(dir / "b.pst", "Second");
    {
        StoreNameSpace nameSpace(std::make_shared<RegistryProfileStorage>());
        EXPECT_EQ(nameSpace.Folders()->Count(), 0);
        nameSpace.AddStore((dir / "a.pst").string());
        nameSpace.AddStore((dir / "b.pst").string());
    }
    const auto stored = registry::readRegistryValue(registry::Scope::User, kProfileKey, kProfileStoresValue);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(std::get<std::vector<std::string>>(*stored),
              (std::vector<std::string>{profilePath((dir / "a.pst").string()),
                                        profilePath((dir / "b.pst").string())}));
    StoreNameSpace later(std::make_shared<RegistryProfileStorage>());
    ASSERT_EQ(later.Folders()->Count(), 2);
    EXPECT_EQ(later.Folders()->Item(2)->Name(), "Second");
}

TEST(RegistryProfile, AValueOfAnotherTypeIsAnEmptyProfile) {
    horalux::testsupport::ScopedRegistry registry;
    registry::writeRegistryValue(registry::Scope::User, kProfileKey, kProfileStoresValue,
                                 std::string("x.pst"));
    EXPECT_TRUE(RegistryProfileStorage().load().empty());
}

}  // namespace
}  // namespace horalux::store
