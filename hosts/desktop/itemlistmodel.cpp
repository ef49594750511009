// The lazy item list: rows are read from the store in small blocks when a view first shows them and kept
// until the folder, its order or its contents change. A reader that goes on past the first screens has the
// folder converted in one bulk pass instead, kept as compact columns of shared texts, each formatted once.
#include "hosts/desktop/itemlistmodel.h"

#include "addin/host/itemdata.h"
#include "addin/items/codename.h"
#include "addin/items/itemvalue.h"
#include "addin/items/timer.h"
#include "addin/items/week.h"
#include "addin/settings/settingsstore.h"
#include "base/clocktime.h"
#include "base/numbers.h"
#include "base/text.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

namespace horalux::desktop {
namespace {

// Rows read together when a view asks for one that is not yet read: about a screenful.
constexpr int kRowBlock = 64;
// Rows kept read; beyond it the kept rows are dropped (a long scroll reads again what it shows).
constexpr std::size_t kKeptRows = 4096;
// Rows read one by one before the whole folder is converted in one pass: two blocks, a screen or two. Read
// alone a row costs more than ten times what it costs in the pass, and the pass itself costs little more
// than the store's own read of the folder, so a reader going on past the first screens is better served by
// it; the first screen never waits for it.
constexpr std::int64_t kRowsBeforeBulk = 2 * kRowBlock;
// The rows of the pass after which a column whose texts all differed so far stops keying them.
constexpr std::size_t kRowsToTellRepeats = 256;
// Beyond this many rows the folder is never converted whole: its texts would hold about a hundred bytes a
// row, while block reads keep a screen of the folder's end as quick as its start.
constexpr int kMostRowsInBulk = 250000;

std::int64_t secondsOf(base::DateTime t) {
    return t.time_since_epoch().count();
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Numbers, money, times and durations line up on the right.
bool isNumeric(ColumnValue value) {
    return value == ColumnValue::ExpenseTotal || value == ColumnValue::Number ||
           value == ColumnValue::Duration || value == ColumnValue::StartTime;
}

std::int64_t dayNumber(base::DateTime t) {
    return std::chrono::floor<std::chrono::days>(t).time_since_epoch().count();
}

// A text made for one cell, handed over into the variant rather than shared with it, so that it is not
// counted up and down on the way.
QVariant variantOf(QString text) {
    QVariant variant{QMetaType::fromType<QString>()};
    variant.setValue(std::move(text));
    return variant;
}

// What the duration of an entry whose timer runs shows.
QString runningText() {
    return QString::fromUtf8("\u25B6 running");
}

// A key for a computed column, from the fields of one item as a bulk read gives them.
struct ComputedKey {
    double number = 0.0;
    std::string text;
};

const host::PropertyValue* fieldIn(const host::ItemData& data, const std::string& name) {
    for (const auto& field : data.fields) {
        if (base::equalsIgnoreCase(field.name, name)) {
            return &field.value;
        }
    }
    return nullptr;
}

// What a field missing from an item reads as.
const host::PropertyValue kNoField;
const std::string kNoText;

// Names as spelt, compared in place a word at a time: field names are a few bytes, fewer than a call to
// compare them costs.
template <typename Word>
Word wordAt(const char* text) {
    Word word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

bool sameName(const std::string& a, const std::string& b) {
    const std::size_t size = a.size();
    if (size != b.size()) {
        return false;
    }
    const char* x = a.data();
    const char* y = b.data();
    if (size >= 8) {
        for (std::size_t i = 0; i + 8 < size; i += 8) {
            if (wordAt<std::uint64_t>(x + i) != wordAt<std::uint64_t>(y + i)) {
                return false;
            }
        }
        return wordAt<std::uint64_t>(x + size - 8) == wordAt<std::uint64_t>(y + size - 8);
    }
    if (size >= 4) {
        return wordAt<std::uint32_t>(x) == wordAt<std::uint32_t>(y) &&
               wordAt<std::uint32_t>(x + size - 4) == wordAt<std::uint32_t>(y + size - 4);
    }
    for (std::size_t i = 0; i < size; ++i) {
        if (x[i] != y[i]) {
            return false;
        }
    }
    return true;
}

// Items of a folder mostly carry their fields in the same order and spelling, so the place a field was last
// found is tried first.
const host::PropertyValue& valueIn(const host::ItemData& data, const std::string& name, std::size_t& hint) {
    if (hint < data.fields.size() && sameName(data.fields[hint].name, name)) {
        return data.fields[hint].value;
    }
    for (std::size_t i = 0; i < data.fields.size(); ++i) {
        if (base::equalsIgnoreCase(data.fields[i].name, name)) {
            hint = i;
            return data.fields[i].value;
        }
    }
    return kNoField;
}

const std::string& textIn(const host::PropertyValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text ? *text : kNoText;
}

struct LineSummary {
    double total = 0.0;
    std::string purposes;
    std::vector<std::string> seen;
    // Lines often share their purpose; each is listed once.
    void add(double amount, const std::string& purpose) {
        total += amount > 0 ? amount : 0.0;
        if (!purpose.empty() && std::find(seen.begin(), seen.end(), purpose) == seen.end()) {
            purposes += (purposes.empty() ? "" : "; ") + purpose;
            seen.push_back(purpose);
        }
    }
};

using ValueOf = std::function<host::PropertyValue(const std::string& name)>;

LineSummary summariseLines(const ValueOf& valueOf, const base::RegionalSettings& regional) {
    LineSummary summary;
    for (const items::ExpenseLineNumbers& line : items::usedExpenseLines(valueOf, regional)) {
        summary.add(line.amount, items::textOf(valueOf(items::lineFieldName("BillPurpose", line.line))));
    }
    return summary;
}

LineSummary summariseItem(host::Item& item, const base::RegionalSettings& regional) {
    const auto properties = item.UserProperties();
    return summariseLines(
        [&properties](const std::string& name) {
            const auto property = properties->Find(name);
            return property ? property->Value() : host::PropertyValue{};
        },
        regional);
}

LineSummary summariseData(const host::ItemData& data, const base::RegionalSettings& regional) {
    return summariseLines(
        [&data](const std::string& name) {
            const auto* value = fieldIn(data, name);
            return value ? *value : host::PropertyValue{};
        },
        regional);
}

// The items as they stand now, kept as they are until the next refresh: the rows shown, the rows read
// later while scrolling and the item a command acts on then all come from one state of the folder, even
// when another process writes meanwhile (Delete on a live set could hit the item that moved into the row).
// The restriction holds for every item; it asks about a number, which each item has without a text to read
// and compare.
std::shared_ptr<host::Items> snapshotOf(std::shared_ptr<host::Items> items) {
    try {
        return items->Restrict("[Duration] >= 0 or [Duration] < 0");
    } catch (const std::exception&) {
        return items;
    }
}

}  // namespace

double expenseTotal(host::Item& item, const base::RegionalSettings& regional) {
    return summariseItem(item, regional).total;
}

QString durationText(std::int64_t minutes) {
    const std::int64_t whole = minutes < 0 ? -minutes : minutes;
    return QStringLiteral("%1%2:%3")
        .arg(minutes < 0 ? "-" : "")
        .arg(whole / 60)
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString moneyText(double amount, const base::RegionalSettings& regional) {
    QString text = QString::number(base::roundToCents(amount), 'f', 2);
    if (text == "-0.00") {
        text = "0.00";
    }
    return text.replace('.', QString::fromStdString(regional.decimalSeparator));
}

ListEnvironment defaultListEnvironment() {
    return ListEnvironment{
        [] { return registry::currentRegionalSettings(); },
        [](std::string_view name) { return settings::ReadSetting(host::SettingsScope::User, name); },
        resolveFolderOfKind,
    };
}

ItemListModel::ItemListModel(ListEnvironment environment, QObject* parent)
    : QAbstractTableModel(parent),
      m_environment(std::move(environment)),
      m_largeFolderRows(static_cast<std::size_t>(kMostRowsInBulk)) {}

void ItemListModel::setFolder(std::shared_ptr<host::MAPIFolder> folder) {
    beginResetModel();
    m_folder = std::move(folder);
    m_kind = m_folder ? folderKindOf(*m_folder, m_environment.folderOfKind) : std::nullopt;
    m_columns = m_folder ? columnsOf(m_kind) : std::vector<ListColumn>{};
    const auto [column, order] = defaultSort(m_kind);
    m_sortColumn = m_folder ? column : -1;
    m_sortOrder = order;
    reload();
    endResetModel();
}

void ItemListModel::refresh() {
    beginResetModel();
    reload();
    endResetModel();
}

void ItemListModel::reload() {
    m_tallies.reset();
    m_rows.clear();
    m_dayTexts.clear();
    m_timeTexts.clear();
    m_durationTexts.clear();
    m_referenceTexts.clear();
    m_permutation.clear();
    m_ids.clear();
    m_idTallies.clear();
    m_compact.clear();
    m_compactTried = false;
    m_rowsReadSingly = 0;
    m_count = 0;
    m_items.reset();
    m_regional = m_environment.regional();
    m_yes = tr("Yes");
    m_no = tr("No");
    if (!m_folder) {
        return;
    }
    loadNames();
    try {
        openItems();
    } catch (const std::exception& error) {
        m_items.reset();
        m_ids.clear();
        m_count = 0;
        emit readFailed(QString::fromUtf8(error.what()));
    }
}

void ItemListModel::openItems() {
    m_ids.clear();
    m_permutation.clear();
    auto items = m_folder->Items();
    if (m_sortColumn >= 0 && static_cast<std::size_t>(m_sortColumn) < m_columns.size()) {
        const ListColumn& column = m_columns[static_cast<std::size_t>(m_sortColumn)];
        const std::string field = sortFieldOf(column, nameFirst(column.reference));
        auto ids = field.empty()
                       ? std::nullopt
                       : items->ReadOrder(field, m_sortOrder == Qt::DescendingOrder, m_largeFolderRows);
        if (ids && ids->size() >= m_largeFolderRows &&
            ids->size() <= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
            m_ids = std::move(*ids);
            m_items = std::move(items);
            m_count = static_cast<int>(m_ids.size());
            return;
        }
    }
    m_items = snapshotOf(std::move(items));
    applySort();
    m_count = m_items->Count();
}

void ItemListModel::loadNames() {
    m_names.clear();
    m_nameFirst.clear();
    for (const ListColumn& column : m_columns) {
        if (!column.reference || m_nameFirst.count(*column.reference) != 0) {
            continue;
        }
        const items::ItemKind kind = *column.reference;
        m_nameFirst[kind] =
            items::nameFirstSetting(m_environment.setting(items::kindDef(kind).namingSetting));
        if (column.value != ColumnValue::Reference) {
            continue;
        }
        auto& names = m_names[kind];
        try {
            const auto folder = m_environment.folderOfKind(kind);
            if (!folder) {
                continue;
            }
            const auto items = folder->Items();
            const bool bulk = items->ReadAll(
                [&names](const host::ItemData& data) { names.emplace(data.mileage, data.subject); });
            for (std::int32_t i = 1; !bulk && i <= items->Count(); ++i) {
                const auto item = items->Item(i);
                names.emplace(item->Mileage(), item->Subject());
            }
        } catch (const std::exception&) {
            // Codes then show without their names.
        }
    }
}

bool ItemListModel::nameFirst(std::optional<items::ItemKind> kind) const {
    if (!kind) {
        return false;
    }
    const auto found = m_nameFirst.find(*kind);
    return found != m_nameFirst.end() && found->second;
}

std::pair<int, Qt::SortOrder> ItemListModel::defaultSort(FolderKind kind) {
    // Entries and dated amounts open newest first.
    const bool dated =
        kind && (*kind == items::ItemKind::TimeEntry || *kind == items::ItemKind::Expense ||
                 *kind == items::ItemKind::RatesData || *kind == items::ItemKind::ExpenseTypesData);
    return {0, dated ? Qt::DescendingOrder : Qt::AscendingOrder};
}

void ItemListModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount() || (column == m_sortColumn && order == m_sortOrder)) {
        return;
    }
    beginResetModel();
    m_sortColumn = column;
    m_sortOrder = order;
    m_rows.clear();
    m_tallies.reset();
    m_compact.clear();
    m_compactTried = false;
    m_rowsReadSingly = 0;
    const bool byId = readsById();
    try {
        if (byId) {
            // The store gives the new order afresh (or the folder is held and sorted when it cannot).
            openItems();
        } else if (m_items) {
            applySort();
            m_count = m_items->Count();
        }
    } catch (const std::exception& error) {
        if (byId) {
            m_items.reset();
            m_ids.clear();
            m_count = 0;
        }
        emit readFailed(QString::fromUtf8(error.what()));
    }
    endResetModel();
}

void ItemListModel::applySort() {
    m_permutation.clear();
    if (m_sortColumn < 0 || static_cast<std::size_t>(m_sortColumn) >= m_columns.size()) {
        return;
    }
    const ListColumn& column = m_columns[static_cast<std::size_t>(m_sortColumn)];
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    const std::string field = sortFieldOf(column, nameFirst(column.reference));
    if (!field.empty()) {
        m_items->Sort(field, descending);
        return;
    }
    // Computed columns: one bulk pass for the keys, then a stable order by them, dates breaking ties.
    m_items->Sort("[Start]", false);
    std::vector<ComputedKey> keys;
    const auto keep = [&keys](const LineSummary& summary) {
        keys.push_back({summary.total, summary.purposes});
    };
    if (!m_items->ReadAll([&](const host::ItemData& data) { keep(summariseData(data, m_regional)); })) {
        for (std::int32_t i = 1; i <= m_items->Count(); ++i) {
            keep(summariseItem(*m_items->Item(i), m_regional));
        }
    }
    m_permutation.resize(keys.size());
    std::iota(m_permutation.begin(), m_permutation.end(), 0);
    const bool byNumber = isNumeric(column.value);
    std::stable_sort(m_permutation.begin(), m_permutation.end(), [&](std::int32_t a, std::int32_t b) {
        const auto& ka = keys[static_cast<std::size_t>(descending ? b : a)];
        const auto& kb = keys[static_cast<std::size_t>(descending ? a : b)];
        return byNumber ? ka.number < kb.number : ka.text < kb.text;
    });
}

inline int ItemListModel::storeIndex(int row) const {
    if (!m_permutation.empty()) {
        return m_permutation[static_cast<std::size_t>(row)] + 1;
    }
    return row + 1;
}

std::shared_ptr<host::Item> ItemListModel::itemAt(int row) const {
    if (!m_items || row < 0 || row >= m_count) {
        return nullptr;
    }
    try {
        if (readsById()) {
            return m_items->ItemById(m_ids[static_cast<std::size_t>(row)]);
        }
        return m_items->Item(storeIndex(row));
    } catch (const std::exception&) {
        return nullptr;
    }
}

const ItemListModel::Row& ItemListModel::rowAt(int row) const {
    const auto found = m_rows.find(row);
    if (found != m_rows.end()) {
        return found->second;
    }
    if (m_rows.size() > kKeptRows) {
        m_rows.clear();
    }
    const int first = row - row % kRowBlock;
    const int last = std::min(m_count, first + kRowBlock);
    if (readsById()) {
        readBlockById(first, last);
        return m_rows.at(row);
    }
    for (int r = first; r < last; ++r) {
        if (m_rows.count(r) != 0) {
            continue;
        }
        Row cells;
        ++m_rowsReadSingly;
        try {
            readRow(host::itemDataOf(*m_items->Item(storeIndex(r))), cells);
        } catch (const std::exception& error) {
            // The folder changed under the list; the refresh that follows the change fixes the rows.
            cells.assign(m_columns.size(), QString());
            const QString reason = QString::fromUtf8(error.what());
            auto* self = const_cast<ItemListModel*>(this);
            QMetaObject::invokeMethod(
                self, [self, reason] { emit self->readFailed(reason); }, Qt::QueuedConnection);
        }
        m_rows.emplace(r, std::move(cells));
    }
    return m_rows.at(row);
}

void ItemListModel::readBlockById(int first, int last) const {
    std::vector<int> rows;
    std::vector<std::int64_t> ids;
    for (int r = first; r < last; ++r) {
        if (m_rows.count(r) == 0) {
            rows.push_back(r);
            ids.push_back(m_ids[static_cast<std::size_t>(r)]);
        }
    }
    std::size_t next = 0;
    try {
        m_items->ReadByIds(ids, [&](const host::ItemData* data) {
            Row cells;
            if (data != nullptr) {
                readRow(*data, cells);
            } else {
                // Deleted since the list was read: an empty row until the refresh that follows the change.
                cells.assign(m_columns.size(), QString());
            }
            keepTally(rows.at(next), data);
            m_rows.emplace(rows.at(next++), std::move(cells));
        });
    } catch (const std::exception& error) {
        const QString reason = QString::fromUtf8(error.what());
        auto* self = const_cast<ItemListModel*>(this);
        QMetaObject::invokeMethod(
            self, [self, reason] { emit self->readFailed(reason); }, Qt::QueuedConnection);
    }
    for (; next < rows.size(); ++next) {
        m_rows.emplace(rows[next], Row(m_columns.size()));
    }
}

void ItemListModel::readRow(const host::ItemData& data, Row& cells) const {
    cells.resize(m_columns.size());
    m_fieldHints.resize(m_columns.size());
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        cells[c] = cellText(data, m_columns[c], m_fieldHints[c]);
    }
    if (timerRunning(data)) {
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            if (m_columns[c].value == ColumnValue::Duration) {
                cells[c] = runningText();
            }
        }
    }
}

