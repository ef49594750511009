// The item window: the form of the item's message class under a toolbar with Save, Save and Close and
// Close; closing a changed item asks whether to save it. The host wraps it as the item's inspector.
#pragma once

#include "addin/host/objectmodel.h"
#include "hosts/desktop/formmodels/formenvironment.h"
#include "hosts/desktop/formmodels/formmodel.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QToolBar;

namespace horalux::desktop {

class FormView;

class InspectorWindow : public QMainWindow {
    Q_OBJECT

  public:
    // The window does not delete itself on close; the host decides its lifetime (WA_DeleteOnClose).
    InspectorWindow(std::shared_ptr<host::Item> item, FormEnvironment environment, QWidget* parent = nullptr);
    ~InspectorWindow() override;

    std::shared_ptr<host::Item> item() const;
    // The form's state, for the host and tests.
    FormModel& model() const { return *m_model; }

    // What Save does: validates, saves, shows what is wrong; true when the item was saved.
    bool save();

  signals:
    void itemSaved();     // after each successful save (the explorer refreshes its list)
    void windowClosed();  // once, when the window has really closed (not when the user chose Cancel)

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void createActions();
    // Start timer / Stop timer on a time entry's form (inspectortimer.cpp).
    void addTimerAction(QToolBar* toolbar);
    void startOrStopTimer();
    void saveAndClose();
    void updateTitle();
    // Asks about unsaved changes; true when the window may close.
    bool settleChanges();
    // Whether a save may go ahead: never for a new item the user has not changed, and only when the user
    // says so where the form has a question (a time entry without a duration).
    bool confirmSave();
    // Someone else saved the item since the form read it: asks whether to reload it, overwrite it or go
    // back to the form, and does it; what the save came to.
    SaveResult settleChangedElsewhere();
    host::MessageResult ask(const std::string& text, host::MessageButtons buttons, host::MessageIcon icon);

    std::unique_ptr<FormModel> m_model;
    FormEnvironment m_environment;
    FormView* m_view = nullptr;
    bool m_closed = false;
    QAction* m_timerAction = nullptr;
};

}  // namespace horalux::desktop
