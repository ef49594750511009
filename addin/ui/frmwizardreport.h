// The Report Wizard's window: the step panel, the eight pages and the navigation buttons, over the plain
// state of addin/wizard. Page 0 manages the stored reports; pages 1 to 7 edit and save one definition.
#pragma once

#include "addin/ui/frmreports.h"
#include "addin/wizard/conditionspage.h"
#include "addin/wizard/reportlistpage.h"
#include "addin/wizard/reportpages.h"
#include "addin/wizard/wizardnavigation.h"
#include "addin/wizard/wizardstate.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace horalux::ui {

class FrmWizardReport : public QDialog {
    Q_OBJECT
  public:
    explicit FrmWizardReport(ReportWindowServices services, QWidget* owner = nullptr);

  signals:
    // A report was saved, deleted, renamed or moved: the Create Report dialog reads its list anew.
    void reportListChanged();
    // Cancel was pressed (not the close box).
    void cancelled();

  private:
    QWidget* buildPage0();
    QWidget* buildPage1();
    QWidget* buildPage2();
    QWidget* buildPage3();
    QWidget* buildPage4();
    QWidget* buildPage5();
    QWidget* buildPage6();
    QWidget* buildPage7();

    void navigate(int button);
    void showStep();
    void focusPage();
    void EnterStep(int step, bool forward);
    bool ValidateStep(int step);
    void tell(const std::string& text);
    std::string appPath() const;

    void showReportList();
    void moveReport(bool up);
    void deleteReport();
    void renameReport();

    void enterEditReport();
    void enterSelectFields();
    void enterCrossFields();
    void enterGrouping();
    void enterSorting();
    void enterConditions();
    void enterFinish();
    void chooseTemplate();
    void showEstimate();
    void showFieldLists();
    void showGroupingLists();
    void showSortSlots();
    void showConditionFields();
    void showConditionValues();
    void chooseSorting(std::size_t slot);

    ReportWindowServices m_services;
    wizard::WizardState m_state;
    wizard::ReportListPage m_listPage;
    wizard::WizardNavigation m_navigation;
    wizard::EstimateBoxes m_estimate;
    wizard::TwoLists m_fieldLists;
    wizard::TwoLists m_groupingLists;
    wizard::SortingPage m_sortingPage{m_state};
    wizard::ConditionsPage m_conditionsPage{m_state};
    // Set while the widgets are filled from the pages' state, whose own changes are not user input.
    bool m_showing = false;

    QStackedWidget* m_pages = nullptr;
    std::array<QLabel*, wizard::kStepCount> m_stepLabels{};
    std::array<QPushButton*, 5> m_nav{};  // 1 Cancel, 2 Back, 3 Next, 4 Finish

    QListWidget* m_lstReports = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_template = nullptr;
    QCheckBox* m_time = nullptr;
    QCheckBox* m_expenses = nullptr;
    QRadioButton* m_plain = nullptr;
    QRadioButton* m_cross = nullptr;
    QLabel* m_fieldsTitle = nullptr;
    QListWidget* m_allFields = nullptr;
    QListWidget* m_selectedFields = nullptr;
    QComboBox* m_columnField = nullptr;
    QComboBox* m_crossField = nullptr;
    QListWidget* m_allGrouping = nullptr;
    QListWidget* m_grouping = nullptr;
    std::array<QComboBox*, 4> m_sorting{};
    std::array<QToolButton*, 4> m_sortButtons{};
    QListWidget* m_conditionFields = nullptr;
    QListWidget* m_conditionValues = nullptr;
    QComboBox* m_selectableField = nullptr;
};

}  // namespace horalux::ui
