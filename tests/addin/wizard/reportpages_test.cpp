// The report, field, grouping and sorting pages without a window: the Estimate boxes, the template picker's
// folders and results, the two lists' buttons and the four sort slots.
#include "addin/wizard/reportpages.h"

#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace horalux::wizard {
namespace {

// The report wizard's pages are tested here without a window, each through its own small model.
// EstimateBoxes turns a stored estimate into the time and expenses boxes. chooseTemplate asks a
// stubbed file dialog and returns the template box's new text. TwoLists moves captions between an
// offered list and a report list, and SortingPage fills four sort slots. The catalogue tests keep
// one order: build the lists from the WizardState catalogue, edit them, store them back through
// the state's store methods, then read the per-field numbers or rebuild the lists to see what the
// page shows when entered again.
struct EstimateCase {
    int stored;
    const char* untick;  // "time", "expenses" or nothing
    bool time;
    bool expenses;
    // Expected estimate(): in these cases 1 means time alone, 2 expenses alone and 3 both.
    int estimate;
};

class EstimateBoxesTest : public ::testing::TestWithParam<EstimateCase> {};

// Each case builds the boxes from a stored value and may clear one box; clearing the only ticked
// box ticks the other, so no case ends with both boxes empty.
TEST_P(EstimateBoxesTest, OneBoxIsAlwaysTicked) {
    const EstimateCase& c = GetParam();
    EstimateBoxes boxes = EstimateBoxes::of(c.stored);
    // The text is compared as a string_view, because comparing the const char* directly would
    // compare addresses.
    if (std::string_view(c.untick) == "time") {
        boxes.setTime(false);
    } else if (std::string_view(c.untick) == "expenses") {
        boxes.setExpenses(false);
    }
    EXPECT_EQ(boxes.time, c.time);
    EXPECT_EQ(boxes.expenses, c.expenses);
    EXPECT_EQ(boxes.estimate(), c.estimate);
}

// Stored 0 is a new report and opens with both boxes ticked. Case {1, "time"}: stored 1 ticks time
// only, unticking it would leave no box, so expenses is ticked instead and the estimate becomes 2.
INSTANTIATE_TEST_SUITE_P(
    Boxes, EstimateBoxesTest,
    ::testing::Values(EstimateCase{0, "", true, true, 3},  // a new report
                      EstimateCase{1, "", true, false, 1}, EstimateCase{2, "", false, true, 2},
                      EstimateCase{3, "", true, true, 3}, EstimateCase{1, "time", false, true, 2},
                      EstimateCase{2, "expenses", true, false, 1}, EstimateCase{3, "time", false, true, 2}));

// Answers the file dialog with `answer` (nothing: cancelled) and keeps what it was asked.
class AnsweringDialogs : public host::FileDialogService {
  public:
    // Records the whole request so the test can check the folder, proposed name and filters the
    // picker used, then returns the preset answer; an empty optional acts as Cancel.
    std::optional<std::string> openFile(const host::FileDialogRequest& request) override {
        asked = request;
        return answer;
    }
    std::optional<std::string> answer;
    host::FileDialogRequest asked;
};

struct PickCase {
    const char* name;
    std::string boxText;  // "@" stands for the installation folder
    const char* answer;   // nullptr: cancelled
    // The folder the dialog should open in, after "@" is expanded.
    std::string initialFolder;
    // The name the dialog should propose; empty when the box holds a bare name or nothing.
    std::string proposedName;
    std::string result;
};

class TemplatePicker : public ::testing::TestWithParam<PickCase> {
  protected:
    // Replaces only the first "@", the only one any case has: "@Templates/new.xltx" becomes the
    // temporary folder's "app/Templates/new.xltx".
    std::string expand(std::string text) const {
        if (const auto at = text.find('@'); at != std::string::npos) {
            text.replace(at, 1, app);
        }
        return text;
    }
    testsupport::TempDir dir;
    // Initialised from dir, which is declared above and so built first; the trailing slash lets
    // "@Templates/" expand to exactly the folder string the picker should pass.
    std::string app = dir.path().string() + "/app/";
};

TEST_P(TemplatePicker, StoresABareNameOnlyForTheTemplatesFolder) {
    const PickCase& c = GetParam();
    // Both folders are created so that each answer names a real folder, one inside the
    // installation folder and one beside it.
    std::filesystem::create_directories(dir.path() / "app" / "Templates");
    std::filesystem::create_directories(dir.path() / "elsewhere");
    auto dialogs = std::make_shared<AnsweringDialogs>();
    if (c.answer != nullptr) {
        dialogs->answer = expand(c.answer);
    }
    // The wrapper gets the shared stub, and the test keeps its own pointer to read back what was
    // asked.
    settings::CdlgEx dialog(dialogs);
    EXPECT_EQ(chooseTemplate(dialog, expand(c.boxText), app), expand(c.result));
    EXPECT_EQ(dialogs->asked.initialFolder, expand(c.initialFolder));
    EXPECT_EQ(dialogs->asked.initialFile, c.proposedName);
    // Exactly two filters: only the template filter's caption is pinned, while the catch-all must
    // match in caption and pattern.
    ASSERT_EQ(dialogs->asked.filters.size(), 2U);
    EXPECT_EQ(dialogs->asked.filters[0].first, "Excel template files");
    EXPECT_EQ(dialogs->asked.filters[1], (std::pair<std::string, std::string>{"All files", "*.*"}));
}

// A bare name or an empty box opens the Templates folder with nothing proposed. An answer inside
// that folder, even spelled with "./", is stored as the bare name, while "../elsewhere/mine.xltx"
// is kept exactly as returned. A full path in the box opens its own folder and proposes its file
// name. Cancel returns the box text unchanged. The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Picks, TemplatePicker,
    ::testing::Values(PickCase{"BareNameOpensTheTemplatesFolder", "old.xltx", "@Templates/new.xltx",
                               "@Templates/", "", "new.xltx"},
                      PickCase{"TemplatesFolderReachedByAnotherSpelling", "", "@./Templates/new.xltx",
                               "@Templates/", "", "new.xltx"},
                      PickCase{"ElsewhereKeepsTheWholePath", "old.xltx", "@../elsewhere/mine.xltx",
                               "@Templates/", "", "@../elsewhere/mine.xltx"},
                      PickCase{"APathOpensItsOwnFolder", "/tmp/x/mine.xltx", nullptr, "/tmp/x/", "mine.xltx",
                               "/tmp/x/mine.xltx"},
                      PickCase{"CancelLeavesTheBox", "old.xltx", nullptr, "@Templates/", "", "old.xltx"}),
    [](const auto& test) { return std::string(test.param.name); });

