// The Options dialog's widgets: built from the state's tables, filled once, then watched for changes.
#include "addin/ui/optionsdialog.h"

#include "addin/ui/folderpickerdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace horalux::ui {
namespace {

// Converts with an explicit length, so the text needs no terminating null and may contain any
// bytes up to its size.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The default boxes as the General tab shows them, top to bottom, with their place in OptionsState.
struct DefaultBox {
    // Index into OptionsState::defaults and m_defaults. The display order differs: the Employee
    // row is shown second but lives in slot 2, and Activity is shown third but lives in slot 1.
    std::size_t stateIndex;
    const char* objectName;
    const char* label;
    const char* toolTip;
};
// Rows are added to the General tab in this order. Because buildGeneral stores each combo at its
// stateIndex, fill and apply can loop over state slots without knowing the display order.
constexpr DefaultBox kDefaultBoxes[] = {
    {0, "cboProject", "&Project:", "Change the default project"},
    {2, "cboEmployee", "&Employee:", "Change the default employee"},
    {1, "cboActivity", "&Activity:", "Change the default activity"},
    {3, "cboExpenseType", "E&xpense type:", "Change the default expense type"},
};

// The naming check boxes, in kNamingKinds order.
constexpr const char* kNamingCaptions[] = {"Project", "Employee", "Activity", "Expense type", "Rate"};
// Appended to a frame's prefix to form each box's object name, for example "chkFolder" +
// "ExpenseType" gives "chkFolderExpenseType". Both tables need at least as many entries as the
// five-box arrays that namingFrame indexes.
constexpr const char* kNamingObjects[] = {"Project", "Employee", "Activity", "ExpenseType", "Rate"};

// Mnemonics of the Other tab's labels, in kTextSettings order.
constexpr const char* kTextLabels[] = {
    "&Company name:", "&User name:", "&Street address:", "P&hone / Fax:", "&Web / E-mail:", "&Format name:"};

// The combo is editable with NoInsert, so typing never adds a line. apply later treats typed text
// that does not equal the current line as no choice.
QComboBox* defaultCombo(const DefaultBox& box) {
    auto* combo = new QComboBox;
    combo->setObjectName(box.objectName);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setToolTip(box.toolTip);
    combo->setMinimumContentsLength(28);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

QLineEdit* textBox(const char* objectName, const char* toolTip) {
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setToolTip(toolTip);
    return edit;
}

// The '&' mnemonic in the caption moves focus to the buddy widget when its key is pressed.
QLabel* buddyLabel(const QString& caption, QWidget* buddy) {
    auto* label = new QLabel(caption);
    label->setBuddy(buddy);
    return label;
}

// Creates the caller's five check boxes in place. The same explanation serves as the visible text
// and as each box's accessible description.
QGroupBox* namingFrame(const char* objectName, const char* title, const char* prefix, const char* explanation,
                       std::array<QCheckBox*, 5>& boxes) {
    auto* frame = new QGroupBox(title);
    frame->setObjectName(objectName);
    auto* boxesColumn = new QVBoxLayout;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        boxes[i] = new QCheckBox(kNamingCaptions[i]);
        boxes[i]->setObjectName(QString(prefix) + kNamingObjects[i]);
        boxes[i]->setAccessibleDescription(explanation);
        boxesColumn->addWidget(boxes[i]);
    }
    // The stretch keeps the boxes packed at the top when the explanation text wraps to more lines
    // than there are boxes.
    boxesColumn->addStretch();
    auto* text = new QLabel(explanation);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Word wrap alone would let the label shrink to almost nothing. The minimum width keeps the
    // explanation readable.
    text->setMinimumWidth(260);
    auto* row = new QHBoxLayout(frame);
    row->addLayout(boxesColumn);
    row->addSpacing(12);
    row->addWidget(text, 1);
    return frame;
}

}  // namespace

// Joins the failed names with ", ", so {"Duration", "Web"} becomes "Duration, Web". It shows
// nothing when no name failed or when there is no message service.
void reportUnsavedSettings(const DialogServices& services, const std::vector<std::string>& failed) {
    if (failed.empty() || !services.messages) {
        return;
    }
    std::string names;
    for (const std::string& name : failed) {
        // The separator is added only once a name is already present, so there is none before the
        // first name.
        names += names.empty() ? "" : ", ";
        names += name;
    }
    services.messages->messageBox("These settings could not be saved: " + names +
                                      ".\nThe settings file is read-only or could not be written. Your "
                                      "changes are still in the dialog.",
                                  "Horalux", host::MessageButtons::Ok, host::MessageIcon::Exclamation);
}

