// Object model classes over the store backend. An item keeps its own copy of its record, so edits stay
// private until Save, as the host's items do; collections read the folder's cache at each call.
#include "platform/store/storeobjects.h"

#include "platform/store/storeerror.h"

#include <charconv>
#include <cstdio>

namespace horalux::store::detail {
namespace {

using host::AutomationError;
using host::PropertyType;
using host::PropertyValue;

// Shared by an item and every field object made from it, so an edit through any of them lands in
// the one record. `saved` is true while the record is as last saved or read, and any setter clears
// it. `deleted` is set by Delete, after which Save and SaveIfUnchanged refuse.
struct ItemState {
    ItemRecord record;
    bool saved = false;
    bool deleted = false;
};

// Collection indexes are one-based. With count 4, indexes 1 to 4 pass, and 0 or 5 throws "…: index
// 5 is outside 1..4". With count 0, every index fails, and the message reads "1..0".
void checkIndex(std::int32_t index, std::size_t count, const char* what) {
    if (index < 1 || static_cast<std::size_t>(index) > count) {
        throw AutomationError(std::string(what) + ": index " + std::to_string(index) + " is outside 1.." +
                              std::to_string(count));
    }
}

// Coerces a value to the field's declared type. An empty value passes unchanged for any type.
// Numbers become text, text becomes a number only when the whole string parses, and numbers become
// yes/no. A date field accepts only a date, and anything else throws a mismatch naming the field.
PropertyValue convertForStore(const PropertyValue& value, PropertyType type, std::string_view name) {
    if (std::holds_alternative<std::monostate>(value)) {
        return value;
    }
    const auto mismatch = [&]() {
        return AutomationError("type mismatch: the value does not fit the user field \"" + std::string(name) +
                               "\"");
    };
    switch (type) {
        case PropertyType::Text:
            if (std::holds_alternative<std::string>(value)) {
                return value;
            }
            if (const auto* number = std::get_if<double>(&value)) {
                char buffer[32];
                // Fifteen significant digits: 2.5 gives "2.5", 1.0/3 gives "0.333333333333333" and
                // 1e20 gives "1e+20".
                std::snprintf(buffer, sizeof buffer, "%.15g", *number);
                return std::string(buffer);
            }
            throw mismatch();
        case PropertyType::Number:
            if (std::holds_alternative<double>(value)) {
                return value;
            }
            if (const auto* text = std::get_if<std::string>(&value)) {
                double number = 0.0;
                const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
                // from_chars stops at the first character it cannot use, so the end check rejects
                // trailing text: "3kg" parses 3 but fails here. A leading space fails too, since
                // from_chars does not skip it.
                if (!text->empty() && error == std::errc{} && end == text->data() + text->size()) {
                    return number;
                }
            }
            throw mismatch();
        case PropertyType::YesNo:
            if (std::holds_alternative<bool>(value)) {
                return value;
            }
            if (const auto* number = std::get_if<double>(&value)) {
                // Any nonzero number is yes, so 0.5 and -1 both give true.
                return *number != 0.0;
            }
            throw mismatch();
        case PropertyType::Date:
            if (std::holds_alternative<base::DateTime>(value)) {
                return value;
            }
            throw mismatch();
    }
    // Reached only for a type value outside the cases above.
    throw mismatch();
}

// Refers to a field by name and last known position rather than by reference, because the item's
// list of fields can be reallocated by Add or shortened by Remove.
class StoreUserProperty : public host::UserProperty {
  public:
    // `at`: where the field lies among the item's fields when made, looked at before searching by name.
    StoreUserProperty(std::shared_ptr<ItemState> state, std::string name, std::size_t at)
        : m_state(std::move(state)), m_name(std::move(name)), m_at(at) {}

    // Each read goes through record(), so it throws once the field has been removed from the item.
    std::string Name() const override { return record().name; }
    PropertyType Type() const override { return record().type; }
    PropertyValue Value() const override { return record().value; }
    void setValue(const PropertyValue& value) override {
        PropertyRecord& r = record();
        // The value is stored already converted to the field's type, e.g. 12 into a text field is
        // kept as "12".
        r.value = convertForStore(value, r.type, r.name);
    }