bool ItemListModel::timerRunning(const host::ItemData& data) const {
    // Most items have no timer mark, and a name of fewer bytes than the mark has characters cannot be it
    // however its case is written, so most items are passed over without comparing a name.
    const bool marked = std::any_of(data.fields.begin(), data.fields.end(), [](const host::ItemField& field) {
        return field.name.size() >= items::kTimerRunningField.size() &&
               base::equalsIgnoreCase(field.name, items::kTimerRunningField);
    });
    return marked && items::isRunningTimer(data);
}

QString ItemListModel::cellAt(int row, std::size_t column) const {
    if (m_compact.empty() && !m_compactTried && !readsById() && m_count <= kMostRowsInBulk &&
        m_rowsReadSingly >= kRowsBeforeBulk && m_rows.count(row) == 0) {
        m_compactTried = true;
        readCompact();
    }
    if (!m_compact.empty()) {
        return m_compact[column].textAt(static_cast<std::size_t>(storeIndex(row) - 1));
    }
    const Row& cells = rowAt(row);
    return column < cells.size() ? cells[column] : QString();
}

QString ItemListModel::CompactColumn::textAt(std::size_t position) const {
    if (position < cells.size()) {
        return texts[cells[position]];
    }
    const std::size_t plainRow = position - cells.size();
    if (plainRow >= plainEnds.size()) {
        return {};
    }
    const std::size_t begin = plainRow == 0 ? 0 : plainEnds[plainRow - 1];
    return QString::fromUtf8(plain.data() + begin, static_cast<qsizetype>(plainEnds[plainRow] - begin));
}