OptionsDialog::OptionsDialog(settings::OptionsState state, DialogServices services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_state(std::move(state)),
      m_services(std::move(services)) {
    setObjectName("frmOptions");
    setWindowTitle("Horalux Options");

    m_tabs = new QTabWidget;
    m_tabs->setObjectName("tabOptions");
    m_tabs->addTab(buildGeneral(), "General");
    m_tabs->addTab(buildView(), "View");
    m_tabs->addTab(buildFolderLocations(), "Folder Locations");
    m_tabs->addTab(buildOther(), "Other");

    auto* ok = new QPushButton("Ok");
    ok->setObjectName("cmbOk");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("cmbCancel");
    m_apply = new QPushButton("Apply");
    m_apply->setObjectName("cmbApply");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(m_apply);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    // The fixed size constraint sizes the dialog to its contents and stops the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // fill runs before trackChanges, so loading the state into the widgets happens before any
    // change signal is connected. Apply is then disabled explicitly so the dialog opens with
    // nothing to save.
    fill();
    trackChanges();
    m_apply->setEnabled(false);
    showTab(0);

    // OK closes the dialog only if every setting was written. On failure the dialog stays open
    // with the user's edits.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (apply()) {
            accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Apply stays enabled after a failed write, so the user can try again.
    connect(m_apply, &QPushButton::clicked, this, [this] {
        if (apply()) {
            m_apply->setEnabled(false);
        }
    });
    // Each tab switch moves focus to that tab's first control.
    connect(m_tabs, &QTabWidget::currentChanged, this, &OptionsDialog::showTab);
}

QWidget* OptionsDialog::buildGeneral() {
    auto* frame = new QGroupBox("Default Settings");
    frame->setObjectName("fraDefaults");
    auto* form = new QFormLayout(frame);
    for (const DefaultBox& box : kDefaultBoxes) {
        m_defaults[box.stateIndex] = defaultCombo(box);
        form->addRow(buddyLabel(box.label, m_defaults[box.stateIndex]), m_defaults[box.stateIndex]);
    }
    m_duration = textBox("txtDuration", "Change the default duration (min)");
    form->addRow(buddyLabel("&Duration (min):", m_duration), m_duration);

    auto* startFrame = new QWidget;
    startFrame->setObjectName("fraStartTime");
    m_currentTime = new QRadioButton("C&urrent time");
    m_currentTime->setObjectName("optCurrentTime");
    // The radio button has no caption. Its accessible name and the time edit beside it say what it
    // chooses.
    m_fixedTime = new QRadioButton;
    m_fixedTime->setObjectName("optStartTime");
    m_fixedTime->setAccessibleName("Fixed start time");
    m_fixedTime->setToolTip("Start new entries at a fixed time");
    m_startTime = new QTimeEdit;
    m_startTime->setObjectName("dtpStartTime");
    m_startTime->setDisplayFormat("HH:mm");
    m_startTime->setAccessibleName("Fixed start time, hours and minutes");
    m_startTime->setToolTip("The fixed start time of new entries");
    auto* startRow = new QHBoxLayout(startFrame);
    startRow->setContentsMargins(0, 0, 0, 0);
    startRow->addWidget(m_currentTime);
    startRow->addSpacing(16);
    startRow->addWidget(m_fixedTime);
    startRow->addWidget(m_startTime);
    startRow->addStretch();
    // The "Start time" mnemonic lands on the Current time radio button, not on the time edit.
    form->addRow(buddyLabel("&Start time:", m_currentTime), startFrame);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addStretch();
    return page;
}

QWidget* OptionsDialog::buildView() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        namingFrame("fraFolders", "Folders", "chkFolder",
                    "If the checkbox is selected, then in a folder this item will be in format Code "
                    "(Name) if is not selected whereas Name (Code).",
                    m_folderNaming));
    layout->addWidget(
        namingFrame("fraForms", "Forms", "chkForm",
                    "If the checkbox is selected, then in the form this item will be in format Code "
                    "(Name) if is not selected whereas Name (Code).",
                    m_formNaming));
    layout->addStretch();
    return page;
}

