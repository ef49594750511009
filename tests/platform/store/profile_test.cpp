// The namespace of the profile's stores and the application without a display.
#include "tests/support/storefixture.h"

#include "platform/store/profile.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <utility>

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

// A profile kept by the test itself, with another program's write slipped in right after a read.
class FakeProfile : public ProfileStorage {
  public:
    explicit FakeProfile(std::vector<std::string> listed) : paths(std::move(listed)) {}
    std::vector<std::string> load() override {
        auto seen = paths;
        if (!otherWrite.empty()) {
            paths.push_back(std::exchange(otherWrite, {}));
        }
        return seen;
    }
    void save(const std::vector<std::string>& list) override { paths = list; }
    void update(const std::function<void(std::vector<std::string>&)>& change) override {
        ++updates;
        change(paths);
    }

    std::vector<std::string> paths;
    std::string otherWrite;
    int updates = 0;
};

TEST(Profile, WorksFromAProfileSourceWithoutTheRegistry) {
    horalux::testsupport::ScopedRegistry registry;
    horalux::testsupport::TempDir dir;
    createBlankStore(dir / "a.pst");
    PersonalStore::create(dir / "b.pst", "Second");
    auto source =
        std::make_shared<FakeProfile>(std::vector<std::string>{profilePath((dir / "a.pst").string())});
    StoreNameSpace nameSpace(source);
    nameSpace.AddStore((dir / "b.pst").string());
    nameSpace.AddStore((dir / "a.pst").string());
    EXPECT_EQ(source->paths, (std::vector<std::string>{profilePath((dir / "a.pst").string()),
                                                       profilePath((dir / "b.pst").string())}));
    EXPECT_EQ(source->updates, 1) << "a store already listed is not written again";
    ASSERT_EQ(nameSpace.Folders()->Count(), 2);
    EXPECT_EQ(nameSpace.Folders()->Item(2)->Name(), "Second");
    EXPECT_FALSE(std::filesystem::exists(registry.userFile()))
        << "the store library never reads the registry";
}

TEST(Profile, AddStoreKeepsWhatAnotherProgramListedMeanwhile) {
    horalux::testsupport::TempDir dir;
    createBlankStore(dir / "mine.pst");
    auto source = std::make_shared<FakeProfile>(std::vector<std::string>{});
    StoreNameSpace nameSpace(source);
    source->otherWrite = profilePath((dir / "theirs.pst").string());
    nameSpace.AddStore((dir / "mine.pst").string());
    EXPECT_EQ(source->paths, (std::vector<std::string>{profilePath((dir / "theirs.pst").string()),
                                                       profilePath((dir / "mine.pst").string())}));
}

TEST(Profile, ListsEveryFileInTheProfilesOrderWithWhatBecameOfIt) {
    horalux::testsupport::TempDir dir;
    createBlankStore(dir / "a.pst");
    const std::vector<std::string> paths = {profilePath((dir / "gone.pst").string()),
                                            profilePath((dir / "a.pst").string())};
    StoreNameSpace nameSpace(std::make_shared<MemoryProfileStorage>(paths));
    const auto& listed = nameSpace.listed();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].path, paths[0]);
    EXPECT_EQ(listed[0].store, nullptr);
    EXPECT_NE(listed[0].reason.find("gone.pst"), std::string::npos);
    EXPECT_EQ(listed[1].path, paths[1]);
    ASSERT_NE(listed[1].store, nullptr);
    EXPECT_EQ(listed[1].store, nameSpace.stores()[0]);
}

TEST(Profile, AnAddressIsListedAsTypedAndOneWithAPasswordIsRefused) {
    for (const char* address : {"postgresql://db.example/horalux", "postgresql:///horalux?service=team",
                                "postgres://eve@db.example:5433/horalux?sslmode=require"}) {
        EXPECT_EQ(profilePath(address), address);
    }
    EXPECT_EQ(profilePath("notes/../postgresql:x.pst"),
              (std::filesystem::current_path() / "postgresql:x.pst").string())
        << "only the URI forms are addresses";
    auto storage = std::make_shared<MemoryProfileStorage>();
    StoreNameSpace nameSpace(storage);
    for (const char* address :
         {"postgresql://eve:pw@db.example/horalux", "postgresql://db.example/horalux?password=pw"}) {
        EXPECT_THROW(profilePath(address), StoreError) << address;
        EXPECT_THROW(nameSpace.AddStore(address), StoreError) << address;
    }
    EXPECT_TRUE(storage->load().empty());
}

}  // namespace
}  // namespace horalux::store
