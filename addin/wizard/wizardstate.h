// The Report Wizard's state: the stored reports by list position, the report being edited, the field
// catalogue with its working values and the condition fields. Cleared at every opening of the wizard.
#pragma once

#include "addin/host/objectmodel.h"
#include "addin/wizard/fieldcatalogue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::wizard {

// The columns of Reports the wizard edits. The key is 64-bit: every save inserts fresh rows.
struct WizardReport {
    std::int64_t ID = 0;  // 0 for the "New report" entry until it is saved
    std::string Name;
    int Estimate = 0;
    int TypeReport = 0;
    std::string Template;
    int SelectedField = 0;
};

inline constexpr std::string_view kNewReportName = "New report";

// One line of a condition field's value list: "Active", "Inactive", or a reference item.
struct ConditionValue {
    std::string ValueCode;
    std::string ValueText;
    bool Marked = false;
};

// The fixed entries before the reference items of a value list.
inline constexpr std::size_t kActiveValue = 0;
inline constexpr std::size_t kInactiveValue = 1;
inline constexpr std::size_t kFirstItemValue = 2;

struct ConditionField {
    std::string Title;
    bool InUse = false;
    std::vector<ConditionValue> Values;  // as many as the reference folder has items, plus two
    int ConditionCode = 0;
};

// Positions of the condition fields; the third is "Activity" or "Expense Type" by the report's items.
inline constexpr std::size_t kProjectCondition = 0;
inline constexpr std::size_t kEmployeeCondition = 1;
inline constexpr std::size_t kThirdCondition = 2;

using FolderSource = std::function<std::shared_ptr<host::MAPIFolder>(std::string_view folderKey)>;

class WizardState {
  public:
    WizardState();

    // Every report entry, the positions, the catalogue's working values, the condition fields and the
    // cross report captions back to their empty state.
    void ResetWizardState();

    // The entry of the report being edited (CurrentReport); an empty one when there is none.
    WizardReport& currentEntry();

    // SetFieldAvailability of the catalogue and the titles of the condition fields for the Estimate.
    void setFieldAvailability(int estimate);
    // No condition in use, nothing ticked, every code 0 (another report was chosen).
    void clearConditionState();
    // Value lists of one condition field from a reference folder, sorted by code; ticks stay with their
    // positions. A folder that cannot be read ends the filling there (throws).
    void FillConditionValues(std::string_view folderKey, std::size_t position, const FolderSource& folders);
    void FillAllConditionValues(int estimate, const FolderSource& folders);

    // The choices of the field pages reach the catalogue when the grouping page is entered: the selected
    // captions in report order, and the cross report's value and column-heading captions.
    void storeFieldChoices(const std::vector<std::string>& selectedCaptions, const std::string& valueCaption,
                           const std::string& columnCaption);
    // The grouping list, top to bottom, when the sorting page is entered: levels from 1, while "Amount"
    // and "Duration" become values summed at each level.
    void storeGroupingChoice(const std::vector<std::string>& groupingCaptions);
    // The four sort slots' texts when the conditions page is entered; the direction of each slot is in
    // SortAscending. A field chosen in two slots keeps the later one.
    void storeSortChoice(const std::array<std::string, 4>& slotTexts);
    // The condition codes of the condition fields into the catalogue (the Finish page is entered).
    void storeConditionCodes(int estimate);

    std::vector<WizardReport> WizardReports;
    int NewReportIndex = 0;
    int CurrentReport = 0;
    bool ReloadFields = false;
    std::array<bool, 4> SortAscending{true, true, true, true};
    std::string ValueFieldCaption;
    std::string ColumnFieldCaption;
    CatalogueFields FieldCatalogue;
    std::array<ConditionField, 3> ConditionFields;
    int ConditionFieldCount = 0;

  private:
    WizardReport m_none;
};

// The report's SelectedField for the text of the conditions page's "Selected field:" box.
int selectedFieldFromText(std::string_view text);

// The condition code a condition field stores: 1 "Active", 2 "Inactive", 3 reference items, 0 nothing.
int conditionCodeOf(const ConditionField& field);

}  // namespace horalux::wizard
