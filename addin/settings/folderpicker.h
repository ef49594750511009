// The folder picker without its widgets: every folder of every open store as a tree of keyed nodes
// ("R1", "R1_3", ...), opened at a folder location's stored path, and the path its Ok stores.
#pragma once

#include "addin/host/objectmodel.h"
#include "addin/items/itemschema.h"
#include "addin/settings/settingwriter.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::settings {

struct FolderNode {
    std::string key;   // "R" and the store's position, then "_" and the position among siblings per level
    std::string text;  // the folder's name
    bool expanded = false;
    std::vector<FolderNode> children;
};

class FolderPicker {
  public:
    // `stores`: the open stores' top folders, in the profile's order (none: an empty tree). `kind`: the
    // folder location being changed, none when no row was chosen. `storedPath`: its stored value.
    FolderPicker(const std::shared_ptr<host::Folders>& stores, std::optional<items::ItemKind> kind,
                 std::string caption, std::string storedPath);

    const std::vector<FolderNode>& roots() const { return m_roots; }
    // The key of the selected node, "" when none is selected.
    const std::string& selectedKey() const { return m_selected; }
    const FolderNode* node(std::string_view key) const;
    // "\" and the texts from the store's top folder down to the node; "" for an unknown key.
    std::string pathOf(std::string_view key) const;

    // The folder being changed (read-only in the dialog) and the path to store (editable).
    std::string folderText;
    std::string pathText;

    // A click on a node: its path becomes the text to store.
    void click(std::string_view key);

    enum class OkResult { Written, NoRow, WriteFailed };
    // Stores pathText, unchecked, as the row's "Path_" setting.
    OkResult Ok(const SettingWriter& write) const;

    std::optional<items::ItemKind> kind() const { return m_kind; }

  private:
    void RecurseFolders(FolderNode& parent, const host::MAPIFolder& folder, std::string_view toFollow);

    std::optional<items::ItemKind> m_kind;
    std::vector<FolderNode> m_roots;
    std::string m_selected;
};

}  // namespace horalux::settings
