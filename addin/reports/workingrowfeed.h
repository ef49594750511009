// The rows of an extraction handed from the thread that reads the store to a thread of their own that
// writes them into the working table, so that reading the next items and writing the last ones overlap.
// The store and its objects stay with the reading thread; the working database with the writing one.
#pragma once

#include "addin/reports/rowhandover.h"
#include "addin/reports/workingtablewriter.h"

#include <cstdint>

namespace horalux::reports {

// One row of the working table with the item it comes from (items are numbered by the reader).
struct PendingRow {
    std::uint64_t item = 0;
    bool isExpenseLine = false;
    TimeEntryRow timeEntry;  // when not an expense line
    ExpenseLineRow expenseLine;
};

using WorkingRowFeed = RowHandover<PendingRow>;

}  // namespace horalux::reports
