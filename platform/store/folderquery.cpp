// Filter evaluation with the type rules of the store: text compares case-insensitively, numbers
// numerically, yes/no as false < true, dates by time; a user field an item lacks compares as empty
// text, 0, false or no date. No date equals only no date and is neither before nor after any date.
#include "platform/store/folderquery.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace horalux::store::detail {

struct CompiledFilter {
    FilterNode::Kind kind = FilterNode::Kind::Compare;
    FieldRef field;
    CompareOp op = CompareOp::Equal;
    Scalar literal;
    std::vector<CompiledFilter> children;
};

namespace {

using host::PropertyType;

// Trims spaces, swaps the first occurrence of the configured decimal separator for a point, and
// drops a leading plus, since std::from_chars accepts neither of these. The whole remaining text
// must then parse. With separator ",": " +3,5 " becomes "3.5" and yields 3.5, while "3,5 kg" or an
// all-space text yields none.
std::optional<double> parseNumber(std::string_view text, const StoreOptions& options) {
    std::string normal(text);
    while (!normal.empty() && normal.front() == ' ') {
        normal.erase(normal.begin());
    }
    while (!normal.empty() && normal.back() == ' ') {
        normal.pop_back();
    }
    if (!options.decimalSeparator.empty() && options.decimalSeparator != ".") {
        const auto at = normal.find(options.decimalSeparator);
        if (at != std::string::npos) {
            normal.replace(at, options.decimalSeparator.size(), ".");
        }
    }
    if (!normal.empty() && normal.front() == '+') {
        normal.erase(normal.begin());
    }
    double result = 0.0;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), result);
    // A partial parse counts as a failure: in "12abc" from_chars stops at "a", so end falls short
    // of the text's end and the text is refused.
    if (normal.empty() || error != std::errc{} || end != normal.data() + normal.size()) {
        return std::nullopt;
    }
    return result;
}

// Compares case-folded spellings. The empty text counts as false, like a missing yes/no field. Any
// other text, such as "2" or "maybe", yields none so that compile can reject it.
std::optional<bool> parseYesNo(std::string_view text) {
    const std::string folded = foldCase(text);
    if (folded == "true" || folded == "yes" || folded == "on" || folded == "-1" || folded == "1") {
        return true;
    }
    if (folded == "false" || folded == "no" || folded == "off" || folded == "0" || folded.empty()) {
        return false;
    }
    return std::nullopt;
}

// %.15g keeps at most 15 significant digits and drops trailing zeros: 2.5 gives "2.5", 3.0 gives
// "3" and 1e20 gives "1e+20". When a text field holds a number, this rendering is the text that
// gets compared.
std::string numberText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

// Text is folded here, once, so every later text comparison and every hash index key works on
// folded text.
Scalar textScalar(std::string_view text) {
    Scalar s;
    s.text = foldCase(text);
    return s;
}

Scalar numberScalar(double value) {
    Scalar s;
    s.number = value;
    return s;
}

// Converts a stored property to the type the folder resolved for the field, which may differ from
// the type the value was stored with. An empty value, or an alternative not handled below, stays a
// default Scalar: empty text, 0 and no date.
Scalar convert(const host::PropertyValue& value, PropertyType type) {
    Scalar s;
    if (std::holds_alternative<std::monostate>(value)) {
        return s;
    }
    switch (type) {
        // As text, a yes/no becomes "true" or "false" and a number becomes its %.15g rendering.
        case PropertyType::Text:
            if (const auto* text = std::get_if<std::string>(&value)) {
                return textScalar(*text);
            }
            if (const auto* number = std::get_if<double>(&value)) {
                return textScalar(numberText(*number));
            }
            if (const auto* yes = std::get_if<bool>(&value)) {
                return textScalar(*yes ? "true" : "false");
            }
            return s;
        // As a number, yes/no is 1 or 0. Text that does not parse counts as 0, and it is parsed
        // with default options rather than the caller's decimal separator.
        case PropertyType::Number:
            if (const auto* number = std::get_if<double>(&value)) {
                return numberScalar(*number);
            }
            if (const auto* yes = std::get_if<bool>(&value)) {
                return numberScalar(*yes ? 1.0 : 0.0);
            }
            if (const auto* text = std::get_if<std::string>(&value)) {
                return numberScalar(parseNumber(*text, StoreOptions{}).value_or(0.0));
            }
            return s;
        // As yes/no, any nonzero number is true, and text such as "maybe" counts as false instead
        // of failing.
        case PropertyType::YesNo:
            if (const auto* yes = std::get_if<bool>(&value)) {
                return numberScalar(*yes ? 1.0 : 0.0);
            }
            if (const auto* number = std::get_if<double>(&value)) {
                return numberScalar(*number != 0.0 ? 1.0 : 0.0);
            }
            if (const auto* text = std::get_if<std::string>(&value)) {
                return numberScalar(parseYesNo(*text).value_or(false) ? 1.0 : 0.0);
            }
            return s;
        // Only a DateTime gives a date, kept as its count since the epoch; any other alternative
        // stays no date.
        case PropertyType::Date:
            if (const auto* date = std::get_if<base::DateTime>(&value)) {
                s.date = date->time_since_epoch().count();
            }
            return s;
    }
    return s;
}

