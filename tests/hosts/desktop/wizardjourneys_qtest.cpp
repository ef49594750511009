// The Report Wizard's pages as a user goes through them in the desktop with the built add-in: whole
// journeys from the Create Report dialog to a stored definition, read back row by row from "reports.mdb",
// and run from the dialog into a workbook whose rows are read back; and the page rules a user meets on
// the way (the Estimate changing the offered fields, the template picker, the condition ticks by keyboard).
#include "addin/host/database.h"
#include "platform/workbook/workbook.h"
#include "tests/hosts/desktop/reportsdesktop.h"
#include "tests/support/storefixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QToolButton>

#include <cstdio>

using namespace horalux;
using namespace horalux::testsupport;

namespace {

using PropertyValue = host::PropertyValue;

// The desktop with a few projects, employees, activities, expense types, a rate, and February's entries.
struct WizardDesktop : ReportsDesktop {
    WizardDesktop() {
        const auto folder = [this](std::string_view path) { return folderOf(*store, path); };
        const auto projects = folder("1. Time Entries\\Projects");
        for (const char* code : {"P3", "P1", "P2"}) {
            auto project = addReference(*projects, code, std::string("Project ") + code);
            project->UserProperties()->Add("Rate", host::PropertyType::Text)->setValue(std::string("STD"));
            project->Save();
        }
        addReference(*folder("1. Time Entries\\Employees"), "E1", "Anna");
        addReference(*folder("1. Time Entries\\Employees"), "E2", "Ben", false);
        addReference(*folder("1. Time Entries\\Activities"), "DEV", "Development");
        addReference(*folder("1. Time Entries\\Activities"), "ADM", "Administration");
        addReference(*folder("1. Time Entries\\Expense Types"), "HOTEL", "Hotel");
        auto rate = folder("1. Time Entries\\Rates Data")->Items()->Add("IPM.Activity.Rates Data");
        setText(*rate, "Rate", "STD");
        setDate(*rate, "Begin", base::makeDateTime(2004, 1, 1));
        setNumber(*rate, "Amount", 40);
        rate->setDateCompleted(base::makeDateTime(2004, 1, 1));
        rate->Save();
        const auto entries = folder("1. Time Entries");
        const struct {
            int day;
            int minutes;
            const char* project;
            const char* activity;
            const char* employee;
        } times[] = {{2, 60, "P1", "DEV", "E1"},
                     {3, 90, "P2", "ADM", "E1"},
                     {4, 30, "P3", "DEV", "E2"},
                     {5, 120, "P1", "ADM", "E2"}};
        for (const auto& t : times) {
            auto item = addTimeEntry(*entries, base::makeDateTime(2004, 2, t.day, 9, 0), t.minutes, t.project,
                                     std::string("work ") + std::to_string(t.day));
            setText(*item, "Activity", t.activity);
            setText(*item, "Employee", t.employee);
            item->Save();
        }
        auto expense = folder("2. Expenses")->Items()->Add("IPM.Activity.Expense");
        expense->setStart(base::makeDateTime(2004, 2, 6, 9, 0));
        setText(*expense, "Project", "P2");
        setText(*expense, "Employee", "E1");
        setText(*expense, "ExpenseType0", "HOTEL");
        setNumber(*expense, "Amount0", 120);
        setNumber(*expense, "Count0", 1);
        setYesNo(*expense, "Billable0", true);
        expense->Save();
    }

    // The Create Report dialog, and the wizard opened from it.
    QWidget* openWizard() {
        // openReports may still give null while the dialog is coming up, so it is polled; on
        // timeout this returns null and each caller's QVERIFY stops the test.
        if (!QTest::qWaitFor([&] { return (dialog = openReports()) != nullptr; })) {
            return nullptr;
        }
        // Pressing the wizard button opens the wizard as its own top-level window, so it is looked
        // up with topLevel and not as a child of the dialog.
        click(dialog, "cmbWizard");
        QWidget* wizard = nullptr;
        return QTest::qWaitFor([&] { return (wizard = topLevel("frmWizardReport")) != nullptr; }) ? wizard
                                                                                                  : nullptr;
    }

