// The reference lists behind the SelectedField codes.
#include "addin/reports/reportcodes.h"

namespace horalux::reports {

std::optional<NarrowingList> narrowingList(int selectedField) {
    switch (static_cast<SelectedField>(selectedField)) {
        case SelectedField::Projects:
            return NarrowingList{"Projects", "Project"};
        case SelectedField::Activities:
            return NarrowingList{"Activities", "Activity"};
        case SelectedField::Employees:
            return NarrowingList{"Employees", "Employee"};
        case SelectedField::ExpenseTypes:
            return NarrowingList{"ExpenseTypes", "ExpenseType"};
        case SelectedField::None:
            break;
    }
    return std::nullopt;
}

}  // namespace horalux::reports
