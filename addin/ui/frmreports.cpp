// The Create Report dialog's widgets over reports::CreateReportDialogState. Reports run on the window's
// thread; a long extraction shows a progress dialog whose Cancel ends the run before a workbook is made.
#include "addin/ui/frmreports.h"

#include "addin/core/connect.h"
#include "addin/core/folderresolution.h"
#include "addin/host/settings.h"
#include "addin/settings/settingsstore.h"
#include "addin/ui/frmwizardreport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <cstdlib>

namespace horalux::ui {

namespace {

// A function-local static, created on first use. setReportSpreadsheet replaces it, and
// connectedReportServices copies it into each services struct it builds, so services built before
// installation keep an empty function.
std::function<host::SpreadsheetFactory(const std::filesystem::path&)>& installedSpreadsheet() {
    static std::function<host::SpreadsheetFactory(const std::filesystem::path&)> spreadsheetFor;
    return spreadsheetFor;
}

// Floors the time point to whole days before splitting it, so any time of day maps to its own
// calendar date. Month and day go through unsigned because those chrono types convert only to
// unsigned.
QDate toQDate(base::DateTime value) {
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(value)};
    return {static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
            static_cast<int>(static_cast<unsigned>(day.day()))};
}

// Only year, month and day reach makeDateTime, so a date read back from an edit carries none of
// the time of day the state held.
base::DateTime fromQDate(const QDate& date) {
    return base::makeDateTime(date.year(), date.month(), date.day());
}

// The user's documents folder as the desktop names it.
std::filesystem::path documentsFolder() {
    // Asks the desktop's xdg-user-dir tool for its DOCUMENTS folder and waits at most five
    // seconds. If the tool fails to start, times out, crashes or exits non-zero, named stays empty
    // and documentsFolderOr decides from HOME alone; an unset HOME is passed as an empty string.
    QProcess ask;
    ask.start(QStringLiteral("xdg-user-dir"), {QStringLiteral("DOCUMENTS")});
    std::string named;
    if (ask.waitForFinished(5000) && ask.exitStatus() == QProcess::NormalExit && ask.exitCode() == 0) {
        named = QString::fromLocal8Bit(ask.readAllStandardOutput()).trimmed().toStdString();
    }
    const char* home = std::getenv("HOME");
    return reports::documentsFolderOr(named, home != nullptr ? home : "");
}

// Shows a progress dialog once extraction has run for the delay, and asks it whether to go on.
class ProgressWindow : public reports::ReportProgress {
  public:
    ProgressWindow(QWidget* owner, int delayMs) : m_owner(owner), m_delayMs(delayMs) {}
    // The dialog is parented to the owner, so without this delete it would outlive the run as the
    // owner's child. The ProgressWindow itself lives on makeReport's stack.
    ~ProgressWindow() override { delete m_dialog; }

    // The clock starts at the first call, not at construction, so the delay counts from the first
    // report of progress. Until the dialog exists this returns true at once; after that it pumps
    // events and returns false once Cancel is pressed. With the 1000 ms default, calls in the
    // first second draw nothing.
    bool keepGoing(long itemsRead, std::string_view folderKey) override {
        if (!m_clock.isValid()) {
            m_clock.start();
        }
        if (m_dialog == nullptr && m_clock.elapsed() >= m_delayMs) {
            m_dialog = new QProgressDialog(m_owner);
            m_dialog->setObjectName(QStringLiteral("progressReport"));
            m_dialog->setWindowTitle(QStringLiteral("Horalux"));
            m_dialog->setCancelButtonText(QStringLiteral("Cancel"));
            // A range of 0 to 0 turns the bar into a busy indicator, because the number of rows
            // still to come is not known.
            m_dialog->setRange(0, 0);
            // A minimum duration of 0 shows the dialog at once, since the elapsed check above has
            // already waited out the delay.
            m_dialog->setMinimumDuration(0);
            m_dialog->setWindowModality(Qt::WindowModal);
            m_dialog->setMinimumWidth(360);
            m_dialog->show();
            // The user can press Cancel now; the wait cursor would say otherwise.
            QApplication::changeOverrideCursor(Qt::BusyCursor);
        }
        if (m_dialog != nullptr) {
            // The shown count only grows: reports of 500 and then 20 rows keep showing 500.
            if (itemsRead > m_rows) {
                m_rows = itemsRead;
            }
            QString text = QStringLiteral("Making the report: %1 rows read").arg(m_rows);
            if (!folderKey.empty()) {
                text += QStringLiteral(" (%1)").arg(
                    QString::fromUtf8(folderKey.data(), static_cast<qsizetype>(folderKey.size())));
            }
            m_dialog->setLabelText(text);
            // The run holds the window's thread, so events must be pumped here. Otherwise the
            // label would not repaint and a Cancel click would never be seen.
            QCoreApplication::processEvents();
            return !m_dialog->wasCanceled();
        }
        return true;
    }