    // The Create Report dialog last found by openWizard; null until openWizard has run.
    QWidget* dialog = nullptr;
};

// Presses Next and checks the page the stack then shows. A failed QCOMPARE returns only from this
// helper, so the test goes on after it with a wrong page.
void next(QWidget* wizard, int expectedPage) {
    click(wizard, "cmdNav3");
    QCOMPARE(child<QStackedWidget>(wizard, "frameWizard")->currentIndex(), expectedPage);
}

void selectLine(QListWidget* list, const QString& text) {
    // Exact match, and there must be exactly one such line: a missing or repeated caption fails
    // with that caption as the message and leaves the current line as it was.
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(text));
    list->setCurrentItem(found.front());
}

// Moves the captions, in order, from the left list to the end of the right list with ">".
void choose(QWidget* wizard, const char* left, const char* right, const char* add,
            const QStringList& captions) {
    for (const QString& caption : captions) {
        // The right list's last line is made current before each add, so each caption lands after
        // the ones already moved; on an empty list the row is -1 and no line is current.
        auto* chosen = child<QListWidget>(wizard, right);
        chosen->setCurrentRow(chosen->count() - 1);
        selectLine(child<QListWidget>(wizard, left), caption);
        click(wizard, add);
    }
}

QStringList linesOf(QListWidget* list) {
    // The captions top to bottom, used to compare a whole list at once.
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) {
        lines << list->item(i)->text();
    }
    return lines;
}

// Ticks lines of a check list as a user does: the line made current, then Space.
void tick(QListWidget* list, const QString& text) {
    // Space toggles the tick, so calling this on a line that is already ticked unticks it and the
    // check below fails.
    selectLine(list, text);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY2(list->currentItem()->checkState() == Qt::Checked, qPrintable(text));
}

// The stored definition of the report named `name`: its Reports row, then its fields with their
// conditions, in catalogue order as stored.
QStringList storedDefinition(const std::filesystem::path& app, const std::string& name) {
    // The definitions live in the reports.mdb of the installation folder, so a stored report can
    // be read after the wizard has closed.
    host::Connection db = host::Connection::open(app / "reports.mdb");
    QStringList rows;
    host::Recordset report = db.query(
        "SELECT ID, Estimate, TypeReport, Template, Num, SelectedField FROM Reports WHERE Name = ?", {name});
    // An unknown name gives an empty list, which shows up in the caller's QCOMPARE as no rows at
    // all.
    if (report.eof()) {
        return rows;
    }
    // The ID is only used to find the fields; the printed line is the name, then Estimate,
    // TypeReport, Template, Num and SelectedField joined by "|", e.g. "Hours of P1 and
    // P2|1|0|time_by_project.xltx|5|0".
    const auto id = static_cast<std::int64_t>(host::toNumber(report.field(0)));
    QString line = QString::fromStdString(name);
    for (int i = 1; i < report.fieldCount(); ++i) {
        line += "|" + QString::fromStdString(host::toText(report.field(i)));
    }
    rows << line;
    // Row and Grouping are quoted as identifiers. Fields come in ID order, and column 0 is left
    // out of the text, so "Project|0|1|1|1|3|0|0" reads Name, Row, Num, Grouping, NumGrouping,
    // FieldCondition, FieldSorting, NumSorting.
    for (host::Recordset rs = db.query("SELECT ID, Name, \"Row\", Num, \"Grouping\", NumGrouping, "
                                       "FieldCondition, FieldSorting, NumSorting "
                                       "FROM ReportFields WHERE Report = ? ORDER BY ID",
                                       {id});
         !rs.eof(); rs.moveNext()) {
        QString field;
        for (int i = 1; i < rs.fieldCount(); ++i) {
            field += (i > 1 ? "|" : "") + QString::fromStdString(host::toText(rs.field(i)));
        }
        QStringList codes;
        // Conditions are sorted by Name so the text does not depend on the order they were
        // written; a field without any gets no bracketed suffix.
        for (host::Recordset c = db.query("SELECT Name FROM ReportConditions WHERE IDField = ? ORDER BY Name",
                                          {static_cast<std::int64_t>(host::toNumber(rs.field(0)))});
             !c.eof(); c.moveNext()) {
            codes << QString::fromStdString(host::toText(c.field(0)));
        }
        rows << field + (codes.isEmpty() ? QString() : " [" + codes.join(",") + "]");
    }
    return rows;
}