namespace {

// How the bulk pass tells a column's texts apart before formatting them: by a number (a day, a time of day,
// minutes, yes or no), by the stored text the cell shows (codes, plain texts), or, for values computed from
// several fields, by the formatted text itself. Each distinct key is formatted once.
enum class KeyKind { Number, Stored, Formatted };

KeyKind keyKindOf(ColumnValue value) {
    switch (value) {
        case ColumnValue::StartDate:
        case ColumnValue::StartTime:
        case ColumnValue::Duration:
        case ColumnValue::YesNo:
            return KeyKind::Number;
        case ColumnValue::Text:
        case ColumnValue::Reference:
            return KeyKind::Stored;
        default:
            return KeyKind::Formatted;
    }
}

// Keys (days, times, durations, flags as numbers; codes as stored) to the index of their text: an open table
// probed in place, as a folder has few distinct keys and each row looks up several of them. Each slot keeps
// its key's hash to pass over the others without comparing keys.
template <typename Key>
class KeyIndex {
  public:
    // The index kept for `key`, or `next` kept for it (and true) when it is new.
    std::pair<std::uint32_t, bool> find(const Key& key, std::uint32_t next) {
        if ((m_used + 1) * 2 > m_slots.size()) {
            grow();
        }
        const std::uint64_t hash = hashOf(key);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (!slot.used) {
                slot = Slot{key, hash, next, true};
                ++m_used;
                return {next, true};
            }
            if (slot.hash == hash && slot.key == key) {
                return {slot.text, false};
            }
        }
    }

