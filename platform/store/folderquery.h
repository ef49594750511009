// The items of one folder held in memory, with lazily built per-field indexes, and the evaluation of
// filters and sort orders over them. A text equality is a hash lookup and a date or number range a
// binary search, so Find and Restrict cost what they match, not what the folder holds.
#pragma once

#include "platform/store/filter.h"
#include "platform/store/records.h"
#include "platform/store/storeoptions.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace horalux::store::detail {

enum class Builtin { None, Start, Duration, Subject, Mileage, Role, DateCompleted, MessageClass };

struct FieldRef {
    Builtin builtin = Builtin::None;
    std::string name;  // user field name, folded
    host::PropertyType type = host::PropertyType::Text;
};

// A field's value made comparable: text folded, yes/no as 0/1 in `number`, dates as seconds.
struct Scalar {
    std::string text;
    double number = 0.0;
    std::optional<std::int64_t> date;
    // A start the store cannot read as a date: every comparison of it holds, so that a reader of a period
    // is handed the item and can name it instead of losing it silently.
    bool unreadable = false;
};

// The bounds the top-level conjunction of a filter puts on [Start], in seconds (both included); none
// when it puts none, or a date in it cannot be read.
struct StartBounds {
    std::int64_t from = std::numeric_limits<std::int64_t>::min();
    std::int64_t to = std::numeric_limits<std::int64_t>::max();
};
std::optional<StartBounds> startBounds(const FilterNode& filter, const StoreOptions& options);
// Whether a field name names a user field rather than a built-in one.
bool isUserField(std::string_view name);
// The user field names (folded) a filter compares, for typing them before the items are read.
std::vector<std::string> userFieldNames(const FilterNode& filter);

struct SortSpec {
    FieldRef field;
    bool descending = false;
};

// Sorts items by their keys as a folder in memory sorts them (no date before every date); stable, so items
// of equal keys keep the order they come in.
void sortByKeys(std::vector<std::pair<Scalar, std::int64_t>>& keyed, host::PropertyType type,
                bool descending);

struct CompiledFilter;

class FolderCache {
  public:
    explicit FolderCache(std::int64_t folderId) : m_folderId(folderId) {}

    std::int64_t folderId() const { return m_folderId; }
    std::uint64_t version() const { return m_version; }
    const std::vector<ItemRecord>& records() const { return m_records; }
    // The live item of that id, or none.
    const ItemRecord* find(std::int64_t id) const;
    // Types a user field before any item is loaded, as the folder types it (see resolveField).
    void typeField(const std::string& foldedName, host::PropertyType type) {
        m_fieldTypes[foldedName] = type;
    }
    std::size_t liveCount() const { return m_liveCount; }

    // Loading and the store's own writes.
    void reserve(std::size_t items) { m_records.reserve(items); }
    void append(ItemRecord record);
    // Loading in place: a blank record at the end to read an item into, then appended() once it is filled
    // (as append would have taken it). Nothing else may touch the folder in between.
    ItemRecord& appendSlot() { return m_records.emplace_back(); }
    void appended();
    void upsert(const ItemRecord& record);
    void remove(std::int64_t id);

    // A built-in field by its name, else a user field typed by the first item that carries it
    // (text when no item does). Throws FilterError for an empty name.
    FieldRef resolveField(std::string_view name) const;
    Scalar value(const ItemRecord& record, const FieldRef& field) const;

    // Record positions (indexes into records()) of the live items matching `filter`, in position order.
    // With `within`, only those positions are considered.
    std::vector<std::uint32_t> match(const FilterNode& filter, const StoreOptions& options,
                                     const std::vector<std::uint32_t>* within) const;
    // A test of one item against `filter`, for items read past the folder; fails (FilterError) as match
    // does for a comparison the field types refuse.
    std::function<bool(const ItemRecord&)> matcher(const FilterNode& filter,
                                                   const StoreOptions& options) const;
    // The first match in the given order (position order without a sort).
    std::optional<std::uint32_t> findFirst(const FilterNode& filter, const StoreOptions& options,
                                           const std::vector<std::uint32_t>* within,
                                           const std::optional<SortSpec>& sort) const;
    // Positions sorted by the field (stable: equal keys keep position order); all live items without
    // `within`.
    std::vector<std::uint32_t> order(const std::vector<std::uint32_t>* within,
                                     const std::optional<SortSpec>& sort) const;

  private:
    using HashIndex = std::unordered_map<std::string, std::vector<std::uint32_t>>;
    using RangeIndex = std::vector<std::pair<double, std::uint32_t>>;

    void changed();
    // Where the item of that id lies in m_records, or none.
    std::optional<std::uint32_t> positionOf(std::int64_t id) const;
    // Positions that may match, in position order; none when no index narrows the filter (every live
    // item may match).
    std::optional<std::vector<std::uint32_t>> candidates(const CompiledFilter& filter) const;
    const HashIndex& hashIndex(const FieldRef& field) const;
    const RangeIndex& rangeIndex(const FieldRef& field) const;
    CompiledFilter compile(const FilterNode& node, const StoreOptions& options) const;

    std::int64_t m_folderId;
    std::vector<ItemRecord> m_records;
    // A folder is read in id order and new items take higher ids, so records are normally sorted by id and
    // found by a binary search; positions are mapped only once an item arrives out of that order (an id
    // another tool wrote), which spares a load a hash node per item.
    bool m_idsAscending = true;
    std::unordered_map<std::int64_t, std::uint32_t> m_positions;
    std::map<std::string, host::PropertyType> m_fieldTypes;
    std::unordered_set<std::string> m_namesSeen;  // user field names as items spell them
    // Positions of the items whose start cannot be read; every comparison of [Start] keeps them.
    std::vector<std::uint32_t> m_unreadableStarts;
    std::size_t m_liveCount = 0;
    std::uint64_t m_version = 0;
    mutable std::map<std::string, HashIndex> m_hashIndexes;
    // How often a text field without an index was compared for equality.
    mutable std::map<std::string, int> m_textQuestions;
    mutable std::map<std::string, RangeIndex> m_rangeIndexes;
};

}  // namespace horalux::store::detail
