// The Report Wizard's widgets. Pages are prepared only when entered with Next; going back shows a page as
// it was left. Every database change is made by the state classes, which keep "reports.mdb" whole.
#include "addin/ui/frmwizardreport.h"

#include "addin/core/clshelp.h"
#include "addin/reports/reportcodes.h"
#include "addin/wizard/reportdefinitionio.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace horalux::ui {

namespace {

using reports::codeOf;
using reports::Estimate;

// The help context number passed with the wizard's Help request to clsHelp::Show.
constexpr std::int32_t kWizardHelpContext = 10001;

// Holds one caption per step, indexed by step number. Two captions read "Select fields"; the
// constructor hides the label at kCrossStep, so the panel lists that step only once.
const std::array<const char*, wizard::kStepCount> kStepCaptions{
    "Start", "Edit report", "Select fields", "Select fields", "Grouping", "Sorting", "Conditions", "Finish"};

// fromStdString reads the std::string as UTF-8.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The list shows the lines with the highlighted one current.
void showLines(QListWidget* widget, const wizard::CaptionList& list) {
    // Rebuilds the list from scratch on each call; a current of -1 leaves no row current.
    widget->clear();
    for (const std::string& line : list.lines) {
        widget->addItem(qs(line));
    }
    widget->setCurrentRow(list.current);
}

// Lines with a check box each.
void showChecks(QListWidget* widget, const std::vector<wizard::CheckLine>& lines) {
    // Items are recreated only when the count differs; otherwise their text and tick are updated
    // in place. This keeps the current row and scroll position through the redraw that follows
    // every tick on the conditions page.
    if (widget->count() != static_cast<int>(lines.size())) {
        widget->clear();
        for (const wizard::CheckLine& line : lines) {
            auto* item = new QListWidgetItem(qs(line.text), widget);
            // Checkable items let the user tick them, and each tick arrives through itemChanged in
            // buildPage6.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < widget->count(); ++i) {
        QListWidgetItem* item = widget->item(i);
        item->setText(qs(lines[static_cast<std::size_t>(i)].text));
        // setCheckState also emits itemChanged, so callers hold m_showing true around this call to
        // stop their handlers from reacting.
        item->setCheckState(lines[static_cast<std::size_t>(i)].ticked ? Qt::Checked : Qt::Unchecked);
    }
}

QLabel* captionFor(const QString& caption, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    label->setWordWrap(true);
    // Screen readers take a list's name from the list itself, not from its label.
    if (qobject_cast<QAbstractItemView*>(buddy) != nullptr) {
        // The name drops every ampersand and one trailing colon, so "&Available fields:" becomes
        // "Available fields". Only item views get this name.
        buddy->setAccessibleName(QString(caption).remove(QLatin1Char('&')).remove(QRegularExpression(":$")));
    }
    return label;
}

QToolButton* arrowButton(const QString& name, const QString& text, const QString& accessible,
                         QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setAccessibleName(accessible);
    button->setToolTip(accessible);
    button->setFocusPolicy(Qt::StrongFocus);
    // StrongFocus lets the button take focus by both Tab and click. A minimum width of 36 pixels
    // keeps the arrow captions readable.
    button->setMinimumWidth(36);
    return button;
}

// Two lists with the four move buttons between them.
QWidget* twoLists(QWidget* page, QListWidget* left, const QString& leftCaption, QListWidget* right,
                  const QString& rightCaption, const std::array<QToolButton*, 4>& buttons) {
    // Row 0 holds the captions. In row 1, column 0 holds the left list, column 1 the button column
    // and column 2 the right list.
    auto* grid = new QGridLayout;
    grid->addWidget(captionFor(leftCaption, left, page), 0, 0);
    grid->addWidget(captionFor(rightCaption, right, page), 0, 2);
    grid->addWidget(left, 1, 0);
    auto* column = new QVBoxLayout;
    column->addStretch();
    for (QToolButton* button : buttons) {
        column->addWidget(button);
    }
    column->addStretch();
    grid->addLayout(column, 1, 1);
    grid->addWidget(right, 1, 2);
    auto* holder = new QWidget(page);
    holder->setLayout(grid);
    // Tab goes as the eye does: the left list, the buttons, the right list.
    QWidget* previous = left;
    for (QToolButton* button : buttons) {
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
    // The buttons keep their array order, which both list pages pass as add, add all, remove,
    // remove all.
    QWidget::setTabOrder(previous, right);
    return holder;
}

QListWidget* namedList(const QString& name, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    // Single selection matches the one current index that each state list keeps.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QLabel* pageTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

FrmWizardReport::FrmWizardReport(ReportWindowServices services, QWidget* owner)
    : QDialog(owner), m_services(std::move(services)), m_listPage(m_state, [this] { return appPath(); }) {
    setObjectName(QStringLiteral("frmWizardReport"));
    setWindowTitle(QStringLiteral("Report Wizard"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // As a window-modal dialog it blocks the Create Report dialog behind it, while open() there
    // returns at once.
    setWindowModality(Qt::WindowModal);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("stepPanel"));
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    // The step panel uses the palette's highlight and highlighted-text colours for its background
    // and text.
    colours.setColor(QPalette::Window, colours.color(QPalette::Highlight));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::HighlightedText));
    panel->setPalette(colours);
    auto* steps = new QVBoxLayout(panel);
    steps->setContentsMargins(12, 16, 16, 16);
    for (int i = 0; i < wizard::kStepCount; ++i) {
        auto* label = new QLabel(QString::fromLatin1(kStepCaptions[static_cast<std::size_t>(i)]), panel);
        label->setObjectName(QStringLiteral("lblStepIndicator%1").arg(i));
        // The first and finish labels sit flush left, and the others are indented 18 pixels. The
        // stretch added before the finish label pushes it to the foot of the panel.
        const bool outer = i == 0 || i == wizard::kFinishStep;
        label->setIndent(outer ? 0 : 18);
        if (i == wizard::kCrossStep) {
            label->hide();
        }
        if (i == wizard::kFinishStep) {
            steps->addStretch();
        }
        steps->addWidget(label);
        m_stepLabels[static_cast<std::size_t>(i)] = label;
    }
    steps->addStretch();
    panel->setMinimumWidth(130);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("frameWizard"));
    // Pages go into the stack in step order, because showStep uses CurrentStep as the stack index
    // and focusPage's table uses the same indexes.
    for (QWidget* page : {buildPage0(), buildPage1(), buildPage2(), buildPage3(), buildPage4(), buildPage5(),
                          buildPage6(), buildPage7()}) {
        m_pages->addWidget(page);
    }
    for (int i = 0; i < m_pages->count(); ++i) {
        m_pages->widget(i)->setObjectName(QStringLiteral("frameWizard%1").arg(i));
    }

    auto* help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("cmdHelp0"));
    help->setAutoDefault(false);
    // Entry 0 is empty so that button i carries the code navigate expects: 1 Cancel, 2 Back, 3
    // Next, 4 Finish. m_nav[0] is not set here.
    const std::array<const char*, 5> navCaptions{"", "Cancel", "<< Back", "Next >>", "Finish"};
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(help);
    bottom->addStretch();
    for (int i = 1; i <= 4; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(navCaptions[static_cast<std::size_t>(i)]), this);
        button->setObjectName(QStringLiteral("cmdNav%1").arg(i));
        // Auto-default is off on every button, so Enter goes only to whichever button EnterStep
        // makes the default.
        button->setAutoDefault(false);
        bottom->addWidget(button);
        m_nav[static_cast<std::size_t>(i)] = button;
        connect(button, &QPushButton::clicked, this, [this, i] { navigate(i); });
    }
    connect(help, &QPushButton::clicked, this, [this] {
        // Opens horalux.chm under the application path at the wizard's help context.
        core::clsHelp(m_services.help)
            .Show(appPath() + "horalux.chm", std::string("Main_window"), host::Variant{kWizardHelpContext});
    });

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* right = new QVBoxLayout;
    right->addWidget(m_pages, 1);
    right->addWidget(rule);
    right->addLayout(bottom);
    auto* layout = new QHBoxLayout(this);
    // With no left or top margin, the coloured step panel meets the window's edges.
    layout->setContentsMargins(0, 0, 11, 11);
    layout->addWidget(panel);
    layout->addLayout(right, 1);
    setMinimumSize(620, 400);