std::vector<std::string> lines(const CaptionList& list) {
    return list.lines;
}

// Each add moves the left list's highlighted caption to just below the right list's highlighted
// line. removeToPlace sends a caption back to its position in the offered catalogue order, not to
// the end.
TEST(FieldLists, AddGoesBelowTheHighlightedLineAndRemoveReturnsToTheCataloguePlace) {
    const std::vector<std::string> offered{"Entry Date", "Project Code", "Duration", "Amount"};
    TwoLists lists;
    lists.left.fill(offered);
    lists.left.current = 2;  // Duration
    // The right list was empty, so Duration becomes its only line and is highlighted.
    lists.add();
    EXPECT_EQ(lines(lists.right), (std::vector<std::string>{"Duration"}));
    EXPECT_EQ(lists.right.current, 0);
    // The left highlight keeps its index, so it falls on the line that slid up into it.
    EXPECT_EQ(lists.left.current, 2);  // now Amount
    lists.left.current = 0;            // Entry Date below Duration
    lists.add();
    lists.right.current = 0;  // Amount between them
    lists.left.current = 1;
    // Amount is index 1 of the remaining Project Code and Amount, and it goes below the
    // highlighted Duration, ahead of Entry Date.
    lists.add();
    EXPECT_EQ(lines(lists.right), (std::vector<std::string>{"Duration", "Amount", "Entry Date"}));
    EXPECT_EQ(lines(lists.left), (std::vector<std::string>{"Project Code"}));
    lists.add();  // the left list's last line goes: nothing is left to highlight
    EXPECT_EQ(lists.left.current, -1);
    // With the left list empty, add changes nothing.
    lists.add();
    EXPECT_EQ(lines(lists.right).size(), 4U);

    lists.right.current = 0;
    lists.left.current = -1;
    // Duration returns to its catalogue place even with nothing highlighted on the left, and the
    // right highlight stays at index 0, now on the next line.
    lists.removeToPlace(offered);
    EXPECT_EQ(lines(lists.left), (std::vector<std::string>{"Duration"}));
    EXPECT_EQ(lists.right.current, 0);
    lists.right.current = static_cast<int>(lists.right.lines.size()) - 1;  // the last: the one above
    lists.removeToPlace(offered);
    EXPECT_EQ(lines(lists.left), (std::vector<std::string>{"Entry Date", "Duration"}));
    // Removing the last line moves the highlight up to the new last line, and Entry Date lands
    // before Duration, as in the catalogue.
    EXPECT_EQ(lists.right.current, static_cast<int>(lists.right.lines.size()) - 1);

    // Remove all restores the full catalogue order on the left and highlights its first line.
    lists.removeAll(offered);
    EXPECT_TRUE(lists.right.lines.empty());
    EXPECT_EQ(lines(lists.left), offered);
    EXPECT_EQ(lists.left.current, 0);
    lists.removeToPlace(offered);  // nothing chosen: nothing happens
    // With the right list empty, removeBack changes nothing either.
    lists.removeBack();
    EXPECT_EQ(lines(lists.left), offered);

    lists.right.current = -1;
    // With no right highlight, add all appends every left line in its order.
    lists.addAll();
    EXPECT_EQ(lines(lists.right), offered);
    EXPECT_TRUE(lists.left.lines.empty());
}