QString cellText(const workbook::CellView& cell) {
    // Numbers print with "%.6g", so whole numbers such as the date 38022 lose their decimals and
    // 120 minutes as a day fraction prints 0.0833333. Formulas get their "=" back. Empty cells
    // give an empty string, which runReport uses to find the end.
    switch (cell.kind) {
        case workbook::CellView::Kind::Number: {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.6g", cell.number);
            return QString::fromLatin1(buffer);
        }
        case workbook::CellView::Kind::Formula:
            return "=" + QString::fromStdString(cell.text);
        case workbook::CellView::Kind::Empty:
            return {};
        default:
            return QString::fromStdString(cell.text);
    }
}

// Chooses the report in the Create Report dialog for February 2004, presses Ok and reads the rows of the
// workbook it made from the row `first` on, `columns` wide, up to the first empty row.
QStringList runReport(WizardDesktop& desktop, const QString& report, std::uint32_t first,
                      std::uint32_t columns) {
    // The dialog is found by polling, as in openWizard; a run that never gets a dialog returns the
    // one row "no dialog".
    QWidget* dialog = nullptr;
    desktop.reportsClicked = false;
    if (!QTest::qWaitFor([&] { return (dialog = desktop.openReports()) != nullptr; })) {
        return {"no dialog"};
    }
    auto* box = child<QComboBox>(dialog, "cboxReport");
    // A name not in the box gives index -1, which leaves the box with nothing chosen.
    box->setCurrentIndex(box->findText(report));
    // Both counts are taken before Ok, so only a newly opened file or a new message after it
    // counts as the outcome.
    const std::size_t opened = desktop.opener->opened.size();
    const std::size_t told = desktop.messages->texts.size();
    click(dialog, "cmdOk");
    if (!QTest::qWaitFor([&] {
            return desktop.opener->opened.size() > opened || desktop.messages->texts.size() > told;
        })) {
        return {"nothing happened"};
    }
    // A message is taken as the result: its text is the one row returned, and Cancel closes the
    // dialog so the next run opens a fresh one.
    if (desktop.messages->texts.size() > told) {
        const QString message = QString::fromStdString(desktop.messages->texts.back());
        click(dialog, "cmdCancel");
        return {message};
    }
    // The last file the opener was given is the workbook this run produced.
    const auto book = workbook::Workbook::open(desktop.opener->opened.back());
    QStringList rows;
    // Reading stops at the first row whose `columns` cells are all empty, so rows after a blank
    // one inside a report are never read.
    for (std::uint32_t r = first;; ++r) {
        QStringList cells;
        bool any = false;
        for (std::uint32_t c = 1; c <= columns; ++c) {
            cells << cellText(book->cell({r, c}));
            any = any || !cells.back().isEmpty();
        }
        if (!any) {
            break;
        }
        rows << cells.join("|");
    }
    return rows;
}

}  // namespace

// Each test builds its own WizardDesktop, so no stored definition or report run carries over from
// one test to the next.
class WizardJourneysTest : public QObject {
    Q_OBJECT
  private slots:
    void newPlainTimeReportGroupedConditionedAndSorted();
    void editingAStoredCrossReportsColumnField();
    void newReportOnBothKindsWithATemplateOutsideTheInstallation();
    void estimateChangesTheOfferedFields_data();
    void estimateChangesTheOfferedFields();
    void everyFieldIsNamedForScreenReaders();
};

