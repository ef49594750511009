// frmOptions: the user's defaults, naming, folder locations and company data on four tabs, over
// OptionsState. Ok and Apply write through the given writer; a value the store does not keep is reported
// in a message box and the dialog stays open with the user's changes.
#pragma once

#include "addin/host/objectmodel.h"
#include "addin/host/uiservices.h"
#include "addin/settings/optionsstate.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimeEdit;
class QTreeWidget;

namespace horalux::ui {

// What the add-in's dialogs need from the host: message boxes, the settings writer and the open stores.
struct DialogServices {
    std::shared_ptr<host::MessageService> messages;
    settings::SettingWriter write;
    std::function<std::shared_ptr<host::Folders>()> stores;  // none when the stores cannot be read
};

// Shows the warning for settings the store did not keep; nothing when `failed` is empty.
void reportUnsavedSettings(const DialogServices& services, const std::vector<std::string>& failed);

class OptionsDialog : public QDialog {
    Q_OBJECT
  public:
    OptionsDialog(settings::OptionsState state, DialogServices services, QWidget* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QWidget* buildGeneral();
    QWidget* buildView();
    QWidget* buildFolderLocations();
    QWidget* buildOther();
    void fill();
    void trackChanges();
    void showTab(int index);
    void enableApply();
    // The widgets' values into the state, then Apply; false when a value was not kept.
    bool apply();
    void modifyLocation();

    settings::OptionsState m_state;
    DialogServices m_services;
    bool m_currentTimeSelected = true;

    QTabWidget* m_tabs = nullptr;
    std::array<QComboBox*, 4> m_defaults{};
    QLineEdit* m_duration = nullptr;
    QRadioButton* m_currentTime = nullptr;
    QRadioButton* m_fixedTime = nullptr;
    QTimeEdit* m_startTime = nullptr;
    std::array<QCheckBox*, 5> m_folderNaming{};
    std::array<QCheckBox*, 5> m_formNaming{};
    QTreeWidget* m_locations = nullptr;
    std::array<QLineEdit*, 6> m_texts{};
    QPushButton* m_apply = nullptr;
};

}  // namespace horalux::ui