// Ordering of two values of one type; none when a no-date takes part (then only <> holds).
std::optional<int> compare(PropertyType type, const Scalar& a, const Scalar& b) {
    // Text compares the folded strings byte by byte, so "apple" against "Banana" compares "apple"
    // with "banana". Numbers and yes/no values compare their stored numbers.
    switch (type) {
        case PropertyType::Text: {
            const int c = a.text.compare(b.text);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case PropertyType::Number:
        case PropertyType::YesNo:
            return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
        case PropertyType::Date:
            // Two no-dates are equal, so a filter [Start] = '' matches items without a start. A
            // no-date against a date has no order at all.
            if (!a.date && !b.date) {
                return 0;
            }
            if (!a.date || !b.date) {
                return std::nullopt;
            }
            return *a.date < *b.date ? -1 : (*a.date > *b.date ? 1 : 0);
    }
    return 0;
}

// Turns an ordering into the truth of op. Without an ordering only <> holds: a no-date tested
// against a date fails =, <, >, <= and >= alike and passes <>.
bool holds(CompareOp op, std::optional<int> order) {
    if (!order) {
        return op == CompareOp::NotEqual;
    }
    switch (op) {
        case CompareOp::Equal:
            return *order == 0;
        case CompareOp::NotEqual:
            return *order != 0;
        case CompareOp::Less:
            return *order < 0;
        case CompareOp::Greater:
            return *order > 0;
        case CompareOp::LessEqual:
            return *order <= 0;
        case CompareOp::GreaterEqual:
            return *order >= 0;
    }
    return false;
}

// Sort order: no date before every date; equal keys keep their positions.
bool sortsBefore(PropertyType type, const Scalar& a, const Scalar& b) {
    // Dates bypass compare because a no-date has no order there. For sorting, a no-date goes
    // before every date, and of two no-dates neither goes before the other, so a stable sort keeps
    // them in place.
    if (type == PropertyType::Date) {
        if (!a.date || !b.date) {
            return !a.date && b.date;
        }
        return *a.date < *b.date;
    }
    // For the other types "before" is a strict less-than, so equal keys are never before each
    // other.
    const auto c = compare(type, a, b);
    return c && *c < 0;
}

// Supplies the type name used in compile's mismatch message; a type outside the switch reads as
// text.
std::string typeName(PropertyType type) {
    switch (type) {
        case PropertyType::Text:
            return "text";
        case PropertyType::Number:
            return "number";
        case PropertyType::YesNo:
            return "yes/no";
        case PropertyType::Date:
            return "date";
    }
    return "text";
}

// Flattens nested Ands into their operands, while Or, Not and Compare nodes stay whole. Example:
// (A and B) and (C or D) gives A, B and the node C or D. The pointers point into node, which must
// outlive out.
void collectConjuncts(const CompiledFilter& node, std::vector<const CompiledFilter*>& out) {
    if (node.kind == FilterNode::Kind::And) {
        for (const auto& child : node.children) {
            collectConjuncts(child, out);
        }
    } else {
        out.push_back(&node);
    }
}

}  // namespace

// A comparison holds whatever its operator when the item's value is unreadable, which only a start
// can be; a Not above that comparison still inverts it. And and Or read children[0] and
// children[1] and short-circuit.
bool evaluate(const FolderCache& cache, const CompiledFilter& filter, const ItemRecord& record) {
    switch (filter.kind) {
        case FilterNode::Kind::Compare: {
            const Scalar value = cache.value(record, filter.field);
            return value.unreadable || holds(filter.op, compare(filter.field.type, value, filter.literal));
        }
        case FilterNode::Kind::And:
            return evaluate(cache, filter.children[0], record) && evaluate(cache, filter.children[1], record);
        case FilterNode::Kind::Or:
            return evaluate(cache, filter.children[0], record) || evaluate(cache, filter.children[1], record);
        case FilterNode::Kind::Not:
            return !evaluate(cache, filter.children[0], record);
    }
    return false;
}