void WizardJourneysTest::newPlainTimeReportGroupedConditionedAndSorted() {
    WizardDesktop desktop;
    QWidget* wizard = desktop.openWizard();
    QVERIFY(wizard != nullptr);
    // Page 0 lists the stored reports; with none chosen Next starts a new one on page 1.
    next(wizard, 1);
    child<QLineEdit>(wizard, "tboxNameReport")->setText("Hours of P1 and P2");
    child<QLineEdit>(wizard, "tboxTemplateReport")->setText("time_by_project.xltx");
    // Only time entries: the stored Estimate then comes out as 1, against 3 with both kinds in the
    // later test.
    child<QCheckBox>(wizard, "chboxExpenses")->setChecked(false);
    QVERIFY(child<QCheckBox>(wizard, "chboxTime")->isChecked());
    next(wizard, 2);
    QCOMPARE(child<QLabel>(wizard, "lbFieldsTitle")->text(),
             QStringLiteral("Which fields do you want on your report?"));
    choose(wizard, "lboxAllFields", "lboxSelectedFields", "btnAddField",
           {"Project Code", "Entry Date", "Amount"});
    // From the fields page Next goes straight to page 4 for this plain report; only the cross
    // report in the next test stops on page 3.
    next(wizard, 4);
    // The grouping page offers the chosen fields, but in its own order with Entry Date first, not
    // in the order they were chosen.
    QCOMPARE(linesOf(child<QListWidget>(wizard, "lboxAllGroupingFields")),
             QStringList({"Entry Date", "Project Code", "Amount"}));
    choose(wizard, "lboxAllGroupingFields", "lboxGroupingFields", "btnGroupAddField",
           {"Project Code", "Amount"});
    next(wizard, 5);
    auto* sort1 = child<QComboBox>(wizard, "cboxSorting1");
    // The second sort box stays off until the first has a field. setCurrentIndex emits no
    // activated signal, so it is emitted here as a user's pick would emit it.
    QVERIFY(!child<QComboBox>(wizard, "cboxSorting2")->isEnabled());
    sort1->setFocus();
    sort1->setCurrentIndex(sort1->findText("Entry Date"));
    emit sort1->activated(sort1->currentIndex());
    QVERIFY(child<QComboBox>(wizard, "cboxSorting2")->isEnabled());
    // One press of the direction button turns the arrow down, which the stored Start row shows as
    // its FieldSorting value 2.
    click(wizard, "btnSorting1");
    QCOMPARE(child<QToolButton>(wizard, "btnSorting1")->arrowType(), Qt::DownArrow);
    next(wizard, 6);
    auto* fields = child<QListWidget>(wizard, "lboxConditionFields");
    auto* values = child<QListWidget>(wizard, "lboxCondition");
    QCOMPARE(linesOf(fields), QStringList({"Project", "Employee", "Activity"}));
    tick(fields, "Project");
    // Ticking Project fills the value list with Active and Inactive, then the projects as "code
    // (name)" in code order, though P3 was created first.
    QCOMPARE(linesOf(values),
             QStringList({"Active", "Inactive", "P1 (Project P1)", "P2 (Project P2)", "P3 (Project P3)"}));
    tick(values, "Inactive");
    tick(values, "P1 (Project P1)");
    tick(values, "P2 (Project P2)");
    // Ticking single projects takes the tick off Inactive, so the stored conditions are only P1
    // and P2.
    QCOMPARE(values->item(1)->checkState(), Qt::Unchecked);
    next(wizard, 7);
    // cmdNav4 on the last page stores the report and closes the wizard; QTRY_VERIFY waits for the
    // window to go.
    click(wizard, "cmdNav4");
    QTRY_VERIFY(ReportsDesktop::topLevel("frmWizardReport") == nullptr);

    // At 40 an hour P1's 120 and 60 minutes make 80 and 40, summed 120; P2's 90 minutes make 60.
    // The dates 38022, 38019 and 38020 are 5, 2 and 3 February.
    QCOMPARE(storedDefinition(desktop.app, "Hours of P1 and P2"),
             QStringList({"Hours of P1 and P2|1|0|time_by_project.xltx|5|0",
                          "Start|0|2|0|0|0|2|0",  // on the report second, sorted descending first
                          "Project|0|1|1|1|3|0|0 [P1,P2]", "Amount|0|3|2|0|0|0|0"}));
    // Below the template's heading (row 6) a group row per project with its summed amount, its entries
    // below it newest first (5 and 2 February); P3's entry is left out. The rate is 40 an hour.
    QCOMPARE(runReport(desktop, "Hours of P1 and P2", 7, 3),
             QStringList({"P1| |120", " |38022|80", " |38019|40", "P2| |60", " |38020|60"}));
}

