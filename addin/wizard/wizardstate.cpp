// The wizard's state. The condition fields carry their conditions on the catalogue's reference code fields;
// the third condition field depends on the kinds of items the report covers.
#include "addin/wizard/wizardstate.h"

#include "addin/reports/reportcodes.h"

namespace horalux::wizard {

namespace {

using reports::codeOf;
using reports::Estimate;

// The catalogue field that carries the condition of a condition field, for the report's Estimate.
std::string_view carryingField(std::size_t position, int estimate) {
    // Positions 0 and 1 always name "Project" and "Employee"; any other position follows the
    // Estimate: time entries give "Activity", expenses give "ExpenseType" (the catalogue name, not
    // the "Expense Type" title), and any other Estimate gives an empty view, which
    // storeConditionCodes takes as no carrying field.
    switch (position) {
        case kProjectCondition:
            return "Project";
        case kEmployeeCondition:
            return "Employee";
        default:
            return estimate == codeOf(Estimate::TimeEntries) ? "Activity"
                   : estimate == codeOf(Estimate::Expenses)  ? "ExpenseType"
                                                             : std::string_view();
    }
}

}  // namespace

WizardState::WizardState() {
    // The constructor runs the same reset as a reopening, so a new state and a reopened wizard
    // start alike.
    ResetWizardState();
}

void WizardState::ResetWizardState() {
    WizardReports.clear();
    NewReportIndex = 0;
    CurrentReport = 0;
    ReloadFields = false;
    SortAscending = {true, true, true, true};
    // Every catalogue entry and condition field is replaced by a default value, so titles, value
    // lists and ticks go too, not only flags.
    for (CatalogueField& field : FieldCatalogue) {
        field = CatalogueField{};
    }
    for (ConditionField& field : ConditionFields) {
        field = ConditionField{};
    }
    ConditionFieldCount = 0;
    ValueFieldCaption.clear();
    ColumnFieldCaption.clear();
}

WizardReport& WizardState::currentEntry() {
    // Both ends are checked, so a CurrentReport of -1 or of WizardReports.size() falls through to
    // the empty entry.
    if (CurrentReport >= 0 && CurrentReport < static_cast<int>(WizardReports.size())) {
        return WizardReports[static_cast<std::size_t>(CurrentReport)];
    }
    // m_none is reset on every miss, so anything written through an earlier empty reference is
    // gone at the next one.
    m_none = WizardReport{};
    return m_none;
}

void WizardState::setFieldAvailability(int estimate) {
    SetFieldAvailability(FieldCatalogue, estimate);
    ConditionFields[kProjectCondition].Title = "Project";
    ConditionFields[kEmployeeCondition].Title = "Employee";
    // Activities and expense types are different lists: a condition on one never passes to the other.
    const auto third = [this](const char* title) {
        // An empty title (first use) or the same title keeps the field's values and ticks;
        // switching between "Activity" and "Expense Type" drops them.
        ConditionField& field = ConditionFields[kThirdCondition];
        if (!field.Title.empty() && field.Title != title) {
            field = ConditionField{};
        }
        field.Title = title;
    };
    // For any other Estimate the third field keeps its title and values; only the count below
    // leaves it out.
    if (estimate == codeOf(Estimate::TimeEntries)) {
        third("Activity");
    } else if (estimate == codeOf(Estimate::Expenses)) {
        third("Expense Type");
    }
    // storeConditionCodes recomputes codes only for the first ConditionFieldCount fields.
    ConditionFieldCount =
        estimate == codeOf(Estimate::TimeEntries) || estimate == codeOf(Estimate::Expenses) ? 3 : 2;
}

void WizardState::clearConditionState() {
    // Titles and value lists stay, so the lists need not be refilled for the newly chosen report.
    for (ConditionField& field : ConditionFields) {
        field.InUse = false;
        field.ConditionCode = 0;
        for (ConditionValue& value : field.Values) {
            value.Marked = false;
        }
    }
}

void WizardState::FillConditionValues(std::string_view folderKey, std::size_t position,
                                      const FolderSource& folders) {
    // Any other key leaves the field's list as it is.
    if (folderKey != "Employees" && folderKey != "Projects" && folderKey != "Activities" &&
        folderKey != "ExpenseTypes") {
        return;
    }
    // An empty FolderSource counts as a folder that cannot be found and throws.
    const auto folder = folders ? folders(folderKey) : nullptr;
    if (!folder) {
        throw std::runtime_error("the folder " + std::string(folderKey) + " cannot be found");
    }
    auto items = folder->Items();
    items->Sort("[Mileage]", false);
    // The list starts with the two fixed entries; items are appended from kFirstItemValue on.
    std::vector<ConditionValue> values(kFirstItemValue);
    values[kActiveValue].ValueCode = values[kActiveValue].ValueText = "Active";
    values[kInactiveValue].ValueCode = values[kInactiveValue].ValueText = "Inactive";
    const std::int32_t count = items->Count();
    // Items are indexed from 1 to Count inclusive.
    for (std::int32_t i = 1; i <= count; ++i) {
        const auto item = items->Item(i);
        ConditionValue value;
        value.ValueCode = item->Mileage();
        // A code "P12" with subject "Roof" gives the text "P12 (Roof)".
        value.ValueText = item->Mileage() + " (" + item->Subject() + ")";
        values.push_back(std::move(value));
    }
    // A tick belongs to an item, not to a line: an item added to or removed from the folder since the
    // list was last filled moves no tick onto another item.
    std::vector<ConditionValue>& kept = ConditionFields[position].Values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        for (std::size_t k = 0; k < kept.size(); ++k) {
            // A fixed entry only matches a fixed entry and an item only an item, so an item coded
            // "Active" never takes the fixed tick; a tick on any old line with the same code
            // carries over, and ticks of items no longer in the folder are dropped with the old
            // list.
            if ((i < kFirstItemValue) == (k < kFirstItemValue) && kept[k].ValueCode == values[i].ValueCode) {
                values[i].Marked = values[i].Marked || kept[k].Marked;
            }
        }
    }
    kept = std::move(values);
}

