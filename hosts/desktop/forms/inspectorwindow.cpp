// The item window around a form: toolbar, shortcuts, status line, title and the questions on close.
#include "hosts/desktop/forms/inspectorwindow.h"

#include "hosts/desktop/formmodels/formmodels.h"
#include "hosts/desktop/forms/formview.h"

#include <QAction>
#include <QCloseEvent>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace horalux::desktop {
namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// The edited handler compares the status text with this one, so it can clear it once the form no
// longer matches what was saved.
constexpr const char* kProductTitle = "Horalux";
constexpr const char* kSavedMessage = "Saved.";

// Used only when the host gave the form no message service.
host::MessageResult askWithQt(QWidget* parent, const std::string& text) {
    // Any answer other than Yes or No, including closing the box, counts as Cancel.
    const auto answer = QMessageBox::question(parent, qt(kProductTitle), qt(text),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return answer == QMessageBox::Yes  ? host::MessageResult::Yes
           : answer == QMessageBox::No ? host::MessageResult::No
                                       : host::MessageResult::Cancel;
}

}  // namespace

InspectorWindow::InspectorWindow(std::shared_ptr<host::Item> item, FormEnvironment environment,
                                 QWidget* parent)
    : QMainWindow(parent),
      m_model(makeFormModel(std::move(item), environment)),
      m_environment(std::move(environment)) {
    setObjectName(QStringLiteral("frmInspector"));
    m_view = new FormView(*m_model, this);
    setCentralWidget(m_view);
    createActions();
    statusBar()->setObjectName(QStringLiteral("stbStatus"));
    // The newest notice from the model is shown when the window opens.
    if (!m_model->notices().empty()) {
        statusBar()->showMessage(qt(m_model->notices().back()));
    }
    connect(m_view, &FormView::edited, this, [this] {
        // "Saved." speaks of the item as it was; after an edit it no longer is.
        if (statusBar()->currentMessage() == QLatin1String(kSavedMessage)) {
            statusBar()->clearMessage();
        }
        if (!m_model->notices().empty()) {
            statusBar()->showMessage(qt(m_model->notices().back()));
        }
    });
    updateTitle();
    // The window opens at its natural size but at least 560 pixels wide.
    resize(sizeHint().expandedTo(QSize(560, 0)));
}

// The view's editors report losing focus while Qt tears the children down, after this destructor: the view
// must go while the model it writes to is still alive.
InspectorWindow::~InspectorWindow() {
    delete m_view;
}

std::shared_ptr<host::Item> InspectorWindow::item() const {
    return m_model->item();
}