void WizardJourneysTest::editingAStoredCrossReportsColumnField() {
    WizardDesktop desktop;
    // The installation already holds this cross report: its Reports row and four fields.
    const QStringList before = storedDefinition(desktop.app, "Hours per project and employee");
    QCOMPARE(before.size(), 5);
    QWidget* wizard = desktop.openWizard();
    QVERIFY(wizard != nullptr);
    // Choosing a stored report on page 0 before Next opens it for editing, with its kinds and
    // fields filled in from the store.
    selectLine(child<QListWidget>(wizard, "lstReports"), "Hours per project and employee");
    next(wizard, 1);
    QVERIFY(child<QRadioButton>(wizard, "rbtnCross")->isChecked());
    QVERIFY(child<QCheckBox>(wizard, "chboxTime")->isChecked());
    QVERIFY(!child<QCheckBox>(wizard, "chboxExpenses")->isChecked());
    next(wizard, 2);
    QCOMPARE(child<QLabel>(wizard, "lbFieldsTitle")->text(),
             QStringLiteral("Which field's values do you want as row headings?"));
    QCOMPARE(linesOf(child<QListWidget>(wizard, "lboxSelectedFields")),
             QStringList({"Project Code", "Project Name"}));
    // Page 3 exists only for the cross report: the field whose values become column headings and
    // the value summed in the cells.
    next(wizard, 3);
    auto* column = child<QComboBox>(wizard, "cboxColumnField");
    auto* value = child<QComboBox>(wizard, "cboxCrossField");
    QCOMPARE(column->currentText(), QStringLiteral("Employee Name"));
    QCOMPARE(value->currentText(), QStringLiteral("Duration"));
    QCOMPARE(entriesOf(value), QStringList({"Duration", "Amount"}));
    // setCurrentIndex alone, with no activated signal, is enough here: the stored rows show
    // Activity as the column field.
    column->setCurrentIndex(column->findText("Activity Code"));
    for (int page : {4, 5, 6, 7}) {
        next(wizard, page);
    }
    click(wizard, "cmdNav4");
    QTRY_VERIFY(ReportsDesktop::topLevel("frmWizardReport") == nullptr);

    // The row keeps its key and place; the fields are written anew with the activity as column heading.
    QCOMPARE(storedDefinition(desktop.app, "Hours per project and employee"),
             QStringList({before.front(), "Project|0|1|1|1|0|1|0", "ProjectName|0|2|1|2|0|0|0",
                          "Activity|1|0|0|0|0|0|0", "Duration|2|0|0|0|0|0|0"}));
    // The cells are durations in days: P1's 120 minutes of ADM give 0.0833333 and its 60 of DEV
    // 0.0416667, P2's 90 give 0.0625, P3's 30 give 0.0208333; a pair without entries is an empty
    // cell.
    QCOMPARE(runReport(desktop, "Hours per project and employee", 6, 5),
             QStringList({"Project|Name|ADM|DEV|Total", "P1|Project P1|0.0833333|0.0416667|=SUM($A$7:$D$7)",
                          "P2|Project P2|0.0625||=SUM($A$8:$D$8)", "P3|Project P3||0.0208333|=SUM($A$9:$D$9)",
                          "Total||=SUM($C$7:$C$9)|=SUM($D$7:$D$9)|=SUM($E$7:$E$9)"}));
}