  private:
    // The field is normally where it was when this object was made; only a removal moves it.
    PropertyRecord& record() const {
        // Fields A, B and C with a handle to C made at 2: after Remove("A"), C sits at 1. Position
        // 2 is then out of range, so the name search below finds it. m_at is not updated, so later
        // calls search again.
        auto& properties = m_state->record.properties;
        if (m_at < properties.size() && properties[m_at].name == m_name) {
            return properties[m_at];
        }
        PropertyRecord* found = m_state->record.findProperty(m_name);
        if (found == nullptr) {
            throw AutomationError("the user field \"" + m_name + "\" was removed");
        }
        return *found;
    }

    std::shared_ptr<ItemState> m_state;
    std::string m_name;
    std::size_t m_at;
};

// A view over the shared record's fields. A new one is made at each UserProperties call, but all
// of them see the same fields.
class StoreUserProperties : public host::UserProperties {
  public:
    explicit StoreUserProperties(std::shared_ptr<ItemState> state) : m_state(std::move(state)) {}

    std::int32_t Count() const override {
        return static_cast<std::int32_t>(m_state->record.properties.size());
    }
    std::shared_ptr<host::UserProperty> Item(std::int32_t index) const override {
        checkIndex(index, m_state->record.properties.size(), "UserProperties");
        // Converts the one-based index to the vector position, which the handle keeps as its first
        // place to look.
        const auto at = static_cast<std::size_t>(index - 1);
        return std::make_shared<StoreUserProperty>(m_state, m_state->record.properties[at].name, at);
    }
    std::shared_ptr<host::UserProperty> Find(std::string_view name) const override {
        const PropertyRecord* found = m_state->record.findProperty(name);
        return found != nullptr ? property(*found) : nullptr;
    }
    // An empty name is refused. A name already present returns the existing field when the type
    // matches and throws when it differs, so repeating an Add with the same type is harmless. A
    // new field starts with an empty value.
    std::shared_ptr<host::UserProperty> Add(std::string_view name, PropertyType type) override {
        if (name.empty()) {
            throw AutomationError("a user field needs a name");
        }
        if (const PropertyRecord* found = m_state->record.findProperty(name)) {
            if (found->type != type) {
                throw AutomationError("the user field \"" + found->name + "\" exists with another type");
            }
            return property(*found);
        }
        auto& properties = m_state->record.properties;
        // Only when the list has no storage yet, i.e. at the first field of a record that had
        // none.
        if (properties.capacity() == 0) {
            // An item is given its fields one by one; room for a handful spares growing the list at each.
            properties.reserve(kFieldsAtOnce);
        }
        properties.push_back({std::string(name), type, std::monostate{}});
        return property(properties.back());
    }
    // Removes every field whose name matches by sameName, and does nothing when none does. Handles
    // made earlier for a removed field throw on their next use.
    void Remove(std::string_view name) override {
        auto& properties = m_state->record.properties;
        std::erase_if(properties, [&](const PropertyRecord& p) { return sameName(p.name, name); });
    }

  private:
    static constexpr std::size_t kFieldsAtOnce = 8;

    std::shared_ptr<host::UserProperty> property(const PropertyRecord& field) const {
        // The position is the field's offset in the vector, e.g. a field at data()+3 gives 3, so
        // `field` must be an element of this record's own list.
        const auto at = static_cast<std::size_t>(&field - m_state->record.properties.data());
        return std::make_shared<StoreUserProperty>(m_state, field.name, at);
    }

    std::shared_ptr<ItemState> m_state;
};

// An item object over a private copy of its record. Reads go through r(), and edits go through
// w(), which clears `saved`. Save, Reload and Delete are the only calls that reach the backend.
class StoreItem : public host::Item, public std::enable_shared_from_this<StoreItem> {
  public:
    StoreItem(std::shared_ptr<StoreBackend> core, std::int64_t folderId, std::shared_ptr<ItemState> state)
        : m_core(std::move(core)), m_folderId(folderId), m_state(std::move(state)) {}