// Any change made in place bumps the version and drops every index, because the positions or
// values they hold may be stale. hashIndex and rangeIndex rebuild them on next use, and
// m_textQuestions is kept.
void FolderCache::changed() {
    ++m_version;
    m_hashIndexes.clear();
    m_rangeIndexes.clear();
}

// While ids ascend with position, a binary search over m_records finds the id. Once appended has
// seen an id out of order, the hash map holds every position instead. Deleted records keep their
// positions in both cases.
std::optional<std::uint32_t> FolderCache::positionOf(std::int64_t id) const {
    if (!m_idsAscending) {
        const auto found = m_positions.find(id);
        return found != m_positions.end() ? std::optional(found->second) : std::nullopt;
    }
    const auto found =
        std::lower_bound(m_records.begin(), m_records.end(), id,
                         [](const ItemRecord& record, std::int64_t key) { return record.id < key; });
    if (found == m_records.end() || found->id != id) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(found - m_records.begin());
}

// Takes the record by value and moves it in; appended then does all the bookkeeping for the new
// last record.
void FolderCache::append(ItemRecord record) {
    m_records.push_back(std::move(record));
    appended();
}

namespace {

// Compares names in order and by exact spelling, so the same names in another order count as
// different.
bool sameFieldNames(const ItemRecord& a, const ItemRecord& b) {
    return std::equal(a.properties.begin(), a.properties.end(), b.properties.begin(), b.properties.end(),
                      [](const PropertyRecord& x, const PropertyRecord& y) { return x.name == y.name; });
}

}  // namespace

// Does the bookkeeping for the last record of m_records, for both append and appendSlot loading.
// It must run exactly once per record added at the end, since the live count, the id positions and
// the hash indexes each grow by one item per call.
void FolderCache::appended() {
    const std::uint32_t position = static_cast<std::uint32_t>(m_records.size() - 1);
    const ItemRecord& record = m_records[position];
    const ItemRecord* previous = position > 0 ? &m_records[position - 1] : nullptr;
    // Most items of a folder spell their fields alike, as the item before them did: those names were seen
    // already. A name seen as written needs no folding (nor a copy to look it up).
    if (previous == nullptr || !sameFieldNames(record, *previous)) {
        // m_namesSeen holds spellings as written, while m_fieldTypes holds folded names.
        // try_emplace keeps the type of the first item that carries a name. Example: "Miles" as a
        // number, then "MILES" as text: both spellings are seen, and "miles" stays a number.
        for (const auto& p : record.properties) {
            if (!m_namesSeen.contains(p.name) && m_namesSeen.insert(p.name).second) {
                m_fieldTypes.try_emplace(foldCase(p.name), p.type);
            }
        }
    }
    // The first id not above its predecessor switches to the map. For ids 10, 20 and 15, this loop
    // maps 10 to 0 and 20 to 1, and the line below maps 15 to 2. Nothing sets the flag back to
    // true.
    if (m_idsAscending && previous != nullptr && record.id <= previous->id) {
        m_idsAscending = false;
        m_positions.reserve(m_records.size());
        for (std::uint32_t i = 0; i < position; ++i) {
            m_positions[m_records[i].id] = i;
        }
    }
    if (!m_idsAscending) {
        m_positions[record.id] = position;
    }
    // Deleted records still take a position, so the live count and the record count can differ.
    if (!record.deleted) {
        ++m_liveCount;
    }
    // Positions arrive in increasing order here, which keeps m_unreadableStarts sorted as upsert's
    // lower_bound insertion needs.
    if (record.unreadableStart) {
        m_unreadableStarts.push_back(position);
    }
    // A new item extends the hash indexes in place; range indexes are rebuilt on their next use.
    ++m_version;
    if (!m_rangeIndexes.empty()) {
        m_rangeIndexes.clear();
    }
    // Each existing hash index gets the new position under its folded text key, at the end of its
    // list, so every list stays in position order. resolveField rebuilds the field from the
    // index's folded name.
    for (auto& [name, index] : m_hashIndexes) {
        FieldRef field = resolveField(name);
        index[value(m_records[position], field).text].push_back(position);
    }
}

