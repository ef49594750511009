// The explorer's item list: the current folder's items as table rows, read from the store only for the
// rows a view asks for, so a folder of 100,000 items shows its first rows at once; a reader going on past
// its first screens has it converted in one bulk pass. Sorting is the store's own sort (computed columns
// sort by keys read in one bulk pass). A folder too large to hold is shown from the ids of its items in the
// store's order, its rows read by id. Plain model class, tested headless.
#pragma once

#include "addin/host/objectmodel.h"
#include "hosts/desktop/folderkind.h"
#include "platform/registry/regional.h"

#include <QAbstractTableModel>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace horalux::desktop {

// What the list reads from its surroundings, injected so tests fix settings and formats.
struct ListEnvironment {
    std::function<base::RegionalSettings()> regional;
    // A user-scope setting under the product key ("" when absent).
    std::function<std::string(std::string_view name)> setting;
    FolderOfKind folderOfKind;
};

// The desktop's own: the user's regional settings, the settings store and the add-in's folder resolution.
ListEnvironment defaultListEnvironment();

// "H:MM" of a number of minutes, hours beyond a day included ("26:05"); how the list and the status bar
// show durations.
QString durationText(std::int64_t minutes);
// An amount of money with two decimals and the user's decimal separator ("1250.50").
QString moneyText(double amount, const base::RegionalSettings& regional);

// Hours and money of a day, of its week and of the selected rows, for the status bar.
struct ListTotals {
    std::int64_t dayMinutes = 0;
    std::int64_t weekMinutes = 0;
    std::int64_t selectedMinutes = 0;
    double dayAmount = 0.0;
    double weekAmount = 0.0;
    double selectedAmount = 0.0;
};

class ItemListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ItemListModel(ListEnvironment environment, QObject* parent = nullptr);

    // Shows the folder's items (none for no folder) in the folder kind's columns and default order.
    void setFolder(std::shared_ptr<host::MAPIFolder> folder);
    std::shared_ptr<host::MAPIFolder> folder() const { return m_folder; }
    FolderKind kind() const { return m_kind; }
    const std::vector<ListColumn>& columns() const { return m_columns; }

    // Reads the folder again (another process may have written it), keeping the order.
    void refresh();
    // The item of a row, or none when the row is out of range or cannot be read.
    std::shared_ptr<host::Item> itemAt(int row) const;

    // The column and direction a folder of this kind is first sorted by.
    static std::pair<int, Qt::SortOrder> defaultSort(FolderKind kind);

    // Every cell a view paints or measures comes through here, so it checks the bounds itself rather than
    // asking the counts through virtual calls as the base class does.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // The start of a row's item, or none.
    std::optional<base::DateTime> startAt(int row) const;
    // The totals of the day of `day`, of its week (starting on `firstDay`, 1 = Monday .. 7 = Sunday) and of
    // the rows given. The folder is read once per order; later calls add up what that read kept.
    ListTotals totals(base::DateTime day, int firstDay, const std::vector<int>& rows) const;

    // From how many items a folder is shown by the ids of its items when the store can give them in the
    // order asked for; a smaller folder is held and sorted whole. Takes effect at the next read.
    void setLargeFolderRows(std::size_t rows) { m_largeFolderRows = rows; }
    // Whether the rows shown come from the store's order of ids rather than from a folder held whole.
    bool readsById() const { return !m_ids.empty(); }

  signals:
    // A read failed (the folder changed under the list, the store went away); the text says why.
    void readFailed(const QString& reason);

  private:
    using Row = std::vector<QString>;

    void reload();
    // Takes the folder's items in the current order: as ids when the folder is large and the store gives
    // that order, else a snapshot sorted as the list asks.
    void openItems();
    void applySort();
    void readBlockById(int first, int last) const;
    ListTotals totalsById(std::int64_t thisDay, std::int64_t weekStart, const std::vector<int>& rows) const;
    void loadNames();
    int storeIndex(int row) const;
    const Row& rowAt(int row) const;
    QString cellAt(int row, std::size_t column) const;
    // The cells of one item, read through the object model or handed over by a bulk read.
    void readRow(const host::ItemData& data, Row& cells) const;
    // `hint`: where the column's field was found in the last item read.
    QString cellText(const host::ItemData& data, const ListColumn& column, std::size_t& hint) const;
    // Converts the whole folder in one bulk pass once a few blocks were read row by row; false when the
    // folder cannot be read in bulk.
    bool readCompact() const;
    // Whether an item's timer runs.
    bool timerRunning(const host::ItemData& data) const;
    // Texts that repeat down a list (days, times, durations, referenced items) are formatted once.
    template <typename Key, typename Format>
    const QString& remembered(std::unordered_map<Key, QString>& texts, const Key& key,
                              const Format& format) const;
    QString referenceText(const ListColumn& column, const std::string& code) const;
    bool nameFirst(std::optional<items::ItemKind> kind) const;

    ListEnvironment m_environment;
    base::RegionalSettings m_regional;
    std::shared_ptr<host::MAPIFolder> m_folder;
    std::shared_ptr<host::Items> m_items;
    FolderKind m_kind;
    std::vector<ListColumn> m_columns;
    int m_count = 0;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // Row -> 0-based position in the store's order, when a computed column gave the order.
    std::vector<std::int32_t> m_permutation;
    // Row -> item id, when the store gave the order of a large folder; the rows stay as read until a refresh.
    std::vector<std::int64_t> m_ids;
    std::size_t m_largeFolderRows;
    // Reference kind -> code -> name, and whether its items are named name first.
    std::map<items::ItemKind, std::unordered_map<std::string, std::string>> m_names;
    std::map<items::ItemKind, bool> m_nameFirst;
    mutable std::unordered_map<int, Row> m_rows;
    mutable std::unordered_map<std::int64_t, QString> m_dayTexts;
    mutable std::unordered_map<std::int64_t, QString> m_timeTexts;
    mutable std::unordered_map<std::int32_t, QString> m_durationTexts;
    mutable std::map<items::ItemKind, std::unordered_map<std::string, QString>> m_referenceTexts;
    mutable std::vector<std::size_t> m_fieldHints;
    QString m_yes;
    QString m_no;
    // Rows read one by one since the folder, its order or its contents last changed.
    mutable std::int64_t m_rowsReadSingly = 0;
    // The folder converted in one pass: per column, each item's text (in the store's order) as an index
    // into the column's texts; a text shared down the column is kept once. Plain texts that all differ
    // (purposes) are kept as stored after the first rows, one after the other, and made into a text as a
    // view asks for them.
    struct CompactColumn {
        std::vector<QString> texts;
        std::vector<std::uint32_t> cells;
        std::string plain;
        std::vector<std::size_t> plainEnds;
        std::size_t rows() const { return cells.size() + plainEnds.size(); }
        // The text of the item at `position` in the store's order (none beyond the rows).
        QString textAt(std::size_t position) const;
    };
    mutable std::vector<CompactColumn> m_compact;
    mutable bool m_compactTried = false;
    // Day, minutes and money of each item in the store's order, read for the totals.
    struct Tally {
        std::int64_t day = 0;
        std::int32_t minutes = 0;
        double amount = 0.0;
    };
    Tally tallyOf(const host::ItemData& data) const;
    const std::vector<Tally>& tallies() const;
    mutable std::optional<std::vector<Tally>> m_tallies;
    // Row -> tally of a folder shown by ids, kept from the rows' own reads (as they stay until a refresh),
    // so that a selection of many rows is read once rather than at every change of it. Rows not read yet
    // have kUnreadDay.
    static constexpr std::int64_t kUnreadDay = std::numeric_limits<std::int64_t>::max();
    void keepTally(int row, const host::ItemData* data) const;
    mutable std::vector<Tally> m_idTallies;
};

// Shared with the benchmark: the sum of an expense's used lines, amounts stored as text read as
// items::numberOf reads them.
double expenseTotal(host::Item& item, const base::RegionalSettings& regional);

}  // namespace horalux::desktop