    // Loading the wizard.
    m_navigation.CurrentStep = wizard::kFirstStep;
    // The order matters. The state is reset before the report list is read, then the field
    // catalogue is built, and ReloadFields is set so the first forward entry to the edit page
    // loads the chosen report's fields. A read error is reported after the list is shown, and
    // EnterStep then sets the navigation buttons for the first step.
    m_state.ResetWizardState();
    m_listPage.updateListWizardReports();
    wizard::BuildFieldCatalogue(m_state.FieldCatalogue);
    m_state.ReloadFields = true;
    showReportList();
    if (!m_listPage.lastError().empty()) {
        tell("The stored reports cannot be read: " + m_listPage.lastError());
    }
    EnterStep(wizard::kFirstStep, true);
    showStep();
}

std::string FrmWizardReport::appPath() const {
    // Returns an empty string when no appPath service was supplied.
    return m_services.appPath ? m_services.appPath() : std::string();
}

void FrmWizardReport::tell(const std::string& text) {
    // Without a message service the text is dropped without notice.
    if (m_services.messages) {
        m_services.messages->messageBox(text, "Horalux", host::MessageButtons::Ok,
                                        host::MessageIcon::Exclamation);
    }
}

QWidget* FrmWizardReport::buildPage0() {
    auto* page = new QWidget(this);
    m_lstReports = namedList(QStringLiteral("lstReports"), page);
    auto* up = new QPushButton(QStringLiteral("Move &Up"), page);
    up->setObjectName(QStringLiteral("cmbMoveUp"));
    auto* down = new QPushButton(QStringLiteral("Move &Down"), page);
    down->setObjectName(QStringLiteral("cmbMoveDown"));
    auto* remove = new QPushButton(QStringLiteral("D&elete"), page);
    remove->setObjectName(QStringLiteral("cmbDelete"));
    auto* rename = new QPushButton(QStringLiteral("&Rename"), page);
    rename->setObjectName(QStringLiteral("cmbRename"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {up, down, remove, rename}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(m_lstReports, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(captionFor(QStringLiteral("&Choose the report:"), m_lstReports, page));
    layout->addLayout(row, 1);

    // A click selects the row even when it is already current. currentRowChanged covers keyboard
    // moves but skips the row the state already holds, so the row that showReportList sets is not
    // selected twice.
    connect(m_lstReports, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_listPage.select(m_lstReports->row(item)); });
    connect(m_lstReports, &QListWidget::currentRowChanged, this, [this](int line) {
        if (line >= 0 && line != m_listPage.selected()) {
            m_listPage.select(line);
        }
    });
    connect(up, &QPushButton::clicked, this, [this] { moveReport(true); });
    connect(down, &QPushButton::clicked, this, [this] { moveReport(false); });
    connect(remove, &QPushButton::clicked, this, &FrmWizardReport::deleteReport);
    connect(rename, &QPushButton::clicked, this, &FrmWizardReport::renameReport);
    return page;
}

QWidget* FrmWizardReport::buildPage1() {
    auto* page = new QWidget(this);
    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("tboxNameReport"));
    m_template = new QLineEdit(page);
    m_template->setObjectName(QStringLiteral("tboxTemplateReport"));
    auto* pick = new QToolButton(page);
    pick->setObjectName(QStringLiteral("btbSelectTemplate"));
    pick->setText(QStringLiteral("..."));
    pick->setAccessibleName(QStringLiteral("Choose template"));
    pick->setToolTip(QStringLiteral("Choose template"));
    pick->setFocusPolicy(Qt::StrongFocus);
    auto* templateRow = new QHBoxLayout;
    templateRow->addWidget(m_template, 1);
    templateRow->addWidget(pick);

    auto* estimate = new QGroupBox(QStringLiteral("Estimate: "), page);
    m_time = new QCheckBox(QStringLiteral("&Time entry"), estimate);
    m_time->setObjectName(QStringLiteral("chboxTime"));
    m_expenses = new QCheckBox(QStringLiteral("E&xpenses"), estimate);
    m_expenses->setObjectName(QStringLiteral("chboxExpenses"));
    auto* estimateLayout = new QVBoxLayout(estimate);
    estimateLayout->addWidget(m_time);
    estimateLayout->addWidget(m_expenses);
    // Runs before the toggled handlers are connected, so the boxes start from m_estimate without
    // writing anything back.
    showEstimate();

    auto* type = new QGroupBox(QStringLiteral("Type report: "), page);
    m_plain = new QRadioButton(QStringLiteral("&Plain report"), type);
    m_plain->setObjectName(QStringLiteral("rbtnPlain"));
    m_plain->setChecked(true);
    m_cross = new QRadioButton(QStringLiteral("Cr&oss report"), type);
    m_cross->setObjectName(QStringLiteral("rbtnCross"));
    auto* typeLayout = new QVBoxLayout(type);
    typeLayout->addWidget(m_plain);
    typeLayout->addWidget(m_cross);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(estimate);
    boxes->addWidget(type);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(captionFor(QStringLiteral("What t&itle do you want for your report?"), m_name, page));
    layout->addWidget(m_name);
    layout->addWidget(captionFor(QStringLiteral("Report te&mplate:"), m_template, page));
    layout->addLayout(templateRow);
    layout->addLayout(boxes);
    layout->addStretch();

    // m_showing breaks the loop that setChecked would start: setTime calls showEstimate, whose
    // setChecked fires toggled again. After the change the boxes show whatever m_estimate holds,
    // not just the click.
    connect(m_time, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing) {
            m_estimate.setTime(on);
            showEstimate();
        }
    });
    connect(m_expenses, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing) {
            m_estimate.setExpenses(on);
            showEstimate();
        }
    });
    connect(pick, &QToolButton::clicked, this, &FrmWizardReport::chooseTemplate);
    return page;
}

