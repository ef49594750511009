// Rows handed from one thread to a thread of their own that takes them, so that making the next rows and
// taking the last ones overlap: extraction reads the store while the working table is written, a report
// reads the working table while its rows go into the workbook. Each side keeps what it works on to itself.
// The two threads wait on one condition: there are only the two of them, and each waits for the other alone.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace horalux::reports {

// A few batches of rows go round between the two threads and are filled again in place, so memory stays
// the same however many rows pass and a row's texts keep their buffers. Rows are written in the order they
// were handed over. One thread fills and hands over; `write` runs on the other, row by row.
template <class Row>
class RowHandover {
  public:
    // May move from the row: the slot is filled again from scratch.
    using Write = std::function<void(Row&)>;

    explicit RowHandover(Write write, std::size_t rowsPerBatch = 256, std::size_t batches = 4);
    // Writes what was handed over and ends the writing thread, as finish() does, but throws nothing.
    ~RowHandover();
    RowHandover(const RowHandover&) = delete;
    RowHandover& operator=(const RowHandover&) = delete;

    // The row to fill next: it holds whatever an earlier row left in it, so every field is to be set. It
    // is handed over by push(); a row filled but never pushed is filled again by the next call. Throws what
    // `write` threw, once the writing thread has stopped for it.
    Row& next();
    void push();
    // Waits until every row handed over is written and ends the writing thread; throws what `write` threw.
    // Rows handed over after it are written by a new thread.
    void finish();

  private:
    struct Batch {
        std::vector<Row> rows;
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

template <class Row>
RowHandover<Row>::RowHandover(Write write, std::size_t rowsPerBatch, std::size_t batches)
    : m_write(std::move(write)),
      m_rowsPerBatch(std::max<std::size_t>(rowsPerBatch, 1)),
      m_batches(std::max<std::size_t>(batches, 2)) {
    for (Batch& batch : m_batches) {
        batch.rows.resize(m_rowsPerBatch);
        m_free.push_back(&batch);
    }
}

template <class Row>
RowHandover<Row>::~RowHandover() {
    try {
        stop();
    } catch (...) {
        // Only a join that cannot be made throws, and then the thread has ended already.
    }
}

template <class Row>
void RowHandover<Row>::start() {
    try {
        m_writer = std::thread(&RowHandover::writeBatches, this);
    } catch (const std::system_error&) {
        // Without a second thread the rows are written as before, one by one as they come.
        m_inline = true;
    }
}

template <class Row>
Row& RowHandover<Row>::next() {
    if (m_filling == nullptr) {
        if (!m_inline && !m_writer.joinable()) {
            start();
        }
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_free.empty() || m_failure; });
        if (m_failure) {
            lock.unlock();
            finish();  // throws the failure
            return next();
        }
        m_filling = m_free.front();
        m_free.pop_front();
        m_filling->count = 0;
    }
    return m_filling->rows[m_filling->count];
}

template <class Row>
void RowHandover<Row>::push() {
    if (m_filling == nullptr) {
        return;
    }
    if (m_inline) {
        m_write(m_filling->rows[0]);
        return;
    }
    if (++m_filling->count == m_rowsPerBatch) {
        handOver();
    }
}

template <class Row>
void RowHandover<Row>::handOver() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_filling->count > 0) {
            m_written.push_back(m_filling);
        } else {
            m_free.push_back(m_filling);
        }
    }
    m_filling = nullptr;
    m_changed.notify_all();
}

template <class Row>
void RowHandover<Row>::stop() {
    if (!m_writer.joinable()) {
        return;
    }
    if (m_filling != nullptr) {
        handOver();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
    m_writer.join();
    // After a failure the batches not written go round again.
    const std::lock_guard lock(m_mutex);
    m_free.insert(m_free.end(), m_written.begin(), m_written.end());
    m_written.clear();
    m_closed = false;
}

template <class Row>
void RowHandover<Row>::finish() {
    stop();
    rethrowFailure();
}

template <class Row>
void RowHandover<Row>::rethrowFailure() {
    std::exception_ptr failure;
    {
        const std::lock_guard lock(m_mutex);
        failure = std::exchange(m_failure, nullptr);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

template <class Row>
void RowHandover<Row>::writeBatches() {
    for (;;) {
        Batch* batch = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_written.empty() || m_closed; });
            if (m_written.empty()) {
                return;
            }
            batch = m_written.front();
            m_written.pop_front();
        }
        std::exception_ptr failure;
        try {
            for (std::size_t i = 0; i < batch->count; ++i) {
                m_write(batch->rows[i]);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard lock(m_mutex);
            m_free.push_back(batch);
            m_failure = failure;
        }
        m_changed.notify_all();
        if (failure) {
            return;
        }
    }
}

}  // namespace horalux::reports
