// A demo store with realistic data: projects, activities, employees, rates with dated changes, expense
// types with dated amounts, and three months of time entries and expenses ending with the last full month.
#pragma once

#include "base/datetime.h"

#include <string>

namespace horalux::cli {

struct DemoCounts {
    int projects = 0;
    int activities = 0;
    int employees = 0;
    int rateItems = 0;
    int expenseTypeAmounts = 0;
    int timeEntries = 0;
    int expenses = 0;
};

// Fills the folders of the host application's stores (core::GetFolder) with the demo data, dated so that
// the three months before `today`'s month are covered. Deterministic for a given `today`.
DemoCounts fillDemoStore(base::DateTime today);

}  // namespace horalux::cli