    std::int32_t Class() const override { return host::kJournalItemClass; }
    std::string MessageClass() const override { return r().messageClass; }
    void setMessageClass(std::string_view value) override { w().messageClass = value; }
    std::optional<base::DateTime> Start() const override { return fromSeconds(r().start); }
    void setStart(std::optional<base::DateTime> value) override {
        ItemRecord& record = w();
        record.start = toSeconds(value);
        // A start set here replaces whatever unreadableStart the record carried.
        record.unreadableStart.reset();
    }
    std::int32_t Duration() const override { return r().duration; }
    void setDuration(std::int32_t minutes) override { w().duration = minutes; }
    std::string Subject() const override { return r().subject; }
    void setSubject(std::string_view value) override { w().subject = value; }
    std::string Mileage() const override { return r().mileage; }
    void setMileage(std::string_view value) override { w().mileage = value; }
    std::string Role() const override { return r().role; }
    void setRole(std::string_view value) override { w().role = value; }
    std::optional<base::DateTime> DateCompleted() const override { return fromSeconds(r().dateCompleted); }
    void setDateCompleted(std::optional<base::DateTime> value) override {
        w().dateCompleted = toSeconds(value);
    }
    std::shared_ptr<host::UserProperties> UserProperties() override {
        return std::make_shared<StoreUserProperties>(m_state);
    }
    // Refuses after Delete. The backend receives the record itself, not a copy, so whatever it
    // changes in the record while saving stays in this item.
    void Save() override {
        if (m_state->deleted) {
            throw AutomationError("the item was deleted");
        }
        m_core->saveItem(m_folderId, m_state->record);
        m_state->saved = true;
    }
    bool SaveIfUnchanged() override {
        if (m_state->deleted) {
            throw AutomationError("the item was deleted");
        }
        // With the only-if-unchanged flag, the backend declines when someone else saved the item
        // meanwhile. `saved` then stays false and the edits are kept.
        if (!m_core->saveItem(m_folderId, m_state->record, true)) {
            return false;
        }
        m_state->saved = true;
        return true;
    }
    void Reload() override {
        // An item never saved (id 0) has nothing stored to reload, so its edits stay.
        if (m_state->record.id == 0) {
            return;
        }
        auto stored = m_core->readItem(m_folderId, m_state->record.id);
        if (!stored) {
            throw AutomationError("the item no longer exists");
        }
        // Discards unsaved edits. Field handles keep working because they share this state and
        // find their field by name.
        m_state->record = std::move(*stored);
        m_state->saved = true;
    }
    void Delete() override {
        // An item without an id, or one already deleted, is only marked, so the backend is asked
        // to delete it at most once per state.
        if (m_state->record.id != 0 && !m_state->deleted) {
            m_core->deleteItem(m_folderId, m_state->record.id);
        }
        m_state->deleted = true;
    }
    void Display() override {
        if (!m_core->options().displayItem) {
            throw AutomationError("there is no window to display the item in");
        }
        // shared_from_this needs the item to be owned by a shared_ptr, which makeItem and
        // Items::Add both ensure.
        m_core->options().displayItem(shared_from_this());
    }
    bool Saved() const override { return m_state->saved; }
    std::string EntryID() const override {
        // Empty until the item has an id. After that it is the store id, the folder id and the
        // item id joined by colons, e.g. "<store>:4:17".
        if (m_state->record.id == 0) {
            return {};
        }
        return m_core->storeId() + ":" + std::to_string(m_folderId) + ":" +
               std::to_string(m_state->record.id);
    }

  private:
    const ItemRecord& r() const { return m_state->record; }
    ItemRecord& w() {
        // Every setter comes through here, so any edit clears `saved`, even one that writes the
        // value already held.
        m_state->saved = false;
        return m_state->record;
    }

