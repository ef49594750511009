// The Create Report dialog and the Report Wizard as a user meets them: the desktop with the built add-in,
// "Reports" chosen in the Horalux menu, today fixed at 15 February 2004, reports made into a documents
// folder of the test's own, and the wizard's pages walked with Next and Back.
#include "tests/hosts/desktop/reportsdesktop.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <filesystem>
#include <fstream>

using namespace horalux;
using namespace horalux::desktop;
using namespace horalux::testsupport;

// Each slot builds its own ReportsDesktop, so no dialog, message or opened file carries over
// between tests.
class ReportsTest : public QObject {
    Q_OBJECT
  private slots:
    void createReportProposesTheMonthAndNarrowing();
    void okMakesTheWorkbookInTheDocumentsFolderAndOpensIt();
    void aFailingReportSaysWhyAndTheDialogStays();
    void wizardWalksItsPagesAndChecksThem();
};

void ReportsTest::createReportProposesTheMonthAndNarrowing() {
    ReportsDesktop desktop;
    QVERIFY(desktop.registered);
    QWidget* dialog = nullptr;
    // QTRY_VERIFY keeps re-evaluating the assignment until openReports yields a dialog or the
    // timeout runs out.
    QTRY_VERIFY((dialog = desktop.openReports()) != nullptr);
    // The QPointer goes null if the dialog is deleted, so the later close checks pass whether it
    // was hidden or destroyed.
    const QPointer<QWidget> closed(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Create Report"));
    QCOMPARE(ReportsDesktop::visibleCount("frmReports"), 1);
    // Reports chosen again (keys typed ahead of the window) brings the open dialog forward.
    desktop.reportsClicked = false;
    // The same pointer coming back while only one frmReports is visible shows that no second
    // dialog was made.
    QCOMPARE(desktop.openReports(), dialog);
    QCOMPARE(ReportsDesktop::visibleCount("frmReports"), 1);
    // The dates cover the whole current month: from the 1st to the 29th, since February 2004 is in
    // a leap year.
    QCOMPARE(child<QDateEdit>(dialog, "dtpFrom")->date(), QDate(2004, 2, 1));
    QCOMPARE(child<QDateEdit>(dialog, "dtpTo")->date(), QDate(2004, 2, 29));
    auto* reportBox = child<QComboBox>(dialog, "cboxReport");
    QCOMPARE(entriesOf(reportBox),
             QStringList({"Time by project", "Expenses by employee", "Hours per project and employee",
                          "Billing summary", "Hours per project (chart)"}));
    auto* caption = child<QLabel>(dialog, "lblSelectable");
    auto* narrowing = child<QComboBox>(dialog, "cboxSelectable");
    QCOMPARE(caption->text(), QStringLiteral("Project:"));
    QCOMPARE(caption->buddy(), narrowing);
    QCOMPARE(entriesOf(narrowing), QStringList({"All"}));
    QVERIFY(narrowing->isEnabled());
    // Index 1, Expenses by employee, relabels the narrowing as Employee. Index 2, Hours per
    // project and employee, has no narrowing, so the caption empties and the combo is disabled and
    // cleared.
    reportBox->setCurrentIndex(1);
    QCOMPARE(caption->text(), QStringLiteral("Employee:"));
    reportBox->setCurrentIndex(2);
    QCOMPARE(caption->text(), QString());
    QVERIFY(!narrowing->isEnabled());
    QCOMPARE(narrowing->count(), 0);
    // Each of these captions must point at an input, or its label would not lead to a control.
    for (const char* label : {"lbBegin", "lbEnd", "lbTypeReport"}) {
        QVERIFY2(child<QLabel>(dialog, label)->buddy() != nullptr, label);
    }
    auto* wizardButton = child<QAbstractButton>(dialog, "cmbWizard");
    QCOMPARE(wizardButton->accessibleName(), QStringLiteral("Report Wizard"));
    QCOMPARE(wizardButton->toolTip(), QStringLiteral("Report Wizard"));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(closed.isNull() || !closed->isVisible());
    // Closing with Escape makes no report, so nothing was handed to the opener.
    QVERIFY(desktop.opener->opened.empty());
}

void ReportsTest::okMakesTheWorkbookInTheDocumentsFolderAndOpensIt() {
    ReportsDesktop desktop;
    QWidget* dialog = nullptr;
    QTRY_VERIFY((dialog = desktop.openReports()) != nullptr);
    const QPointer<QWidget> closed(dialog);
    // Worked example: from 1 January 2004 and the untouched end date of 29 February give
    // Time_by_project_2004-01-01_2004-02-29.xlsx under documents/Horalux. It must be the only file
    // opened, exist on disk, and come with no message.
    child<QDateEdit>(dialog, "dtpFrom")->setDate(QDate(2004, 1, 1));
    click(dialog, "cmdOk");
    QTRY_VERIFY(closed.isNull() || !closed->isVisible());
    QCOMPARE(desktop.messages->texts, std::vector<std::string>{});
    const std::filesystem::path expected =
        desktop.documents / "Horalux" / "Time_by_project_2004-01-01_2004-02-29.xlsx";
    QCOMPARE(desktop.opener->opened, std::vector<std::string>{expected.string()});
    QVERIFY(std::filesystem::is_regular_file(expected));
}

void ReportsTest::aFailingReportSaysWhyAndTheDialogStays() {
    ReportsDesktop desktop;
    // Removing the first report's template makes Ok fail, so the test waits for exactly one
    // message with this prefix and the Horalux title.
    std::filesystem::remove(desktop.app / "templates" / "time_by_project.xltx");
    QWidget* dialog = nullptr;
    QTRY_VERIFY((dialog = desktop.openReports()) != nullptr);
    const QPointer<QWidget> closed(dialog);
    click(dialog, "cmdOk");
    QTRY_COMPARE(desktop.messages->texts.size(), std::size_t{1});
    QVERIFY2(desktop.messages->texts[0].rfind("The report \"Time by project\" could not be made: ", 0) == 0,
             desktop.messages->texts[0].c_str());
    QCOMPARE(desktop.messages->titles[0], std::string("Horalux"));
    QVERIFY(dialog->isVisible());
    QVERIFY(desktop.opener->opened.empty());
    click(dialog, "cmdCancel");
    QTRY_VERIFY(closed.isNull() || !closed->isVisible());
}

void ReportsTest::wizardWalksItsPagesAndChecksThem() {
    ReportsDesktop desktop;
    QWidget* dialog = nullptr;
    QTRY_VERIFY((dialog = desktop.openReports()) != nullptr);
    const QPointer<QWidget> closed(dialog);
    click(dialog, "cmbWizard");
    QWidget* wizard = nullptr;
    QTRY_VERIFY((wizard = ReportsDesktop::topLevel("frmWizardReport")) != nullptr);
    QCOMPARE(wizard->windowTitle(), QStringLiteral("Report Wizard"));
    const QPointer<QWidget> closedWizard(wizard);
    auto* pages = child<QStackedWidget>(wizard, "frameWizard");
    auto* list = child<QListWidget>(wizard, "lstReports");
    QCOMPARE(list->count(), 6);
    QCOMPARE(list->currentItem()->text(), QStringLiteral("New report"));
    auto* back = child<QPushButton>(wizard, "cmdNav2");
    auto* next = child<QPushButton>(wizard, "cmdNav3");
    auto* finish = child<QPushButton>(wizard, "cmdNav4");
    // Gives the page index, then the enabled state of Back, Next and Finish as 0 or 1; for example
    // "0 010" means page 0 with only Next enabled.
    const auto state = [&] {
        return QStringLiteral("%1 %2%3%4")
            .arg(pages->currentIndex())
            .arg(back->isEnabled())
            .arg(next->isEnabled())
            .arg(finish->isEnabled());
    };
    // Reports whether step indicator number label is bold, which marks the current step.
    const auto bold = [&](int label) {
        return child<QLabel>(wizard, QStringLiteral("lblStepIndicator%1").arg(label).toLatin1().constData())
            ->font()
            .bold();
    };
    QCOMPARE(state(), QStringLiteral("0 010"));
    QVERIFY(bold(0));

    click(wizard, "cmdNav3");
    QCOMPARE(state(), QStringLiteral("1 110"));
    auto* title = child<QLineEdit>(wizard, "tboxNameReport");
    QCOMPARE(title->text(), QStringLiteral("New report"));
    QVERIFY(child<QCheckBox>(wizard, "chboxTime")->isChecked());
    QVERIFY(child<QCheckBox>(wizard, "chboxExpenses")->isChecked());
    QVERIFY(child<QRadioButton>(wizard, "rbtnPlain")->isChecked());

    // The page-1 checks: the template first missing, then titles of 65 and 0 characters.
    const struct {
        QString title;
        QString templateText;
        std::string message;
    } checks[] = {{"New report", "", "You must select template for the report before you continue."},
                  {QString(65, 'x'), "t.xltx", "A query name must be between 1 and 64 characters."},
                  {"", "", "A query name must be between 1 and 64 characters."}};
    // Messages are cleared before each click, so only that click's message is compared. Each
    // failed check must leave the wizard on page 1; 65 characters is one over the limit and an
    // empty title is zero.
    for (const auto& check : checks) {
        title->setText(check.title);
        child<QLineEdit>(wizard, "tboxTemplateReport")->setText(check.templateText);
        desktop.messages->texts.clear();
        click(wizard, "cmdNav3");
        QCOMPARE(desktop.messages->texts, std::vector<std::string>{check.message});
        QCOMPARE(pages->currentIndex(), 1);
    }
    // 64 characters is the top of the allowed range, so this title passes with a template given.
    // Choosing rbtnCross puts page 3 into the order.
    title->setText(QString(64, 'y'));
    child<QLineEdit>(wizard, "tboxTemplateReport")->setText("time_by_project.xltx");
    child<QRadioButton>(wizard, "rbtnCross")->setChecked(true);
    desktop.messages->texts.clear();
    click(wizard, "cmdNav3");
    QCOMPARE(state(), QStringLiteral("2 110"));
    // Page 2 refuses to move on while no field is chosen, and btnAddField adds one so the next
    // click reaches page 3.
    click(wizard, "cmdNav3");
    QCOMPARE(desktop.messages->texts, std::vector<std::string>{"You must select at least one field."});
    QCOMPARE(pages->currentIndex(), 2);
    click(wizard, "btnAddField");
    click(wizard, "cmdNav3");
    QCOMPARE(state(), QStringLiteral("3 110"));
    // On page 3 indicator 2 stays bold and indicator 3 does not, so the indicators do not follow
    // the page index one to one.
    QVERIFY(bold(2));
    QVERIFY(!bold(3));
    desktop.messages->texts.clear();
    // Page 3 refuses until both the cross field and the column field are set.
    click(wizard, "cmdNav3");
    QCOMPARE(desktop.messages->texts,
             std::vector<std::string>{"You must select fields for the report before you continue."});
    child<QComboBox>(wizard, "cboxCrossField")->setCurrentText("Amount");
    child<QComboBox>(wizard, "cboxColumnField")->setCurrentText("Employee Code");
    click(wizard, "cmdNav3");
    QCOMPARE(state(), QStringLiteral("4 110"));

    // Back to page 1, plain: page 3 drops out of the order both ways.
    click(wizard, "cmdNav2");
    click(wizard, "cmdNav2");
    click(wizard, "cmdNav2");
    // From page 4 in cross mode, three Backs go through pages 3 and 2 and land on page 1.
    QCOMPARE(state(), QStringLiteral("1 110"));
    child<QRadioButton>(wizard, "rbtnPlain")->setChecked(true);
    click(wizard, "cmdNav3");
    click(wizard, "cmdNav3");
    // In plain mode two Nexts go from 1 to 2 to 4, and Back from 4 returns to 2.
    QCOMPARE(state(), QStringLiteral("4 110"));
    click(wizard, "cmdNav2");
    QCOMPARE(state(), QStringLiteral("2 110"));
    for (int page : {4, 5, 6, 7}) {
        click(wizard, "cmdNav3");
        QCOMPARE(pages->currentIndex(), page);
    }
    // On the last page, 7, Next turns off and Finish turns on.
    QCOMPARE(state(), QStringLiteral("7 101"));
    QVERIFY(bold(7));

    // Finish closes the wizard and adds the new report under its 64-character title as a sixth
    // entry, after the five built-in ones.
    click(wizard, "cmdNav4");
    QTRY_VERIFY(closedWizard.isNull() || !closedWizard->isVisible());
    auto* reportBox = child<QComboBox>(dialog, "cboxReport");
    QCOMPARE(reportBox->count(), 6);
    QCOMPARE(reportBox->itemText(5), QString(64, 'y'));
    click(dialog, "cmdCancel");
}

QTEST_MAIN(ReportsTest)
#include "reports_qtest.moc"