  private:
    struct Slot {
        Key key{};
        std::uint64_t hash = 0;
        std::uint32_t text = 0;
        bool used = false;
    };
    static std::uint64_t hashOf(std::int64_t key) {
        return (static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ULL) >> 32;
    }
    static std::uint64_t hashOf(const std::string& text) {
        std::uint64_t hash = 14695981039346656037ULL;
        for (const char c : text) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        }
        return hash ^ (hash >> 29);
    }
    void grow() {
        std::vector<Slot> old(std::max<std::size_t>(64, m_slots.size() * 2));
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (Slot& slot : old) {
            if (slot.used) {
                std::size_t i = static_cast<std::size_t>(slot.hash) & mask;
                while (m_slots[i].used) {
                    i = (i + 1) & mask;
                }
                m_slots[i] = std::move(slot);
            }
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
};

// Keys no day, time, duration or flag takes: no start, a running timer, no flag.
constexpr std::int64_t kNoValue = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kRunning = kNoValue + 1;
constexpr std::int64_t kSecondsPerDay = 86400;

}  // namespace

bool ItemListModel::readCompact() const {
    // Per column: each text once, and for each item the index of its text. A column whose first rows all
    // differ (purposes) keeps its texts row by row without keys, which would only cost time and memory.
    struct Keys {
        KeyKind kind = KeyKind::Formatted;
        bool shared = true;
        bool haveLast = false;
        std::int64_t last = 0;
        KeyIndex<std::int64_t> numbers;
        KeyIndex<std::string> stored;
        QHash<QString, std::uint32_t> formatted;
    };
    const std::size_t columns = m_columns.size();
    std::vector<CompactColumn> compact(columns);
    std::vector<Keys> keys(columns);
    bool timed = false;
    for (std::size_t c = 0; c < columns; ++c) {
        compact[c].cells.reserve(static_cast<std::size_t>(m_count));
        keys[c].kind = keyKindOf(m_columns[c].value);
        timed = timed || m_columns[c].value == ColumnValue::Duration;
    }
    m_fieldHints.resize(columns);
    // Texts keep being keyed while they repeat; the first rows tell. Codes always are: however many differ
    // in the first rows, they come from a list and repeat down the folder.
    const auto settle = [this](const ListColumn& listColumn, CompactColumn& column, Keys& known) {
        if (listColumn.value != ColumnValue::Reference && column.cells.size() == kRowsToTellRepeats &&
            column.texts.size() == column.cells.size()) {
            known = Keys{known.kind, false, false, 0, {}, {}, {}};
            if (known.kind == KeyKind::Stored) {
                const auto rows = static_cast<std::size_t>(m_count);
                column.plainEnds.reserve(rows > column.cells.size() ? rows - column.cells.size() : 0);
            } else {
                column.texts.reserve(static_cast<std::size_t>(m_count));
            }
        }
    };
    const auto keepNew = [](CompactColumn& column, QString text) {
        column.cells.push_back(static_cast<std::uint32_t>(column.texts.size()));
        column.texts.push_back(std::move(text));
    };
    bool haveDay = false;
    std::int64_t currentDay = 0;
    std::int64_t dayStart = 0;
    try {
        const bool bulk = m_items->ReadAll([&](const host::ItemData& data) {
            const bool running = timed && timerRunning(data);
            // Items in date order mostly fall on the day before them: the day is worked out again only when
            // the start leaves it.
            std::int64_t day = kNoValue;
            std::int64_t timeOfDay = kNoValue;
            if (data.start) {
                const std::int64_t seconds = secondsOf(*data.start);
                if (!haveDay || seconds < dayStart || seconds - dayStart >= kSecondsPerDay) {
                    currentDay = dayNumber(*data.start);
                    dayStart = currentDay * kSecondsPerDay;
                    haveDay = true;
                }
                day = currentDay;
                timeOfDay = seconds - dayStart;
            }
            for (std::size_t c = 0; c < columns; ++c) {
                const ListColumn& column = m_columns[c];
                CompactColumn& out = compact[c];
                Keys& known = keys[c];
                std::size_t& hint = m_fieldHints[c];
                const auto format = [&] {
                    return running && column.value == ColumnValue::Duration ? runningText()
                                                                            : cellText(data, column, hint);
                };
                // The cell takes the text kept for its key, formatted now when the key is new.
                const auto keepKeyed = [&](auto& index, const auto& key) {
                    const auto [text, added] = index.find(key, static_cast<std::uint32_t>(out.texts.size()));
                    if (added) {
                        out.texts.push_back(format());
                    }
                    out.cells.push_back(text);
                };
                if (known.kind == KeyKind::Number) {
                    std::int64_t key = kNoValue;
                    switch (column.value) {
                        case ColumnValue::StartDate:
                            key = day;
                            break;
                        case ColumnValue::StartTime:
                            key = timeOfDay;
                            break;
                        case ColumnValue::Duration:
                            key = running ? kRunning : data.duration;
                            break;
                        default:
                            if (const auto* yes = std::get_if<bool>(&valueIn(data, column.field, hint))) {
                                key = *yes ? 1 : 0;
                            }
                            break;
                    }
                    if (known.haveLast && key == known.last) {
                        out.cells.push_back(out.cells.back());
                        continue;
                    }
                    keepKeyed(known.numbers, key);
                    known.haveLast = true;
                    known.last = key;
                } else if (known.kind == KeyKind::Stored) {
                    const std::string& stored = textIn(valueIn(data, column.field, hint));
                    if (!known.shared) {
                        // Only plain texts stop being keyed, and they show as stored.
                        out.plain += stored;
                        out.plainEnds.push_back(out.plain.size());
                        continue;
                    }
                    keepKeyed(known.stored, stored);
                    settle(column, out, known);
                } else if (!known.shared) {
                    keepNew(out, format());
                } else {
                    QString text = format();
                    const auto at = known.formatted.constFind(text);
                    if (at != known.formatted.constEnd()) {
                        out.cells.push_back(*at);
                    } else {
                        known.formatted.insert(text, static_cast<std::uint32_t>(out.texts.size()));
                        keepNew(out, std::move(text));
                    }
                    settle(column, out, known);
                }
            }
        });
        if (!bulk) {
            return false;
        }
    } catch (const std::exception&) {
        // Rows go on being read one by one; their reads say what is wrong.
        return false;
    }
    if (compact.empty() || std::any_of(compact.begin(), compact.end(), [this](const CompactColumn& column) {
            return column.rows() != static_cast<std::size_t>(m_count);
        })) {
        return false;
    }
    m_compact = std::move(compact);
    m_rows.clear();
    return true;
}

