// The catalogue's names are the working table's column names and stored in ReportFields.Name: they never
// change. Captions are what users see and may be reworded.
#include "addin/wizard/fieldcatalogue.h"

#include "addin/reports/reportcodes.h"
#include "addin/reports/workingtable.h"

#include <algorithm>

namespace horalux::wizard {

namespace {

// One row of the fixed table. forTime and forExpenses are 1 or 0 and are copied unchanged into
// ForTime and ForExpenses.
struct FixedField {
    const char* name;
    const char* caption;
    int forTime;
    int forExpenses;
};

// "Customer" applies to neither kind, so it is never offered; it keeps its place all the same.
constexpr std::array<FixedField, kCatalogueSize> kFields{{
    {"Start", "Entry Date", 1, 1},
    {"TypeEntry", "Entry Type", 1, 1},
    {"Project", "Project Code", 1, 1},
    {"ProjectName", "Project Name", 1, 1},
    {"ProjectStatus", "Project Status", 1, 1},
    {"Activity", "Activity Code", 1, 0},
    {"ActivityName", "Activity Name", 1, 0},
    {"ActivityStatus", "Activity Status", 1, 0},
    {"Employee", "Employee Code", 1, 1},
    {"EmployeeName", "Employee Name", 1, 1},
    {"EmployeeStatus", "Employee Status", 1, 1},
    {"ExpenseType", "Expense Type Code", 0, 1},
    {"ExpenseTypeName", "Expense Type Name", 0, 1},
    {"ExpenseTypeStatus", "Expense Type Status", 0, 1},
    {"Customer", "Customer", 0, 0},
    {"Duration", "Duration", 1, 0},
    {"Quantity", "Quantity", 0, 1},
    {"Amount", "Amount", 1, 1},
    {"Purpose", "Purpose", 1, 1},
}};

// The catalogue is the working table's report fields in their order, and its position is the field's
// code in stored definitions: a column renamed, added or moved there must be so here too.
constexpr bool followsTheWorkingTable() {
    // The check walks the working columns in order, skips those that are not report fields, and
    // compares each remaining name with the catalogue at the same position. It fails on a
    // differing name or differing counts.
    std::size_t field = 0;
    for (const reports::WorkingColumn& column : reports::kWorkingColumns) {
        if (!column.reportField) {
            continue;
        }
        // The size test comes first so the comparison never indexes past the table during constant
        // evaluation.
        if (field == kFields.size() || std::string_view(kFields[field].name) != column.name) {
            return false;
        }
        ++field;
    }
    // Fewer report columns than catalogue fields also fails.
    return field == kFields.size();
}
// A working table and catalogue out of step stop the build rather than misreading stored codes.
static_assert(followsTheWorkingTable());

}  // namespace

// A default-constructed field takes back the four fixed columns. Every working value, the stored
// ID included, returns to its default without being listed here.
void ClearFieldState(CatalogueFields& catalogue) {
    for (CatalogueField& field : catalogue) {
        CatalogueField cleared;
        cleared.Name = std::move(field.Name);
        cleared.FieldCaption = std::move(field.FieldCaption);
        cleared.ForTime = field.ForTime;
        cleared.ForExpenses = field.ForExpenses;
        field = std::move(cleared);
    }
}

void BuildFieldCatalogue(CatalogueFields& catalogue) {
    // Clearing first resets the working values. The loop then rewrites the fixed columns from the
    // table at the same index.
    ClearFieldState(catalogue);
    for (std::size_t i = 0; i < kCatalogueSize; ++i) {
        catalogue[i].Name = kFields[i].name;
        catalogue[i].FieldCaption = kFields[i].caption;
        catalogue[i].ForTime = kFields[i].forTime;
        catalogue[i].ForExpenses = kFields[i].forExpenses;
    }
}

// A field is offered when its flag for the estimate is 1. For both kinds it must apply to both:
// "Project" (1, 1) is offered but "Activity" (1, 0) is not. An unknown estimate offers nothing.
void SetFieldAvailability(CatalogueFields& catalogue, int estimate) {
    using reports::codeOf;
    using reports::Estimate;
    for (CatalogueField& field : catalogue) {
        if (estimate == codeOf(Estimate::TimeEntries)) {
            field.Available = field.ForTime;
        } else if (estimate == codeOf(Estimate::Expenses)) {
            field.Available = field.ForExpenses;
        } else if (estimate == codeOf(Estimate::Both)) {
            field.Available = field.ForTime == 1 && field.ForExpenses == 1 ? 1 : 0;
        } else {
            field.Available = 0;
        }
    }
}

// Returns the first match in catalogue order. With availableOnly, Available must be exactly 1.
CatalogueField* fieldByCaption(CatalogueFields& catalogue, std::string_view caption, bool availableOnly) {
    for (CatalogueField& field : catalogue) {
        if (field.FieldCaption == caption && (!availableOnly || field.Available == 1)) {
            return &field;
        }
    }
    return nullptr;
}

// Names are compared exactly. A stored name missing from the catalogue gives null.
CatalogueField* fieldByName(CatalogueFields& catalogue, std::string_view name) {
    for (CatalogueField& field : catalogue) {
        if (field.Name == name) {
            return &field;
        }
    }
    return nullptr;
}

std::vector<std::string> availableCaptions(const CatalogueFields& catalogue) {
    std::vector<std::string> captions;
    for (const CatalogueField& field : catalogue) {
        if (field.Available == 1) {
            captions.push_back(field.FieldCaption);
        }
    }
    return captions;
}

std::vector<std::string> captionsOffReport(const CatalogueFields& catalogue) {
    std::vector<std::string> captions;
    for (const CatalogueField& field : catalogue) {
        // These are offered fields not on the report, in catalogue order; they are the complement
        // of captionsOnReport.
        if (field.Available == 1 && !field.OnReport) {
            captions.push_back(field.FieldCaption);
        }
    }
    return captions;
}

std::vector<std::string> captionsOnReport(const CatalogueFields& catalogue) {
    std::vector<const CatalogueField*> on;
    for (const CatalogueField& field : catalogue) {
        if (field.Available == 1 && field.OnReport) {
            on.push_back(&field);
        }
    }
    // The fields are sorted by their position on the report. The stable sort keeps catalogue order
    // for equal Num. For example, Amount with Num 1 and Project with Num 2 give "Amount", then
    // "Project Code".
    std::stable_sort(on.begin(), on.end(),
                     [](const CatalogueField* a, const CatalogueField* b) { return a->Num < b->Num; });
    std::vector<std::string> captions;
    for (const CatalogueField* field : on) {
        captions.push_back(field->FieldCaption);
    }
    return captions;
}

}  // namespace horalux::wizard