QWidget* OptionsDialog::buildFolderLocations() {
    auto* frame = new QWidget;
    frame->setObjectName("fraFolderLocations");
    m_locations = new QTreeWidget;
    m_locations->setObjectName("lvwFolders");
    m_locations->setColumnCount(2);
    m_locations->setHeaderLabels({"Folder", "Location"});
    m_locations->setRootIsDecorated(false);
    m_locations->setUniformRowHeights(true);
    m_locations->setAllColumnsShowFocus(true);
    m_locations->setToolTip("Where each of Horalux's folders is; empty means the usual place");
    auto* modify = new QPushButton("&Modify...");
    modify->setObjectName("cmbModify");
    modify->setToolTip("Choose another folder for the selected row");
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(buddyLabel("Folder &locations:", m_locations));
    layout->addWidget(m_locations, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(modify);
    layout->addLayout(row);
    connect(modify, &QPushButton::clicked, this, &OptionsDialog::modifyLocation);
    // Activating a row, for example by double-clicking it or pressing Enter, opens the same picker
    // as the Modify button.
    connect(m_locations, &QTreeWidget::itemActivated, this, &OptionsDialog::modifyLocation);
    return frame;
}

QWidget* OptionsDialog::buildOther() {
    auto* company = new QGroupBox("User Information");
    company->setObjectName("fraCompany");
    auto* companyForm = new QFormLayout(company);
    auto* reports = new QGroupBox("Reports");
    reports->setObjectName("fraReports");
    auto* reportsForm = new QFormLayout(reports);
    // Every text except the last goes to User Information, and the last goes to Reports. With six
    // entries, 0 to 4 are company rows and 5 is the format name. kTextLabels and
    // settings::kTextSettings must cover every index of m_texts.
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        const settings::TextSetting& text = settings::kTextSettings[i];
        m_texts[i] = textBox(text.objectName.data(), text.toolTip.data());
        m_texts[i]->setMinimumWidth(280);
        (i + 1 < m_texts.size() ? companyForm : reportsForm)
            ->addRow(buddyLabel(kTextLabels[i], m_texts[i]), m_texts[i]);
    }
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(company);
    layout->addWidget(reports);
    layout->addStretch();
    return page;
}

// Each default combo lists its choice's lines in sorted order. It starts with no current line and
// empty text, so a default with no stored choice shows blank.
void OptionsDialog::fill() {
    for (std::size_t i = 0; i < m_defaults.size(); ++i) {
        const settings::DefaultChoice& choice = m_state.defaults[i];
        QComboBox* combo = m_defaults[i];
        combo->clear();
        for (const std::string& line : choice.sortedDisplays()) {
            combo->addItem(qs(line));
        }
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
        if (choice.chosen) {
            // findText needs an exact, case-sensitive match. If the stored choice is not among the
            // lines, findText returns -1 and the combo stays blank.
            combo->setCurrentIndex(
                combo->findText(qs(*choice.chosen), Qt::MatchExactly | Qt::MatchCaseSensitive));
        }
        // The combo is disabled only when its folder could not be read and there are no entries to
        // show. The placeholder then tells the user why it is empty.
        if (!choice.readable && choice.entries.empty()) {
            const QString unreadable =
                QString("The %1 folder cannot be read").arg(qs(items::kindDef(choice.kind).listName));
            combo->setEnabled(false);
            combo->lineEdit()->setPlaceholderText(unreadable);
            combo->setToolTip(unreadable + "; the stored default is kept");
        }
    }
    m_duration->setText(qs(m_state.duration));
    // The flag starts equal to the stored choice. The toggled handlers connected later compare
    // against it, so they enable Apply only on a real switch.
    m_currentTimeSelected = m_state.currentTime;
    m_startTime->setTime(QTime(m_state.startHour, m_state.startMinute));
    (m_state.currentTime ? m_currentTime : m_fixedTime)->setChecked(true);
    for (std::size_t i = 0; i < m_folderNaming.size(); ++i) {
        m_folderNaming[i]->setChecked(m_state.folderNaming[i]);
        m_formNaming[i]->setChecked(m_state.formNaming[i]);
    }
    for (const settings::FolderLocation& row : m_state.locations) {
        auto* item = new QTreeWidgetItem(m_locations, {qs(row.caption), qs(row.location)});
        // The row's kind is kept as an int in UserRole. modifyLocation casts it back to pass to
        // the folder picker.
        item->setData(0, Qt::UserRole, static_cast<int>(row.kind));
    }
    // With no rows, topLevelItem(0) is null and no row becomes current.
    m_locations->setCurrentItem(m_locations->topLevelItem(0));
    // The first column is sized to the width of "Expense Types Data" plus 24 pixels of padding.
    m_locations->header()->resizeSection(
        0, m_locations->fontMetrics().horizontalAdvance("Expense Types Data") + 24);
    m_locations->setMinimumWidth(460);
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        m_texts[i]->setText(qs(m_state.texts[i]));
    }
}

