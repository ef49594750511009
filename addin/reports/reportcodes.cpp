// The reference lists behind the SelectedField codes.
#include "addin/reports/reportcodes.h"

namespace horalux::reports {

// Maps a stored SelectedField number to its narrowing list. The cast lets any int through, so a
// value such as 7 matches no case and reaches the nullopt below, just as None does.
std::optional<NarrowingList> narrowingList(int selectedField) {
    switch (static_cast<SelectedField>(selectedField)) {
        case SelectedField::Projects:
            return NarrowingList{items::ItemKind::Project, "Project"};
        case SelectedField::Activities:
            return NarrowingList{items::ItemKind::Activity, "Activity"};
        case SelectedField::Employees:
            return NarrowingList{items::ItemKind::Employee, "Employee"};
        case SelectedField::ExpenseTypes:
            return NarrowingList{items::ItemKind::ExpenseType, "ExpenseType"};
        case SelectedField::None:
            break;
    }
    return std::nullopt;
}

}  // namespace horalux::reports