QWidget* FrmWizardReport::buildPage2() {
    auto* page = new QWidget(this);
    m_fieldsTitle = new QLabel(page);
    m_fieldsTitle->setObjectName(QStringLiteral("lbFieldsTitle"));
    m_fieldsTitle->setWordWrap(true);
    m_allFields = namedList(QStringLiteral("lboxAllFields"), page);
    m_selectedFields = namedList(QStringLiteral("lboxSelectedFields"), page);
    const std::array<QToolButton*, 4> buttons{
        arrowButton(QStringLiteral("btnAddField"), QStringLiteral(">"), QStringLiteral("Add field"), page),
        arrowButton(QStringLiteral("btnAddAllField"), QStringLiteral(">>"), QStringLiteral("Add all fields"),
                    page),
        arrowButton(QStringLiteral("btnRemField"), QStringLiteral("<"), QStringLiteral("Remove field"), page),
        arrowButton(QStringLiteral("btnRemAllField"), QStringLiteral("<<"),
                    QStringLiteral("Remove all fields"), page)};
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_fieldsTitle);
    layout->addWidget(twoLists(page, m_allFields, QStringLiteral("&Available fields:"), m_selectedFields,
                               QStringLiteral("&Selected fields:"), buttons),
                      1);

    // Each button copies the current rows of both lists into the state, runs its operation on the
    // state and redraws both lists from it. The widgets never move items themselves.
    const auto act = [this](auto operation) {
        return [this, operation] {
            m_fieldLists.left.current = m_allFields->currentRow();
            m_fieldLists.right.current = m_selectedFields->currentRow();
            operation();
            showFieldLists();
        };
    };
    connect(buttons[0], &QToolButton::clicked, this, act([this] { m_fieldLists.add(); }));
    connect(buttons[1], &QToolButton::clicked, this, act([this] { m_fieldLists.addAll(); }));
    // Removing one field or all of them passes the catalogue's available captions to the lists.
    connect(buttons[2], &QToolButton::clicked, this,
            act([this] { m_fieldLists.removeToPlace(wizard::availableCaptions(m_state.FieldCatalogue)); }));
    connect(buttons[3], &QToolButton::clicked, this,
            act([this] { m_fieldLists.removeAll(wizard::availableCaptions(m_state.FieldCatalogue)); }));
    return page;
}

