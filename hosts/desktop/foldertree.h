// The explorer's folder tree: every store of the profile with its folders, as a Qt item model whose nodes
// know their folder and their path ("\Horalux\1. Time Entries"). Plain class, tested headless.
#pragma once

#include "addin/host/objectmodel.h"

#include <QStandardItemModel>

#include <memory>
#include <string>
#include <vector>

namespace horalux::desktop {

class FolderTree {
  public:
    FolderTree();

    QStandardItemModel* model() { return &m_model; }

    // Reads the stores' folders again. A store or folder that cannot be read shows without children.
    void load(const host::NameSpace& nameSpace);

    std::shared_ptr<host::MAPIFolder> folderAt(const QModelIndex& index) const;
    // "\" + store name + "\" + each folder name; empty for no node.
    std::string pathAt(const QModelIndex& index) const;
    // The node of a path as pathAt writes it (names compare case-insensitively); invalid when absent.
    QModelIndex indexOfPath(const std::string& path) const;
    // The node of the folder with that entry identifier; invalid when the tree does not hold it.
    QModelIndex indexOfEntryId(const std::string& entryId) const;

  private:
    void addChildren(QStandardItem& parent, const host::MAPIFolder& folder, int depth);
    QStandardItem* addNode(QStandardItem& parent, std::shared_ptr<host::MAPIFolder> folder);

    QStandardItemModel m_model;
    std::vector<std::shared_ptr<host::MAPIFolder>> m_folders;
};

}  // namespace horalux::desktop
