// The fields a report definition can use: their stored names (columns of the working table), the captions
// the wizard shows, which kinds of items they apply to, and the per-report values the wizard edits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::wizard {

struct CatalogueField {
    // Fixed by BuildFieldCatalogue.
    std::string Name;
    std::string FieldCaption;
    int ForTime = 0;
    int ForExpenses = 0;

    // Working values of the report being edited; the ReportFields columns of the same names take them
    // unchanged.
    int Available = 0;
    bool OnReport = false;
    int Num = 0;
    int Row = 0;
    int Grouping = 0;
    int NumGrouping = 0;
    int FieldSorting = 0;
    int NumSorting = 0;
    int FieldCondition = 0;
    int ConditionIndex = 0;
    std::int64_t ID = 0;  // ReportFields.ID of the stored row
};

// The catalogue has this many fields, always in the same order.
inline constexpr std::size_t kCatalogueSize = 19;

using CatalogueFields = std::array<CatalogueField, kCatalogueSize>;

// Clears every working value and sets the fixed columns.
void BuildFieldCatalogue(CatalogueFields& catalogue);
// Clears every working value (another report is about to be loaded).
void ClearFieldState(CatalogueFields& catalogue);
// Offers the fields of the report's kinds of items: Estimate 1 time entries, 2 expenses, 3 both.
void SetFieldAvailability(CatalogueFields& catalogue, int estimate);

// The field shown as `caption` (exact comparison, case matters), in catalogue order; with `availableOnly`
// fields not offered for the report match nothing. Null when none matches.
CatalogueField* fieldByCaption(CatalogueFields& catalogue, std::string_view caption, bool availableOnly);
CatalogueField* fieldByName(CatalogueFields& catalogue, std::string_view name);

// Captions of the offered fields, in catalogue order; `onReport` picks the fields on or off the report.
std::vector<std::string> availableCaptions(const CatalogueFields& catalogue);
std::vector<std::string> captionsOffReport(const CatalogueFields& catalogue);
// Captions of the offered fields on the report, by their position on it.
std::vector<std::string> captionsOnReport(const CatalogueFields& catalogue);

}  // namespace horalux::wizard
