// frmSelectFolder: the tree of every folder of every store, opened at a folder location's stored path; Ok
// stores the path at once through the writer and keeps the picker open when the store refuses it.
#pragma once

#include "addin/settings/folderpicker.h"
#include "addin/ui/optionsdialog.h"

#include <QDialog>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace horalux::ui {

class FolderPickerDialog : public QDialog {
    Q_OBJECT
  public:
    FolderPickerDialog(settings::FolderPicker picker, DialogServices services, QWidget* parent = nullptr);

    // The path Ok stored.
    const std::string& chosenPath() const { return m_picker.pathText; }

  private:
    void addNodes(const std::vector<settings::FolderNode>& nodes, QTreeWidgetItem* parent);
    void ok();

    settings::FolderPicker m_picker;
    DialogServices m_services;
    QLineEdit* m_path = nullptr;
    QTreeWidget* m_tree = nullptr;
    QTreeWidgetItem* m_selected = nullptr;
};

}  // namespace horalux::ui
