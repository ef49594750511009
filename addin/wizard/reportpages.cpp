// A bare template name always means the installation's templates folder, so the picker stores a file
// chosen there by its name alone and the definition keeps working when the installation moves.
#include "addin/wizard/reportpages.h"

#include "addin/reports/reportcodes.h"
#include "addin/reports/spreadsheetoutput.h"
#include "base/text.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace horalux::wizard {

namespace {

using reports::codeOf;
using reports::Estimate;

std::string withSeparator(std::string folder) {
    // Appends '/' unless the folder is empty or already ends in either separator, so an empty path
    // stays empty and "app" becomes "app/".
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') {
        folder += '/';
    }
    return folder;
}

bool sameFolder(const std::string& a, const std::string& b) {
    // Identical strings match at once; otherwise both are normalised lexically and, failing that,
    // compared on disk, where a path that cannot be resolved sets the error code and yields no
    // match rather than throwing.
    if (a == b) {
        return true;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path left = fs::path(a).lexically_normal();
    const fs::path right = fs::path(b).lexically_normal();
    return left == right || fs::equivalent(left, right, ec);
}

void highlightAfterRemoval(CaptionList& list, int removed) {
    const int count = static_cast<int>(list.lines.size());
    // The highlight stays on the removed row's index, which now holds the next line, or falls to
    // the new last line: removing row 2 of three leaves two lines and highlights row 1; an emptied
    // list has none.
    list.current = count == 0 ? -1 : std::min(removed, count - 1);
}

// Moves the highlighted line of `from` just below the highlighted line of `to`.
void moveHighlighted(CaptionList& from, CaptionList& to) {
    const int row = from.current;
    if (from.lines.empty() || row < 0 || row >= static_cast<int>(from.lines.size())) {
        return;
    }
    // A target highlight of -1 gives position 0, the top; the clamp keeps the insert inside the
    // target list.
    const int at = std::clamp(to.current + 1, 0, static_cast<int>(to.lines.size()));
    to.lines.insert(to.lines.begin() + at, from.lines[static_cast<std::size_t>(row)]);
    to.current = at;
    from.lines.erase(from.lines.begin() + row);
    highlightAfterRemoval(from, row);
}

}  // namespace

EstimateBoxes EstimateBoxes::of(int estimate) {
    if (estimate == codeOf(Estimate::TimeEntries)) {
        return {true, false};
    }
    if (estimate == codeOf(Estimate::Expenses)) {
        return {false, true};
    }
    return {true, true};
}

void EstimateBoxes::setTime(bool ticked) {
    time = ticked;
    if (!ticked) {
        expenses = true;
    }
}

void EstimateBoxes::setExpenses(bool ticked) {
    expenses = ticked;
    if (!ticked) {
        time = true;
    }
}

int EstimateBoxes::estimate() const {
    // Both boxes ticked give the sum of the two codes, which of() maps back to both because it
    // matches neither single code.
    return (time ? codeOf(Estimate::TimeEntries) : 0) + (expenses ? codeOf(Estimate::Expenses) : 0);
}

std::string templatesFolder(const std::string& appPath) {
    const std::string folder = withSeparator(appPath);
    std::error_code ec;
    // Looks in the application folder (the current one when appPath is empty) for a directory
    // named "templates" in any letter case and keeps its actual spelling; an unreadable folder or
    // no match falls back to "templates/" under the folder.
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (base::equalsIgnoreCase(name, "templates") && it->is_directory(ec)) {
            return folder + name + "/";
        }
    }
    return folder + "templates/";
}

void prepareTemplateDialog(settings::CdlgEx& dialog, const std::string& boxText, const std::string& appPath) {
    auto [folder, file] = reports::SplitPath(boxText);
    if (folder.empty()) {
        folder = templatesFolder(appPath);
        file.clear();
    }
    // A cancel is recognised afterwards by FileName still equal to the proposed name, as
    // templateAfterDialog checks.
    dialog.CancelError = false;
    dialog.InitDir = folder;
    dialog.FileName = file;
    dialog.Filter = kTemplateFilter;
}

std::string templateAfterDialog(const settings::CdlgEx& dialog, const std::string& proposedName,
                                const std::string& boxText, const std::string& appPath) {
    // An unchanged file name is taken as a cancel and the box keeps its text, whether it held a
    // bare name or a path.
    if (dialog.FileName == proposedName) {
        return boxText;
    }
    const auto [folder, file] = reports::SplitPath(dialog.FileName);
    // sameFolder lets differently spelled paths to the templates folder still yield the bare name.
    if (!folder.empty() && sameFolder(folder, templatesFolder(appPath))) {
        return file;
    }
    return dialog.FileName;
}

std::string chooseTemplate(settings::CdlgEx& dialog, const std::string& boxText, const std::string& appPath) {
    prepareTemplateDialog(dialog, boxText, appPath);
    // The proposal is captured before ShowOpen, which may replace FileName.
    const std::string proposed = dialog.FileName;
    dialog.ShowOpen();
    return templateAfterDialog(dialog, proposed, boxText, appPath);
}

void CaptionList::fill(std::vector<std::string> captions) {
    lines = std::move(captions);
    current = lines.empty() ? -1 : 0;
}

void TwoLists::add() {
    moveHighlighted(left, right);
}

void TwoLists::addAll() {
    while (!left.lines.empty()) {
        // Each pass highlights the new top line, and add() highlights what it inserted, so the
        // lines arrive in their left order one below the other: right [X] with X highlighted and
        // left [A, B] gives [X, A, B].
        left.current = 0;
        moveHighlighted(left, right);
    }
}

void TwoLists::removeBack() {
    moveHighlighted(right, left);
}