template <typename Key, typename Format>
const QString& ItemListModel::remembered(std::unordered_map<Key, QString>& texts, const Key& key,
                                         const Format& format) const {
    const auto found = texts.find(key);
    if (found != texts.end()) {
        return found->second;
    }
    return texts.emplace(key, format()).first->second;
}

QString ItemListModel::referenceText(const ListColumn& column, const std::string& code) const {
    if (code.empty() || !column.reference) {
        return qs(code);
    }
    const items::ItemKind kind = *column.reference;
    return remembered(m_referenceTexts[kind], code, [&] {
        const auto names = m_names.find(kind);
        const auto name =
            names == m_names.end() ? decltype(names->second)::const_iterator() : names->second.find(code);
        if (names == m_names.end() || name == names->second.end()) {
            return qs(code);
        }
        return qs(items::codeAndName(code, name->second, nameFirst(kind)));
    });
}

QString ItemListModel::cellText(const host::ItemData& data, const ListColumn& column,
                                std::size_t& hint) const {
    switch (column.value) {
        case ColumnValue::StartDate: {
            if (!data.start) {
                return {};
            }
            const auto day = std::chrono::floor<std::chrono::days>(*data.start);
            return remembered(m_dayTexts, secondsOf(day),
                              [&] { return qs(base::formatShortDate(day, m_regional)); });
        }
        case ColumnValue::StartTime: {
            if (!data.start) {
                return {};
            }
            const base::DateTime start = *data.start;
            // Written as the form writes it, so a time reads the same in both.
            return remembered(
                m_timeTexts,
                static_cast<std::int64_t>((start - std::chrono::floor<std::chrono::days>(start)).count()),
                [&] { return qs(base::formatClockTime(start)); });
        }
        case ColumnValue::Duration: {
            const std::int32_t minutes = data.duration;
            return remembered(m_durationTexts, minutes, [&] { return durationText(minutes); });
        }
        case ColumnValue::Text:
            return qs(textIn(valueIn(data, column.field, hint)));
        case ColumnValue::Reference:
            return referenceText(column, textIn(valueIn(data, column.field, hint)));
        case ColumnValue::YesNo: {
            const auto* yes = std::get_if<bool>(&valueIn(data, column.field, hint));
            return yes == nullptr ? QString() : (*yes ? m_yes : m_no);
        }
        case ColumnValue::Date: {
            const auto* date = std::get_if<base::DateTime>(&valueIn(data, column.field, hint));
            return date ? qs(base::formatShortDate(*date, m_regional)) : QString();
        }
        case ColumnValue::Number: {
            // Amounts: money when they read as a number, else as stored so nothing is hidden.
            const auto& value = valueIn(data, column.field, hint);
            const auto number = items::numberOf(value, m_regional);
            return number ? moneyText(*number, m_regional) : qs(items::numberDisplay(value, m_regional));
        }
        case ColumnValue::ExpenseTotal:
            return moneyText(summariseData(data, m_regional).total, m_regional);
        case ColumnValue::ExpensePurpose:
            return qs(summariseData(data, m_regional).purposes);
        case ColumnValue::Code:
            return qs(data.mileage);
        case ColumnValue::Name:
            return qs(data.subject);
        case ColumnValue::Status:
            return qs(data.role);
        case ColumnValue::CodeAndName:
            return qs(items::codeAndName(data.mileage, data.subject, nameFirst(column.reference)));
        case ColumnValue::FormName: {
            const std::string& messageClass = data.messageClass;
            const auto dot = messageClass.rfind('.');
            return qs(dot == std::string::npos ? messageClass : messageClass.substr(dot + 1));
        }
    }
    return {};
}