// An unknown id is appended as a new item. A known id, deleted or not, is overwritten in place and
// keeps its position. New field names get a type only when they have none yet, and m_namesSeen is
// left unchanged.
void FolderCache::upsert(const ItemRecord& record) {
    const auto found = positionOf(record.id);
    if (!found) {
        append(record);
        return;
    }
    for (const auto& p : record.properties) {
        m_fieldTypes.try_emplace(foldCase(p.name), p.type);
    }
    // The place of an item deleted in this session can be taken again by an item written under its id.
    if (m_records[*found].deleted != record.deleted) {
        // The live count follows the deleted flag both ways: a write that deletes lowers it, and
        // one that revives raises it.
        record.deleted ? --m_liveCount : ++m_liveCount;
    }
    m_records[*found] = record;
    // The position is taken out, then put back at its sorted place only if the new record's start
    // is unreadable.
    std::erase(m_unreadableStarts, *found);
    if (record.unreadableStart) {
        m_unreadableStarts.insert(
            std::lower_bound(m_unreadableStarts.begin(), m_unreadableStarts.end(), *found), *found);
    }
    // Calls changed rather than extending the indexes as appended does, because the old record's
    // values may sit in any index.
    changed();
}

// Marks the record deleted but leaves it in place, so the positions of other items stay valid. An
// unknown or already deleted id changes nothing, not even the version.
void FolderCache::remove(std::int64_t id) {
    const auto found = positionOf(id);
    if (!found || m_records[*found].deleted) {
        return;
    }
    m_records[*found].deleted = true;
    --m_liveCount;
    changed();
}

// Deleted records are still found by position, but they are reported as absent.
const ItemRecord* FolderCache::find(std::int64_t id) const {
    const auto found = positionOf(id);
    return found && !m_records[*found].deleted ? &m_records[*found] : nullptr;
}

FieldRef FolderCache::resolveField(std::string_view name) const {
    static const std::pair<const char*, std::pair<Builtin, PropertyType>> builtins[] = {
        {"start", {Builtin::Start, PropertyType::Date}},
        {"duration", {Builtin::Duration, PropertyType::Number}},
        {"subject", {Builtin::Subject, PropertyType::Text}},
        {"mileage", {Builtin::Mileage, PropertyType::Text}},
        {"role", {Builtin::Role, PropertyType::Text}},
        {"datecompleted", {Builtin::DateCompleted, PropertyType::Date}},
        {"messageclass", {Builtin::MessageClass, PropertyType::Text}},
    };
    // field.name keeps the folded name for built-ins too, since it keys the index maps.
    FieldRef field;
    field.name = foldCase(name);
    if (field.name.empty()) {
        throw FilterError("empty field name");
    }
    // Built-in names match against the folded name, so "Start" and "START" both give the start
    // field. Mileage resolves as a text field.
    for (const auto& [builtinName, kind] : builtins) {
        if (field.name == builtinName) {
            field.builtin = kind.first;
            field.type = kind.second;
            return field;
        }
    }
    // A user field takes the type of the first item that carried it, or the type set by typeField.
    // Unknown names default to text, so a filter on a field no item has compares as text against
    // empty text.
    const auto known = m_fieldTypes.find(field.name);
    field.type = known != m_fieldTypes.end() ? known->second : PropertyType::Text;
    return field;
}

// Built-in fields read record members directly; only Start can carry the unreadable flag, and
// DateCompleted may have no date. A user field the item lacks yields a default Scalar: empty text,
// 0 or no date, depending on the type compared.
Scalar FolderCache::value(const ItemRecord& record, const FieldRef& field) const {
    Scalar s;
    switch (field.builtin) {
        case Builtin::Start:
            s.date = record.start;
            s.unreadable = record.unreadableStart.has_value();
            return s;
        case Builtin::DateCompleted:
            s.date = record.dateCompleted;
            return s;
        case Builtin::Duration:
            return numberScalar(record.duration);
        case Builtin::Subject:
            return textScalar(record.subject);
        case Builtin::Mileage:
            return textScalar(record.mileage);
        case Builtin::Role:
            return textScalar(record.role);
        case Builtin::MessageClass:
            return textScalar(record.messageClass);
        case Builtin::None:
            break;
    }
    const PropertyRecord* property = record.findProperty(field.name);
    return property != nullptr ? convert(property->value, field.type) : s;
}