QWidget* FrmWizardReport::buildPage3() {
    auto* page = new QWidget(this);
    m_columnField = new QComboBox(page);
    m_columnField->setObjectName(QStringLiteral("cboxColumnField"));
    // Both boxes are editable, so the user can type a caption. ValidateStep and enterGrouping read
    // currentText, not the index.
    m_columnField->setEditable(true);
    m_crossField = new QComboBox(page);
    m_crossField->setObjectName(QStringLiteral("cboxCrossField"));
    m_crossField->setEditable(true);
    auto* rowSums = new QCheckBox(QStringLiteral("Yes, include &row sums."), page);
    rowSums->setObjectName(QStringLiteral("chkRowSums"));
    rowSums->setChecked(true);
    auto* columnSums = new QCheckBox(QStringLiteral("Yes, include co&lumn sums."), page);
    columnSums->setObjectName(QStringLiteral("chkColumnSums"));
    columnSums->setChecked(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(captionFor(QStringLiteral("Which field's values do you want as &column headings?"),
                                 m_columnField, page));
    layout->addWidget(m_columnField);
    layout->addWidget(captionFor(
        QStringLiteral("What &number do you want calculated for each column and row intersection?"),
        m_crossField, page));
    layout->addWidget(m_crossField);
    layout->addWidget(new QLabel(QStringLiteral("Do you want to summarize each row and column?"), page));
    layout->addWidget(rowSums);
    layout->addWidget(columnSums);
    layout->addStretch();
    return page;
}

QWidget* FrmWizardReport::buildPage4() {
    auto* page = new QWidget(this);
    m_allGrouping = namedList(QStringLiteral("lboxAllGroupingFields"), page);
    m_grouping = namedList(QStringLiteral("lboxGroupingFields"), page);
    const std::array<QToolButton*, 4> buttons{
        arrowButton(QStringLiteral("btnGroupAddField"), QStringLiteral(">"),
                    QStringLiteral("Add grouping field"), page),
        arrowButton(QStringLiteral("btnGroupAddAllField"), QStringLiteral(">>"),
                    QStringLiteral("Add all grouping fields"), page),
        arrowButton(QStringLiteral("btnGroupRemField"), QStringLiteral("<"),
                    QStringLiteral("Remove grouping field"), page),
        arrowButton(QStringLiteral("btnGroupRemAllField"), QStringLiteral("<<"),
                    QStringLiteral("Remove all grouping fields"), page)};
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pageTitle(QStringLiteral("Do you want to add any grouping levels?"), page));
    layout->addWidget(twoLists(page, m_allGrouping, QStringLiteral("&Available fields:"), m_grouping,
                               QStringLiteral("&Grouping fields:"), buttons),
                      1);
    const auto act = [this](auto operation) {
        return [this, operation] {
            m_groupingLists.left.current = m_allGrouping->currentRow();
            m_groupingLists.right.current = m_grouping->currentRow();
            operation();
            showGroupingLists();
        };
    };
    connect(buttons[0], &QToolButton::clicked, this, act([this] { m_groupingLists.add(); }));
    connect(buttons[1], &QToolButton::clicked, this, act([this] { m_groupingLists.addAll(); }));
    // The grouping page's single remove uses removeBack rather than the field page's
    // removeToPlace. Its remove-all takes the report's captions from the catalogue.
    connect(buttons[2], &QToolButton::clicked, this, act([this] { m_groupingLists.removeBack(); }));
    connect(buttons[3], &QToolButton::clicked, this,
            act([this] { m_groupingLists.removeAll(wizard::captionsOfReport(m_state.FieldCatalogue)); }));
    return page;
}

