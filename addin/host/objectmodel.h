// The object model the add-in drives: application, namespace of stores, folders, items with their built-in
// fields and typed user fields, filters, explorers and inspectors with their events. Add-in code depends
// only on these interfaces; the personal folders store and the desktop host implement them.
// Members that "fail" throw AutomationError. Interfaces only grow at the end of each class.
#pragma once

#include "addin/host/automation.h"
#include "addin/host/event.h"
#include "addin/host/outlookcommandbars.h"
#include "base/datetime.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace horalux::host {

class Application;
class NameSpace;
class Folders;
class MAPIFolder;
class Items;
class Item;
class UserProperties;
class UserProperty;
class Explorer;
class Explorers;
class Inspector;
class Inspectors;

// The kinds of user field an item can carry.
enum class PropertyType { Text, Number, YesNo, Date };

// The value of a user field; std::monostate stands for a field that holds nothing yet.
using PropertyValue = std::variant<std::monostate, std::string, double, bool, base::DateTime>;

// The kind of user field that holds `value` (text for a value that holds nothing).
inline PropertyType propertyTypeOf(const PropertyValue& value) {
    return std::holds_alternative<double>(value)           ? PropertyType::Number
           : std::holds_alternative<bool>(value)           ? PropertyType::YesNo
           : std::holds_alternative<base::DateTime>(value) ? PropertyType::Date
                                                           : PropertyType::Text;
}

// The class every item of the store reports (the entries and the lists are all journal-like items).
inline constexpr std::int32_t kJournalItemClass = 1;

class UserProperty {
  public:
    virtual ~UserProperty() = default;
    virtual std::string Name() const = 0;
    virtual PropertyType Type() const = 0;
    virtual PropertyValue Value() const = 0;
    // A value of another kind is converted where that is exact (text "12.5" to a number...); otherwise fails.
    virtual void setValue(const PropertyValue& value) = 0;
};

class UserProperties {
  public:
    virtual ~UserProperties() = default;
    virtual std::int32_t Count() const = 0;
    // 1-based; fails outside 1..Count.
    virtual std::shared_ptr<host::UserProperty> Item(std::int32_t index) const = 0;
    // The named field (names compare case-insensitively), or none.
    virtual std::shared_ptr<host::UserProperty> Find(std::string_view name) const = 0;
    // Adds a field, or returns the existing one of that name when it has the same type; fails otherwise.
    virtual std::shared_ptr<host::UserProperty> Add(std::string_view name, PropertyType type) = 0;
    virtual void Remove(std::string_view name) = 0;
};

class Item {
  public:
    virtual ~Item() = default;
    virtual std::int32_t Class() const = 0;
    virtual std::string MessageClass() const = 0;
    virtual void setMessageClass(std::string_view value) = 0;
    // Date fields hold no date until one is written.
    virtual std::optional<base::DateTime> Start() const = 0;
    virtual void setStart(std::optional<base::DateTime> value) = 0;
    // Minutes.
    virtual std::int32_t Duration() const = 0;
    virtual void setDuration(std::int32_t minutes) = 0;
    virtual std::string Subject() const = 0;
    virtual void setSubject(std::string_view value) = 0;
    virtual std::string Mileage() const = 0;
    virtual void setMileage(std::string_view value) = 0;
    virtual std::string Role() const = 0;
    virtual void setRole(std::string_view value) = 0;
    virtual std::optional<base::DateTime> DateCompleted() const = 0;
    virtual void setDateCompleted(std::optional<base::DateTime> value) = 0;
    virtual std::shared_ptr<host::UserProperties> UserProperties() = 0;
    // Writes the item (a new item joins its folder). Changes are not visible to others before this.
    virtual void Save() = 0;
    // Saves only when the stored item is still as this object read (or last saved) it: false, with
    // nothing written, when someone else saved it meanwhile. A host that keeps no change counter saves.
    virtual bool SaveIfUnchanged() {
        Save();
        return true;
    }
    // Reads the item again as it is stored now, dropping unsaved changes; a host that keeps no copy of
    // its own does nothing.
    virtual void Reload() {}
    // What tells this stored item from every other in the session's stores (two objects of one stored
    // item give the same); "" until it is first saved, or from a host that has none.
    virtual std::string EntryID() const { return {}; }
    virtual void Delete() = 0;
    // Opens the item in its form, modeless; a host without windows fails.
    virtual void Display() = 0;
    virtual bool Saved() const = 0;
};

// One item's fields as its own reads return them, read in one go: the built-in fields, and the user fields
// in UserProperties order with their names as stored.
struct ItemField {
    std::string name;
    PropertyType type = PropertyType::Text;
    PropertyValue value;
};
struct ItemData {
    std::string messageClass;
    std::optional<base::DateTime> start;
    std::int32_t duration = 0;
    std::string subject;
    std::string mileage;
    std::string role;
    std::optional<base::DateTime> dateCompleted;
    std::vector<ItemField> fields;
};

class Items {
  public:
    virtual ~Items() = default;
    virtual std::int32_t Count() const = 0;
    // 1-based, in the order of the last Sort (else the order the items were added); fails outside 1..Count.
    virtual std::shared_ptr<host::Item> Item(std::int32_t index) const = 0;
    // A new, unsaved item of the folder with that message class.
    virtual std::shared_ptr<host::Item> Add(std::string_view messageClass) = 0;
    // `property` is a bracketed field name such as "[DateCompleted]"; fails for a malformed name.
    virtual void Sort(std::string_view property, bool descending) = 0;
    // First match in sort order, or none. A malformed filter fails.
    virtual std::shared_ptr<host::Item> Find(std::string_view filter) const = 0;
    // The matching subset, sorted as this collection. A malformed filter fails.
    virtual std::shared_ptr<host::Items> Restrict(std::string_view filter) const = 0;

