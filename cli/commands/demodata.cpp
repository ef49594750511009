// Demo data. The names are invented; amounts are whole numbers per hour and per unit, as the forms keep them.
#include "cli/commands/demodata.h"

#include "addin/core/folderresolution.h"
#include "addin/items/itemschema.h"
#include "addin/reports/reportperiod.h"
#include "base/isodate.h"
#include "cli/command.h"

#include <array>
#include <map>
#include <random>
#include <vector>

namespace horalux::cli {

namespace {

using host::PropertyType;
using host::PropertyValue;
using Properties = std::vector<std::pair<std::string, PropertyValue>>;

// A code with its display name for one reference item.
struct Named {
    const char* code;
    const char* name;
};

// E12 is written as inactive and left out of the bookings, because the loops below stop one short
// of the end of this array.
constexpr std::array<Named, 12> kEmployees{{{"E01", "Anna Berger"},
                                            {"E02", "Ben Okafor"},
                                            {"E03", "Carla Reyes"},
                                            {"E04", "David Lindqvist"},
                                            {"E05", "Elif Demir"},
                                            {"E06", "Felix Wagner"},
                                            {"E07", "Grace Chen"},
                                            {"E08", "Hugo Moreau"},
                                            {"E09", "Ines Costa"},
                                            {"E10", "Jonas Weber"},
                                            {"E11", "Kira Novak"},
                                            {"E12", "Liam O'Brien"}}};
constexpr std::array<Named, 8> kActivities{{{"DEV", "Development"},
                                            {"DES", "Design"},
                                            {"MTG", "Meetings"},
                                            {"SUP", "Support"},
                                            {"DOC", "Documentation"},
                                            {"TST", "Testing"},
                                            {"PM", "Project management"},
                                            {"TRV", "Travel time"}}};
// KM counts are kilometres, 20 to 199 per line; the other types count 1 or 2 units.
constexpr std::array<Named, 6> kExpenseTypes{{{"TRAVEL", "Train and air fares"},
                                              {"HOTEL", "Hotel nights"},
                                              {"MEAL", "Meals"},
                                              {"KM", "Car kilometres"},
                                              {"TAXI", "Taxi rides"},
                                              {"MAT", "Materials"}}};
// Project i is named after kProjectKinds[i % 6] and kClients[i % 10], so the thirty projects get
// varied pairs.
constexpr std::array<const char*, 10> kClients{
    "Alder & Co",   "Birchwood Bank",    "Cobalt Logistics", "Dune Media",      "Elm Street Clinic",
    "Fjord Energy", "Granite Insurance", "Harbor Foods",     "Iris Publishing", "Juniper Schools"};
constexpr std::array<const char*, 6> kProjectKinds{"Website relaunch", "Mobile app",      "Data migration",
                                                   "Support contract", "Security review", "Intranet"};
constexpr std::array<const char*, 8> kPurposes{"Sprint work on open tickets",
                                               "Workshop with the client team",
                                               "Review of the \"phase 2\" requirements",
                                               "Bug fixing",
                                               "Weekly status meeting",
                                               "Prototype of the new layout",
                                               "Deployment and smoke tests",
                                               "Client's change requests"};

// Each item is added to the folder that core::GetFolder returns for its kind, and a kind with no
// folder stops the demo with an error.
class DemoWriter {
  public:
    // The item comes back unsaved, with only the given user properties set, each typed after its
    // value. Callers set the standard fields and then call Save.
    std::shared_ptr<host::Item> add(items::ItemKind kind, const Properties& properties) {
        auto folder = core::GetFolder(kind);
        if (!folder) {
            throw CommandError("the demo store has no folder for " + std::string(items::folderKeyOf(kind)));
        }
        auto item = folder->Items()->Add(items::kindDef(kind).messageClass);
        for (const auto& [name, value] : properties) {
            item->UserProperties()->Add(name, host::propertyTypeOf(value))->setValue(value);
        }
        return item;
    }

    // The code goes in Mileage, the name in Subject and the status in Role, which is the layout
    // the add reference command writes as well.
    void reference(items::ItemKind kind, const std::string& code, const std::string& name, bool active,
                   const Properties& extra = {}) {
        auto item = add(kind, extra);
        item->setMileage(code);
        item->setSubject(name);
        item->setRole(active ? std::string(items::kActiveRole) : "Inactive");
        item->Save();
    }

