// The conditions page without its window: the condition fields with their ticks, the values list of the
// field shown, the exclusive "Active" / "Inactive" / items rule, and the "Selected field:" box.
#pragma once

#include "addin/wizard/wizardstate.h"

#include <string>
#include <vector>

namespace horalux::wizard {

struct CheckLine {
    std::string text;
    bool ticked = false;
};

// The lines of the "Selected field:" box for a report's Estimate, "(None)" first.
std::vector<std::string> selectableLines(int estimate);
// The line the box shows for a stored SelectedField: "(None)" for a list the box does not offer.
int selectableLineFor(int estimate, int selectedField);

class ConditionsPage {
  public:
    explicit ConditionsPage(WizardState& state);

    // When the page is entered (after the sort choice was stored): the field list anew from the condition
    // fields, no field shown, the box on the report's selected field.
    void enter(int estimate, int selectedField);

    // Shows the values of condition field `position`, ticked as marked.
    void UpdateConditions(int position);
    // A tick of the field list: the field's condition is in use or not; a field not shown is shown.
    void setFieldTicked(int position, bool ticked);
    // A tick of the values list: ticking "Active" unticks every other line, "Inactive" every other line
    // too, an item both fixed lines. The shown field keeps its ticks at once.
    void setValueTicked(int line, bool ticked);

    // When the Finish page is entered: the codes into the catalogue and the report's SelectedField.
    void leave(int estimate, const std::string& selectableText);

    std::vector<CheckLine> fields;
    std::vector<CheckLine> values;
    std::vector<std::string> selectable;
    int selectableCurrent = 0;
    int ShownConditionField = -1;
    bool ConditionsReady = false;

  private:
    void keepShownValues();

    WizardState& m_state;
};

}  // namespace horalux::wizard