std::optional<base::DateTime> ItemListModel::startAt(int row) const {
    const auto item = itemAt(row);
    if (!item) {
        return std::nullopt;
    }
    try {
        return item->Start();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

const std::vector<ItemListModel::Tally>& ItemListModel::tallies() const {
    if (m_tallies) {
        return *m_tallies;
    }
    m_tallies.emplace();
    if (!m_items || !m_kind ||
        (*m_kind != items::ItemKind::TimeEntry && *m_kind != items::ItemKind::Expense)) {
        return *m_tallies;
    }
    const bool expenses = *m_kind == items::ItemKind::Expense;
    auto& tallies = *m_tallies;
    const auto keep = [&tallies](const std::optional<base::DateTime>& start, std::int32_t minutes,
                                 double amount) {
        tallies.push_back(
            {start ? dayNumber(*start) : std::numeric_limits<std::int64_t>::min(), minutes, amount});
    };
    try {
        const bool bulk =
            m_items->ReadAll([&](const host::ItemData& data) { tallies.push_back(tallyOf(data)); });
        for (std::int32_t i = 1; !bulk && i <= m_items->Count(); ++i) {
            const auto item = m_items->Item(i);
            keep(item->Start(), item->Duration(), expenses ? summariseItem(*item, m_regional).total : 0.0);
        }
    } catch (const std::exception&) {
        // No totals rather than wrong ones.
        tallies.clear();
    }
    return tallies;
}

ItemListModel::Tally ItemListModel::tallyOf(const host::ItemData& data) const {
    const bool expenses = m_kind && *m_kind == items::ItemKind::Expense;
    return {data.start ? dayNumber(*data.start) : std::numeric_limits<std::int64_t>::min(), data.duration,
            expenses ? summariseData(data, m_regional).total : 0.0};
}

ListTotals ItemListModel::totals(base::DateTime day, int firstDay, const std::vector<int>& rows) const {
    const std::int64_t thisDay = dayNumber(day);
    // Day 0 of the clock's days is a Thursday (ISO weekday 4).
    const std::int64_t weekday = ((thisDay + 3) % 7 + 7) % 7 + 1;
    const std::int64_t weekStart = thisDay - ((weekday - firstDay) % 7 + 7) % 7;
    if (readsById()) {
        return totalsById(thisDay, weekStart, rows);
    }
    ListTotals totals;
    const auto& all = tallies();
    for (const Tally& tally : all) {
        if (tally.day == thisDay) {
            totals.dayMinutes += tally.minutes;
            totals.dayAmount += tally.amount;
        }
        if (tally.day >= weekStart && tally.day < weekStart + 7) {
            totals.weekMinutes += tally.minutes;
            totals.weekAmount += tally.amount;
        }
    }
    for (const int row : rows) {
        if (row < 0 || row >= m_count) {
            continue;
        }
        const auto index = static_cast<std::size_t>(storeIndex(row) - 1);
        if (index < all.size()) {
            totals.selectedMinutes += all[index].minutes;
            totals.selectedAmount += all[index].amount;
        }
    }
    return totals;
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_count;
}

int ItemListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QModelIndex ItemListModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= m_count ||
        static_cast<std::size_t>(column) >= m_columns.size()) {
        return {};
    }
    return createIndex(row, column);
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    // A folder converted whole answers a text from its columns directly: a scroll through the folder asks
    // this for every cell of every row. The variant shares the kept text, with no copy of it in between (each
    // copy of a shared text counts its users up and down again).
    const auto column = static_cast<std::size_t>(index.column());
    if (!m_compact.empty() && (role == Qt::DisplayRole || role == Qt::ToolTipRole) && index.isValid() &&
        index.row() < m_count && column < m_compact.size()) {
        const auto position = static_cast<std::size_t>(storeIndex(index.row()) - 1);
        const CompactColumn& cells = m_compact[column];
        if (position < cells.cells.size()) {
            return QVariant(cells.texts[cells.cells[position]]);
        }
        return variantOf(cells.textAt(position));
    }
    if (!index.isValid() || index.row() >= m_count ||
        static_cast<std::size_t>(index.column()) >= m_columns.size()) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return isNumeric(m_columns[column].value) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                  : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    return cellAt(index.row(), column);
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) {
        return {};
    }
    return qs(m_columns[static_cast<std::size_t>(section)].title);
}