    // Begin is stored as a property and also as DateCompleted, and the Subject shows it as an ISO
    // date.
    void dated(items::ItemKind kind, base::DateTime begin, const Properties& fields) {
        Properties all = fields;
        all.emplace_back("Begin", begin);
        auto item = add(kind, all);
        item->setSubject(base::formatIsoDate(begin));
        item->setDateCompleted(begin);  // the lookups sort by it, latest first
        item->Save();
    }
};

}  // namespace

// References are written first, then the dated rates and unit amounts, then the time entries and
// expenses of each working day. Every random choice comes from one generator with a fixed seed, so
// the same today gives the same data. Changing the order or the number of pick calls changes
// everything drawn after that point.
DemoCounts fillDemoStore(base::DateTime today) {
    DemoCounts counts;
    DemoWriter writer;
    // A fixed seed makes runs repeatable, unlike a seed taken from the clock.
    std::mt19937 random(7);
    // Returns a number from 0 to count - 1.
    auto pick = [&random](std::size_t count) { return static_cast<std::size_t>(random() % count); };

    const auto [thisMonth, thisMonthEnd] = reports::currentMonthPeriod(today);
    (void)thisMonthEnd;
    // Forty days before the first of the current month always falls two months back, and one day
    // before it falls in the previous month. The months before those give the first of the three
    // booked months and the first of the middle one.
    const base::DateTime firstDay = reports::lastFullMonthPeriod(thisMonth - std::chrono::days{40}).first;
    const base::DateTime middleMonth = reports::lastFullMonthPeriod(thisMonth - std::chrono::days{1}).first;

    for (const Named& e : kEmployees) {
        writer.reference(items::ItemKind::Employee, e.code, e.name, std::string(e.code) != "E12");
        ++counts.employees;
    }
    for (const Named& a : kActivities) {
        writer.reference(items::ItemKind::Activity, a.code, a.name, true);
        ++counts.activities;
    }
    // A rate's name is its own code.
    for (const char* rate : {"STD", "PREM", "INT"}) {
        writer.reference(items::ItemKind::Rate, rate, rate, true);
    }
    std::vector<std::string> projects;
    // This makes P101 to P130. Because INT is tested first, i = 6 gets INT even though 6 % 3 == 0.
    // Projects with i % 11 == 10, which are P111 and P122, are inactive.
    for (std::size_t i = 0; i < 30; ++i) {
        const std::string code = "P" + std::to_string(101 + i);
        const std::string name =
            std::string(kProjectKinds[i % kProjectKinds.size()]) + " - " + kClients[i % kClients.size()];
        const char* rate = i % 7 == 6 ? "INT" : i % 3 == 0 ? "PREM" : "STD";
        writer.reference(items::ItemKind::Project, code, name, i % 11 != 10, {{"Rate", std::string(rate)}});
        projects.push_back(code);
        ++counts.projects;
    }
    for (const Named& t : kExpenseTypes) {
        writer.reference(items::ItemKind::ExpenseType, t.code, t.name, true);
    }

    // Hourly rates, with a rise from the middle month on, a cheaper rate for meetings and a senior rate.
    // Of the rates in force the latest beginning wins, so the special rates begin with the rise.
    const base::DateTime longAgo = base::makeDateTime(2000, 1, 1);
    // Every rate and activity combination starts at longAgo, so each booked day has an amount in
    // force; INT is charged at 0. For example, E01 on DEV under PREM gets 150 from the middle
    // month on, and 120 before that.
    const struct {
        const char* rate;
        base::DateTime begin;
        double amount;
        const char* activity;
        const char* employee;
    } rates[] = {
        {"STD", longAgo, 85, "", ""},          {"STD", middleMonth, 90, "", ""},
        {"STD", longAgo, 70, "MTG", ""},       {"STD", middleMonth, 75, "MTG", ""},
        {"PREM", longAgo, 120, "", ""},        {"PREM", middleMonth, 125, "", ""},
        {"PREM", middleMonth, 140, "", "E01"}, {"PREM", middleMonth, 150, "DEV", "E01"},
        {"INT", longAgo, 0, "", ""},
    };
    for (const auto& r : rates) {
        writer.dated(items::ItemKind::RatesData, r.begin,
                     {{"Rate", std::string(r.rate)},
                      {"Amount", r.amount},
                      {"Activity", std::string(r.activity)},
                      {"Employee", std::string(r.employee)}});
        ++counts.rateItems;
    }
    // Amounts per unit of the expense types, a hotel price change in the middle month.
    std::map<std::string, std::vector<std::pair<base::DateTime, double>>> unitAmounts = {
        {"TRAVEL", {{longAgo, 80}}}, {"HOTEL", {{longAgo, 110}, {middleMonth, 125}}},
        {"MEAL", {{longAgo, 25}}},   {"KM", {{longAgo, 1}}},
        {"TAXI", {{longAgo, 30}}},   {"MAT", {{longAgo, 40}}}};
    // Expense type amounts have no project or employee, so they apply to any project and any
    // employee.
    for (const auto& [type, amounts] : unitAmounts) {
        for (const auto& [begin, amount] : amounts) {
            writer.dated(items::ItemKind::ExpenseTypesData, begin,
                         {{"ExpenseType", type},
                          {"Amount", amount},
                          {"Project", std::string()},
                          {"Employee", std::string()}});
            ++counts.expenseTypeAmounts;
        }
    }
    // This keeps the last value whose begin is on or before the day, which relies on each vector
    // being listed in ascending order of begin. For example, HOTEL gives 110 before the middle
    // month and 125 from it on.
    auto unitAmount = [&unitAmounts](const std::string& type, base::DateTime day) {
        double amount = 0;
        for (const auto& [begin, value] : unitAmounts.at(type)) {
            if (begin <= day) {
                amount = value;
            }
        }
        return amount;
    };

    // Working days of three months: each active employee books two or three entries a day on the
    // projects of their team.
    for (base::DateTime day = firstDay; day < thisMonth; day += std::chrono::days{1}) {
        // The weekday is taken from the day floored to whole days, so the time part of day plays
        // no role.
        const std::chrono::weekday weekday{std::chrono::floor<std::chrono::days>(day)};
        if (weekday == std::chrono::Saturday || weekday == std::chrono::Sunday) {
            continue;
        }
        // The loop stops one short of the end, so E12, the inactive employee, books nothing.
        for (std::size_t e = 0; e < kEmployees.size() - 1; ++e) {
            // The first entry starts at 8 or 9 o'clock, and each day gets two or three entries.
            int hour = 8 + static_cast<int>(pick(2));
            const std::size_t entries = 2 + pick(2);
            for (std::size_t n = 0; n < entries; ++n) {
                // Durations run from 60 to 240 minutes in steps of 30.
                const int minutes = 30 * static_cast<int>(2 + pick(7));
                // The elements of a braced list are evaluated left to right, so the order of these
                // picks is fixed. Employee e books on the five projects from index 3e on; for
                // example, e = 1 books P104 to P108. About four entries in five are billable.
                auto item = writer.add(items::ItemKind::TimeEntry,
                                       {{"Project", projects[(e * 3 + pick(5)) % projects.size()]},
                                        {"Activity", std::string(kActivities[pick(kActivities.size())].code)},
                                        {"Employee", std::string(kEmployees[e].code)},
                                        {"Billable", pick(5) != 0},
                                        {"Purpose", std::string(kPurposes[pick(kPurposes.size())])}});
                item->setStart(day + std::chrono::hours{hour});
                item->setDuration(minutes);
                item->Save();
                // The next entry starts on a later whole hour than this one ends: 90 minutes from
                // 8:00 end at 9:30, and the next entry starts at 10:00.
                hour += minutes / 60 + 1;
                ++counts.timeEntries;
            }
        }
        // A few expenses per week: travel to a client with one to three lines.
        if (pick(5) < 2) {
            // The employee is drawn from the first eleven, so E12 never gets an expense.
            const std::size_t e = pick(kEmployees.size() - 1);
            Properties properties{{"Project", projects[pick(projects.size())]},
                                  {"Employee", std::string(kEmployees[e].code)}};
            const std::size_t lines = 1 + pick(3);
            for (std::size_t n = 0; n < lines; ++n) {
                const std::string type = kExpenseTypes[pick(kExpenseTypes.size())].code;
                const double count =
                    type == "KM" ? 20.0 + static_cast<double>(pick(180)) : 1.0 + static_cast<double>(pick(2));
                const auto field = [n](std::string_view name) {
                    return items::lineFieldName(name, static_cast<int>(n));
                };
                properties.emplace_back(field("ExpenseType"), type);
                properties.emplace_back(field("Count"), count);
                // The amount is the count times the unit amount in force that day; for example,
                // two HOTEL nights in the middle month give 250.
                properties.emplace_back(field("Amount"), count * unitAmount(type, day));
                // Meals are the only type not billed to the client.
                properties.emplace_back(field("Billable"), type != "MEAL");
                properties.emplace_back(field("BillPurpose"), std::string("Visit at the client's office"));
            }
            auto item = writer.add(items::ItemKind::Expense, properties);
            // Expenses are placed at 18:00 of their day.
            item->setStart(day + std::chrono::hours{18});
            item->Save();
            ++counts.expenses;
        }
    }
    return counts;
}

}  // namespace horalux::cli
