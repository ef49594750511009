// Building the folder tree and storing the chosen path.
#include "addin/settings/folderpicker.h"

#include <charconv>

namespace horalux::settings {
namespace {

struct Split {
    std::string_view head;
    std::string_view rest;
};

// "Inbox\Sub\Deep" splits into "Inbox" and "Sub\Deep"; a path without a backslash is all head with
// an empty rest.
Split splitFirst(std::string_view path) {
    const auto separator = path.find('\\');
    if (separator == std::string_view::npos) {
        return {path, {}};
    }
    return {path.substr(0, separator), path.substr(separator + 1)};
}

// The folders of a collection, 1-based; a failing count or item leaves the list short.
std::vector<std::shared_ptr<host::MAPIFolder>> foldersOf(const host::Folders* folders) {
    std::vector<std::shared_ptr<host::MAPIFolder>> list;
    if (folders == nullptr) {
        return list;
    }
    try {
        const std::int32_t count = folders->Count();
        for (std::int32_t i = 1; i <= count; ++i) {
            // Items that come back null stay in the list; they still get a node, but no children.
            list.push_back(folders->Item(i));
        }
    } catch (...) {
    }
    return list;
}

// A null folder or a failing Name gives "", and an empty name never matches the path, since a
// match needs a non-empty head.
std::string nameOf(const std::shared_ptr<host::MAPIFolder>& folder) {
    try {
        return folder ? folder->Name() : std::string();
    } catch (...) {
        return {};
    }
}

std::shared_ptr<host::Folders> subfoldersOf(const host::MAPIFolder& folder) {
    try {
        return folder.Folders();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

FolderPicker::FolderPicker(const std::shared_ptr<host::Folders>& stores, std::optional<items::ItemKind> kind,
                           std::string caption, std::string storedPath)
    : folderText(std::move(caption)), pathText(std::move(storedPath)), m_kind(kind) {
    // Only a stored path starting with "\" is followed; any other value builds the tree with
    // nothing expanded or selected. For "\Mailbox\Inbox" the head is "Mailbox" and the rest
    // "Inbox".
    std::string_view toFollow = pathText;
    if (!toFollow.empty() && toFollow.front() == '\\') {
        toFollow.remove_prefix(1);
    } else {
        toFollow = {};
    }
    const Split split = splitFirst(toFollow);
    std::string target;
    const auto stores_ = foldersOf(stores.get());
    for (std::size_t i = 0; i < stores_.size(); ++i) {
        FolderNode root{"R" + std::to_string(i + 1), nameOf(stores_[i]), false, {}};
        // Names are compared exactly, case included; when several stores share the name, each is
        // expanded and followed, and the last match's key is selected.
        const bool onPath = !split.head.empty() && split.head == root.text;
        root.expanded = onPath;
        if (onPath && split.rest.empty()) {
            target = root.key;
        }
        if (stores_[i]) {
            // The whole tree is built up front; stores off the path are walked with nothing to
            // follow, so none of their folders expand or get selected.
            RecurseFolders(root, *stores_[i], onPath ? split.rest : std::string_view{});
        }
        m_roots.push_back(std::move(root));
    }
    if (!target.empty()) {
        m_selected = target;
    }
}

void FolderPicker::RecurseFolders(FolderNode& parent, const host::MAPIFolder& folder,
                                  std::string_view toFollow) {
    const Split split = splitFirst(toFollow);
    std::string target;
    const auto subfolders = subfoldersOf(folder);
    const auto children = foldersOf(subfolders.get());
    for (std::size_t j = 0; j < children.size(); ++j) {
        // Keys grow one level at a time: the third child of "R1" is "R1_3", and its second child
        // "R1_3_2".
        FolderNode child{parent.key + "_" + std::to_string(j + 1), nameOf(children[j]), false, {}};
        const bool onPath = !split.head.empty() && split.head == child.text;
        child.expanded = onPath;
        if (onPath && split.rest.empty()) {
            target = child.key;
        }
        if (children[j]) {
            RecurseFolders(child, *children[j], onPath ? split.rest : std::string_view{});
        }
        parent.children.push_back(std::move(child));
    }
    if (!target.empty()) {
        m_selected = target;
    }
}

const FolderNode* FolderPicker::node(std::string_view key) const {
    if (key.size() < 2 || key.front() != 'R') {
        return nullptr;
    }
    const std::vector<FolderNode>* level = &m_roots;
    const FolderNode* found = nullptr;
    std::string_view rest = key.substr(1);
    while (true) {
        const auto separator = rest.find('_');
        const std::string_view part = rest.substr(0, separator);
        std::size_t position = 0;
        // Each "_"-separated part must be a whole decimal number from 1 to the size of its level,
        // so "R0", "R1_", "R1_x" and positions past the siblings give null. "R2_3" is the third
        // child of the second store.
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), position);
        if (error != std::errc() || end != part.data() + part.size() || position < 1 ||
            position > level->size()) {
            return nullptr;
        }
        found = &(*level)[position - 1];
        if (separator == std::string_view::npos) {
            return found;
        }
        level = &found->children;
        rest = rest.substr(separator + 1);
    }
}

std::string FolderPicker::pathOf(std::string_view key) const {
    // Checking the full key first means every shorter prefix names an existing ancestor, so
    // node(prefix) below is never null. "R1_3" gives "\Mailbox\Inbox" when store 1 is "Mailbox"
    // and its third folder "Inbox".
    if (node(key) == nullptr) {
        return {};
    }
    std::string path;
    std::string_view prefix = key;
    // Every prefix of the key that ends before an "_" names an ancestor; walking them from the root
    // builds the path downwards.
    for (std::size_t end = key.find('_');; end = key.find('_', end + 1)) {
        prefix = key.substr(0, end);
        path += '\\';
        path += node(prefix)->text;
        if (end == std::string_view::npos) {
            break;
        }
    }
    return path;
}

void FolderPicker::click(std::string_view key) {
    // An unknown key leaves pathText as it was.
    if (node(key) != nullptr) {
        pathText = pathOf(key);
    }
}

FolderPicker::OkResult FolderPicker::Ok(const SettingWriter& write) const {
    // Without a folder location there is no setting to write; otherwise the writer's boolean
    // result decides between Written and WriteFailed.
    if (!m_kind) {
        return OkResult::NoRow;
    }
    return write(items::kindDef(*m_kind).pathSetting, pathText) ? OkResult::Written : OkResult::WriteFailed;
}

}  // namespace horalux::settings