void WizardJourneysTest::newReportOnBothKindsWithATemplateOutsideTheInstallation() {
    WizardDesktop desktop;
    // The template is copied to a folder outside the installation, so the stored Template must
    // keep the full path.
    const std::filesystem::path mine = desktop.fixture.dir() / "my templates" / "billing.xltx";
    std::filesystem::create_directories(mine.parent_path());
    std::filesystem::copy_file(desktop.app / "templates" / "billing_summary.xltx", mine);
    // The queued answer is what the template picker gets back, with no real file dialog shown.
    desktop.fileDialogs->answers.push_back(mine.string());
    QWidget* wizard = desktop.openWizard();
    QVERIFY(wizard != nullptr);
    next(wizard, 1);
    child<QLineEdit>(wizard, "tboxNameReport")->setText("Everything by kind");
    click(wizard, "btbSelectTemplate");
    QCOMPARE(desktop.fileDialogs->asked.size(), std::size_t{1});
    // The picker starts in the installation's templates folder, passed with a trailing "/".
    QCOMPARE(desktop.fileDialogs->asked[0].initialFolder, (desktop.app / "templates").string() + "/");
    QCOMPARE(child<QLineEdit>(wizard, "tboxTemplateReport")->text(), QString::fromStdString(mine.string()));
    QVERIFY(child<QCheckBox>(wizard, "chboxTime")->isChecked());
    QVERIFY(child<QCheckBox>(wizard, "chboxExpenses")->isChecked());
    next(wizard, 2);
    // With both kinds ticked only the fields the two kinds share are offered; Duration and
    // Activity are gone.
    QCOMPARE(linesOf(child<QListWidget>(wizard, "lboxAllFields")),
             QStringList({"Entry Date", "Entry Type", "Project Code", "Project Name", "Project Status",
                          "Employee Code", "Employee Name", "Employee Status", "Amount", "Purpose"}));
    choose(wizard, "lboxAllFields", "lboxSelectedFields", "btnAddField",
           {"Entry Type", "Project Code", "Amount"});
    next(wizard, 4);
    choose(wizard, "lboxAllGroupingFields", "lboxGroupingFields", "btnGroupAddField",
           {"Entry Type", "Amount"});
    next(wizard, 5);
    next(wizard, 6);
    auto* fields = child<QListWidget>(wizard, "lboxConditionFields");
    // The condition fields shrink to Project and Employee when expenses are in.
    QCOMPARE(linesOf(fields), QStringList({"Project", "Employee"}));
    tick(fields, "Employee");
    tick(child<QListWidget>(wizard, "lboxCondition"), "Active");
    auto* selectable = child<QComboBox>(wizard, "cboxSelectable");
    // The selectable box lists (None) and then the condition fields by name; with Project chosen
    // the Reports row ends in 1, where the first test, which leaves it alone, stores 0.
    QCOMPARE(entriesOf(selectable), QStringList({"(None)", "Employee", "Project"}));
    selectable->setCurrentIndex(selectable->findText("Project"));
    next(wizard, 7);
    click(wizard, "cmdNav4");
    QTRY_VERIFY(ReportsDesktop::topLevel("frmWizardReport") == nullptr);

    // Employee is only a condition here, so it is stored with Num 0 and FieldCondition 1. When
    // run, Anna's 60 minutes on P1 and 90 on P2 make 40 and 60, summed 100, and her hotel line is
    // 120 on P2.
    QCOMPARE(storedDefinition(desktop.app, "Everything by kind"),
             QStringList({"Everything by kind|3|0|" + QString::fromStdString(mine.string()) + "|5|1",
                          "TypeEntry|0|1|1|1|0|0|0", "Project|0|2|0|0|0|0|0", "Employee|0|0|0|0|1|0|0",
                          "Amount|0|3|2|0|0|0|0"}));
    // Only the active employee's items: Anna's two hours of time and her hotel night.
    const QStringList rows = runReport(desktop, "Everything by kind", 7, 3);
    // Entry type 0 (time) and 1 (expense lines), each summed.
    QCOMPARE(rows, QStringList({"0| |100", " |P1|40", " |P2|60", "1| |120", " |P2|120"}));

    // The template disappears: the report names the missing file.
    std::filesystem::remove(mine);
    // With the template file gone the run ends in a message, not a workbook, so runReport returns
    // that message as its only row.
    const QStringList failed = runReport(desktop, "Everything by kind", 7, 3);
    QCOMPARE(failed.size(), 1);
    QVERIFY2(
        failed[0].contains(QString::fromStdString(mine.string())) && failed[0].contains("does not exist"),
        qPrintable(failed[0]));
}