    std::shared_ptr<StoreBackend> m_core;
    std::int64_t m_folderId;
    std::shared_ptr<ItemState> m_state;
};

// Copies the record, so edits through the item stay private until Save, and marks it saved since
// it matches the record it was given.
std::shared_ptr<host::Item> makeItem(const std::shared_ptr<StoreBackend>& core, std::int64_t folderId,
                                     const ItemRecord& record) {
    auto state = std::make_shared<ItemState>();
    state->record = record;
    state->saved = true;
    return std::make_shared<StoreItem>(core, folderId, std::move(state));
}

// Two modes. Without a subset, it is the whole folder, and the backend's cache is asked for at
// each call, so later changes show. With a subset (made by Restrict), it is fixed positions in a
// cache taken at that moment.
class StoreItems : public host::Items {
  public:
    StoreItems(std::shared_ptr<StoreBackend> core, std::int64_t folderId)
        : m_core(std::move(core)), m_folderId(folderId) {}
    StoreItems(std::shared_ptr<StoreBackend> core, std::int64_t folderId, std::shared_ptr<FolderCache> fixed,
               std::vector<std::uint32_t> subset, std::optional<std::string> sortName, bool descending)
        : m_core(std::move(core)),
          m_folderId(folderId),
          m_fixed(std::move(fixed)),
          m_subset(std::move(subset)),
          m_sortName(std::move(sortName)),
          m_descending(descending) {}

    std::int32_t Count() const override {
        if (!m_subset) {
            // The whole folder's count comes from the cache directly, without sorting.
            return static_cast<std::int32_t>(cache()->liveCount());
        }
        return static_cast<std::int32_t>(ordered().size());
    }
    std::shared_ptr<host::Item> Item(std::int32_t index) const override {
        const auto& positions = ordered();
        checkIndex(index, positions.size(), "Items");
        // `positions` index into m_orderCache, which ordered() has just made current.
        return makeItem(m_core, m_folderId,
                        m_orderCache->records()[positions[static_cast<std::size_t>(index - 1)]]);
    }
    // The new item belongs to this folder but has no id and is not in the file until Save.
    std::shared_ptr<host::Item> Add(std::string_view messageClass) override {
        auto state = std::make_shared<ItemState>();
        state->record.messageClass = messageClass;
        return std::make_shared<StoreItem>(m_core, m_folderId, std::move(state));
    }
    void Sort(std::string_view property, bool descending) override {
        m_sortName = parseSortProperty(property);
        m_descending = descending;
        // Dropping the kept cache forces ordered() to sort again even though the cache version has
        // not moved.
        m_orderCache.reset();
    }
    std::shared_ptr<host::Item> Find(std::string_view filter) const override {
        const auto parsed = parseFilter(filter);
        const auto current = cache();
        // The first match in this collection's current sort order, looked for within the subset
        // when there is one.
        const auto found = current->findFirst(*parsed, m_core->options(), m_subset ? &*m_subset : nullptr,
                                              sortSpec(*current));
        return found ? makeItem(m_core, m_folderId, current->records()[*found]) : nullptr;
    }
    std::shared_ptr<host::Items> Restrict(std::string_view filter) const override {
        std::shared_ptr<const FilterNode> parsed = parseFilter(filter);
        // A whole folder not held in memory is first tried as a period read, which reads only the
        // items inside the filter's start bounds.
        if (auto period = readPeriod(parsed)) {
            return period;
        }
        const auto current = cache();
        auto matches = current->match(*parsed, m_core->options(), m_subset ? &*m_subset : nullptr);
        // The result holds this cache as it is now, keeps this collection's sort, and does not
        // follow later changes to the folder.
        return std::make_shared<StoreItems>(m_core, m_folderId, current, std::move(matches), m_sortName,
                                            m_descending);
    }

    // The folder is already held in memory, so the whole set is read from the records in place of an item
    // object and a copy of its record per item; one buffer is refilled for each item.
    bool ReadAll(const std::function<void(const host::ItemData&)>& visit) const override {
        // Copies, so that a visitor that changes the folder or reads this collection leaves the walk
        // intact (records are only ever appended, so positions stay valid).
        const std::vector<std::uint32_t> positions = ordered();
        const std::shared_ptr<FolderCache> records = m_orderCache;
        host::ItemData data;
        // Positions never point past the records, since records are only appended. `records` keeps
        // the cache alive even if ordered() later replaces m_orderCache.
        for (const std::uint32_t position : positions) {
            const ItemRecord& record = records->records()[position];
            fillItemData(record, data);
            visit(data);
        }
        return true;
    }

