// The handover of working-table rows between the reading and the writing thread: every row written once, in
// order, on one other thread; a failing write reaches the reader; a reader that stops early still has what
// it handed over written.
#include "addin/reports/workingrowfeed.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace horalux::reports {
namespace {

// What the writing side saw: the purposes in the order written and the threads it ran on.
struct Seen {
    std::vector<std::string> purposes;
    std::set<std::thread::id> threads;
};

void handOver(WorkingRowFeed& feed, int first, int count) {
    for (int i = first; i < first + count; ++i) {
        PendingRow& row = feed.next();
        row.item = static_cast<std::uint64_t>(i);
        row.isExpenseLine = i % 3 == 0;
        (row.isExpenseLine ? row.expenseLine.purpose : row.timeEntry.purpose) = "row " + std::to_string(i);
        feed.push();
    }
}

std::vector<std::string> expectedPurposes(int count) {
    std::vector<std::string> purposes;
    for (int i = 0; i < count; ++i) {
        purposes.push_back("row " + std::to_string(i));
    }
    return purposes;
}

WorkingRowFeed::Write recording(Seen& seen) {
    return [&seen](const PendingRow& row) {
        seen.purposes.push_back(row.isExpenseLine ? row.expenseLine.purpose : row.timeEntry.purpose);
        seen.threads.insert(std::this_thread::get_id());
    };
}

TEST(WorkingRowFeed, EveryRowIsWrittenOnceInOrderOnOneOtherThread) {
    struct Case {
        std::size_t rowsPerBatch, batches;
        int rows;
    };
    for (const Case c : {Case{1, 2, 7}, Case{4, 2, 4}, Case{4, 3, 1001}, Case{256, 4, 10}, Case{256, 4, 5000},
                         Case{0, 0, 3}}) {
        Seen seen;
        {
            WorkingRowFeed feed(recording(seen), c.rowsPerBatch, c.batches);
            handOver(feed, 0, c.rows);
            feed.finish();
            EXPECT_EQ(seen.purposes, expectedPurposes(c.rows)) << c.rowsPerBatch << " " << c.rows;
        }
        ASSERT_EQ(seen.threads.size(), 1u) << c.rowsPerBatch << " " << c.rows;
        EXPECT_NE(*seen.threads.begin(), std::this_thread::get_id());
    }
}

TEST(WorkingRowFeed, ARowFilledButNotPushedIsNotWrittenAndItsSlotIsFilledAgain) {
    Seen seen;
    WorkingRowFeed feed(recording(seen), 4, 2);
    handOver(feed, 0, 2);
    feed.next().timeEntry.purpose = "abandoned";  // the item failed before its row was complete
    handOver(feed, 2, 3);
    feed.finish();
    EXPECT_EQ(seen.purposes, expectedPurposes(5));
}

TEST(WorkingRowFeed, RowsHandedOverAfterFinishAreWrittenByANewThread) {
    Seen seen;
    WorkingRowFeed feed(recording(seen), 8, 2);
    handOver(feed, 0, 20);
    feed.finish();
    handOver(feed, 20, 5);
    feed.finish();
    EXPECT_EQ(seen.purposes, expectedPurposes(25));
}

// The reader stops on a failure of its own (a cancel, a store that fails): what it handed over until then
// is written all the same, as it was when rows were written as they came, and the thread is joined.
TEST(WorkingRowFeed, AReaderThatStopsEarlyHasWhatItHandedOverWritten) {
    for (const int rows : {0, 1, 255, 256, 257, 3000}) {
        Seen seen;
        try {
            WorkingRowFeed feed(recording(seen), 256, 3);
            handOver(feed, 0, rows);
            throw std::runtime_error("cancelled");
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "cancelled");
        }
        EXPECT_EQ(seen.purposes, expectedPurposes(rows)) << rows;
    }
}

// A write that throws ends the writing thread; the reader hears of it at its next row or at finish(), with
// the same exception, and no row after the failing one is written.
TEST(WorkingRowFeed, AFailingWriteReachesTheReaderAndNothingAfterItIsWritten) {
    struct Failure {};  // not a std::exception: nothing on the way may take it for another failure
    for (const int failAt : {0, 5, 255, 256, 700}) {
        Seen seen;
        WorkingRowFeed feed(
            [&seen, failAt](const PendingRow& row) {
                if (row.item == static_cast<std::uint64_t>(failAt)) {
                    throw Failure{};
                }
                seen.purposes.push_back(row.isExpenseLine ? row.expenseLine.purpose : row.timeEntry.purpose);
            },
            256, 2);
        bool thrown = false;
        try {
            handOver(feed, 0, 2000);
            feed.finish();
        } catch (const Failure&) {
            thrown = true;
        }
        EXPECT_TRUE(thrown) << failAt;
        EXPECT_EQ(seen.purposes, expectedPurposes(failAt)) << failAt;
    }
}

// The destructor ends the writing thread whatever happened, and throws nothing, even when the write failed
// and nobody asked.
TEST(WorkingRowFeed, LeftWithoutFinishAfterAFailingWriteItEndsQuietly) {
    int written = 0;
    {
        WorkingRowFeed feed(
            [&written](const PendingRow& row) {
                if (row.item == 3) {
                    throw std::runtime_error("disk full");
                }
                ++written;
            },
            2, 2);
        handOver(feed, 0, 4);
    }
    EXPECT_EQ(written, 3);
}

}  // namespace
}  // namespace horalux::reports
