// The folder picker's widgets over FolderPicker.
#include "addin/ui/folderpickerdialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace horalux::ui {

FolderPickerDialog::FolderPickerDialog(settings::FolderPicker picker, DialogServices services,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_picker(std::move(picker)),
      m_services(std::move(services)) {
    setObjectName("frmSelectFolder");
    setWindowTitle("Select Path");

    // The folder name is only shown. The path below is what the user edits.
    auto* folder = new QLineEdit(QString::fromStdString(m_picker.folderText));
    folder->setObjectName("txtFolder");
    folder->setReadOnly(true);
    folder->setToolTip("The folder whose location you are choosing");
    m_path = new QLineEdit(QString::fromStdString(m_picker.pathText));
    m_path->setObjectName("txtPath");
    m_path->setToolTip("The folder's path: \\ and the store's name, then each folder's name");
    m_path->setMinimumWidth(360);
    m_tree = new QTreeWidget;
    m_tree->setObjectName("tvwFolders");
    m_tree->setHeaderHidden(true);
    m_tree->setToolTip("Choose the folder");
    m_tree->setMinimumSize(360, 300);

    auto* fields = new QFormLayout;
    auto* folderLabel = new QLabel("Folder:");
    folderLabel->setBuddy(folder);
    fields->addRow(folderLabel, folder);
    auto* pathLabel = new QLabel("&Path:");
    pathLabel->setBuddy(m_path);
    fields->addRow(pathLabel, m_path);
    auto* treeLabel = new QLabel("Folder &List:");
    treeLabel->setBuddy(m_tree);

    auto* ok = new QPushButton("Ok");
    ok->setObjectName("cmbOk");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("cmbCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(treeLabel);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The tree is built before the selection signal is connected, so selecting the stored node
    // here does not call click.
    addNodes(m_picker.roots(), nullptr);
    // m_selected is the last node visited whose key equals selectedKey, with children visited
    // before their parent. It is null when nothing matches, and then no node is selected.
    if (m_selected != nullptr) {
        m_tree->setCurrentItem(m_selected);
        m_tree->scrollToItem(m_selected);
    }
    // Only a chosen node changes the path: the tree taking the focus or loading does not.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        const auto chosen = m_tree->selectedItems();
        if (!chosen.isEmpty()) {
            // The node's key, stored under UserRole, goes to click. The line edit then shows the
            // picker's new pathText, replacing anything typed.
            m_picker.click(chosen.front()->data(0, Qt::UserRole).toString().toStdString());
            m_path->setText(QString::fromStdString(m_picker.pathText));
        }
    });
    connect(ok, &QPushButton::clicked, this, &FolderPickerDialog::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_tree->setFocus();
}

// The recursion depth follows the folders' nesting.
void FolderPickerDialog::addNodes(const std::vector<settings::FolderNode>& nodes, QTreeWidgetItem* parent) {
    for (const settings::FolderNode& node : nodes) {
        auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, QString::fromStdString(node.text));
        item->setData(0, Qt::UserRole, QString::fromStdString(node.key));
        addNodes(node.children, item);
        // Expansion is set once the node's children exist.
        item->setExpanded(node.expanded);
        if (node.key == m_picker.selectedKey()) {
            m_selected = item;
        }
    }
}

void FolderPickerDialog::ok() {
    // Text typed into the path box goes into the picker before Ok, so manual edits are what gets
    // written.
    m_picker.pathText = m_path->text().toStdString();
    // Written and NoRow close the dialog. WriteFailed reports the unsaved setting and leaves the
    // dialog open, so the user can try again or cancel.
    switch (m_picker.Ok(m_services.write)) {
        case settings::FolderPicker::OkResult::Written:
        case settings::FolderPicker::OkResult::NoRow:
            accept();
            break;
        case settings::FolderPicker::OkResult::WriteFailed:
            // The unsaved setting is named by the picker kind's path setting.
            reportUnsavedSettings(m_services, {std::string(items::kindDef(*m_picker.kind()).pathSetting)});
            break;
    }
}

}  // namespace horalux::ui