void WizardJourneysTest::estimateChangesTheOfferedFields_data() {
    // `both` sets the time box after the switch to expenses; `available` is what the fields page
    // then offers.
    QTest::addColumn<bool>("both");
    QTest::addColumn<QStringList>("available");
    // The available lists leave out Entry Date and Amount, which are still chosen.
    QTest::newRow("expenses") << false
                              << QStringList({"Entry Type", "Project Code", "Project Name", "Project Status",
                                              "Employee Code", "Employee Name", "Employee Status",
                                              "Expense Type Code", "Expense Type Name", "Expense Type Status",
                                              "Quantity", "Purpose"});
    QTest::newRow("both") << true
                          << QStringList({"Entry Type", "Project Code", "Project Name", "Project Status",
                                          "Employee Code", "Employee Name", "Employee Status", "Purpose"});
}

// Fields chosen on time entries, then the report changed to expenses or both: the fields that do not apply
// leave both lists, the others keep their places.
void WizardJourneysTest::estimateChangesTheOfferedFields() {
    QFETCH(bool, both);
    QFETCH(QStringList, available);
    WizardDesktop desktop;
    QWidget* wizard = desktop.openWizard();
    QVERIFY(wizard != nullptr);
    next(wizard, 1);
    // A template is set, perhaps because page 1 will not move on without one; the name itself is
    // never opened.
    child<QLineEdit>(wizard, "tboxTemplateReport")->setText("t.xltx");
    auto* time = child<QCheckBox>(wizard, "chboxTime");
    auto* expenses = child<QCheckBox>(wizard, "chboxExpenses");
    expenses->setChecked(false);
    next(wizard, 2);
    choose(wizard, "lboxAllFields", "lboxSelectedFields", "btnAddField",
           {"Entry Date", "Duration", "Activity Code", "Amount"});
    next(wizard, 4);
    // Back from page 4 skips page 3 just as Next does, landing on 2 and then 1.
    for (int back : {2, 1}) {
        click(wizard, "cmdNav2");
        QCOMPARE(child<QStackedWidget>(wizard, "frameWizard")->currentIndex(), back);
    }
    // Unticking the only ticked box ticks the other.
    time->setChecked(false);
    QVERIFY(expenses->isChecked());
    // False keeps the switch to expenses only; true ticks time again for both kinds.
    time->setChecked(both);
    next(wizard, 2);
    // Duration and Activity Code do not apply to expenses and are dropped; Entry Date and Amount
    // keep their order.
    QCOMPARE(linesOf(child<QListWidget>(wizard, "lboxSelectedFields")),
             QStringList({"Entry Date", "Amount"}));
    QCOMPARE(linesOf(child<QListWidget>(wizard, "lboxAllFields")), available);
}

void WizardJourneysTest::everyFieldIsNamedForScreenReaders() {
    WizardDesktop desktop;
    QWidget* wizard = desktop.openWizard();
    QVERIFY(wizard != nullptr);
    QStringList unnamed;
    // findChildren looks through all the pages, not just the one shown, so every page's fields are
    // checked from page 0.
    for (QWidget* widget : wizard->findChildren<QWidget*>()) {
        // Fields a user cannot reach by keyboard, unnamed widgets, and Qt's own "qt_" parts are
        // not checked.
        if (widget->focusPolicy() == Qt::NoFocus || widget->objectName().isEmpty() ||
            widget->objectName().startsWith("qt_")) {
            continue;
        }
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        // A button is read by its caption when the caption has words; ">" and "..." say nothing.
        const bool spoken = (button != nullptr && button->text().contains(QRegularExpression("[A-Za-z]"))) ||
                            !widget->accessibleName().isEmpty();
        bool labelled = false;
        // Any label in the wizard whose buddy is this widget names it.
        for (QLabel* label : wizard->findChildren<QLabel*>()) {
            labelled = labelled || label->buddy() == widget;
        }
        if (!spoken && !labelled) {
            unnamed << widget->objectName();
        }
    }
    // Comparing with an empty list makes a failure print the object names of the unnamed fields.
    QCOMPARE(unnamed, QStringList());
}

QTEST_MAIN(WizardJourneysTest)
#include "wizardjourneys_qtest.moc"