QWidget* FrmWizardReport::buildPage5() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout;
    // Builds one row per sort slot. The slot number counts from 1 and serves as the object-name
    // suffix, the accessible name and the mnemonic "&1:".
    for (std::size_t i = 0; i < m_sorting.size(); ++i) {
        const int slot = static_cast<int>(i) + 1;
        auto* box = new QComboBox(page);
        box->setObjectName(QStringLiteral("cboxSorting%1").arg(slot));
        box->setEditable(true);
        // NoInsert keeps typed text out of the item list, so the list stays the page's choices and
        // the count check in showSortSlots holds.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setAccessibleName(QStringLiteral("Sort field %1").arg(slot));
        auto* direction = new QToolButton(page);
        direction->setObjectName(QStringLiteral("btnSorting%1").arg(slot));
        direction->setAccessibleName(QStringLiteral("Sort direction %1").arg(slot));
        direction->setFocusPolicy(Qt::StrongFocus);
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(direction);
        auto* label = new QLabel(QStringLiteral("&%1:").arg(slot), page);
        label->setBuddy(box);
        form->addRow(label, row);
        m_sorting[i] = box;
        m_sortButtons[i] = direction;
        // activated comes only from a pick the user makes. Both this and editingFinished go
        // through chooseSorting, which ignores calls while m_showing is set.
        connect(box, &QComboBox::activated, this, [this, i] { chooseSorting(i); });
        // A typed field counts as chosen once the user leaves the box.
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, i] { chooseSorting(i); });
        connect(direction, &QToolButton::clicked, this, [this, i] {
            m_sortingPage.toggleDirection(i);
            showSortSlots();
            // Focus goes back to the slot's box after the direction flips.
            m_sorting[i]->setFocus();
        });
    }
    // Fills the slots from m_sortingPage as first built, before the page is ever entered.
    showSortSlots();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pageTitle(
        QStringLiteral("You can sort records by up to four fields, in either ascending or descending order."),
        page));
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget* FrmWizardReport::buildPage6() {
    auto* page = new QWidget(this);
    m_conditionFields = namedList(QStringLiteral("lboxConditionFields"), page);
    m_conditionValues = namedList(QStringLiteral("lboxCondition"), page);
    m_selectableField = new QComboBox(page);
    m_selectableField->setObjectName(QStringLiteral("cboxSelectable"));
    auto* grid = new QGridLayout;
    grid->addWidget(captionFor(QStringLiteral("&Available fields:"), m_conditionFields, page), 0, 0);
    grid->addWidget(captionFor(QStringLiteral("C&onditions:"), m_conditionValues, page), 0, 1);
    grid->addWidget(m_conditionFields, 1, 0);
    grid->addWidget(m_conditionValues, 1, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    auto* selectable = new QFormLayout;
    selectable->addRow(captionFor(QStringLiteral("Selected &field:"), m_selectableField, page),
                       m_selectableField);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pageTitle(QStringLiteral("Which conditions do you want on your report?"), page));
    layout->addLayout(grid, 1);
    layout->addLayout(selectable);

    // When a field becomes current, its values are shown. Refills made with m_showing set, and a
    // cleared list (row -1), are skipped.
    connect(m_conditionFields, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_showing && row >= 0) {
            m_conditionsPage.UpdateConditions(row);
            showConditionValues();
        }
    });
    connect(m_conditionFields, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_showing) {
            return;
        }
        // Ticking a field updates the state and makes that row current with signals blocked, so
        // the handler above does not run UpdateConditions for this move. Both lists are then
        // redrawn.
        const int row = m_conditionFields->row(item);
        m_conditionsPage.setFieldTicked(row, item->checkState() == Qt::Checked);
        if (m_conditionFields->currentRow() != row) {
            const QSignalBlocker quiet(m_conditionFields);
            m_conditionFields->setCurrentRow(row);
        }
        showConditionValues();
    });
    connect(m_conditionValues, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_showing) {
            // A value tick goes to the state by its row, and then both lists are redrawn from the
            // state.
            m_conditionsPage.setValueTicked(m_conditionValues->row(item), item->checkState() == Qt::Checked);
            showConditionValues();
        }
    });
    return page;
}

QWidget* FrmWizardReport::buildPage7() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* text = new QLabel(
        QStringLiteral("That's all the information the wizard needs to create your report."), page);
    text->setObjectName(QStringLiteral("lblFinish"));
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addStretch();
    return page;
}

void FrmWizardReport::showReportList() {
    m_lstReports->clear();
    for (const std::string& line : m_listPage.lines()) {
        m_lstReports->addItem(qs(line));
    }
    // setCurrentRow fires currentRowChanged, which the guard in buildPage0 skips because the row
    // equals selected().
    m_lstReports->setCurrentRow(m_listPage.selected());
}

void FrmWizardReport::moveReport(bool up) {
    const bool moved = up ? m_listPage.moveUp() : m_listPage.moveDown();
    // A refused move is reported only when the list page stored an error text; otherwise nothing
    // is shown.
    if (!moved) {
        if (!m_listPage.lastError().empty()) {
            tell("The report was not moved: " + m_listPage.lastError());
        }
        return;
    }
    showReportList();
    // FrmReports reads its report list anew on this signal.
    emit reportListChanged();
}