    // Added for reading large sets: calls `visit` once per item of the collection as it stands at the call,
    // in Item order, with what Item(i) and its reads would return. The data is valid during the visit only. A
    // collection that cannot read in bulk returns false having visited nothing, and the caller reads item by
    // item; a failing read fails the call.
    virtual bool ReadAll(const std::function<void(const ItemData&)>& visit) const {
        static_cast<void>(visit);
        return false;
    }

    // Added for folders too large to hold in memory. The ids of the collection's items in the order
    // Sort(property, descending) gives them, read without loading the folder; none when this collection
    // cannot answer that sort so, or when it is known without reading them to hold fewer than `atLeast`
    // items (the caller then sorts and reads as usual). The ids are a snapshot: they stay as read while
    // others write.
    virtual std::optional<std::vector<std::int64_t>> ReadOrder(std::string_view property, bool descending,
                                                               std::size_t atLeast) const {
        static_cast<void>(property);
        static_cast<void>(descending);
        static_cast<void>(atLeast);
        return std::nullopt;
    }
    // Calls `visit` once per id, in the order given, with what a bulk read gives for that item, or with
    // nullptr for an id whose item is no longer in the folder. The data is valid during the visit only.
    // False, having visited nothing, when ids cannot be read here.
    virtual bool ReadByIds(const std::vector<std::int64_t>& ids,
                           const std::function<void(const ItemData*)>& visit) const {
        static_cast<void>(ids);
        static_cast<void>(visit);
        return false;
    }
    // The item of an id ReadOrder gave, or none when it is no longer in the folder (or ids are not offered).
    virtual std::shared_ptr<host::Item> ItemById(std::int64_t id) const {
        static_cast<void>(id);
        return nullptr;
    }
};

class Folders {
  public:
    virtual ~Folders() = default;
    virtual std::int32_t Count() const = 0;
    // 1-based; fails outside 1..Count.
    virtual std::shared_ptr<host::MAPIFolder> Item(std::int32_t index) const = 0;
    // By name, compared case-insensitively; fails if there is no such folder.
    virtual std::shared_ptr<host::MAPIFolder> Item(std::string_view name) const = 0;
    // Creates a subfolder; fails if one of that name exists (not available for the stores' root folders).
    virtual std::shared_ptr<host::MAPIFolder> Add(std::string_view name) = 0;
};

class MAPIFolder {
  public:
    virtual ~MAPIFolder() = default;
    virtual std::shared_ptr<host::Folders> Folders() const = 0;
    virtual std::shared_ptr<host::Items> Items() const = 0;
    virtual std::string Name() const = 0;
    virtual std::string WebViewURL() const = 0;
    virtual void setWebViewURL(std::string_view url) = 0;
    virtual bool WebViewOn() const = 0;
    virtual void setWebViewOn(bool on) = 0;
    // Two folder objects are the same folder when this is equal (the host's entry identifier).
    virtual std::string EntryID() const = 0;
};

class NameSpace {
  public:
    virtual ~NameSpace() = default;
    // The root folders of the open stores, in the profile's order.
    virtual std::shared_ptr<host::Folders> Folders() const = 0;
    // Opens a personal folders file and adds it to the profile.
    virtual void AddStore(std::string_view path) = 0;
};

class Explorer {
  public:
    virtual ~Explorer() = default;
    // None when the window shows no folder, or when it cannot be read.
    virtual std::shared_ptr<host::MAPIFolder> CurrentFolder() const = 0;
    virtual void setCurrentFolder(std::shared_ptr<host::MAPIFolder> folder) = 0;
    virtual std::shared_ptr<host::CommandBars> CommandBars() const = 0;
    virtual Event<>& Close() = 0;
};

class Explorers {
  public:
    virtual ~Explorers() = default;
    virtual std::int32_t Count() const = 0;
    virtual std::shared_ptr<host::Explorer> Item(std::int32_t index) const = 0;
    virtual Event<std::shared_ptr<host::Explorer>>& NewExplorer() = 0;
};

class Inspector {
  public:
    virtual ~Inspector() = default;
    virtual std::shared_ptr<host::Item> CurrentItem() const = 0;
    virtual Event<>& Close() = 0;
};

class Inspectors {
  public:
    virtual ~Inspectors() = default;
    virtual std::int32_t Count() const = 0;
    virtual std::shared_ptr<host::Inspector> Item(std::int32_t index) const = 0;
    virtual Event<std::shared_ptr<host::Inspector>>& NewInspector() = 0;
};

class Application {
  public:
    virtual ~Application() = default;
    // The front explorer window, or none.
    virtual std::shared_ptr<host::Explorer> ActiveExplorer() const = 0;
    // Only "MAPI" names a namespace; any other type fails.
    virtual std::shared_ptr<host::NameSpace> GetNamespace(std::string_view type) const = 0;
    virtual std::shared_ptr<host::Explorers> Explorers() const = 0;
    virtual std::shared_ptr<host::Inspectors> Inspectors() const = 0;
    virtual std::string Version() const = 0;
};

}  // namespace horalux::host
