// The week timesheet of the time entries folder, beside the item list: rows of project and activity, a
// column per day from the locale's first day with today marked, totals, and cells edited through the
// week editor (the time entry record's checks and writer, as the form).
#pragma once

#include "addin/host/uiservices.h"
#include "addin/items/week.h"
#include "base/clock.h"
#include "hosts/desktop/folderkind.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QTableWidget;
class QTableWidgetItem;

namespace horalux::desktop {

struct WeekEnvironment {
    FolderOfKind folderOfKind;
    std::function<std::string(std::string_view)> setting;  // user-scope settings ("" when absent)
    std::function<base::RegionalSettings()> regional;
    base::Clock clock;  // empty: the local time
    std::shared_ptr<host::MessageService> messages;
    // Reads a typed duration as the form does.
    items::DurationReader readDuration;
    // Opens entries (a cell of several).
    std::function<void(std::vector<std::shared_ptr<host::Item>>)> openEntries;
};

class WeekView : public QWidget {
    Q_OBJECT
  public:
    explicit WeekView(WeekEnvironment environment, QWidget* parent = nullptr);

    const items::WeekTable& table() const { return m_table; }
    // The first day shown.
    base::DateTime first() const { return m_table.first; }

  public slots:
    // Reads the shown week again (the store changed).
    void reload();
    void previousWeek();
    void nextWeek();
    void thisWeek();
    // Asks for a project and an activity and adds their row (empty until a cell is typed).
    void addRow();

  private:
    base::DateTime now() const;
    void showWeek(base::DateTime first);
    void fill();
    void cellEdited(QTableWidgetItem* cell);
    std::string label(items::ItemKind kind, const std::string& code) const;
    void loadEmployees();

    WeekEnvironment m_environment;
    items::WeekTable m_table;
    // Per reference kind: folded code -> "Code (Name)", and the codes as stored.
    std::map<items::ItemKind, std::map<std::string, std::string>> m_labels;
    std::map<items::ItemKind, std::vector<std::string>> m_codes;
    QLabel* m_title = nullptr;
    QComboBox* m_employee = nullptr;
    QTableWidget* m_grid = nullptr;
    bool m_filling = false;
};

}  // namespace horalux::desktop
