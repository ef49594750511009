// The handover between the reading and the writing thread. Both wait on one condition: there are only the
// two of them, and each waits for the other alone.
#include "addin/reports/workingrowfeed.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace horalux::reports {

WorkingRowFeed::WorkingRowFeed(Write write, std::size_t rowsPerBatch, std::size_t batches)
    : m_write(std::move(write)),
      m_rowsPerBatch(std::max<std::size_t>(rowsPerBatch, 1)),
      m_batches(std::max<std::size_t>(batches, 2)) {
    for (Batch& batch : m_batches) {
        batch.rows.resize(m_rowsPerBatch);
        m_free.push_back(&batch);
    }
}

WorkingRowFeed::~WorkingRowFeed() {
    try {
        stop();
    } catch (...) {
        // Only a join that cannot be made throws, and then the thread has ended already.
    }
}

void WorkingRowFeed::start() {
    try {
        m_writer = std::thread(&WorkingRowFeed::writeBatches, this);
    } catch (const std::system_error&) {
        // Without a second thread the rows are written as before, one by one as they come.
        m_inline = true;
    }
}

PendingRow& WorkingRowFeed::next() {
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

void WorkingRowFeed::push() {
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

void WorkingRowFeed::handOver() {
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

void WorkingRowFeed::stop() {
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

void WorkingRowFeed::finish() {
    stop();
    rethrowFailure();
}

void WorkingRowFeed::rethrowFailure() {
    std::exception_ptr failure;
    {
        const std::lock_guard lock(m_mutex);
        failure = std::exchange(m_failure, nullptr);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void WorkingRowFeed::writeBatches() {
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