// Children compile by the same recursion. A Compare node's literal is converted once to the
// resolved type, and FilterError is thrown when it cannot be. Example: "abc" against [Duration]
// throws: the value "abc" of [Duration] is not a number.
CompiledFilter FolderCache::compile(const FilterNode& node, const StoreOptions& options) const {
    CompiledFilter compiled;
    compiled.kind = node.kind;
    if (node.kind != FilterNode::Kind::Compare) {
        for (const auto& child : node.children) {
            compiled.children.push_back(compile(*child, options));
        }
        return compiled;
    }
    compiled.field = resolveField(node.field);
    compiled.op = node.op;
    const auto mismatch = [&]() {
        return FilterError("the value \"" + node.value + "\" of [" + node.field + "] is not a " +
                           typeName(compiled.field.type));
    };
    switch (compiled.field.type) {
        case PropertyType::Text:
            compiled.literal = textScalar(node.value);
            break;
        case PropertyType::Number: {
            // A blank or all-space number leaves the literal at 0, the value of a missing number,
            // instead of failing to parse.
            if (node.value.find_first_not_of(' ') == std::string::npos) {
                break;  // an empty number is 0, as a missing one
            }
            const auto number = parseNumber(node.value, options);
            if (!number) {
                throw mismatch();
            }
            compiled.literal.number = *number;
            break;
        }
        // Yes/no literals follow parseYesNo, so '' is false and 'maybe' is refused.
        case PropertyType::YesNo: {
            const auto yes = parseYesNo(node.value);
            if (!yes) {
                throw mismatch();
            }
            compiled.literal.number = *yes ? 1.0 : 0.0;
            break;
        }
        // An empty date literal stays no date and so matches only items without that date. Without
        // a parseDate option, every non-empty date is refused.
        case PropertyType::Date:
            if (!node.value.empty()) {
                const auto date = options.parseDate ? options.parseDate(node.value) : std::nullopt;
                if (!date) {
                    throw mismatch();
                }
                compiled.literal.date = date->time_since_epoch().count();
            }
            break;
    }
    return compiled;
}

// Built on first request from the live records in increasing position, keyed by folded text. It
// lives until changed clears it, and appended adds to it in the meantime. The index members are
// mutable, so const queries can cache them.
const FolderCache::HashIndex& FolderCache::hashIndex(const FieldRef& field) const {
    auto [it, inserted] = m_hashIndexes.try_emplace(field.name);
    if (inserted) {
        for (std::uint32_t i = 0; i < m_records.size(); ++i) {
            if (!m_records[i].deleted) {
                it->second[value(m_records[i], field).text].push_back(i);
            }
        }
    }
    return it->second;
}

// Holds pairs of key and position, sorted by key, then by position. Numbers include missing values
// as 0. Dates skip items with no date, so a range search never returns them. Date counts become
// doubles so that both kinds share one index type.
const FolderCache::RangeIndex& FolderCache::rangeIndex(const FieldRef& field) const {
    auto [it, inserted] = m_rangeIndexes.try_emplace(field.name);
    if (inserted) {
        for (std::uint32_t i = 0; i < m_records.size(); ++i) {
            if (m_records[i].deleted) {
                continue;
            }
            const Scalar s = value(m_records[i], field);
            if (field.type == PropertyType::Date) {
                if (s.date) {
                    it->second.emplace_back(static_cast<double>(*s.date), i);
                }
            } else {
                it->second.emplace_back(s.number, i);
            }
        }
        std::sort(it->second.begin(), it->second.end());
    }
    return it->second;
}

