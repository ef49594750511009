// Prints figures of a team store beside a file store: adds per second from one writer and from eight
// writers at once (each add its own transaction, as Save makes it), and the cost of loading a large folder,
// of Find by code and of Restrict on it once held. Usage: bench_teamstore [items in the large folder].
#include "platform/store/blankstore.h"
#include "platform/store/personalstore.h"
#include "platform/store/pgconnection.h"
#include "platform/store/teamstore.h"
#include "tests/support/pgcluster.h"
#include "tests/support/tempdir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace horalux;
using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change to the system clock during a run cannot skew the figure; the
// result is in seconds, as a double.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// "Data", or with `ownFolders` writer w's folder "Data w" (writers of one folder wait for each other's
// commit to count their change in the folder's counter).
std::shared_ptr<host::MAPIFolder> dataFolder(const store::PersonalStore& store, int writer, bool ownFolders) {
    // main creates "Data 0" to "Data 7" only in the team store, so `ownFolders` is only ever set
    // for team runs; the file store has just "Data".
    return store.rootFolder()->Folders()->Item(ownFolders ? "Data " + std::to_string(writer) : "Data");
}

void addEntry(host::MAPIFolder& folder, int writer, int n) {
    // Each entry's Mileage holds a code "C<writer>-<n>", which the Find calls below search for;
    // for example, writer 0 and n 1 give "C0-1". Project cycles through P0 to P49 and Amount
    // through 0 to 96.
    auto item = folder.Items()->Add("IPM.Activity.Time Entry");
    item->setSubject("entry " + std::to_string(writer) + "/" + std::to_string(n));
    item->setMileage("C" + std::to_string(writer) + "-" + std::to_string(n));
    item->setDuration(n % 480);
    item->UserProperties()->Add("Project", host::PropertyType::Text)->setValue("P" + std::to_string(n % 50));
    item->UserProperties()->Add("Amount", host::PropertyType::Number)->setValue(static_cast<double>(n % 97));
    // Outside an open transaction this Save commits on its own. Inside `queries` it joins the
    // transaction opened around the whole loop.
    item->Save();
}

// Adds per second when `writers` sessions each add `each` entries at once.
double addsPerSecond(const std::function<std::shared_ptr<store::PersonalStore>()>& open, int writers,
                     int each, bool ownFolders = false) {
    // All sessions are opened before the clock starts, so the cost of connecting is not counted in
    // adds per second.
    std::vector<std::shared_ptr<store::PersonalStore>> sessions;
    for (int w = 0; w < writers; ++w) {
        sessions.push_back(open());
    }
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        // `w` is captured by value because the loop variable keeps changing. `sessions` is
        // captured by reference and is not resized while the threads run.
        threads.emplace_back([&, w] {
            auto folder = dataFolder(*sessions[static_cast<std::size_t>(w)], w, ownFolders);
            for (int n = 0; n < each; ++n) {
                addEntry(*folder, w, n);
            }
        });
    }
    // Every thread is joined before the clock is read, so the time covers the slowest writer.
    for (auto& thread : threads) {
        thread.join();
    }
    // The total adds are divided by the elapsed time; for example, 8 writers times 250 adds is
    // 2000 adds, and over 0.5 s that gives 4000 adds/s.
    return writers * each / secondsSince(start);
}

using Opener = std::function<std::shared_ptr<store::PersonalStore>()>;

// The clock starts after Items() returns, so only the Find is timed, on a session that has just
// been opened.
double firstFind(const store::PersonalStore& store) {
    auto items = store.rootFolder()->Folders()->Item("Large")->Items();
    const auto start = Clock::now();
    items->Find(R"([Mileage] = "C0-1")");
    return secondsSince(start);
}