void TwoLists::removeToPlace(const std::vector<std::string>& offered) {
    const int row = right.current;
    if (right.lines.empty() || row < 0 || row >= static_cast<int>(right.lines.size())) {
        return;
    }
    right.lines.erase(right.lines.begin() + row);
    highlightAfterRemoval(right, row);
    // The left highlight's row is remembered so it can be restored after the rebuild if that row
    // still exists; otherwise fill's choice of the first line stands.
    const int leftRow = left.current;
    std::vector<std::string> rest;
    // Captions are matched by text, so an offered caption is withheld from the left whenever the
    // same text is still on the right.
    for (const std::string& caption : offered) {
        if (std::find(right.lines.begin(), right.lines.end(), caption) == right.lines.end()) {
            rest.push_back(caption);
        }
    }
    left.fill(std::move(rest));
    if (leftRow >= 0 && leftRow < static_cast<int>(left.lines.size())) {
        left.current = leftRow;
    }
}

void TwoLists::removeAll(const std::vector<std::string>& offered) {
    right.fill({});
    left.fill(offered);
}

TwoLists fieldListsOf(const CatalogueFields& catalogue) {
    TwoLists lists;
    lists.left.fill(captionsOffReport(catalogue));
    lists.right.fill(captionsOnReport(catalogue));
    return lists;
}

TwoLists groupingListsOf(const CatalogueFields& catalogue) {
    using reports::Grouping;
    std::vector<std::string> left;
    std::vector<const CatalogueField*> levels;
    std::vector<std::string> summed;
    for (const CatalogueField& field : catalogue) {
        // Fields off the report, and those whose Grouping matches none of the three codes, appear
        // in neither list.
        if (!field.OnReport) {
            continue;
        }
        if (field.Grouping == codeOf(Grouping::Ordinary)) {
            left.push_back(field.FieldCaption);
        } else if (field.Grouping == codeOf(Grouping::Group)) {
            levels.push_back(&field);
        } else if (field.Grouping == codeOf(Grouping::Summed)) {
            summed.push_back(field.FieldCaption);
        }
    }
    // stable_sort keeps catalogue order among levels with equal NumGrouping.
    std::stable_sort(levels.begin(), levels.end(),
                     [](const auto* a, const auto* b) { return a->NumGrouping < b->NumGrouping; });
    std::vector<std::string> right;
    for (const CatalogueField* field : levels) {
        right.push_back(field->FieldCaption);
    }
    right.insert(right.end(), summed.begin(), summed.end());
    TwoLists lists;
    lists.left.fill(std::move(left));
    lists.right.fill(std::move(right));
    return lists;
}

std::vector<std::string> captionsOfReport(const CatalogueFields& catalogue) {
    std::vector<std::string> captions;
    for (const CatalogueField& field : catalogue) {
        if (field.OnReport) {
            captions.push_back(field.FieldCaption);
        }
    }
    return captions;
}

std::vector<std::string> crossValueCaptions(int estimate) {
    if (estimate == codeOf(Estimate::TimeEntries)) {
        return {"Duration", "Amount"};
    }
    if (estimate == codeOf(Estimate::Expenses)) {
        return {"Quantity", "Amount"};
    }
    return {"Amount"};
}

SortingPage::SortingPage(WizardState& state) : m_state(state) {}

void SortingPage::enter() {
    // The choices are rebuilt on each entry: "(None)" first, then the available captions.
    choices.assign(1, kNoSorting);
    const std::vector<std::string> offered = availableCaptions(m_state.FieldCatalogue);
    choices.insert(choices.end(), offered.begin(), offered.end());
    // Each slot is reset to "(None)" and ascending before the stored sort is laid over it, so a
    // slot without a stored field shows no leftover choice.
    for (std::size_t i = 0; i < sortSlots.size(); ++i) {
        sortSlots[i].text = kNoSorting;
        m_state.SortAscending[i] = true;
    }
    for (const CatalogueField& field : m_state.FieldCatalogue) {
        // Only available fields with a FieldSorting code of at least 1 and a NumSorting from 0 to
        // 3 fill a slot; a later field with the same NumSorting replaces an earlier one's caption
        // and direction.
        if (field.Available != 1 || field.FieldSorting < 1 || field.NumSorting < 0 || field.NumSorting > 3) {
            continue;
        }
        const auto slot = static_cast<std::size_t>(field.NumSorting);
        sortSlots[slot].text = field.FieldCaption;
        if (slot + 1 < sortSlots.size()) {
            sortSlots[slot + 1].enabled = true;
        }
        // Any FieldSorting other than the Ascending code shows as descending.
        m_state.SortAscending[slot] = field.FieldSorting == codeOf(reports::Sorting::Ascending);
    }
}

void SortingPage::choose(std::size_t slot, const std::string& text) {
    if (slot >= sortSlots.size()) {
        return;
    }
    sortSlots[slot].text = text;
    if (slot + 1 == sortSlots.size()) {
        return;
    }
    // Later slots are emptied to the empty string, not "(None)", and disabled.
    if (text.empty() || text == kNoSorting) {
        for (std::size_t later = slot + 1; later < sortSlots.size(); ++later) {
            sortSlots[later].text.clear();
            sortSlots[later].enabled = false;
        }
    } else {
        sortSlots[slot + 1].enabled = true;
    }
}

void SortingPage::toggleDirection(std::size_t slot) {
    if (slot < sortSlots.size()) {
        m_state.SortAscending[slot] = !m_state.SortAscending[slot];
    }
}

std::array<std::string, 4> SortingPage::texts() const {
    std::array<std::string, 4> result;
    for (std::size_t i = 0; i < sortSlots.size(); ++i) {
        result[i] = sortSlots[i].text;
    }
    return result;
}

}  // namespace horalux::wizard