// The smallest candidate set one indexed comparison of the top-level conjunction allows, or every
// live item when none can be used.
std::optional<std::vector<std::uint32_t>> FolderCache::candidates(const CompiledFilter& filter) const {
    std::vector<const CompiledFilter*> conjuncts;
    collectConjuncts(filter, conjuncts);
    const std::vector<std::uint32_t>* bestList = nullptr;
    RangeIndex::const_iterator bestFrom{}, bestTo{};
    // A bestSize above m_liveCount means no index has been chosen yet; any list or range must be
    // strictly smaller to win.
    std::size_t bestSize = m_liveCount + 1;
    // Bounds on one field intersect: [Start] >= a and [Start] < b is one range of the index.
    std::map<std::string, std::pair<RangeIndex::const_iterator, RangeIndex::const_iterator>> ranges;
    for (const CompiledFilter* c : conjuncts) {
        // A <> comparison cannot narrow the candidates, nor can comparisons under Or or Not, which
        // stay whole nodes here. Text has only an equality index.
        if (c->kind != FilterNode::Kind::Compare || c->op == CompareOp::NotEqual) {
            continue;
        }
        if (c->field.type == PropertyType::Text) {
            if (c->op != CompareOp::Equal) {
                continue;
            }
            // A field asked about once (the one Find of a command) is cheaper walked than indexed: its
            // index is built when it is asked about again.
            if (!m_hashIndexes.contains(c->field.name) && ++m_textQuestions[c->field.name] < 2) {
                continue;
            }
            const HashIndex& index = hashIndex(c->field);
            const auto found = index.find(c->literal.text);
            // An absent key means that no item matches, so the empty list wins with size 0.
            static const std::vector<std::uint32_t> kNone;
            const auto* list = found != index.end() ? &found->second : &kNone;
            if (list->size() < bestSize) {
                bestSize = list->size();
                bestList = list;
            }
            continue;
        }
        // An empty date literal looks for no date, which the range index leaves out.
        if (c->field.type == PropertyType::Date && !c->literal.date) {
            continue;
        }
        const double key =
            c->field.type == PropertyType::Date ? static_cast<double>(*c->literal.date) : c->literal.number;
        const RangeIndex& index = rangeIndex(c->field);
        // lower(k) is the first entry whose key is at least k, since (k, 0) precedes every (k,
        // position); upper(k) is the first entry whose key is above k. With keys 1, 3, 3, 5:
        // lower(3) is entry 1 and upper(3) is entry 3.
        const auto lower = [&](double k) {
            return std::lower_bound(index.begin(), index.end(), std::make_pair(k, std::uint32_t{0}));
        };
        const auto upper = [&](double k) {
            return std::upper_bound(index.begin(), index.end(), std::make_pair(k, UINT32_MAX));
        };
        // Each field's range starts as the whole index, and every bound on that field narrows it.
        // With keys 1, 3, 3, 5: >= 3 sets from to entry 1, then < 5 sets to to entry 3, leaving
        // entries 1 and 2.
        auto [range, fresh] = ranges.try_emplace(c->field.name, index.begin(), index.end());
        auto& [from, to] = range->second;
        switch (c->op) {
            case CompareOp::Equal:
                from = std::max(from, lower(key));
                to = std::min(to, upper(key));
                break;
            case CompareOp::Less:
                to = std::min(to, lower(key));
                break;
            case CompareOp::LessEqual:
                to = std::min(to, upper(key));
                break;
            case CompareOp::Greater:
                from = std::max(from, upper(key));
                break;
            case CompareOp::GreaterEqual:
                from = std::max(from, lower(key));
                break;
            case CompareOp::NotEqual:
                break;
        }
        // Contradicting bounds, such as > 5 and < 2, would leave to before from; clamping makes
        // the range empty rather than negative.
        if (to < from) {
            to = from;
        }
    }
    // Ranges are measured only after every conjunct has been seen, because bounds on one field
    // intersect.
    for (const auto& [name, range] : ranges) {
        const auto size = static_cast<std::size_t>(range.second - range.first);
        if (size < bestSize) {
            bestSize = size;
            bestList = nullptr;
            bestFrom = range.first;
            bestTo = range.second;
        }
    }
    std::vector<std::uint32_t> result;
    // True for any top-level comparison of [Start], including <>.
    const bool boundsStart = std::any_of(conjuncts.begin(), conjuncts.end(), [](const CompiledFilter* c) {
        return c->kind == FilterNode::Kind::Compare && c->field.builtin == Builtin::Start;
    });
    // The unreadable positions are added to the narrowed pool even when the narrowing came from
    // another field, and evaluate then decides. The pool is sorted and deduplicated to keep
    // position order.
    if (bestSize <= m_liveCount && boundsStart && !m_unreadableStarts.empty()) {
        // The indexes leave out the starts that cannot be read, which every comparison of it keeps.
        std::vector<std::uint32_t> pool = bestList != nullptr ? *bestList : std::vector<std::uint32_t>{};
        if (bestList == nullptr) {
            for (auto it = bestFrom; it != bestTo; ++it) {
                pool.push_back(it->second);
            }
        }
        pool.insert(pool.end(), m_unreadableStarts.begin(), m_unreadableStarts.end());
        std::sort(pool.begin(), pool.end());
        pool.erase(std::unique(pool.begin(), pool.end()), pool.end());
        return pool;
    }
    // No index narrowed the filter, so the caller walks every record.
    if (bestSize > m_liveCount) {
        return std::nullopt;
    }
    // Hash lists are already in position order. Range entries come in key order and must be sorted
    // by position.
    if (bestList != nullptr) {
        result = *bestList;
    } else {
        result.reserve(bestSize);
        for (auto it = bestFrom; it != bestTo; ++it) {
            result.push_back(it->second);
        }
        std::sort(result.begin(), result.end());
    }
    return result;
}