void InspectorWindow::createActions() {
    auto* toolbar = addToolBar(QStringLiteral("Form"));
    toolbar->setObjectName(QStringLiteral("tbrForm"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    struct Command {
        const char* name;
        const char* text;
        QKeySequence keys;
        QStyle::StandardPixmap icon;
        std::function<void()> run;
    };
    // Escape calls close(), so it goes through closeEvent and its question about unsaved changes,
    // as the title bar's close does.
    const Command commands[] = {
        {"Save", "Save", QKeySequence::Save, QStyle::SP_DialogSaveButton, [this] { save(); }},
        {"SaveAndClose", "Save and Close", QKeySequence(Qt::CTRL | Qt::Key_Return),
         QStyle::SP_DialogApplyButton, [this] { saveAndClose(); }},
        {"Close", "Close", QKeySequence(Qt::Key_Escape), QStyle::SP_DialogCloseButton, [this] { close(); }},
    };
    for (const Command& command : commands) {
        auto* action =
            new QAction(style()->standardIcon(command.icon), QString::fromLatin1(command.text), this);
        action->setObjectName(QStringLiteral("act") + QString::fromLatin1(command.name));
        action->setShortcut(command.keys);
        action->setToolTip(QStringLiteral("%1 (%2)").arg(QString::fromLatin1(command.text),
                                                         command.keys.toString(QKeySequence::NativeText)));
        connect(action, &QAction::triggered, this, command.run);
        toolbar->addAction(action);
        addAction(action);
        if (QWidget* button = toolbar->widgetForAction(action)) {
            button->setObjectName(QStringLiteral("btn") + QString::fromLatin1(command.name));
            button->setAccessibleName(QString::fromLatin1(command.text));
        }
    }
    addTimerAction(toolbar);
}

bool InspectorWindow::save() {
    // The order matters: fields are tidied, the user confirms, the model saves, a conflict is
    // settled, then field errors and other failures are reported. It returns true only when the
    // item was saved.
    m_view->finishAll();
    if (!confirmSave()) {
        return false;
    }
    SaveResult result = m_model->save();
    if (result.changedElsewhere) {
        // If the user reloads or cancels, changedElsewhere stays set and nothing more is reported.
        // Overwrite goes on with the result of the forced save. A failed reload comes back as a
        // plain failure.
        result = settleChangedElsewhere();
        if (result.changedElsewhere) {
            return false;
        }
    }
    // An empty list clears messages left from an earlier save.
    m_view->showErrors(result.errors);
    if (!result.errors.empty()) {
        const FieldError& first = result.errors.front();
        statusBar()->showMessage(QStringLiteral("Not saved: ") + qt(first.message));
        // Focus goes to the first field in error, so the keyboard lands where the status message
        // points.
        if (QWidget* editor = m_view->editor(first.field)) {
            editor->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
    if (!result.saved) {
        const std::string text = "The item could not be saved: " + result.failure;
        statusBar()->showMessage(qt(text));
        if (m_environment.messages) {
            m_environment.messages->messageBox(text, kProductTitle, host::MessageButtons::Ok,
                                               host::MessageIcon::Critical);
        } else {
            QMessageBox::critical(this, qt(kProductTitle), qt(text));
        }
        return false;
    }
    // "Saved." disappears after 5000 ms, or sooner at the next edit.
    statusBar()->showMessage(QString::fromLatin1(kSavedMessage), 5000);
    updateTitle();
    emit itemSaved();
    return true;
}

void InspectorWindow::saveAndClose() {
    // A new item the user never filled in closes without an attempt to save. A failed save keeps
    // the window open.
    if (m_model->isUntouchedNew() || save()) {
        close();
    }
}

bool InspectorWindow::confirmSave() {
    if (m_model->isUntouchedNew()) {
        statusBar()->showMessage(QStringLiteral("Nothing to save: the new item has not been filled in."));
        return false;
    }
    // Fields in error are shown first; the question is for an entry that could be saved as it is.
    const std::string question = m_model->saveQuestion();
    // If there is no question, or the entry has errors, save goes ahead so the model's errors are
    // shown; the question is asked only of an entry that would save.
    if (question.empty() || !m_model->validate().empty()) {
        return true;
    }
    if (ask(question, host::MessageButtons::YesNo, host::MessageIcon::Question) == host::MessageResult::Yes) {
        return true;
    }
    statusBar()->showMessage(QStringLiteral("Not saved."));
    return false;
}

void InspectorWindow::updateTitle() {
    setWindowTitle(qt(m_model->title()));
}

// Returns true when closing may go on: nothing changed, the user said Yes and the save succeeded,
// or the user said No and discards the changes. Cancel returns false.
bool InspectorWindow::settleChanges() {
    if (!m_model->isChanged()) {
        return true;
    }
    const std::string question = m_model->isNew()
                                     ? "Do you want to save this new " + m_model->formName() + "?"
                                     : "Do you want to save the changes to \"" + m_model->title() + "\"?";
    const host::MessageResult answer =
        ask(question, host::MessageButtons::YesNoCancel, host::MessageIcon::Question);
    if (answer == host::MessageResult::Yes) {
        return save();
    }
    return answer == host::MessageResult::No;
}

host::MessageResult InspectorWindow::ask(const std::string& text, host::MessageButtons buttons,
                                         host::MessageIcon icon) {
    // The host's message service is used when the environment has one; otherwise a Qt box is
    // shown.
    return m_environment.messages ? m_environment.messages->messageBox(text, kProductTitle, buttons, icon)
                                  : askWithQt(this, text);
}

SaveResult InspectorWindow::settleChangedElsewhere() {
    const std::string question = "\"" + m_model->title() +
                                 "\" was changed by someone else since you opened it.\n\n"
                                 "Yes: Reload it as it is saved now (your changes here are lost).\n"
                                 "No: Overwrite it with your version.\n"
                                 "Cancel: go back to the form without saving.";
    const host::MessageResult answer =
        ask(question, host::MessageButtons::YesNoCancel, host::MessageIcon::Exclamation);
    // The returned result keeps changedElsewhere set for Yes and Cancel, so save stops without
    // reporting more. For No, the result of the forced save is returned instead.
    SaveResult result;
    result.changedElsewhere = true;
    if (answer == host::MessageResult::No) {
        return m_model->save(SaveMode::Overwrite);
    }
    if (answer == host::MessageResult::Yes) {
        try {
            m_model->reload();
        } catch (const std::exception& e) {
            // A failed reload clears changedElsewhere, so save shows the exception text as an
            // ordinary failure.
            result.changedElsewhere = false;
            result.failure = e.what();
            return result;
        }
        m_view->refresh();
        m_view->showErrors({});
        // Emitting edited lets the window's handler clear "Saved." and show the model's newest
        // notice for the reloaded item.
        emit m_view->edited();
        updateTitle();
        statusBar()->showMessage(QStringLiteral("Reloaded: the form shows the item as it is saved now."));
    } else {
        statusBar()->showMessage(QStringLiteral("Not saved: the item was changed elsewhere."));
    }
    return result;
}

void InspectorWindow::closeEvent(QCloseEvent* event) {
    // Once a close has been settled, a later close event is accepted without asking again, and
    // windowClosed is not emitted a second time.
    if (m_closed) {
        event->accept();
        return;
    }
    if (!settleChanges()) {
        event->ignore();
        return;
    }
    event->accept();
    m_closed = true;
    emit windowClosed();
}

}  // namespace horalux::desktop
