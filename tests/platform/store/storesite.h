// Where a store test keeps its store: a personal folders file in a fresh folder, or a team store in a fresh
// database of the one private PostgreSQL server this test program starts. Tests of the object model take
// the backend as their parameter, so both engines answer the same questions the same way.
#pragma once

#include "platform/store/blankstore.h"
#include "platform/store/pgconnection.h"
#include "platform/store/pgstorecore.h"
#include "platform/store/teamstore.h"
#include "tests/support/pgcluster.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace horalux::testsupport {

enum class Backend { File, Team };

inline void PrintTo(Backend backend, std::ostream* out) {
    *out << (backend == Backend::File ? "file store" : "team store");
}

inline const auto kBackends = ::testing::Values(Backend::File, Backend::Team);

inline std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::File ? "File" : "Team";
}

// Started on first use and stopped when the test program ends.
inline PgCluster& sharedCluster() {
    static PgCluster cluster;
    return cluster;
}

class StoreSite {
  public:
    explicit StoreSite(Backend backend) : m_backend(backend) {
        if (backend == Backend::File) {
            m_dir.emplace();
            m_location = (*m_dir / "s.pst").string();
            return;
        }
        PgCluster& cluster = sharedCluster();
        if (!cluster.available()) {
            m_why = cluster.whyUnavailable();
            return;
        }
        static int databases = 0;
        m_database = "store" + std::to_string(++databases);
        store::pg::PgConnection server(cluster.address());
        server.script("CREATE DATABASE " + server.quoteIdentifier(m_database));
        m_location = cluster.address(m_database);
    }

    Backend backend() const { return m_backend; }
    // Empty when the backend can be used here; else why not (for GTEST_SKIP).
    const std::string& whyUnavailable() const { return m_why; }
    const std::string& location() const { return m_location; }
    const std::string& database() const { return m_database; }
    // The address of the team store for another role (the file's path for a file store).
    std::string locationFor(std::string_view role) const {
        return m_backend == Backend::File ? m_location : sharedCluster().address(m_database, role);
    }

    std::shared_ptr<store::PersonalStore> createBlank(store::StoreOptions options = {}) const {
        if (m_backend == Backend::File) {
            return store::createBlankStore(m_location, std::move(options));
        }
        return store::createTeamStore(m_location, std::move(options));
    }
    // A store of a root folder alone.
    std::shared_ptr<store::PersonalStore> create(std::string_view rootName,
                                                 store::StoreOptions options = {}) const {
        if (m_backend == Backend::File) {
            return store::PersonalStore::create(m_location, rootName, std::move(options));
        }
        return std::make_shared<store::PersonalStore>(
            store::detail::PgStoreCore::create(m_location, rootName, std::move(options)));
    }
    std::shared_ptr<store::PersonalStore> open(store::StoreOptions options = {}) const {
        return store::PersonalStore::open(m_location, std::move(options));
    }

  private:
    Backend m_backend;
    std::optional<TempDir> m_dir;
    std::string m_location;
    std::string m_database;
    std::string m_why;
};

// A test over both backends; the team store's instance skips where PostgreSQL is not installed.
class BothBackends : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        if (!site.whyUnavailable().empty()) {
            GTEST_SKIP() << site.whyUnavailable();
        }
    }
    StoreSite site{GetParam()};
};

}  // namespace horalux::testsupport