void FrmWizardReport::deleteReport() {
    // Delete and rename do nothing unless a stored report is selected and a message service is
    // there to ask.
    if (!m_listPage.storedReportSelected() || !m_services.messages) {
        return;
    }
    if (m_services.messages->messageBox(m_listPage.deleteQuestion(), "", host::MessageButtons::OkCancel,
                                        host::MessageIcon::Question) != host::MessageResult::Ok) {
        return;
    }
    if (!m_listPage.deleteSelected()) {
        tell("The report was not deleted: " + m_listPage.lastError());
        return;
    }
    showReportList();
    emit reportListChanged();
}

void FrmWizardReport::renameReport() {
    if (!m_listPage.storedReportSelected() || !m_services.messages) {
        return;
    }
    // Read only after storedReportSelected has passed, so the selected index points into
    // WizardReports.
    const std::string current = m_state.WizardReports[static_cast<std::size_t>(m_listPage.selected())].Name;
    const std::optional<std::string> answer =
        m_services.messages->inputBox("Enter new name:", "Horalux", current);
    // A cancelled box, an empty name or an unchanged name changes nothing.
    if (!answer || answer->empty() || *answer == current) {
        return;
    }
    if (!m_listPage.renameSelected(*answer)) {
        tell("The report was not renamed: " + m_listPage.lastError());
        return;
    }
    // Only the renamed line's text changes, so the list keeps its current row.
    m_lstReports->item(m_listPage.selected())->setText(qs(*answer));
    emit reportListChanged();
}

void FrmWizardReport::navigate(int button) {
    // Only Next validates the page; Back, Cancel and Finish go ahead without a check. Code 1 is
    // Cancel, 2 is Back and 3 is Next, and any other value runs the Finish branch.
    if (button == 3 && !ValidateStep(m_navigation.CurrentStep)) {
        return;
    }
    switch (button) {
        case 1:
            emit cancelled();
            close();
            return;
        case 2:
            // Whether Cross report is checked tells GoBack and GoNext to include or skip the cross
            // step.
            m_navigation.GoBack(m_cross->isChecked());
            showStep();
            // With forward false, EnterStep only refreshes the buttons, so the earlier page shows
            // what was left on it.
            EnterStep(m_navigation.CurrentStep, false);
            focusPage();
            return;
        case 3:
            m_navigation.GoNext(m_cross->isChecked());
            showStep();
            EnterStep(m_navigation.CurrentStep, true);
            focusPage();
            return;
        default:
            try {
                // Saves m_state as the last forward entries left it. If the save throws, the
                // wizard stays open with the message; reportListChanged and close follow only a
                // save that succeeds.
                wizard::SaveReportDefinition(m_state, appPath());
            } catch (const std::exception& e) {
                tell(std::string("The report was not saved: ") + e.what());
                return;
            }
            emit reportListChanged();
            close();
            return;
    }
}

void FrmWizardReport::showStep() {
    const int step = m_navigation.CurrentStep;
    m_pages->setCurrentIndex(step);
    for (int i = 0; i < wizard::kStepCount; ++i) {
        QFont font = m_stepLabels[static_cast<std::size_t>(i)]->font();
        // The bold label is the one boldLabel names, not one chosen from CurrentStep directly.
        font.setBold(i == m_navigation.boldLabel());
        m_stepLabels[static_cast<std::size_t>(i)]->setFont(font);
    }
}

// A keyboard user starts each page at its first field, as the page is read.
void FrmWizardReport::focusPage() {
    const std::array<QWidget*, wizard::kStepCount> first{m_lstReports,      m_name,        m_allFields,
                                                         m_columnField,     m_allGrouping, m_sorting[0],
                                                         m_conditionFields, m_nav[4]};
    // The table is indexed by step, and its last entry is the Finish button.
    QWidget* field = first[static_cast<std::size_t>(m_navigation.CurrentStep)];
    field->setFocus(Qt::TabFocusReason);
    if (field == m_name) {
        // The title is selected whole so that typing replaces it.
        m_name->selectAll();
    }
}

void FrmWizardReport::EnterStep(int step, bool forward) {
    // The buttons' enabled and default states are refreshed on every move, forward or back.
    m_nav[2]->setEnabled(m_navigation.backEnabled());
    m_nav[3]->setEnabled(m_navigation.nextEnabled());
    m_nav[4]->setEnabled(m_navigation.finishEnabled());
    // Enter goes on, as in every wizard: to the next page, or finishes on the last.
    m_nav[3]->setDefault(m_navigation.nextEnabled());
    m_nav[4]->setDefault(m_navigation.finishEnabled());
    if (!forward) {
        return;
    }
    switch (step) {
        case 1:
            enterEditReport();
            break;
        case 2:
            enterSelectFields();
            break;
        case wizard::kCrossStep:
            enterCrossFields();
            break;
        case 4:
            enterGrouping();
            break;
        case 5:
            enterSorting();
            break;
        case 6:
            enterConditions();
            break;
        case wizard::kFinishStep:
            enterFinish();
            break;
        default:
            break;
    }
}