void WizardState::FillAllConditionValues(int estimate, const FolderSource& folders) {
    // Projects and employees are always filled; a throw from one folder stops the remaining fills.
    FillConditionValues("Projects", kProjectCondition, folders);
    FillConditionValues("Employees", kEmployeeCondition, folders);
    if (estimate == codeOf(Estimate::TimeEntries)) {
        FillConditionValues("Activities", kThirdCondition, folders);
    } else if (estimate == codeOf(Estimate::Expenses)) {
        FillConditionValues("ExpenseTypes", kThirdCondition, folders);
    }
}

void WizardState::storeFieldChoices(const std::vector<std::string>& selectedCaptions,
                                    const std::string& valueCaption, const std::string& columnCaption) {
    // Fields absent from the selection end up off the report with Num 0.
    for (CatalogueField& field : FieldCatalogue) {
        field.OnReport = false;
        field.Num = 0;
    }
    int position = 0;
    for (const std::string& caption : selectedCaptions) {
        // Num counts every caption, found or not: captions A, X (unknown), B give A 1 and B 3.
        ++position;
        if (CatalogueField* field = fieldByCaption(FieldCatalogue, caption, true)) {
            field->OnReport = true;
            field->Num = position;
        }
    }
    ValueFieldCaption = valueCaption;
    ColumnFieldCaption = columnCaption;
    for (CatalogueField& field : FieldCatalogue) {
        // A field whose caption matches both captions becomes the value field, since that test
        // comes first.
        field.Row = field.FieldCaption == ValueFieldCaption    ? codeOf(reports::FieldRole::Value)
                    : field.FieldCaption == ColumnFieldCaption ? codeOf(reports::FieldRole::ColumnHeading)
                                                               : codeOf(reports::FieldRole::Ordinary);
    }
}

