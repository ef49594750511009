// Editors for the field kinds, their captions as buddies, the message lines and the expense line grid.
#include "hosts/desktop/forms/formview.h"

#include "hosts/desktop/formmodels/expensemodel.h"
#include "hosts/desktop/forms/expensetotals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace horalux::desktop {
namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

std::string plain(const QString& text) {
    return text.toStdString();
}

// The caption without its mnemonic and colon, for accessible names.
QString spoken(const std::string& caption) {
    QString text = qt(caption);
    text.remove('&');
    text.remove(':');
    return text.trimmed();
}

QString hintOf(const FieldSpec& spec, const base::RegionalSettings& regional) {
    switch (spec.kind) {
        case FieldKind::Date:
            return qt(regional.shortDate);
        case FieldKind::StartTime:
            return QStringLiteral("9:30");
        case FieldKind::Duration:
            return QStringLiteral("90, 1,5h, 0.5 days");
        default:
            return {};
    }
}

// Fusion and most desktop styles draw no focus mark on a check box's caption or on a multi-line text box;
// the frames here make the keyboard's place plain to see. Both states keep the same size.
constexpr const char* kFocusStyle =
    "QCheckBox { border: 1px solid transparent; border-radius: 2px; padding: 1px; }"
    "QCheckBox:focus { border: 1px solid palette(highlight); }"
    "QPlainTextEdit { border: 1px solid palette(mid); border-radius: 2px; padding: 1px; }"
    "QPlainTextEdit:focus { border: 2px solid palette(highlight); padding: 0px; }";

const QColor kErrorColour(0xb0, 0x00, 0x20);

void setMessage(QLabel* label, const QString& text, bool error) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     error ? kErrorColour : label->parentWidget()->palette().color(QPalette::WindowText));
    label->setPalette(palette);
    label->setText(text);
    label->setToolTip(text);
    // The lines under the main fields stay in place, empty when there is nothing to say.
    if (label->wordWrap()) {
        label->setVisible(!text.isEmpty());
    }
}

}  // namespace

FormView::FormView(FormModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("frmItem"));
    setStyleSheet(QString::fromLatin1(kFocusStyle));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    outer->addLayout(form);
    addMainFields(form);
    const auto& fields = m_model.fields();
    if (std::any_of(fields.begin(), fields.end(), [](const FieldSpec& spec) { return spec.line >= 0; })) {
        outer->addWidget(createLinesGrid(), 1);
    } else {
        outer->addStretch(1);
    }
    refresh();
}

QWidget* FormView::createEditor(const FieldSpec& spec) {
    QWidget* editor = nullptr;
    const std::string id = spec.id;
    switch (spec.kind) {
        case FieldKind::Flag: {
            auto* box = new QCheckBox(spec.line < 0 ? qt(spec.caption) : QString(), this);
            connect(box, &QCheckBox::toggled, this,
                    [this, id, box](bool on) { userChanged(id, std::string(on ? kYes : kNo), box); });
            editor = box;
            break;
        }
        case FieldKind::LongText: {
            auto* text = new QPlainTextEdit(this);
            text->setTabChangesFocus(true);
            text->setFixedHeight(text->fontMetrics().lineSpacing() * 4 + 12);
            connect(text, &QPlainTextEdit::textChanged, this,
                    [this, id, text] { userChanged(id, plain(text->toPlainText()), text); });
            editor = text;
            break;
        }
        case FieldKind::Reference: {
            auto* combo = new QComboBox(this);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItem(QString());  // none chosen
            const ReferenceList& list = m_model.references(spec.folderKey);
            for (const ReferenceEntry& entry : list.offered()) {
                combo->addItem(qt(list.display(entry)));
            }
            // Wide enough for "Code (Name)" of the names firms give their projects and clients.
            combo->setMinimumContentsLength(spec.line < 0 ? 36 : 14);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            connect(combo, &QComboBox::currentTextChanged, this,
                    [this, id, combo](const QString& text) { userChanged(id, plain(text), combo); });
            connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, id] { userLeft(id); });
            // The typing box inside is what takes the focus; it answers to the caption too.
            combo->lineEdit()->setAccessibleName(spoken(spec.caption));
            editor = combo;
            break;
        }
        default: {
            auto* line = new QLineEdit(this);
            line->setPlaceholderText(hintOf(spec, m_model.regional()));
            if (spec.kind == FieldKind::Number) {
                line->setAlignment(Qt::AlignRight);
                line->setMaxLength(20);
            }
            // Short values get short boxes, so they stay next to their captions.
            const QString widest = spec.kind == FieldKind::Number     ? QStringLiteral("-0000000.00")
                                   : spec.kind == FieldKind::Date     ? QStringLiteral("00/00/00000")
                                   : spec.id == "Code"                ? QStringLiteral("MMMMMMMMMMMM")
                                   : spec.kind == FieldKind::Duration ? QStringLiteral("90, 1,5h, 0.5 days  ")
                                   : spec.kind == FieldKind::StartTime ? QStringLiteral("00:00:00")
                                                                       : QString();
            if (!widest.isEmpty()) {
                line->setMaximumWidth(line->fontMetrics().horizontalAdvance(widest) + 24);
            }
            // Every change, not only keystrokes: voice control and other assistive tools set the text through
            // the accessibility interface, and what they set must reach the item as typing does.
            connect(line, &QLineEdit::textChanged, this,
                    [this, id, line](const QString& text) { userChanged(id, plain(text), line); });
            connect(line, &QLineEdit::editingFinished, this, [this, id] { userLeft(id); });
            editor = line;
            break;
        }
    }
    editor->setObjectName(qt(spec.objectName));
    editor->setToolTip(qt(spec.toolTip));
    editor->setAccessibleName(
        spec.line < 0 ? spoken(spec.caption)
                      : QStringLiteral("Line %1 %2").arg(spec.line + 1).arg(spoken(spec.caption).toLower()));
    return editor;
}