// `others` opens the store as other roles, whose reads the server's rules on rows filter.
void queries(const char* name, const Opener& open, int count,
             const std::vector<std::pair<std::string, Opener>>& others = {}) {
    {
        // This inner scope holds the session that creates and fills "Large". The reads below use a
        // session opened after the commit.
        auto store = open();
        auto folder = store->rootFolder()->Folders()->Add("Large");
        const auto start = Clock::now();
        // A single transaction around all the adds keeps the fill from paying one commit per Save;
        // nothing is written until the commit.
        auto transaction = store->transaction();
        for (int n = 0; n < count; ++n) {
            addEntry(*folder, 0, n);
        }
        transaction.commit();
        std::printf("%s: %d items added in one transaction: %.1f s\n", name, count, secondsSince(start));
    }
    auto store = open();
    auto items = store->rootFolder()->Folders()->Item("Large")->Items();
    auto start = Clock::now();
    // "C0-1" is written when n is 1, so it exists whenever `count` is at least 2.
    const bool found = items->Find(R"([Mileage] = "C0-1")") != nullptr;
    std::printf("%s: first Find (loads the folder): %.3f s%s\n", name, secondsSince(start),
                found ? "" : " (not found!)");
    constexpr int kFinds = 1000;
    start = Clock::now();
    int hits = 0;
    for (int n = 0; n < kFinds; ++n) {
        // Multiplying by 7919 and taking the remainder by `count` spreads the codes over 0 to
        // count-1. For example, with count 100000 and n 13, 102947 % 100000 = 2947 gives
        // "C0-2947". Every such code was written, since the fill used n from 0 to count-1.
        hits += items->Find("[Mileage] = \"C0-" + std::to_string((n * 7919) % count) + "\"") != nullptr;
    }
    std::printf("%s: Find by code, folder held: %.1f us each (%d of %d found)\n", name,
                secondsSince(start) * 1e6 / kFinds, hits, kFinds);
    constexpr int kRestricts = 20;
    start = Clock::now();
    std::int32_t matched = 0;
    for (int n = 0; n < kRestricts; ++n) {
        // `matched` keeps only the count from the last pass, the one for n = 19.
        matched =
            items->Restrict("[Project] = \"p" + std::to_string(n % 50) + "\" and [Amount] > 10")->Count();
    }
    std::printf("%s: Restrict by project and amount, folder held: %.2f ms each (%d matched)\n", name,
                secondsSince(start) * 1e3 / kRestricts, matched);
    // Each role opens its own fresh session, and only its first Find is timed.
    for (const auto& [role, openAs] : others) {
        std::printf("%s: first Find as %s (loads the folder): %.3f s\n", name, role.c_str(),
                    firstFind(*openAs()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The default is 100000 items in "Large" when no count is given.
    const int large = argc > 1 ? std::atoi(argv[1]) : 100000;
    testsupport::PgCluster cluster;
    // With no database cluster, the program prints the reason and exits with 0 instead of failing.
    if (!cluster.available()) {
        std::printf("no team store figures: %s\n", cluster.whyUnavailable().c_str());
        return 0;
    }
    store::pg::PgConnection server(cluster.address());
    server.script("CREATE DATABASE bench");
    const std::string address = cluster.address("bench");
    // The team store is created inside the new "bench" database. "Data" is the folder all writers
    // share.
    auto made = store::createTeamStore(address);
    made->rootFolder()->Folders()->Add("Data");
    // One folder per writer, for the run in which each of the eight writers has a folder of its
    // own.
    for (int w = 0; w < 8; ++w) {
        made->rootFolder()->Folders()->Add("Data " + std::to_string(w));
    }
    testsupport::TempDir dir;
    const auto file = dir / "bench.pst";
    store::createBlankStore(file)->rootFolder()->Folders()->Add("Data");

    // Each call opens a new session, which addsPerSecond uses to give every writer its own.
    const auto team = [&] { return store::openTeamStore(address); };
    const auto local = [&] { return store::PersonalStore::open(file); };
    constexpr int kAdds = 2000;
    std::printf("file store, 1 writer: %.0f adds/s\n", addsPerSecond(local, 1, kAdds));
    std::printf("team store, 1 writer: %.0f adds/s\n", addsPerSecond(team, 1, kAdds));
    // kAdds / 8 is 250 per writer, so every run makes the same 2000 adds in all.
    std::printf("team store, 8 writers at once: %.0f adds/s in all\n", addsPerSecond(team, 8, kAdds / 8));
    std::printf("team store, 8 writers at once, a folder each: %.0f adds/s in all\n",
                addsPerSecond(team, 8, kAdds / 8, true));
    queries("file store", local, large);
    // The reporter role is created and granted access to the bench store before the team queries,
    // which then time its first Find too.
    server.script("CREATE ROLE reporter LOGIN");
    store::grantTeamStore(address, {"reporter", "", true});
    queries("team store", team, large,
            {{"a reporter", [&] { return store::openTeamStore(cluster.address("bench", "reporter")); }}});
    return 0;
}