    // The whole folder only: from memory when it is held there (any sort), else as the backend reads it.
    // A held folder smaller than the caller asks for is not sorted here only to be sorted again by it.
    std::optional<std::vector<std::int64_t>> ReadOrder(std::string_view property, bool descending,
                                                       std::size_t atLeast) const override {
        // A restricted collection offers no order here and returns nullopt.
        if (m_subset) {
            return std::nullopt;
        }
        const std::string name = parseSortProperty(property);
        if (!m_core->holdsFolder(m_folderId)) {
            // The backend may also answer nullopt.
            return m_core->orderedIds(m_folderId, name, descending);
        }
        const auto current = cache();
        // Returns nullopt when the held folder has fewer live items than `atLeast`.
        if (current->liveCount() < atLeast) {
            return std::nullopt;
        }
        std::vector<std::int64_t> ids;
        ids.reserve(current->liveCount());
        for (const std::uint32_t position :
             current->order(nullptr, SortSpec{current->resolveField(name), descending})) {
            ids.push_back(current->records()[position].id);
        }
        return ids;
    }
    bool ReadByIds(const std::vector<std::int64_t>& ids,
                   const std::function<void(const host::ItemData*)>& visit) const override {
        // Only a whole folder reads by id, and `false` tells the caller it did not. Ids the
        // backend cannot find reach `visit` as null.
        if (m_subset) {
            return false;
        }
        host::ItemData data;
        m_core->readItemsById(m_folderId, ids, [&](const ItemRecord* record) {
            if (record == nullptr) {
                visit(nullptr);
                return;
            }
            fillItemData(*record, data);
            visit(&data);
        });
        return true;
    }
    // Read from the file by id, not from the cache. Null for a restricted collection or a missing
    // item.
    std::shared_ptr<host::Item> ItemById(std::int64_t id) const override {
        if (m_subset) {
            return nullptr;
        }
        const auto record = m_core->readItem(m_folderId, id);
        return record ? makeItem(m_core, m_folderId, *record) : nullptr;
    }

    // The buffer is reused across items. Resizing `fields` to this record's count drops fields
    // left over from a previous item that had more.
    static void fillItemData(const ItemRecord& record, host::ItemData& data) {
        data.messageClass = record.messageClass;
        data.start = fromSeconds(record.start);
        data.duration = record.duration;
        data.subject = record.subject;
        data.mileage = record.mileage;
        data.role = record.role;
        data.dateCompleted = fromSeconds(record.dateCompleted);
        data.fields.resize(record.properties.size());
        for (std::size_t i = 0; i < record.properties.size(); ++i) {
            const PropertyRecord& property = record.properties[i];
            host::ItemField& field = data.fields[i];
            field.name = property.name;
            field.type = property.type;
            field.value = property.value;
        }
    }

  private:
    std::shared_ptr<host::Items> readPeriod(const std::shared_ptr<const FilterNode>& filter) const;

    std::shared_ptr<FolderCache> cache() const {
        // A restricted collection keeps its fixed cache. The whole folder asks the backend each
        // time, and the backend reloads a folder that another process has changed.
        return m_subset ? m_fixed : m_core->folderCache(m_folderId);
    }

    std::optional<SortSpec> sortSpec(const FolderCache& current) const {
        if (!m_sortName) {
            return std::nullopt;
        }
        return SortSpec{current.resolveField(*m_sortName), m_descending};
    }

    const std::vector<std::uint32_t>& ordered() const {
        const auto current = cache();
        // The order is sorted again when the backend handed out another cache object or the
        // cache's version moved. Otherwise the kept order is returned, and the reference stays
        // valid until the next sort.
        if (current != m_orderCache || current->version() != m_orderVersion) {
            m_order = current->order(m_subset ? &*m_subset : nullptr, sortSpec(*current));
            m_orderCache = current;
            m_orderVersion = current->version();
        }
        return m_order;
    }