  private:
    QWidget* m_owner;
    int m_delayMs;
    QElapsedTimer m_clock;
    QProgressDialog* m_dialog = nullptr;
    long m_rows = 0;
};

QLabel* buddyLabel(const QString& name, const QString& caption, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// Only services that connectedReportServices builds afterwards see the new function; services
// already built keep their own copy.
void setReportSpreadsheet(
    std::function<host::SpreadsheetFactory(const std::filesystem::path&)> spreadsheetFor) {
    installedSpreadsheet() = std::move(spreadsheetFor);
}

// Builds a fresh struct on each call. documentsFolder runs the desktop tool now, while appPath
// reads the machine setting only when its lambda is called. progressDelayMs keeps its default.
ReportWindowServices connectedReportServices() {
    const host::HostServices& host = core::connectedServices();
    ReportWindowServices services;
    services.messages = host.messages;
    services.documents = host.documents;
    services.help = host.help;
    services.fileDialogs = host.fileDialogs;
    services.appPath = [] { return settings::ReadSetting(host::SettingsScope::Machine, "AppPath"); };
    services.getFolder = [](std::string_view key) { return core::GetFolder(key); };
    services.clock = host.clock;
    services.documentsFolder = documentsFolder();
    services.spreadsheetFor = installedSpreadsheet();
    return services;
}

// m_state is built from members of m_services. This works because m_services is declared before
// m_state and is moved into first; swapping the two declarations would hand the state functions
// not yet constructed.
FrmReports::FrmReports(ReportWindowServices services, QWidget* parent)
    : QDialog(parent),
      m_services(std::move(services)),
      m_state({m_services.appPath, m_services.getFolder, m_services.clock}) {
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(QStringLiteral("Create Report"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // With WA_DeleteOnClose the dialog frees itself once accept or reject closes it, so no caller
    // may use the pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    // Uses the host's short date pattern as the Qt display format and falls back to MM/dd/yyyy
    // when that pattern is empty.
    const QString dateFormat = [] {
        const auto regional = host::settingsService()->regionalSettings();
        return regional.shortDate.empty() ? QStringLiteral("MM/dd/yyyy")
                                          : QString::fromStdString(regional.shortDate);
    }();
    m_from = new QDateEdit(this);
    m_from->setObjectName(QStringLiteral("dtpFrom"));
    m_to = new QDateEdit(this);
    m_to->setObjectName(QStringLiteral("dtpTo"));
    for (QDateEdit* date : {m_from, m_to}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(dateFormat);
    }
    m_reports = new QComboBox(this);
    m_reports->setObjectName(QStringLiteral("cboxReport"));
    m_reports->setMinimumContentsLength(24);
    m_wizard = new QToolButton(this);
    m_wizard->setObjectName(QStringLiteral("cmbWizard"));
    m_wizard->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_wizard->setToolTip(QStringLiteral("Report Wizard"));
    m_wizard->setAccessibleName(QStringLiteral("Report Wizard"));
    m_wizard->setFocusPolicy(Qt::StrongFocus);
    m_selectable = new QComboBox(this);
    m_selectable->setObjectName(QStringLiteral("cboxSelectable"));
    m_selectable->setMinimumContentsLength(24);

    auto* grid = new QGridLayout;
    grid->addWidget(buddyLabel(QStringLiteral("lbBegin"), QStringLiteral("&From:"), m_from, this), 0, 0);
    grid->addWidget(m_from, 0, 1);
    grid->addWidget(buddyLabel(QStringLiteral("lbEnd"), QStringLiteral("&To:"), m_to, this), 1, 0);
    grid->addWidget(m_to, 1, 1);
    grid->addWidget(buddyLabel(QStringLiteral("lbTypeReport"), QStringLiteral("&Report:"), m_reports, this),
                    2, 0);
    grid->addWidget(m_reports, 2, 1);
    grid->addWidget(m_wizard, 2, 2);
    m_selectableLabel =
        buddyLabel(QStringLiteral("lblSelectable"), QStringLiteral("Select:"), m_selectable, this);
    grid->addWidget(m_selectableLabel, 3, 0);
    grid->addWidget(m_selectable, 3, 1);
    grid->setColumnStretch(1, 1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("cmdOk"));
    m_ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->setCenterButtons(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addWidget(line);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // m_filling is set while showReportState and showSelectable refill the boxes, and their clear
    // and addItem calls fire this signal. Without the guard, those passing indexes would be
    // written into m_state. A cleared box reports index -1.
    connect(m_reports, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0) {
            m_state.reportList().select(index);
            showSelectable();
        }
    });
    connect(m_selectable, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling) {
            m_state.selectSelectable(index);
        }
    });
    connect(m_ok, &QPushButton::clicked, this, &FrmReports::makeReport);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_wizard, &QToolButton::clicked, this, &FrmReports::openWizard);