// With within, only those positions are tested, in their given order, and the result is sorted
// afterwards. Otherwise the candidates, or failing those every record, are walked by increasing
// position, so the result is already sorted. Compile errors throw before any item is tested.
std::vector<std::uint32_t> FolderCache::match(const FilterNode& filter, const StoreOptions& options,
                                              const std::vector<std::uint32_t>* within) const {
    const CompiledFilter compiled = compile(filter, options);
    std::vector<std::uint32_t> result;
    // Deleted records are skipped here, because a within list, the unreadable starts and the full
    // walk can all contain them.
    const auto test = [&](std::uint32_t position) {
        const ItemRecord& record = m_records[position];
        if (!record.deleted && evaluate(*this, compiled, record)) {
            result.push_back(position);
        }
    };
    const auto pool = within != nullptr ? std::nullopt : candidates(compiled);
    if (within != nullptr || pool) {
        for (const std::uint32_t position : within != nullptr ? *within : *pool) {
            test(position);
        }
    } else {
        for (std::uint32_t position = 0; position < m_records.size(); ++position) {
            test(position);
        }
    }
    if (within != nullptr) {
        std::sort(result.begin(), result.end());
    }
    return result;
}

// Compiles once, now, so a bad filter throws here rather than on a call. The shared_ptr lets
// copies of the function share one compiled tree. The function keeps this, so the cache must
// outlive it.
std::function<bool(const ItemRecord&)> FolderCache::matcher(const FilterNode& filter,
                                                            const StoreOptions& options) const {
    auto compiled = std::make_shared<const CompiledFilter>(compile(filter, options));
    return [this, compiled](const ItemRecord& record) {
        return !record.deleted && evaluate(*this, *compiled, record);
    };
}

// Without a sort or a within list, it stops at the first match. Otherwise it collects every match
// and, with a sort, keeps the smallest key in a single pass.
std::optional<std::uint32_t> FolderCache::findFirst(const FilterNode& filter, const StoreOptions& options,
                                                    const std::vector<std::uint32_t>* within,
                                                    const std::optional<SortSpec>& sort) const {
    if (!sort && within == nullptr) {
        // Candidates come in position order, so the walk ends at the first match (a Find of the folder's
        // first items no longer tests every other item). Without an index that narrows the filter, the
        // records are walked in place rather than listing every live one first, which touched the whole
        // folder for a Find answered by its first items.
        const CompiledFilter compiled = compile(filter, options);
        const auto matches = [&](std::uint32_t position) {
            const ItemRecord& record = m_records[position];
            return !record.deleted && evaluate(*this, compiled, record);
        };
        if (const auto pool = candidates(compiled)) {
            const auto found = std::find_if(pool->begin(), pool->end(), matches);
            return found != pool->end() ? std::optional(*found) : std::nullopt;
        }
        for (std::uint32_t position = 0; position < m_records.size(); ++position) {
            if (matches(position)) {
                return position;
            }
        }
        return std::nullopt;
    }
    const std::vector<std::uint32_t> matches = match(filter, options, within);
    if (matches.empty()) {
        return std::nullopt;
    }
    if (!sort) {
        return matches.front();
    }
    // A later match replaces the best only when strictly before it, so ties keep the earliest
    // position. Descending swaps the arguments: among dates the latest wins, and a no-date is kept
    // only when no match has a date.
    std::uint32_t best = matches.front();
    Scalar bestKey = value(m_records[best], sort->field);
    for (std::size_t i = 1; i < matches.size(); ++i) {
        Scalar key = value(m_records[matches[i]], sort->field);
        const bool before = sort->descending ? sortsBefore(sort->field.type, bestKey, key)
                                             : sortsBefore(sort->field.type, key, bestKey);
        if (before) {
            best = matches[i];
            bestKey = std::move(key);
        }
    }
    return best;
}

