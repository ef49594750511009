// Ticks go into the condition state as they are made, so that leaving the page in either direction keeps
// them; the value lists are as long as the reference folders, however many items those hold.
#include "addin/wizard/conditionspage.h"

#include "addin/reports/reportcodes.h"

#include <algorithm>

namespace horalux::wizard {

namespace {

using reports::codeOf;
using reports::Estimate;
using reports::SelectedField;

const char* const kNone = "(None)";

// Only the four SelectedField codes listed get a line text; any other code gives "(None)".
const char* lineOfCode(int selectedField) {
    switch (selectedField) {
        case codeOf(SelectedField::Projects):
            return "Project";
        case codeOf(SelectedField::Activities):
            return "Activity";
        case codeOf(SelectedField::Employees):
            return "Employee";
        case codeOf(SelectedField::ExpenseTypes):
            return "Expense Type";
        default:
            return kNone;
    }
}

}  // namespace

// An estimate other than TimeEntries or Expenses gets the short list. That includes both kinds and
// unknown codes.
std::vector<std::string> selectableLines(int estimate) {
    if (estimate == codeOf(Estimate::TimeEntries)) {
        return {kNone, "Activity", "Employee", "Project"};
    }
    if (estimate == codeOf(Estimate::Expenses)) {
        return {kNone, "Employee", "Expense Type", "Project"};
    }
    return {kNone, "Employee", "Project"};
}

// The line is found by its text. For Expenses with Employees, "Employee" is found at index 1. For
// Expenses with Activities, "Activity" is not in that list, so the result is 0, "(None)".
int selectableLineFor(int estimate, int selectedField) {
    const std::vector<std::string> lines = selectableLines(estimate);
    const auto found = std::find(lines.begin(), lines.end(), lineOfCode(selectedField));
    return found == lines.end() ? 0 : static_cast<int>(found - lines.begin());
}

ConditionsPage::ConditionsPage(WizardState& state) : m_state(state) {}

void ConditionsPage::enter(int estimate, int selectedField) {
    selectable = selectableLines(estimate);
    selectableCurrent = selectableLineFor(estimate, selectedField);
    // Ready stays false while the lists are rebuilt, so UpdateConditions and the field-tick path
    // do nothing with a half-built list.
    ConditionsReady = false;
    // With -1, keepShownValues writes nothing until a field is shown.
    ShownConditionField = -1;
    fields.clear();
    values.clear();
    // The count is clamped at both ends. A negative ConditionFieldCount gives 0; a count of 5 with
    // only 3 condition fields gives 3.
    const auto count = std::min<std::size_t>(
        static_cast<std::size_t>(std::max(m_state.ConditionFieldCount, 0)), m_state.ConditionFields.size());
    for (std::size_t i = 0; i < count; ++i) {
        fields.push_back({m_state.ConditionFields[i].Title, m_state.ConditionFields[i].InUse});
    }
    ConditionsReady = true;
}

void ConditionsPage::keepShownValues() {
    // Before any field is shown, or with a position outside the field list, nothing is written
    // back.
    if (ShownConditionField < 0 || ShownConditionField >= static_cast<int>(fields.size())) {
        return;
    }
    ConditionField& field = m_state.ConditionFields[static_cast<std::size_t>(ShownConditionField)];
    field.InUse = fields[static_cast<std::size_t>(ShownConditionField)].ticked;
    // Only the lines both lists hold are copied. Values beyond the shorter list keep their stored
    // marks.
    for (std::size_t i = 0; i < field.Values.size() && i < values.size(); ++i) {
        field.Values[i].Marked = values[i].ticked;
    }
}

void ConditionsPage::UpdateConditions(int position) {
    if (!ConditionsReady || position < 0 || position >= static_cast<int>(fields.size())) {
        return;
    }
    // The previous field's ticks are saved before the list is replaced, so switching fields loses
    // none of them.
    keepShownValues();
    ShownConditionField = position;
    values.clear();
    for (const ConditionValue& value : m_state.ConditionFields[static_cast<std::size_t>(position)].Values) {
        values.push_back({value.ValueText, false});
        if (value.Marked) {
            // Marks are re-ticked through setValueTicked, so the exclusive rule applies to stored
            // marks too. For example, if Active and an item are both marked, Active is ticked
            // first and then unticked by the item. Each step writes the prefix built so far back
            // into the state.
            setValueTicked(static_cast<int>(values.size()) - 1, true);
        }
    }
    // The second save writes the new field's in-use tick and the whole rebuilt values list.
    keepShownValues();
}

void ConditionsPage::setFieldTicked(int position, bool ticked) {
    if (position < 0 || position >= static_cast<int>(fields.size())) {
        return;
    }
    // The tick is recorded even before the page is ready. It reaches the state only once a field
    // is shown.
    fields[static_cast<std::size_t>(position)].ticked = ticked;
    if (!ConditionsReady) {
        return;
    }
    if (position == ShownConditionField) {
        keepShownValues();
    } else {
        // Another field becomes the shown one. The final save in UpdateConditions then writes this
        // tick.
        UpdateConditions(position);
    }
}

void ConditionsPage::setValueTicked(int line, bool ticked) {
    if (line < 0 || line >= static_cast<int>(values.size())) {
        return;
    }
    const auto at = static_cast<std::size_t>(line);
    values[at].ticked = ticked;
    // Unticking never changes other lines. Ticking Active or Inactive clears every other line.
    // Ticking an item clears only the two fixed lines, so several items can stay ticked together.
    if (ticked) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const bool fixed = i == kActiveValue || i == kInactiveValue;
            if (i != at && (at == kActiveValue || at == kInactiveValue || fixed)) {
                values[i].ticked = false;
            }
        }
    }
    keepShownValues();
}

void ConditionsPage::leave(int estimate, const std::string& selectableText) {
    // The ticks are saved first because storeConditionCodes derives the codes from the state's
    // marks.
    keepShownValues();
    m_state.storeConditionCodes(estimate);
    m_state.currentEntry().SelectedField = selectedFieldFromText(selectableText);
}

}  // namespace horalux::wizard