    // The state loads first, so the report list, the selection and the dates exist before the
    // widgets are filled from them.
    m_state.load();
    showReportState();
    m_from->setDate(toQDate(m_state.dateFrom));
    m_to->setDate(toQDate(m_state.dateTo));
}

void FrmReports::showReportState() {
    m_filling = true;
    m_reports->clear();
    for (const std::string& name : m_state.reportList().names()) {
        m_reports->addItem(QString::fromStdString(name));
    }
    // Set while m_filling is still true, so the stored selection is shown without calling select
    // on the state again. showSelectable then runs once.
    m_reports->setCurrentIndex(m_state.reportList().selected());
    m_filling = false;
    showSelectable();
}

void FrmReports::showSelectable() {
    m_filling = true;
    m_selectable->clear();
    for (const std::string& entry : m_state.selectableEntries()) {
        m_selectable->addItem(QString::fromStdString(entry));
    }
    m_selectable->setCurrentIndex(m_state.selectableIndex());
    m_selectable->setEnabled(m_state.selectableEnabled());
    m_selectableLabel->setText(QString::fromStdString(m_state.selectableCaption()));
    m_filling = false;
}

void FrmReports::FillReportList() {
    m_state.reportList().FillReportList(m_services.appPath ? m_services.appPath() : std::string());
    showReportState();
    m_reports->setFocus();
}

void FrmReports::tell(const std::string& text) {
    if (m_services.messages) {
        m_services.messages->messageBox(text, "Horalux", host::MessageButtons::Ok,
                                        host::MessageIcon::Exclamation);
    }
}

void FrmReports::makeReport() {
    // The date edits are not tied to the state by signals, so their dates are copied in here
    // before choice() is taken.
    m_state.dateFrom = fromQDate(m_from->date());
    m_state.dateTo = fromQDate(m_to->date());
    ProgressWindow progress(this, m_services.progressDelayMs);
    reports::DialogReportServices run;
    run.appPath = m_services.appPath;
    run.getFolder = m_services.getFolder;
    run.documentsFolder = m_services.documentsFolder;
    run.spreadsheetFor = m_services.spreadsheetFor;
    run.progress = &progress;
    // busy records whether this run pushed an override cursor, which keeps pushes and restores
    // paired. For example, busy(true), busy(true), busy(false) sets the wait cursor once and
    // restores it once.
    bool busy = false;
    run.busy = [&busy](bool on) {
        if (on && !busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else if (!on && busy) {
            QApplication::restoreOverrideCursor();
        }
        busy = on;
    };
    // Stays disabled while the progress callback pumps events, so clicks can neither start a
    // second run nor change the choice during the run.
    setEnabled(false);
    const reports::DialogReportResult result = reports::makeDialogReport(m_state.choice(), run);
    // If the run ends while still marked busy, the cursor is restored here, which leaves the
    // override cursor stack as it was.
    if (busy) {
        run.busy(false);
    }
    setEnabled(true);
    // A cancelled run leaves the dialog open and shows no message.
    if (result.cancelled) {
        return;
    }
    if (!result.error.empty()) {
        // The error is non-empty here, so text[0] exists. An error of "no data" is shown as "No
        // data.".
        std::string text = result.error;
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        tell(text + ".");
        return;
    }
    // Lists the notes one per line under a heading, and only for a report that was made.
    if (result.made && !result.notes.empty()) {
        std::string text = "The report leaves out:";
        for (const std::string& note : result.notes) {
            text += "\n- " + note;
        }
        tell(text);
    }
    if (result.made) {
        // If there is no document service, or it fails to open the file, the user is told the
        // saved path. The dialog closes either way.
        const bool opened = m_services.documents && m_services.documents->openDocument(result.file);
        if (!opened) {
            tell("The report was saved as " + result.file + ", but it could not be opened.");
        }
    }
    // Reached when the report was made, or when the run ended with neither an error nor a cancel.
    accept();
}

void FrmReports::openWizard() {
    // The wizard is parented to this dialog and deletes itself on close. Its reportListChanged
    // signal makes this dialog read the report list anew, and its cancelled signal gives the focus
    // back to the report box.
    auto* wizard = new FrmWizardReport(m_services, this);
    connect(wizard, &FrmWizardReport::reportListChanged, this, [this] { FillReportList(); });
    connect(wizard, &FrmWizardReport::cancelled, this, [this] { m_reports->setFocus(); });
    wizard->open();
}

}  // namespace horalux::ui