bool FrmWizardReport::ValidateStep(int step) {
    // Gathers inputs from several pages whatever the step. wizard::ValidateStep decides which of
    // them apply, and no result means the step passes.
    wizard::PageInputs inputs;
    inputs.title = m_name->text().toStdString();
    inputs.templateText = m_template->text().toStdString();
    inputs.selectedFieldCount = m_selectedFields->count();
    inputs.crossFieldText = m_crossField->currentText().toStdString();
    inputs.columnFieldText = m_columnField->currentText().toStdString();
    const std::optional<wizard::PageCheck> check = wizard::ValidateStep(step, inputs);
    if (!check) {
        return true;
    }
    tell(check->message);
    // Focus moves only for a title or template problem; any other check leaves it where it is.
    if (check->focus == wizard::PageCheck::Focus::Title) {
        m_name->setFocus();
    } else if (check->focus == wizard::PageCheck::Focus::Template) {
        m_template->setFocus();
    }
    return false;
}

void FrmWizardReport::showEstimate() {
    // QScopedValueRollback sets m_showing and restores its earlier value on return, so a nested
    // show call leaves the outer call's flag set.
    const QScopedValueRollback showing(m_showing, true);
    m_time->setChecked(m_estimate.time);
    m_expenses->setChecked(m_estimate.expenses);
}

void FrmWizardReport::chooseTemplate() {
    // The picker runs through the file dialog service. chooseTemplate gets the current text and
    // the app path, and its result replaces the template text.
    settings::CdlgEx dialog(m_services.fileDialogs);
    m_template->setText(qs(wizard::chooseTemplate(dialog, m_template->text().toStdString(), appPath())));
    m_template->setFocus();
}

void FrmWizardReport::showFieldLists() {
    showLines(m_allFields, m_fieldLists.left);
    showLines(m_selectedFields, m_fieldLists.right);
}

void FrmWizardReport::showGroupingLists() {
    showLines(m_allGrouping, m_groupingLists.left);
    showLines(m_grouping, m_groupingLists.right);
}

void FrmWizardReport::showSortSlots() {
    const QScopedValueRollback showing(m_showing, true);
    for (std::size_t i = 0; i < m_sorting.size(); ++i) {
        QComboBox* box = m_sorting[i];
        // A slot's items are rebuilt only when their count differs from the number of the page's
        // choices.
        if (box->count() != static_cast<int>(m_sortingPage.choices.size())) {
            box->clear();
            for (const std::string& choice : m_sortingPage.choices) {
                box->addItem(qs(choice));
            }
        }
        const wizard::SortSlot& slot = m_sortingPage.sortSlots[i];
        // A slot text found among the choices is selected. Any other text, typed or empty, is
        // shown as edit text with no current item.
        const int row = box->findText(qs(slot.text));
        if (row >= 0) {
            box->setCurrentIndex(row);
        } else {
            box->setCurrentIndex(-1);
            box->setEditText(qs(slot.text));
        }
        box->setEnabled(slot.enabled);
        QToolButton* button = m_sortButtons[i];
        button->setEnabled(slot.enabled);
        const bool ascending = m_sortingPage.ascending(i);
        // An up arrow means ascending and a down arrow descending; the tooltip says what pressing
        // the button will do.
        button->setArrowType(ascending ? Qt::UpArrow : Qt::DownArrow);
        button->setToolTip(ascending ? QStringLiteral("Ascending: press to sort descending")
                                     : QStringLiteral("Descending: press to sort ascending"));
    }
}

void FrmWizardReport::chooseSorting(std::size_t slot) {
    if (m_showing) {
        return;
    }
    // currentText covers a picked item and typed text alike.
    m_sortingPage.choose(slot, m_sorting[slot]->currentText().toStdString());
    showSortSlots();
}

void FrmWizardReport::showConditionFields() {
    const QScopedValueRollback showing(m_showing, true);
    showChecks(m_conditionFields, m_conditionsPage.fields);
    // After the refill no field is current and the values list is emptied, so values appear only
    // once a field is chosen.
    m_conditionFields->setCurrentRow(-1);
    m_conditionFields->clearSelection();
    m_conditionValues->clear();
    m_selectableField->clear();
    for (const std::string& line : m_conditionsPage.selectable) {
        m_selectableField->addItem(qs(line));
    }
    m_selectableField->setCurrentIndex(m_conditionsPage.selectableCurrent);
}

void FrmWizardReport::showConditionValues() {
    const QScopedValueRollback showing(m_showing, true);
    // Both lists are redrawn after every tick; showChecks keeps each list's current row when its
    // count is unchanged.
    showChecks(m_conditionFields, m_conditionsPage.fields);
    showChecks(m_conditionValues, m_conditionsPage.values);
}