QLabel* FormView::createErrorLabel(const FieldSpec& spec) {
    auto* label = new QLabel(this);
    label->setObjectName(qt("lblError" + spec.id));
    if (spec.line < 0) {
        // One line kept free under each field (a form layout gives hidden widgets no room, so it is shown
        // empty): a message that comes or goes never moves the fields below, and never grows the window. A
        // long one is cut at the field's width; its tooltip says it all.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        label->setFixedHeight(label->fontMetrics().lineSpacing() + 2);
        return label;
    }
    label->setWordWrap(true);
    label->setVisible(false);
    return label;
}

void FormView::addMainFields(QFormLayout* layout) {
    for (const FieldSpec& spec : m_model.fields()) {
        if (spec.line >= 0) {
            continue;
        }
        // Caption and editor are siblings in the form, so the caption labels the editor for screen readers
        // (a label relation is found among the editor's siblings only); the message line is a row of its own.
        Binding binding{&spec, createEditor(spec), createErrorLabel(spec)};
        if (spec.kind == FieldKind::Flag) {
            layout->setWidget(layout->rowCount(), QFormLayout::FieldRole, binding.editor);
        } else {
            auto* caption = new QLabel(qt(spec.caption), this);
            caption->setObjectName(qt("lbl" + spec.id));
            caption->setBuddy(binding.editor);
            layout->addRow(caption, binding.editor);
        }
        layout->setWidget(layout->rowCount(), QFormLayout::FieldRole, binding.error);
        m_bindings.push_back(binding);
    }
}

QWidget* FormView::createLinesGrid() {
    auto* group = new QGroupBox(QStringLiteral("Expense lines"), this);
    group->setObjectName(QStringLiteral("grpLines"));
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    // Header captions are the buddies of the first line's editors; every editor has its own accessible name.
    std::vector<QLabel*> headers;
    int column = 1;
    for (const FieldSpec& spec : m_model.fields()) {
        if (spec.line != 0) {
            continue;
        }
        auto* header = new QLabel(qt(spec.caption), group);
        header->setObjectName(qt("lblHeader" + spec.id.substr(0, spec.id.size() - 1)));
        grid->addWidget(header, 0, column++,
                        spec.kind == FieldKind::Flag ? Qt::AlignHCenter : Qt::Alignment{});
        headers.push_back(header);
    }
    std::size_t headerIndex = 0;
    int lastLine = -1;
    int col = 0;
    for (const FieldSpec& spec : m_model.fields()) {
        if (spec.line < 0) {
            continue;
        }
        const int row = 1 + spec.line * 2;
        col = spec.line == lastLine ? col + 1 : 1;
        lastLine = spec.line;
        if (col == 1) {
            auto* number = new QLabel(QString::number(spec.line + 1), group);
            number->setObjectName(QStringLiteral("lblLine%1").arg(spec.line));
            grid->addWidget(number, row, 0, Qt::AlignRight | Qt::AlignVCenter);
            auto* error = createErrorLabel(spec);
            error->setObjectName(QStringLiteral("lblErrorLine%1").arg(spec.line));
            grid->addWidget(error, row + 1, 1, 1, 5);
        }
        Binding binding{&spec, createEditor(spec), nullptr};
        binding.editor->setParent(group);
        if (spec.id.rfind("Count", 0) == 0) {
            binding.editor->setMaximumWidth(
                binding.editor->fontMetrics().horizontalAdvance(QStringLiteral("00000.0")) + 16);
        } else if (spec.id.rfind("BillPurpose", 0) == 0) {
            binding.editor->setMinimumWidth(binding.editor->fontMetrics().averageCharWidth() * 28);
        }
        grid->addWidget(binding.editor, row, col,
                        spec.kind == FieldKind::Flag ? Qt::AlignHCenter : Qt::Alignment{});
        binding.error = group->findChild<QLabel*>(QStringLiteral("lblErrorLine%1").arg(spec.line));
        if (spec.line == 0 && headerIndex < headers.size()) {
            headers[headerIndex++]->setBuddy(binding.editor);
        }
        m_bindings.push_back(binding);
    }
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(1 + ExpenseModel::kLines * 2, 1);
    if (const auto* expense = dynamic_cast<const ExpenseModel*>(&m_model)) {
        new ExpenseTotals(*this, *expense, *grid, 6);
    }
    return group;
}

