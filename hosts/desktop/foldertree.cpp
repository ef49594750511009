// Folder tree nodes carry the position of their folder in a list kept beside the Qt model.
#include "hosts/desktop/foldertree.h"

#include <QIcon>

namespace horalux::desktop {
namespace {

// Each node keeps, under this role, its folder's position in m_folders as an int.
constexpr int kFolderRole = Qt::UserRole + 1;
// Stores are shallow; the bound only stops a damaged store that loops.
constexpr int kMaxDepth = 32;

}  // namespace

FolderTree::FolderTree() {
    m_model.setHorizontalHeaderLabels({QObject::tr("Folders")});
}

void FolderTree::load(const host::NameSpace& nameSpace) {
    // The model and the folder list are cleared together, because node positions index into the
    // new list from zero.
    m_model.removeRows(0, m_model.rowCount());
    m_folders.clear();
    std::shared_ptr<host::Folders> stores;
    // When the stores cannot be listed, the tree stays empty.
    try {
        stores = nameSpace.Folders();
    } catch (const std::exception&) {
        return;
    }
    // Collection indexes are 1-based up to Count inclusive. A store whose item or name throws is
    // left out, and the stores after it still load.
    for (std::int32_t i = 1; i <= stores->Count(); ++i) {
        try {
            auto store = stores->Item(i);
            QStandardItem* node = addNode(*m_model.invisibleRootItem(), store);
            node->setIcon(QIcon::fromTheme("drive-harddisk"));
            addChildren(*node, *store, 1);
        } catch (const std::exception&) {
        }
    }
}

// The position is the list's size before the push, so the third folder added gets 2 and folderAt
// finds it at m_folders[2].
QStandardItem* FolderTree::addNode(QStandardItem& parent, std::shared_ptr<host::MAPIFolder> folder) {
    auto* node = new QStandardItem(QString::fromStdString(folder->Name()));
    node->setEditable(false);
    node->setIcon(QIcon::fromTheme("folder"));
    node->setData(static_cast<int>(m_folders.size()), kFolderRole);
    m_folders.push_back(std::move(folder));
    parent.appendRow(node);
    return node;
}

void FolderTree::addChildren(QStandardItem& parent, const host::MAPIFolder& folder, int depth) {
    // Store children start at depth 1, so folders more than 32 levels below a store are not shown.
    if (depth > kMaxDepth) {
        return;
    }
    // A throw partway through keeps the children already added and drops the rest of that level.
    try {
        const auto children = folder.Folders();
        for (std::int32_t i = 1; i <= children->Count(); ++i) {
            auto child = children->Item(i);
            QStandardItem* node = addNode(parent, child);
            addChildren(*node, *child, depth + 1);
        }
    } catch (const std::exception&) {
    }
}

std::shared_ptr<host::MAPIFolder> FolderTree::folderAt(const QModelIndex& index) const {
    const QVariant position = index.data(kFolderRole);
    if (!position.isValid()) {
        return nullptr;
    }
    // A stored position beyond the current list gives null rather than reading past the end.
    const auto at = static_cast<std::size_t>(position.toInt());
    return at < m_folders.size() ? m_folders[at] : nullptr;
}

std::string FolderTree::pathAt(const QModelIndex& index) const {
    std::string path;
    for (QModelIndex node = index; node.isValid(); node = node.parent()) {
        // Each ancestor's text is put in front, from the node up: "1. Time Entries" under store
        // "Horalux" gives "\Horalux\1. Time Entries".
        path = "\\" + node.data().toString().toStdString() + path;
    }
    return path;
}

QModelIndex FolderTree::indexOfPath(const std::string& path) const {
    // Empty parts are dropped, so a leading or doubled backslash changes nothing. An empty path
    // has no names and returns an invalid index.
    const QStringList names = QString::fromStdString(path).split('\\', Qt::SkipEmptyParts);
    QModelIndex parent;
    QModelIndex found;
    for (const QString& name : names) {
        found = QModelIndex();
        for (int row = 0; row < m_model.rowCount(parent); ++row) {
            const QModelIndex child = m_model.index(row, 0, parent);
            // Among siblings with the same name, the first row wins.
            if (child.data().toString().compare(name, Qt::CaseInsensitive) == 0) {
                found = child;
                break;
            }
        }
        if (!found.isValid()) {
            return {};
        }
        parent = found;
    }
    return found;
}

QModelIndex FolderTree::indexOfEntryId(const std::string& entryId) const {
    // The search is linear over every folder, comparing entry ids, and skips folders whose id
    // throws. The first matching folder's position is then found in the model by a recursive
    // search on the role; if that search fails, the result is invalid without looking further.
    for (std::size_t at = 0; at < m_folders.size(); ++at) {
        try {
            if (m_folders[at]->EntryID() != entryId) {
                continue;
            }
        } catch (const std::exception&) {
            continue;
        }
        const QModelIndexList found = m_model.match(m_model.index(0, 0), kFolderRole, static_cast<int>(at), 1,
                                                    Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? QModelIndex() : found.first();
    }
    return {};
}

}  // namespace horalux::desktop