void FrmWizardReport::enterEditReport() {
    // The report to edit is taken from the list selection each time this page is entered forward.
    m_state.CurrentReport = m_listPage.selected();
    const wizard::WizardReport& entry = m_state.currentEntry();
    m_name->setText(qs(entry.Name));
    m_template->setText(qs(entry.Template));
    m_estimate = wizard::EstimateBoxes::of(entry.Estimate);
    showEstimate();
    (entry.TypeReport != 0 ? m_cross : m_plain)->setChecked(true);
    // Fields load only when ReloadFields is set, as the constructor does. The flag is cleared even
    // when loading throws, so the error is shown once and the load is not retried on the next
    // entry.
    if (m_state.ReloadFields) {
        wizard::ClearFieldState(m_state.FieldCatalogue);
        m_state.clearConditionState();
        m_state.ValueFieldCaption.clear();
        m_state.ColumnFieldCaption.clear();
        try {
            wizard::LoadReportFields(m_state, entry, appPath());
        } catch (const std::exception& e) {
            tell("The report's fields cannot be read: " + std::string(e.what()));
        }
        m_state.ReloadFields = false;
    }
}

void FrmWizardReport::enterSelectFields() {
    wizard::WizardReport& entry = m_state.currentEntry();
    // Page 1's inputs are written into the entry first, because the field availability and
    // condition values below depend on its Estimate.
    entry.Name = m_name->text().toStdString();
    entry.Template = m_template->text().toStdString();
    entry.Estimate = m_estimate.estimate();
    if (m_plain->isChecked()) {
        entry.TypeReport = codeOf(reports::ReportType::Plain);
        m_fieldsTitle->setText(QStringLiteral("Which fields do you want on your report?"));
    } else {
        entry.TypeReport = codeOf(reports::ReportType::Cross);
        m_fieldsTitle->setText(QStringLiteral("Which field's values do you want as row headings?"));
    }
    m_state.setFieldAvailability(entry.Estimate);
    try {
        // A folder that cannot be read ends the fill at that point. The exception is caught so the
        // page still opens.
        m_state.FillAllConditionValues(entry.Estimate, m_services.getFolder);
    } catch (const std::exception&) {
        // The condition fields after the unreadable folder keep what they held.
    }
    try {
        wizard::LoadReportConditions(m_state, entry, appPath());
    } catch (const std::exception&) {
        // Conditions read so far stay ticked.
    }
    // The field lists are rebuilt from the catalogue on each forward entry, replacing what the
    // lists showed before.
    m_fieldLists = wizard::fieldListsOf(m_state.FieldCatalogue);
    showFieldLists();
}

void FrmWizardReport::enterCrossFields() {
    m_crossField->clear();
    for (const std::string& caption : wizard::crossValueCaptions(m_state.currentEntry().Estimate)) {
        m_crossField->addItem(qs(caption));
    }
    m_columnField->clear();
    for (const std::string& caption : wizard::availableCaptions(m_state.FieldCatalogue)) {
        m_columnField->addItem(qs(caption));
    }
    // findText gives -1 for a caption that is not in the list, and setEditText still shows the
    // stored caption. An empty caption therefore leaves the box blank with no current item.
    m_crossField->setCurrentIndex(m_crossField->findText(qs(m_state.ValueFieldCaption)));
    m_crossField->setEditText(qs(m_state.ValueFieldCaption));
    m_columnField->setCurrentIndex(m_columnField->findText(qs(m_state.ColumnFieldCaption)));
    m_columnField->setEditText(qs(m_state.ColumnFieldCaption));
}

void FrmWizardReport::enterGrouping() {
    // The cross boxes are read even when a plain report skipped the cross page. The grouping lists
    // are built after this store, from the catalogue as just updated.
    m_state.storeFieldChoices(m_fieldLists.right.lines, m_crossField->currentText().toStdString(),
                              m_columnField->currentText().toStdString());
    m_groupingLists = wizard::groupingListsOf(m_state.FieldCatalogue);
    showGroupingLists();
}

void FrmWizardReport::enterSorting() {
    m_state.storeGroupingChoice(m_groupingLists.right.lines);
    // The grouping is stored before the sorting page is entered and its slots are drawn.
    m_sortingPage.enter();
    showSortSlots();
}

void FrmWizardReport::enterConditions() {
    for (std::size_t i = 0; i < m_sorting.size(); ++i) {
        // Typed texts are copied from the boxes first. Text that neither editingFinished nor
        // activated has confirmed would otherwise miss the store.
        m_sortingPage.sortSlots[i].text = m_sorting[i]->currentText().toStdString();
    }
    m_state.storeSortChoice(m_sortingPage.texts());
    const wizard::WizardReport& entry = m_state.currentEntry();
    // The conditions page starts from the report's Estimate and its stored SelectedField.
    m_conditionsPage.enter(entry.Estimate, entry.SelectedField);
    showConditionFields();
}

void FrmWizardReport::enterFinish() {
    // Runs on entering the finish page, so the conditions page gets the selectable field's text
    // before Finish saves.
    m_conditionsPage.leave(m_state.currentEntry().Estimate, m_selectableField->currentText().toStdString());
}

}  // namespace horalux::ui
