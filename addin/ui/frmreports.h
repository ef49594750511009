// The Create Report dialog: the period, the report and its narrowing choice; "Ok" makes the report into
// a new workbook in the documents folder and opens it; the wizard button opens the Report Wizard.
#pragma once

#include "addin/host/uiservices.h"
#include "addin/reports/createreportdialog.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QToolButton;

namespace horalux::ui {

// What the dialog and the wizard it opens reach the world through.
struct ReportWindowServices {
    std::shared_ptr<host::MessageService> messages;
    std::shared_ptr<host::DocumentService> documents;
    std::shared_ptr<host::HelpViewer> help;
    // The wizard's template picker.
    std::shared_ptr<host::FileDialogService> fileDialogs;
    std::function<std::string()> appPath;
    reports::FolderSource getFolder;
    base::Clock clock;
    std::filesystem::path documentsFolder;
    std::function<host::SpreadsheetFactory(const std::filesystem::path&)> spreadsheetFor;
    // How long extraction runs before the progress dialog shows.
    int progressDelayMs = 1000;
};

// The plug-in's wiring installs the spreadsheet engine reports are written with.
void setReportSpreadsheet(
    std::function<host::SpreadsheetFactory(const std::filesystem::path&)> spreadsheetFor);
// The services of the connected host, the installed spreadsheet and the user's documents folder.
ReportWindowServices connectedReportServices();

class FrmReports : public QDialog {
    Q_OBJECT
  public:
    explicit FrmReports(ReportWindowServices services, QWidget* parent = nullptr);

    // Reads the report list anew (the wizard changed it) and gives the report box the focus.
    void FillReportList();

  private:
    void showReportState();
    void showSelectable();
    void makeReport();
    void openWizard();
    void tell(const std::string& text);

    ReportWindowServices m_services;
    reports::CreateReportDialogState m_state;
    bool m_filling = false;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_reports = nullptr;
    QToolButton* m_wizard = nullptr;
    QLabel* m_selectableLabel = nullptr;
    QComboBox* m_selectable = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace horalux::ui
