// One report definition between the wizard's state and "reports.mdb": its fields and conditions loaded,
// and the whole definition saved in one transaction.
#pragma once

#include "addin/host/database.h"
#include "addin/wizard/wizardstate.h"

#include <string_view>

namespace horalux::wizard {

// The stored fields of `entry` into the catalogue (after ClearFieldState); nothing for an unsaved entry.
void LoadReportFields(WizardState& state, const WizardReport& entry, host::Connection& reportsDb);
void LoadReportFields(WizardState& state, const WizardReport& entry, std::string_view appPath);

// Ticks the stored conditions of `entry` in the condition fields (after their value lists were filled).
// Marks are only set, never cleared.
void LoadReportConditions(WizardState& state, const WizardReport& entry, host::Connection& reportsDb);
void LoadReportConditions(WizardState& state, const WizardReport& entry, std::string_view appPath);

// Writes the entry at CurrentReport with the catalogue's fields and conditions: its Reports row updated
// in place (or inserted at its list position), its field and condition rows replaced. All of it or none:
// a failure throws host::DatabaseError and leaves the stored definition as it was, and the state (the
// new entry's ID included) unchanged.
void SaveReportDefinition(WizardState& state, host::Connection& reportsDb);
void SaveReportDefinition(WizardState& state, std::string_view appPath);

}  // namespace horalux::wizard