    std::shared_ptr<StoreBackend> m_core;
    std::int64_t m_folderId;
    std::shared_ptr<FolderCache> m_fixed;
    std::optional<std::vector<std::uint32_t>> m_subset;
    std::optional<std::string> m_sortName;
    bool m_descending = false;
    // Caches of ordered(), changed from const methods.
    mutable std::shared_ptr<FolderCache> m_orderCache;
    mutable std::uint64_t m_orderVersion = 0;
    mutable std::vector<std::uint32_t> m_order;
};

// A restriction of the whole folder to a period, made while the folder is not held in memory: it reads the
// period's items from the file alone, so its cost follows the answer, not the folder. A bulk read in folder
// order streams them through the filter without keeping them; anything else reads the period once and
// answers from there.
class PeriodItems : public host::Items {
  public:
    // Fails (FilterError) for a comparison the folder's field types refuse, as Restrict does.
    PeriodItems(std::shared_ptr<StoreBackend> core, std::int64_t folderId,
                std::shared_ptr<const FilterNode> filter, StartBounds bounds,
                std::optional<std::string> sortName, bool descending)
        : m_core(std::move(core)),
          m_folderId(folderId),
          m_filter(std::move(filter)),
          m_bounds(bounds),
          m_sortName(std::move(sortName)),
          m_descending(descending),
          m_period(m_core->periodShell(m_folderId, fieldNames())),
          m_matches(m_period->matcher(*m_filter, m_core->options())) {}

    // Count, Item, Find and Restrict all read the period once and then answer from that read.
    std::int32_t Count() const override { return read().Count(); }
    std::shared_ptr<host::Item> Item(std::int32_t index) const override { return read().Item(index); }
    // Delegates to a whole-folder collection, so the new item belongs to the folder, whatever the
    // period.
    std::shared_ptr<host::Item> Add(std::string_view messageClass) override {
        return StoreItems(m_core, m_folderId).Add(messageClass);
    }
    void Sort(std::string_view property, bool descending) override {
        // A collection already read is sorted in place. The name is also kept for a later read,
        // and once set it sends ReadAll through read() as well.
        if (m_read) {
            m_read->Sort(property, descending);
        }
        m_sortName = parseSortProperty(property);
        m_descending = descending;
    }
    std::shared_ptr<host::Item> Find(std::string_view filter) const override { return read().Find(filter); }
    std::shared_ptr<host::Items> Restrict(std::string_view filter) const override {
        return read().Restrict(filter);
    }
    bool ReadAll(const std::function<void(const host::ItemData&)>& visit) const override {
        // Streams only when nothing has been read yet and no sort is set. Items come in the
        // backend's order and are tested by m_matches, and none are kept.
        if (m_read || m_sortName) {
            return read().ReadAll(visit);
        }
        host::ItemData data;
        m_core->streamPeriod(m_folderId, m_bounds.from, m_bounds.to, [&](const ItemRecord& record) {
            if (m_matches(record)) {
                StoreItems::fillItemData(record, data);
                visit(data);
            }
        });
        return true;
    }

  private:
    // Called from the constructor's initializer list. It relies on m_filter and m_sortName being
    // declared, and so initialized, before m_period.
    std::vector<std::string> fieldNames() const {
        std::vector<std::string> fields = userFieldNames(*m_filter);
        if (m_sortName && isUserField(*m_sortName)) {
            // A user field named only as the sort key is added too, so the shell knows its type.
            fields.push_back(foldCase(*m_sortName));
        }
        return fields;
    }
    StoreItems& read() const {
        // The first call fills the period and matches it once. Later calls reuse that answer and
        // do not see later changes to the file.
        if (!m_read) {
            m_core->fillPeriod(*m_period, m_bounds.from, m_bounds.to);
            auto matches = m_period->match(*m_filter, m_core->options(), nullptr);
            m_read = std::make_shared<StoreItems>(m_core, m_folderId, m_period, std::move(matches),
                                                  m_sortName, m_descending);
        }
        return *m_read;
    }