void OptionsDialog::trackChanges() {
    for (QComboBox* combo : m_defaults) {
        connect(combo, &QComboBox::editTextChanged, this, &OptionsDialog::enableApply);
        // editTextChanged catches typing, and activated catches picking a line whose text equals
        // the current text, which changes no text.
        connect(combo, &QComboBox::activated, this, &OptionsDialog::enableApply);
    }
    connect(m_duration, &QLineEdit::textChanged, this, &OptionsDialog::enableApply);
    for (QLineEdit* edit : m_texts) {
        connect(edit, &QLineEdit::textChanged, this, &OptionsDialog::enableApply);
    }
    for (auto* boxes : {&m_folderNaming, &m_formNaming}) {
        for (QCheckBox* box : *boxes) {
            // The check boxes use clicked rather than toggled, so only user clicks count as
            // changes.
            connect(box, &QCheckBox::clicked, this, &OptionsDialog::enableApply);
        }
    }
    connect(m_startTime, &QTimeEdit::timeChanged, this, &OptionsDialog::enableApply);
    // A switch fires toggled on both buttons. Going from fixed to current: Current gets true while
    // the flag is false, so it sets the flag and enables Apply. Fixed then gets false and is
    // ignored.
    connect(m_currentTime, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_currentTimeSelected) {
            m_currentTimeSelected = true;
            enableApply();
        }
    });
    connect(m_fixedTime, &QRadioButton::toggled, this, [this](bool on) {
        if (on && m_currentTimeSelected) {
            m_currentTimeSelected = false;
            enableApply();
        }
    });
    // The filter lets the time edit's focus events reach eventFilter below.
    m_startTime->installEventFilter(this);
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    // Going to the time means choosing a fixed start time.
    if (watched == m_startTime && event->type() == QEvent::FocusIn && m_currentTime->isChecked()) {
        // Checking Fixed fires its toggled handler, which flips the flag and enables Apply. The
        // event is still passed on, so the time edit receives focus as usual.
        m_fixedTime->setChecked(true);
    }
    return QDialog::eventFilter(watched, event);
}

// When the window becomes active on the General tab, focus returns to the first default combo, but
// only if it is enabled, since a disabled widget cannot take focus.
void OptionsDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_tabs->currentIndex() == 0 &&
        m_defaults[0]->isEnabled()) {
        m_defaults[0]->setFocus();
    }
}

// The Folder Locations tab (index 2) falls to the default branch and keeps whatever focus it
// already has.
void OptionsDialog::showTab(int index) {
    switch (index) {
        case 0:
            if (m_defaults[0]->isEnabled()) {
                m_defaults[0]->setFocus();
            }
            break;
        case 1:
            m_folderNaming[0]->setFocus();
            break;
        case 3:
            m_texts[0]->setFocus();
            break;
        default:
            break;
    }
}

void OptionsDialog::enableApply() {
    m_apply->setEnabled(true);
}

bool OptionsDialog::apply() {
    for (std::size_t i = 0; i < m_defaults.size(); ++i) {
        const QComboBox* combo = m_defaults[i];
        const int index = combo->currentIndex();
        // A line counts as chosen only if there is a current index and the edit text still equals
        // that line. With the line "P1 (Alpha)" current and the text edited to "P1", the choice
        // becomes nullopt.
        const bool lineChosen = index >= 0 && combo->currentText() == combo->itemText(index);
        m_state.defaults[i].chosen =
            lineChosen ? std::optional<std::string>(combo->currentText().toStdString()) : std::nullopt;
    }
    m_state.duration = m_duration->text().toStdString();
    m_state.currentTime = m_currentTime->isChecked();
    m_state.startHour = m_startTime->time().hour();
    m_state.startMinute = m_startTime->time().minute();
    for (std::size_t i = 0; i < m_folderNaming.size(); ++i) {
        m_state.folderNaming[i] = m_folderNaming[i]->isChecked();
        m_state.formNaming[i] = m_formNaming[i]->isChecked();
    }
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        m_state.texts[i] = m_texts[i]->text().toStdString();
    }
    // Apply writes through the given writer and returns the names of the settings it could not
    // write. An empty result means every write succeeded.
    const std::vector<std::string> failed = m_state.Apply(m_services.write);
    reportUnsavedSettings(m_services, failed);
    return failed.empty();
}

// The picker opens even when no row is selected, with no kind and empty caption and location. Its
// result is written back only when a selected row supplied a kind.
void OptionsDialog::modifyLocation() {
    QTreeWidgetItem* row = m_locations->currentItem();
    std::optional<items::ItemKind> kind;
    std::string caption;
    std::string location;
    if (row != nullptr && row->isSelected()) {
        kind = static_cast<items::ItemKind>(row->data(0, Qt::UserRole).toInt());
        caption = row->text(0).toStdString();
        location = row->text(1).toStdString();
    }
    std::shared_ptr<host::Folders> stores;
    // A failure in the stores factory is caught, and the picker then opens with a null stores
    // pointer instead of ending the dialog.
    try {
        stores = m_services.stores ? m_services.stores() : nullptr;
    } catch (...) {
        stores = nullptr;
    }
    FolderPickerDialog picker(settings::FolderPicker(stores, kind, caption, location), m_services, this);
    if (picker.exec() == QDialog::Accepted && row != nullptr && kind) {
        // Only the Location column of the chosen row is updated with the path the picker returns.
        row->setText(1, QString::fromStdString(picker.chosenPath()));
    }
}

}  // namespace horalux::ui