void WizardState::storeGroupingChoice(const std::vector<std::string>& groupingCaptions) {
    using reports::Grouping;
    for (CatalogueField& field : FieldCatalogue) {
        field.Grouping = codeOf(Grouping::Ordinary);
        field.NumGrouping = 0;
    }
    int level = 0;
    for (const std::string& caption : groupingCaptions) {
        CatalogueField* field = nullptr;
        // Only fields already on the report count, so storeFieldChoices must run first; the first
        // match by caption wins.
        for (CatalogueField& candidate : FieldCatalogue) {
            if (candidate.OnReport && candidate.FieldCaption == caption) {
                field = &candidate;
                break;
            }
        }
        if (field == nullptr) {
            continue;
        }
        // The Name, not the caption, decides summing, and summed fields do not advance the level:
        // Project, Amount, Employee give levels 1, summed, 2.
        if (field->Name == "Amount" || field->Name == "Duration") {
            field->Grouping = codeOf(Grouping::Summed);
            field->NumGrouping = 0;
        } else {
            field->Grouping = codeOf(Grouping::Group);
            field->NumGrouping = ++level;
        }
    }
}

void WizardState::storeSortChoice(const std::array<std::string, 4>& slotTexts) {
    using reports::Sorting;
    for (CatalogueField& field : FieldCatalogue) {
        field.NumSorting = 0;
        field.FieldSorting = codeOf(Sorting::None);
    }
    // A later slot overwrites an earlier one for the same field; an empty slot text matches
    // nothing, and NumSorting holds the slot index from 0.
    for (std::size_t slot = 0; slot < slotTexts.size(); ++slot) {
        for (CatalogueField& field : FieldCatalogue) {
            if (!slotTexts[slot].empty() && field.FieldCaption == slotTexts[slot]) {
                field.NumSorting = static_cast<int>(slot);
                field.FieldSorting = codeOf(SortAscending[slot] ? Sorting::Ascending : Sorting::Descending);
            }
        }
    }
}

int conditionCodeOf(const ConditionField& field) {
    // Indexes past the list count as unticked, so an empty list gives 0.
    const auto marked = [&field](std::size_t i) { return i < field.Values.size() && field.Values[i].Marked; };
    // Active wins over Inactive, and both over items: Active plus a ticked item gives 1.
    if (marked(kActiveValue)) {
        return 1;
    }
    if (marked(kInactiveValue)) {
        return 2;
    }
    for (std::size_t i = kFirstItemValue; i < field.Values.size(); ++i) {
        if (field.Values[i].Marked) {
            return 3;
        }
    }
    return 0;
}

void WizardState::storeConditionCodes(int estimate) {
    // Fields past ConditionFieldCount keep their earlier code (0 after clearConditionState).
    for (std::size_t i = 0; i < static_cast<std::size_t>(ConditionFieldCount) && i < ConditionFields.size();
         ++i) {
        ConditionFields[i].ConditionCode = conditionCodeOf(ConditionFields[i]);
    }
    for (CatalogueField& field : FieldCatalogue) {
        field.FieldCondition = 0;
    }
    // All three positions are visited; a field not in use, or a carrier missing from the
    // catalogue, writes nothing, so that catalogue field keeps condition 0.
    for (std::size_t position = 0; position < ConditionFields.size(); ++position) {
        const std::string_view carrier = carryingField(position, estimate);
        CatalogueField* field = carrier.empty() ? nullptr : fieldByName(FieldCatalogue, carrier);
        if (field != nullptr && ConditionFields[position].InUse) {
            field->FieldCondition = ConditionFields[position].ConditionCode;
            field->ConditionIndex = static_cast<int>(position);
        }
    }
}

int selectedFieldFromText(std::string_view text) {
    using reports::SelectedField;
    // Exact, case-sensitive match on the titles setFieldAvailability writes; anything else,
    // including empty text, gives None.
    if (text == "Project") {
        return codeOf(SelectedField::Projects);
    }
    if (text == "Activity") {
        return codeOf(SelectedField::Activities);
    }
    if (text == "Employee") {
        return codeOf(SelectedField::Employees);
    }
    if (text == "Expense Type") {
        return codeOf(SelectedField::ExpenseTypes);
    }
    return codeOf(SelectedField::None);
}

}  // namespace horalux::wizard
