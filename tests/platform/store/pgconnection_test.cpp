// The team store's connection to its server: addresses without passwords, values that stay values,
// transactions, and failures told apart (rights, a lost connection that the next statement mends).
#include "platform/store/pgconnection.h"
#include "platform/store/teamstoreaddress.h"
#include "tests/support/pgcluster.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace horalux::store::pg {
namespace {

using testsupport::PgCluster;

TEST(TeamStoreAddress, PasswordsAreRefusedWithoutShowingThem) {
    const struct {
        const char* address;
        bool team;
        bool accepted;
    } cases[] = {
        {"postgresql://db.example/horalux", true, true},
        {"postgresql:///horalux?service=team", true, true},
        {"postgres://clerk@db.example:5433/horalux", true, true},
        {"postgresql://clerk:s3cret@db.example/horalux", true, false},
        {"postgresql://db.example/horalux?password=s3cret", true, false},
        {"postgresql://db.example/horalux?nosuchoption=1", true, false},
        {"/home/ann/.local/share/horalux/data/horalux.pst", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isTeamStoreAddress(c.address), c.team) << c.address;
        if (!c.team) {
            continue;
        }
        try {
            checkTeamStoreAddress(c.address);
            EXPECT_TRUE(c.accepted) << c.address;
        } catch (const StoreError& e) {
            EXPECT_FALSE(c.accepted) << c.address << ": " << e.what();
            EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
        }
    }
    try {
        checkTeamStoreAddress("postgresql://clerk:s3cret@db.example/horalux");
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("~/.pgpass"), std::string::npos) << e.what();
    }
}

class PgConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!cluster.available()) {
            GTEST_SKIP() << cluster.whyUnavailable();
        }
        connection = std::make_unique<PgConnection>(cluster.address());
        connection->script("CREATE TABLE entries (id bigserial PRIMARY KEY, subject text, minutes integer)");
    }

    std::int64_t count() { return connection->run("SELECT count(*) FROM entries").integer(0, 0); }

    PgCluster cluster;
    std::unique_ptr<PgConnection> connection;
};

TEST_F(PgConnectionTest, ValuesAreBoundNeverReadAsSql) {
    const std::string hostile = "x'); DROP TABLE entries; --";
    connection->run("INSERT INTO entries (subject, minutes) VALUES ($1, $2)", {hostile, "90"});
    connection->run("INSERT INTO entries (subject, minutes) VALUES ($1, $2)", {std::nullopt, "5"});
    const PgResult rows = connection->run("SELECT subject, minutes FROM entries ORDER BY id");
    ASSERT_EQ(rows.rows(), 2);
    EXPECT_EQ(rows.text(0, 0), hostile);
    EXPECT_EQ(rows.integer(0, 1), 90);
    EXPECT_TRUE(rows.isNull(1, 0));
    EXPECT_EQ(rows.optionalInteger(1, 1), 5);
}

TEST_F(PgConnectionTest, ATransactionNotCommittedLeavesNothing) {
    {
        PgTransaction transaction(*connection);
        connection->run("INSERT INTO entries (subject) VALUES ($1)", {"abandoned"});
    }
    EXPECT_EQ(count(), 0);
    {
        PgTransaction transaction(*connection);
        EXPECT_EQ(connection->run("INSERT INTO entries (subject) VALUES ($1)", {"kept"}).affected(), 1);
        transaction.commit();
    }
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(connection->inTransaction());
}

TEST_F(PgConnectionTest, FailuresAreToldApartByWhatTheUserCanDo) {
    connection->script("CREATE ROLE clerk LOGIN");
    PgConnection clerk(cluster.address("postgres", "clerk"));
    EXPECT_EQ(clerk.currentRole(), "clerk");
    try {
        clerk.run("SELECT count(*) FROM entries");
        ADD_FAILURE() << "a role without rights read the table";
    } catch (const PgError& e) {
        EXPECT_EQ(e.kind(), PgFailure::RightsRefused) << e.what();
        EXPECT_EQ(e.sqlState(), "42501");
    }
    try {
        connection->run("INSERT INTO entries (id) VALUES ($1), ($1)", {"7"});
        ADD_FAILURE() << "a duplicate key was stored";
    } catch (const PgError& e) {
        EXPECT_EQ(e.kind(), PgFailure::Other) << e.what();
        EXPECT_EQ(e.sqlState(), "23505");
    }
    EXPECT_THROW(PgConnection("postgresql:///postgres?host=/nonexistent/folder"), PgError);
}

TEST_F(PgConnectionTest, RowsComeOneAtATimeAndAFailureLeavesTheConnectionUsable) {
    connection->script(
        "INSERT INTO entries (subject, minutes) SELECT 'e' || n, n FROM generate_series(1, 250) n");
    std::vector<std::int64_t> minutes;
    connection->runEachRow("SELECT minutes, subject FROM entries WHERE minutes > $1 ORDER BY id", {"200"},
                           [&](const PgResult& row) {
                               EXPECT_EQ(row.rows(), 1);
                               EXPECT_EQ(row.text(0, 1), "e" + std::to_string(row.integer(0, 0)));
                               minutes.push_back(row.integer(0, 0));
                           });
    ASSERT_EQ(minutes.size(), 50u);
    EXPECT_EQ(minutes.front(), 201);
    EXPECT_EQ(minutes.back(), 250);

    // The server fails the statement after some rows were sent (a division by zero at minutes = 100).
    int seen = 0;
    EXPECT_THROW(connection->runEachRow("SELECT 100 / (100 - minutes) FROM entries ORDER BY id", {},
                                        [&](const PgResult&) { ++seen; }),
                 PgError);
    EXPECT_LT(seen, 100) << "no row past the failing one";
    EXPECT_EQ(count(), 250) << "the next statement runs";
    // The reader's own failure stops nothing on the server's side either.
    EXPECT_THROW(connection->runEachRow("SELECT minutes FROM entries", {},
                                        [](const PgResult& row) {
                                            if (row.integer(0, 0) == 3) {
                                                throw std::runtime_error("stop");
                                            }
                                        }),
                 std::runtime_error);
    EXPECT_EQ(count(), 250);
}

TEST_F(PgConnectionTest, ALostConnectionFailsTheStatementAndTheNextOneConnectsAgain) {
    connection->run("INSERT INTO entries (subject) VALUES ($1)", {"before"});
    connection->begin();
    connection->run("INSERT INTO entries (subject) VALUES ($1)", {"in flight"});
    cluster.stopImmediately();
    try {
        connection->run("INSERT INTO entries (subject) VALUES ($1)", {"lost"});
        ADD_FAILURE() << "a statement succeeded with the server stopped";
    } catch (const PgError& e) {
        EXPECT_EQ(e.kind(), PgFailure::ConnectionLost) << e.what();
    }
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_THROW(connection->run("SELECT 1"), PgError) << "the server is still down";
    cluster.start();
    EXPECT_EQ(count(), 1) << "the acknowledged row is kept, the uncommitted one is not";
}

}  // namespace
}  // namespace horalux::store::pg
