// Store generation for the extraction benchmark: reference lists, dated rates, time entries and
// three-line expenses, written in one store transaction.
#include "bench/reports/benchstore.h"

#include "addin/core/folderresolution.h"
#include "addin/core/hostapplication.h"
#include "addin/items/itemschema.h"
#include "hosts/headless/headlessapplication.h"
#include "platform/store/blankstore.h"
#include "platform/store/profile.h"

#include <chrono>
#include <cstdlib>
#include <random>

namespace horalux::bench {

// Keeps the namespace and the headless application alive for as long as the BenchStore exists. The
// application is also registered process-wide through core::setHostApplication.
struct BenchStore::Session {
    std::shared_ptr<store::StoreNameSpace> nameSpace;
    std::shared_ptr<desktop::HeadlessApplication> app;
};

namespace {

std::string code(char prefix, int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%c%03d", prefix, number);
    return buffer;
}

// Adds a Text user property to the item and sets its value. Nothing is saved until the caller
// calls Save().
void setText(host::Item& item, const char* name, const std::string& value) {
    item.UserProperties()->Add(name, host::PropertyType::Text)->setValue(value);
}
// Same as setText, but adds a Number user property.
void setNumber(host::Item& item, const std::string& name, double value) {
    item.UserProperties()->Add(name, host::PropertyType::Number)->setValue(value);
}

}  // namespace

BenchStore::BenchStore(const std::filesystem::path& folder, const BenchScale& scale)
    : m_regional{".", "yyyy-MM-dd", "HH:mm:ss"}, m_session(std::make_unique<Session>()) {
    // The timing covers everything up to and including the commit, and the result is reported by
    // secondsToBuild().
    const auto started = std::chrono::steady_clock::now();
    // The final argument 1 overwrites any existing value, so both registry scopes always resolve
    // to files inside `folder` for the rest of the process.
    setenv("HORALUX_USER_REGISTRY", (folder / "user.json").c_str(), 1);
    setenv("HORALUX_MACHINE_REGISTRY", (folder / "machine.json").c_str(), 1);
    const store::StoreOptions options = store::optionsFor(m_regional);
    const auto path = folder / "horalux.pst";
    auto created = store::createBlankStore(path, options);
    // The handle returned by createBlankStore is dropped before the namespace below opens the same
    // file through the profile.
    created.reset();
    m_session->nameSpace = std::make_shared<store::StoreNameSpace>(
        std::make_shared<store::MemoryProfileStorage>(std::vector<std::string>{path.string()}), options);
    m_session->app = std::make_shared<desktop::HeadlessApplication>(m_session->nameSpace);
    // Set before any item is created below and cleared again by the destructor.
    core::setHostApplication(m_session->app);

    // A single transaction on the first store of the profile covers every item saved below, and it
    // is committed only after the last expense.
    auto transaction = m_session->nameSpace->stores().front()->transaction();
    // Uses the same fixed seed as generateRows, so each build draws the same values. The draw
    // order here is different, though, because rate items are generated before the time entries.
    std::mt19937 random(20040301);
    auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    // Creates an unsaved item of the kind's message class in the folder that core::GetFolder
    // returns for that kind.
    const auto add = [](items::ItemKind kind) {
        return core::GetFolder(kind)->Items()->Add(items::kindDef(kind).messageClass);
    };
    // Reference items carry their code in Mileage, their name in Subject and "Active" or
    // "Inactive" in Role.
    auto reference = [&add](items::ItemKind kind, const std::string& itemCode, const std::string& name,
                            bool active) {
        auto item = add(kind);
        item->setMileage(itemCode);
        item->setSubject(name);
        item->setRole(active ? "Active" : "Inactive");
        return item;
    };
    // Projects and rate items share 20 rate codes, R000 to R019: project p uses p % 20 and rate
    // item r uses r % 20. For example, project 45 and rate item 105 both use R005.
    constexpr int kRateCodes = 20;
    for (int p = 0; p < scale.projects; ++p) {
        auto item =
            reference(items::ItemKind::Project, code('P', p), "Project " + std::to_string(p), p % 10 != 0);
        setText(*item, "Rate", code('R', p % kRateCodes));
        item->Save();
    }
    for (int a = 0; a < scale.activities; ++a) {
        reference(items::ItemKind::Activity, code('A', a), "Activity " + std::to_string(a), true)->Save();
    }
    for (int e = 0; e < scale.employees; ++e) {
        reference(items::ItemKind::Employee, code('E', e), "Employee " + std::to_string(e), true)->Save();
    }
    // The twelve expense types are fixed and do not depend on scale. This matches the pick(12)
    // used for each expense line below.
    for (int t = 0; t < 12; ++t) {
        reference(items::ItemKind::ExpenseType, code('X', t), "Expense type " + std::to_string(t), true)
            ->Save();
    }
    const base::DateTime yearStart = base::makeDateTime(2004, 1, 1);
    for (int r = 0; r < scale.rateItems; ++r) {
        auto item = add(items::ItemKind::RatesData);
        // The begin date falls from January 1, 2003, up to 699 days later.
        const base::DateTime begin = base::makeDateTime(2003, 1, 1) + std::chrono::days{pick(700)};
        item->UserProperties()->Add("Begin", host::PropertyType::Date)->setValue(begin);
        setNumber(*item, "Amount", 40 + pick(100));
        setText(*item, "Rate", code('R', r % kRateCodes));
        // On average one rate item in three is tied to an activity and one in four to an employee;
        // the others get an empty string. The inner pick is drawn only when its condition holds,
        // so the number of draws varies from item to item.
        setText(*item, "Activity", pick(3) == 0 ? code('A', pick(scale.activities)) : std::string());
        setText(*item, "Employee", pick(4) == 0 ? code('E', pick(scale.employees)) : std::string());
        item->setDateCompleted(begin);
        item->Save();
    }
    for (int i = 0; i < scale.timeEntries; ++i) {
        auto item = add(items::ItemKind::TimeEntry);
        // These use the same ranges as generateRows: 366 days, hours 8 to 16, and 15 to 480
        // minutes.
        item->setStart(yearStart + std::chrono::days{pick(366)} + std::chrono::hours{8 + pick(9)});
        item->setDuration(15 * (1 + pick(32)));
        setText(*item, "Project", code('P', pick(scale.projects)));
        setText(*item, "Activity", code('A', pick(scale.activities)));
        setText(*item, "Employee", code('E', pick(scale.employees)));
        item->UserProperties()->Add("Billable", host::PropertyType::YesNo)->setValue(pick(4) != 0);
        setText(*item, "Purpose", "Work item " + std::to_string(i));
        item->Save();
    }
    for (int i = 0; i < scale.expenses; ++i) {
        auto item = add(items::ItemKind::Expense);
        item->setStart(yearStart + std::chrono::days{pick(366)});
        setText(*item, "Project", code('P', pick(scale.projects)));
        setText(*item, "Employee", code('E', pick(scale.employees)));
        // The three lines are stored on one item as numbered properties, Amount0 to Amount2,
        // Count0 to Count2, and so on.
        for (int line = 0; line < 3; ++line) {
            const std::string n = std::to_string(line);
            setNumber(*item, "Amount" + n, 5.0 + pick(20000) / 100.0);
            setNumber(*item, "Count" + n, 1 + pick(5));
            item->UserProperties()->Add("Billable" + n, host::PropertyType::YesNo)->setValue(true);
            item->UserProperties()
                ->Add("ExpenseType" + n, host::PropertyType::Text)
                ->setValue(code('X', pick(12)));
            item->UserProperties()
                ->Add("BillPurpose" + n, host::PropertyType::Text)
                ->setValue("Expense " + std::to_string(i) + "/" + n);
        }
        item->Save();
    }
    transaction.commit();
    m_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// Clears the process-wide host application. The Session, together with its references to the
// application and namespace, is released afterwards, when the members are destroyed.
BenchStore::~BenchStore() {
    core::setHostApplication(nullptr);
}

}  // namespace horalux::bench