// Each test starts from the full catalogue with estimate 1, which offers the fields of time
// entries.
class CataloguePages : public ::testing::Test {
  protected:
    CataloguePages() {
        BuildFieldCatalogue(state.FieldCatalogue);
        state.setFieldAvailability(1);
    }
    // The name must be in the catalogue, because the result is dereferenced.
    const CatalogueField& field(std::string_view name) { return *fieldByName(state.FieldCatalogue, name); }
    WizardState state;
};

TEST_F(CataloguePages, TheSecondOfThreeFieldsRemovedGivesTheThirdPositionTwo) {
    TwoLists lists = fieldListsOf(state.FieldCatalogue);
    lists.left.current = 0;
    lists.addAll();
    // Add all followed by remove all leaves the left list in full catalogue order before the three
    // captions are picked.
    lists.removeAll(availableCaptions(state.FieldCatalogue));
    for (const char* caption : {"Entry Date", "Project Code", "Amount"}) {
        lists.left.current = static_cast<int>(
            std::find(lists.left.lines.begin(), lists.left.lines.end(), caption) - lists.left.lines.begin());
        // Highlighting the last right line makes add append; on the first pass the list is empty
        // and this gives -1.
        lists.right.current = static_cast<int>(lists.right.lines.size()) - 1;
        lists.add();
    }
    lists.right.current = 1;
    lists.removeToPlace(availableCaptions(state.FieldCatalogue));
    // Captions map to catalogue names: Entry Date is Start and Project Code is Project, so the
    // survivors are numbered 1 and 2 with no gap.
    state.storeFieldChoices(lists.right.lines, "", "");
    EXPECT_EQ(field("Start").Num, 1);
    EXPECT_EQ(field("Amount").Num, 2);
    EXPECT_FALSE(field("Project").OnReport);
    // The field page entered again shows the report's order and the rest in catalogue order.
    const TwoLists again = fieldListsOf(state.FieldCatalogue);
    EXPECT_EQ(again.right.lines, (std::vector<std::string>{"Entry Date", "Amount"}));
    EXPECT_EQ(again.left.lines.front(), "Entry Type");
    EXPECT_EQ(again.left.lines[1], "Project Code");
}

// The grouping page's left list starts as the report's fields in report order. Stored groups come
// back with levels first and summed fields after, whatever order they were chosen in.
TEST_F(CataloguePages, GroupingListShowsLevelsThenSummedFields) {
    state.storeFieldChoices({"Entry Date", "Project Code", "Employee Code", "Amount"}, "", "");
    TwoLists grouping = groupingListsOf(state.FieldCatalogue);
    EXPECT_EQ(grouping.left.lines,
              (std::vector<std::string>{"Entry Date", "Project Code", "Employee Code", "Amount"}));
    state.storeGroupingChoice({"Project Code", "Amount", "Employee Code"});
    grouping = groupingListsOf(state.FieldCatalogue);
    EXPECT_EQ(grouping.right.lines, (std::vector<std::string>{"Project Code", "Employee Code", "Amount"}));
    EXPECT_EQ(grouping.left.lines, (std::vector<std::string>{"Entry Date"}));
    // Amount is summed (Grouping 2), and Employee is level 2 because Amount, between the two
    // levels, takes no level number.
    EXPECT_EQ(field("Amount").Grouping, 2);
    EXPECT_EQ(field("Employee").NumGrouping, 2);

    grouping.right.current = 0;
    grouping.left.current = 0;
    grouping.removeBack();  // the mirror of ">": below the left list's highlighted line, not re-sorted
    EXPECT_EQ(grouping.left.lines, (std::vector<std::string>{"Entry Date", "Project Code"}));
    // The left highlight follows the returned caption.
    EXPECT_EQ(grouping.left.current, 1);
    state.storeGroupingChoice(grouping.right.lines);
    // Project is no longer grouped, and Employee moves up to level 1.
    EXPECT_EQ(field("Project").Grouping, 0);
    EXPECT_EQ(field("Employee").NumGrouping, 1);

    // Remove all here restores the report's order, not the catalogue's.
    grouping.removeAll(captionsOfReport(state.FieldCatalogue));
    EXPECT_TRUE(grouping.right.lines.empty());
    EXPECT_EQ(grouping.left.lines,
              (std::vector<std::string>{"Entry Date", "Project Code", "Employee Code", "Amount"}));
}

