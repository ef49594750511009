// The rows of an extraction handed from the thread that reads the store to a thread of their own that
// writes them into the working table, so that reading the next items and writing the last ones overlap.
// The store and its objects stay with the reading thread; the working database with the writing one.
#pragma once

#include "addin/reports/workingtablewriter.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace horalux::reports {

// One row of the working table with the item it comes from (items are numbered by the reader).
struct PendingRow {
    std::uint64_t item = 0;
    bool isExpenseLine = false;
    TimeEntryRow timeEntry;  // when not an expense line
    ExpenseLineRow expenseLine;
};

// A few batches of rows go round between the two threads and are filled again in place, so memory stays
// the same however many rows pass and a row's texts keep their buffers. Rows are written in the order they
// were handed over. One thread fills and hands over; `write` runs on the other, row by row.
class WorkingRowFeed {
  public:
    using Write = std::function<void(const PendingRow&)>;

    explicit WorkingRowFeed(Write write, std::size_t rowsPerBatch = 256, std::size_t batches = 4);
    // Writes what was handed over and ends the writing thread, as finish() does, but throws nothing.
    ~WorkingRowFeed();
    WorkingRowFeed(const WorkingRowFeed&) = delete;
    WorkingRowFeed& operator=(const WorkingRowFeed&) = delete;

    // The row to fill next: it holds whatever an earlier row left in it, so every field is to be set. It
    // is handed over by push(); a row filled but never pushed is filled again by the next call. Throws what
    // `write` threw, once the writing thread has stopped for it.
    PendingRow& next();
    void push();
    // Waits until every row handed over is written and ends the writing thread; throws what `write` threw.
    // Rows handed over after it are written by a new thread.
    void finish();

  private:
    struct Batch {
        std::vector<PendingRow> rows;
        std::size_t count = 0;
    };
    void start();
    void handOver();
    void stop();
    void writeBatches();
    void rethrowFailure();

    Write m_write;
    std::size_t m_rowsPerBatch;
    std::vector<Batch> m_batches;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch*> m_free;     // for the reading thread to fill
    std::deque<Batch*> m_written;  // for the writing thread to write
    bool m_closed = false;
    std::exception_ptr m_failure;  // what `write` threw; the writing thread ends with it
    Batch* m_filling = nullptr;    // the reading thread's own while set
    bool m_inline = false;         // no thread could be started: rows are written as they are handed over
    std::thread m_writer;
};

}  // namespace horalux::reports
