// The rules of the wizard's pages 1 to 5 without their window: the Estimate boxes and the template choice
// of the report page, the two field lists of the field and grouping pages, and the four sort slots.
#pragma once

#include "addin/settings/cdlgex.h"
#include "addin/wizard/wizardstate.h"

#include <array>
#include <string>
#include <vector>

namespace horalux::wizard {

// The two "Estimate: " boxes; one of them is always ticked.
struct EstimateBoxes {
    bool time = true;
    bool expenses = false;

    // Estimate 1 ticks "Time entry" alone, 2 "Expenses" alone, anything else (a new report, 3) both.
    static EstimateBoxes of(int estimate);
    void setTime(bool ticked);
    void setExpenses(bool ticked);
    int estimate() const;
};

// The filter the template picker offers, template files first.
inline constexpr const char* kTemplateFilter = "Excel template files|*.xlt|All files|*.*";

// The installation's templates folder, ending in a separator ("templates" in any case of its name).
std::string templatesFolder(const std::string& appPath);

// Where the picker opens for what the template box holds: a bare name opens the templates folder with
// no name proposed; a path opens its own folder with its file name proposed.
void prepareTemplateDialog(settings::CdlgEx& dialog, const std::string& boxText, const std::string& appPath);
// The template box's text after the dialog closed: unchanged when it was cancelled, the bare file name
// for a file in the templates folder, the whole path for any other.
std::string templateAfterDialog(const settings::CdlgEx& dialog, const std::string& proposedName,
                                const std::string& boxText, const std::string& appPath);
// Both around ShowOpen.
std::string chooseTemplate(settings::CdlgEx& dialog, const std::string& boxText, const std::string& appPath);

// A single-selection list of captions; `current` is the highlighted line, -1 none.
struct CaptionList {
    std::vector<std::string> lines;
    int current = -1;

    // New lines with the first one highlighted.
    void fill(std::vector<std::string> captions);
};

// The available and the chosen lists of the field and grouping pages with their ">", ">>", "<" and "<<".
struct TwoLists {
    CaptionList left;
    CaptionList right;

    // ">": the left list's highlighted line moves just below the right list's highlighted one (to the top
    // when none is) and is highlighted there.
    void add();
    // ">>": every left line, from the top, one below the other.
    void addAll();
    // "<" of the grouping page: the mirror of ">".
    void removeBack();
    // "<" of the field page: the highlighted right line goes, and the left list is made anew from the
    // offered captions not chosen, so the field returns to its catalogue place.
    void removeToPlace(const std::vector<std::string>& offered);
    // "<<": nothing chosen, every offered caption on the left.
    void removeAll(const std::vector<std::string>& offered);
};

// The field page when entered: offered fields off the report on the left, those on it in their order.
TwoLists fieldListsOf(const CatalogueFields& catalogue);
// The grouping page when entered: the report's ungrouped fields on the left; the levels in order, then the
// summed fields, on the right.
TwoLists groupingListsOf(const CatalogueFields& catalogue);
// Captions of every field on the report, in catalogue order ("<<" of the grouping page).
std::vector<std::string> captionsOfReport(const CatalogueFields& catalogue);

// The value choices of a cross report for its Estimate.
std::vector<std::string> crossValueCaptions(int estimate);

inline constexpr const char* kNoSorting = "(None)";

struct SortSlot {
    std::string text;
    bool enabled = false;
};

// The sorting page: four slots, each a caption (or nothing) with its direction in SortAscending.
class SortingPage {
  public:
    explicit SortingPage(WizardState& state);

    // When the page is entered: every slot offers "(None)" and the available fields, ascending, then the
    // stored sort is shown and the slot after each stored one enabled. Other slots keep their enabling.
    void enter();
    // A choice in slot `slot` (0 to 2): nothing or "(None)" empties and disables every later slot;
    // anything else enables the next one. The last slot has no such action.
    void choose(std::size_t slot, const std::string& text);
    // The slot's direction turns over.
    void toggleDirection(std::size_t slot);
    bool ascending(std::size_t slot) const { return m_state.SortAscending[slot]; }

    std::array<std::string, 4> texts() const;

    std::vector<std::string> choices;
    std::array<SortSlot, 4> sortSlots{{{{}, true}, {}, {}, {}}};

  private:
    WizardState& m_state;
};

}  // namespace horalux::wizard