// A folder shown by ids is never read whole: the week is read as a period (the store reads only its items)
// and the selected rows by their ids.
ListTotals ItemListModel::totalsById(std::int64_t thisDay, std::int64_t weekStart,
                                     const std::vector<int>& rows) const {
    ListTotals totals;
    if (!m_items || !m_kind ||
        (*m_kind != items::ItemKind::TimeEntry && *m_kind != items::ItemKind::Expense)) {
        return totals;
    }
    const auto dayOf = [](std::int64_t number) { return base::DateTime{std::chrono::days{number}}; };
    try {
        const auto week = items::entriesBetween(*m_items, dayOf(weekStart), dayOf(weekStart + 7), m_regional);
        const auto add = [&](const host::ItemData& data) {
            const Tally tally = tallyOf(data);
            if (tally.day < weekStart || tally.day >= weekStart + 7) {
                return;
            }
            totals.weekMinutes += tally.minutes;
            totals.weekAmount += tally.amount;
            if (tally.day == thisDay) {
                totals.dayMinutes += tally.minutes;
                totals.dayAmount += tally.amount;
            }
        };
        if (!week->ReadAll(add)) {
            for (std::int32_t i = 1; i <= week->Count(); ++i) {
                add(host::itemDataOf(*week->Item(i)));
            }
        }
        std::vector<int> unread;
        std::vector<std::int64_t> ids;
        for (const int row : rows) {
            if (row < 0 || row >= m_count) {
                continue;
            }
            if (m_idTallies.empty() || m_idTallies[static_cast<std::size_t>(row)].day == kUnreadDay) {
                unread.push_back(row);
                ids.push_back(m_ids[static_cast<std::size_t>(row)]);
            }
        }
        std::size_t next = 0;
        m_items->ReadByIds(ids, [&](const host::ItemData* data) { keepTally(unread.at(next++), data); });
        for (const int row : rows) {
            if (row >= 0 && row < m_count) {
                const Tally& tally = m_idTallies[static_cast<std::size_t>(row)];
                totals.selectedMinutes += tally.minutes;
                totals.selectedAmount += tally.amount;
            }
        }
    } catch (const std::exception&) {
        // No totals rather than wrong ones.
        return ListTotals{};
    }
    return totals;
}

void ItemListModel::keepTally(int row, const host::ItemData* data) const {
    if (m_idTallies.empty()) {
        m_idTallies.assign(m_ids.size(), Tally{kUnreadDay, 0, 0.0});
    }
    // An item deleted since the ids were read counts for nothing, as its empty row shows.
    m_idTallies[static_cast<std::size_t>(row)] = data != nullptr ? tallyOf(*data) : Tally{};
}

}  // namespace horalux::desktop