// A within list is filtered to live records in its own order; without one, every live record is
// taken in position order. The stable sort then orders by key, so ties keep that input order.
std::vector<std::uint32_t> FolderCache::order(const std::vector<std::uint32_t>* within,
                                              const std::optional<SortSpec>& sort) const {
    std::vector<std::uint32_t> positions;
    if (within != nullptr) {
        for (const std::uint32_t position : *within) {
            if (!m_records[position].deleted) {
                positions.push_back(position);
            }
        }
    } else {
        positions.reserve(m_liveCount);
        for (std::uint32_t i = 0; i < m_records.size(); ++i) {
            if (!m_records[i].deleted) {
                positions.push_back(i);
            }
        }
    }
    if (!sort) {
        return positions;
    }
    // Positions are carried as int64 to fit sortByKeys' pair type, and cast back afterwards.
    std::vector<std::pair<Scalar, std::int64_t>> keyed;
    keyed.reserve(positions.size());
    for (const std::uint32_t position : positions) {
        keyed.emplace_back(value(m_records[position], sort->field), position);
    }
    sortByKeys(keyed, sort->field.type, sort->descending);
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        positions[i] = static_cast<std::uint32_t>(keyed[i].second);
    }
    return positions;
}

// Descending swaps the arguments of sortsBefore instead of reversing the result, so equal keys
// keep their input order either way. No-dates come first ascending and last descending.
void sortByKeys(std::vector<std::pair<Scalar, std::int64_t>>& keyed, PropertyType type, bool descending) {
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        return descending ? sortsBefore(type, b.first, a.first) : sortsBefore(type, a.first, b.first);
    });
}

}  // namespace horalux::store::detail

namespace horalux::store::detail {

namespace {

// Does the same flattening as for compiled filters, over the uncompiled tree, with no folder
// needed.
void collectConjuncts(const FilterNode& node, std::vector<const FilterNode*>& out) {
    if (node.kind == FilterNode::Kind::And) {
        for (const auto& child : node.children) {
            collectConjuncts(*child, out);
        }
    } else {
        out.push_back(&node);
    }
}

}  // namespace

// Reads the top-level conjuncts on a field whose name folds to "start"; an empty value (no date)
// and <> are skipped. Bounds are inclusive: < 100 gives to 99, > 100 gives from 101, and = 100
// sets both to 100. Several bounds intersect.
std::optional<StartBounds> startBounds(const FilterNode& filter, const StoreOptions& options) {
    std::vector<const FilterNode*> conjuncts;
    collectConjuncts(filter, conjuncts);
    std::optional<StartBounds> bounds;
    for (const FilterNode* c : conjuncts) {
        if (c->kind != FilterNode::Kind::Compare || c->op == CompareOp::NotEqual ||
            foldCase(c->field) != "start" || c->value.empty()) {
            continue;
        }
        const auto date = options.parseDate ? options.parseDate(c->value) : std::nullopt;
        if (!date) {
            return std::nullopt;  // the folder's own evaluation says what is wrong with it
        }
        const std::int64_t at = date->time_since_epoch().count();
        // The first Start conjunct creates the bounds at their widest, and every later one narrows
        // them.
        StartBounds& b = bounds ? *bounds : bounds.emplace();
        switch (c->op) {
            case CompareOp::Equal:
                b.from = std::max(b.from, at);
                b.to = std::min(b.to, at);
                break;
            case CompareOp::Less:
                b.to = std::min(b.to, at - 1);
                break;
            case CompareOp::LessEqual:
                b.to = std::min(b.to, at);
                break;
            case CompareOp::Greater:
                b.from = std::max(b.from, at + 1);
                break;
            case CompareOp::GreaterEqual:
                b.from = std::max(b.from, at);
                break;
            case CompareOp::NotEqual:
                break;
        }
    }
    return bounds;
}

// Uses a fresh, empty cache only for its built-in table. An empty name throws FilterError, as
// resolveField does.
bool isUserField(std::string_view name) {
    return FolderCache(0).resolveField(name).builtin == Builtin::None;
}

// Walks the whole tree, including Or and Not nodes. Names are folded, deduplicated by a linear
// search and kept in order of first appearance.
std::vector<std::string> userFieldNames(const FilterNode& filter) {
    std::vector<std::string> names;
    if (filter.kind == FilterNode::Kind::Compare) {
        if (isUserField(filter.field)) {
            names.push_back(foldCase(filter.field));
        }
        return names;
    }
    for (const auto& child : filter.children) {
        for (std::string& name : userFieldNames(*child)) {
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(std::move(name));
            }
        }
    }
    return names;
}

}  // namespace horalux::store::detail