    std::shared_ptr<StoreBackend> m_core;
    std::int64_t m_folderId;
    std::shared_ptr<const FilterNode> m_filter;
    StartBounds m_bounds;
    std::optional<std::string> m_sortName;
    bool m_descending = false;
    // The field types of the whole folder, then the period's items once they are read.
    std::shared_ptr<FolderCache> m_period;
    // Declared after m_period, so the constructor builds it from the shell's field types.
    std::function<bool(const ItemRecord&)> m_matches;
    mutable std::shared_ptr<StoreItems> m_read;
};

std::shared_ptr<host::Items> StoreItems::readPeriod(const std::shared_ptr<const FilterNode>& filter) const {
    // Only a whole folder not held in memory qualifies. Otherwise it returns null, and Restrict
    // matches against the cache.
    if (m_subset || m_core->holdsFolder(m_folderId)) {
        return nullptr;
    }
    const auto bounds = startBounds(*filter, m_core->options());
    // Returns null when the filter places no bounds on the start, and Restrict then matches the
    // whole folder.
    if (!bounds) {
        return nullptr;
    }
    return std::make_shared<PeriodItems>(m_core, m_folderId, filter, *bounds, m_sortName, m_descending);
}

// Each call asks the backend for the subfolders anew, so the count and indexes follow folders
// added meanwhile.
class StoreFolders : public host::Folders {
  public:
    StoreFolders(std::shared_ptr<StoreBackend> core, std::int64_t parent)
        : m_core(std::move(core)), m_parent(parent) {}

    std::int32_t Count() const override {
        return static_cast<std::int32_t>(m_core->subfolders(m_parent).size());
    }
    std::shared_ptr<host::MAPIFolder> Item(std::int32_t index) const override {
        const auto folders = m_core->subfolders(m_parent);
        checkIndex(index, folders.size(), "Folders");
        return makeFolder(m_core, folders[static_cast<std::size_t>(index - 1)].id);
    }
    std::shared_ptr<host::MAPIFolder> Item(std::string_view name) const override {
        for (const auto& folder : m_core->subfolders(m_parent)) {
            // The first subfolder matching by sameName wins. With no match, it throws rather than
            // returning null.
            if (sameName(folder.name, name)) {
                return makeFolder(m_core, folder.id);
            }
        }
        throw AutomationError("no folder named \"" + std::string(name) + "\"");
    }
    std::shared_ptr<host::MAPIFolder> Add(std::string_view name) override {
        return makeFolder(m_core, m_core->addFolder(m_parent, name));
    }

  private:
    std::shared_ptr<StoreBackend> m_core;
    std::int64_t m_parent;
};

// Holds only the folder's id, and each property read asks the backend. Each web view setter first
// reads the other setting, so that it is stored unchanged alongside.
class StoreFolder : public host::MAPIFolder {
  public:
    StoreFolder(std::shared_ptr<StoreBackend> core, std::int64_t id) : m_core(std::move(core)), m_id(id) {}

    std::shared_ptr<host::Folders> Folders() const override {
        return std::make_shared<StoreFolders>(m_core, m_id);
    }
    std::shared_ptr<host::Items> Items() const override { return std::make_shared<StoreItems>(m_core, m_id); }
    std::string Name() const override { return m_core->folder(m_id).name; }
    std::string WebViewURL() const override { return m_core->folder(m_id).webViewUrl; }
    void setWebViewURL(std::string_view url) override { m_core->setWebView(m_id, url, WebViewOn()); }
    bool WebViewOn() const override { return m_core->folder(m_id).webViewOn; }
    void setWebViewOn(bool on) override { m_core->setWebView(m_id, WebViewURL(), on); }
    // The store id and folder id joined by a colon, in the same form as an item's id without its
    // last part.
    std::string EntryID() const override { return m_core->storeId() + ":" + std::to_string(m_id); }

  private:
    std::shared_ptr<StoreBackend> m_core;
    std::int64_t m_id;
};

}  // namespace

// The one way out of this file to a folder object. Every object made from it shares `core`.
std::shared_ptr<host::MAPIFolder> makeFolder(std::shared_ptr<StoreBackend> core, std::int64_t id) {
    return std::make_shared<StoreFolder>(std::move(core), id);
}

}  // namespace horalux::store::detail