// The value captions depend on the estimate: Duration with time, Quantity with expenses, and only
// Amount when both are reported.
TEST_F(CataloguePages, CrossValueChoicesFollowTheItems) {
    EXPECT_EQ(crossValueCaptions(1), (std::vector<std::string>{"Duration", "Amount"}));
    EXPECT_EQ(crossValueCaptions(2), (std::vector<std::string>{"Quantity", "Amount"}));
    EXPECT_EQ(crossValueCaptions(3), (std::vector<std::string>{"Amount"}));
}

// The slot comes from NumSorting, counted from 0, and the direction from FieldSorting, 1 ascending
// and 2 descending. storeSortChoice takes only texts, so the page's directions must reach the
// state it was built with; storing unchanged texts reproduces the values read.
TEST_F(CataloguePages, StoredDescendingSortComesBackAndIsStoredAgain) {
    CatalogueField& start = *fieldByName(state.FieldCatalogue, "Start");
    start.FieldSorting = 2;
    start.NumSorting = 0;
    CatalogueField& project = *fieldByName(state.FieldCatalogue, "Project");
    project.FieldSorting = 1;
    project.NumSorting = 1;
    SortingPage page(state);
    page.enter();
    // The choices are "(None)" followed by every offered caption.
    EXPECT_EQ(page.choices.front(), kNoSorting);
    EXPECT_EQ(page.choices.size(), availableCaptions(state.FieldCatalogue).size() + 1);
    EXPECT_EQ(page.texts(), (std::array<std::string, 4>{"Entry Date", "Project Code", "(None)", "(None)"}));
    EXPECT_FALSE(page.ascending(0));
    EXPECT_TRUE(page.ascending(1));
    // A slot is enabled once the slot before it holds a field: slot 3 stays disabled because slot
    // 2 shows "(None)".
    EXPECT_TRUE(page.sortSlots[1].enabled);
    EXPECT_TRUE(page.sortSlots[2].enabled);
    EXPECT_FALSE(page.sortSlots[3].enabled);
    state.storeSortChoice(page.texts());
    EXPECT_EQ(start.FieldSorting, 2);
    EXPECT_EQ(start.NumSorting, 0);
    EXPECT_EQ(project.NumSorting, 1);

    page.toggleDirection(0);
    page.choose(2, "Purpose");  // a field off the report may be sorted on
    // Filling slot 2 enables slot 3.
    EXPECT_TRUE(page.sortSlots[3].enabled);
    state.storeSortChoice(page.texts());
    EXPECT_EQ(start.FieldSorting, 1);
    EXPECT_EQ(field("Purpose").FieldSorting, 1);
    // Slot 2 is stored as NumSorting 2, and the toggled slot 0 makes Start ascending.
    EXPECT_EQ(field("Purpose").NumSorting, 2);

    // "(None)" in the first slot empties and disables every later one; their choices are not stored.
    page.choose(0, kNoSorting);
    EXPECT_EQ(page.texts(), (std::array<std::string, 4>{"(None)", "", "", ""}));
    for (std::size_t slot : {1U, 2U, 3U}) {
        EXPECT_FALSE(page.sortSlots[slot].enabled) << slot;
    }
    // Every field ends with FieldSorting 0, so the emptied slots also clear the choices stored
    // before.
    state.storeSortChoice(page.texts());
    for (const CatalogueField& any : state.FieldCatalogue) {
        EXPECT_EQ(any.FieldSorting, 0) << any.Name;
    }
}

}  // namespace
}  // namespace horalux::wizard