void FormView::show(const Binding& binding) {
    const QString text = qt(m_model.text(binding.spec->id));
    if (auto* box = qobject_cast<QCheckBox*>(binding.editor)) {
        box->setChecked(text == qt(std::string(kYes)));
    } else if (auto* combo = qobject_cast<QComboBox*>(binding.editor)) {
        const QString shown = qt(m_model.references(binding.spec->folderKey).displayFor(plain(text)));
        if (combo->currentText() != shown) {
            const int index = combo->findText(shown, Qt::MatchExactly);
            if (index >= 0) {
                combo->setCurrentIndex(index);
            } else {
                combo->setEditText(shown);
            }
        }
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(binding.editor)) {
        if (edit->toPlainText() != text) {
            edit->setPlainText(text);
        }
    } else if (auto* line = qobject_cast<QLineEdit*>(binding.editor)) {
        if (line->text() != text) {
            line->setText(text);
        }
    }
}

void FormView::refresh(const QWidget* except) {
    m_refreshing = true;
    for (const Binding& binding : m_bindings) {
        if (binding.editor != except) {
            show(binding);
        }
    }
    m_refreshing = false;
}

void FormView::userChanged(const std::string& id, const std::string& text, QWidget* from) {
    if (m_refreshing) {
        return;
    }
    m_model.setText(id, text);
    m_notes[id] = qt(m_model.readingNote(id));
    // The model may have filled other fields (a looked-up amount, a count of 1).
    refresh(from);
    recheck();
    emit edited();
}

void FormView::userLeft(const std::string& id) {
    m_model.finishEditing(id);
    refresh();
    recheck();
    emit edited();
}

void FormView::finishAll() {
    for (const Binding& binding : m_bindings) {
        m_model.finishEditing(binding.spec->id);
    }
    refresh();
}

void FormView::showErrors(const FieldErrors& errors) {
    m_errorFields.clear();
    for (const FieldError& error : errors) {
        m_errorFields.insert(error.field);
    }
    present(errors);
}

void FormView::recheck() {
    FieldErrors standing;
    if (!m_errorFields.empty()) {
        // Only the messages on show are checked again: typing never raises a new one before a save.
        for (const FieldError& error : m_model.validate()) {
            if (m_errorFields.count(error.field) != 0) {
                standing.push_back(error);
            }
        }
        m_errorFields.clear();
        for (const FieldError& error : standing) {
            m_errorFields.insert(error.field);
        }
    }
    present(standing);
}

void FormView::present(const FieldErrors& errors) {
    // Expense lines share one message line: the first message of the line is shown.
    std::set<QLabel*> used;
    for (const Binding& binding : m_bindings) {
        const std::string* message = messageFor(errors, binding.spec->id);
        binding.editor->setAccessibleDescription(message ? qt(*message) : QString());
        if (message != nullptr && used.insert(binding.error).second) {
            setMessage(binding.error, qt(*message), true);
        }
    }
    for (const Binding& binding : m_bindings) {
        if (used.count(binding.error) == 0) {
            const auto noted = m_notes.find(binding.spec->id);
            const QString note = noted == m_notes.end() ? QString() : noted->second;
            binding.editor->setAccessibleDescription(note);
            setMessage(binding.error, note, false);
        }
    }
}

QWidget* FormView::editor(const std::string& id) const {
    for (const Binding& binding : m_bindings) {
        if (binding.spec->id == id) {
            return binding.editor;
        }
    }
    return nullptr;
}

}  // namespace horalux::desktop
