// The members of Connect that work on the personal folders store: the dated expense type amount and the
// folder bridge. Failures the forms must see reach them as automation errors.
#include "addin/core/amountlookup.h"
#include "addin/core/connect.h"
#include "addin/core/folderresolution.h"
#include "addin/host/automation.h"

namespace horalux::core {

double Connect::GetAmount(std::int16_t DayEntry, std::int16_t MonthEntry, std::int16_t YearEntry,
                          const std::string& ExpenseType, const std::string& Project,
                          const std::string& Employee) {
    if (ExpenseType.empty()) {
        return 0.0;
    }
    return core::GetAmount(DayEntry, MonthEntry, YearEntry, ExpenseType, Project, Employee, regional());
}

// A failed resolution is a FolderResolutionError, which is an automation error; none is Nothing.
std::shared_ptr<host::MAPIFolder> Connect::OpenHlxFolder_(const std::string& strName) {
    return GetFolder(strName);
}

std::string Connect::strOpenHlxFolder_(const std::string& strName) {
    return GetFolderPath(strName);
}

}  // namespace horalux::core
