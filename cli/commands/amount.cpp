// horalux amount --date DATE --type T [--project P] [--employee E]: the expense type amount in force,
// as the expense form gets it from GetAmount.
#include "addin/core/connect.h"
#include "cli/commands/storesession.h"

#include <iostream>
#include <memory>

namespace horalux::cli {
namespace {

struct AmountQuery {
    std::string date;
    std::string type;
    std::string project;
    std::string employee;
};

}  // namespace

// The amount itself comes from Connect::GetAmount, the same lookup the expense form uses, so the
// CLI prints what the form would fill in.
void registerAmountCommand(CLI::App& app) {
    auto q = std::make_shared<AmountQuery>();
    CLI::App* command = app.add_subcommand("amount", "Print the amount of an expense type on a date");
    command->add_option("--date", q->date, "The day (YYYY-MM-DD)")->required();
    command->add_option("--type", q->type, "The expense type code")->required();
    command->add_option("--project", q->project, "The project code");
    command->add_option("--employee", q->employee, "The employee code");
    command->callback([q] {
        const base::DateTime day = parseCliDate(q->date, "--date");
        // Flooring to days drops the time of day, so the calendar date can be split into day,
        // month and year.
        const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(day)};
        StoreSession session;
        double amount = 0.0;
        try {
            core::ConnectServices services;
            // The lambda captures the session by reference, which is valid because the session
            // lives until the end of the callback, after GetAmount returns.
            services.regional = [&session] { return session.regional(); };
            // GetAmount takes day, month and year as 16-bit integers, in that order; the chrono
            // fields are cast to unsigned or int first because they do not convert to integers on
            // their own.
            amount = core::Connect(services).GetAmount(
                static_cast<std::int16_t>(static_cast<unsigned>(ymd.day())),
                static_cast<std::int16_t>(static_cast<unsigned>(ymd.month())),
                static_cast<std::int16_t>(static_cast<int>(ymd.year())), q->type, q->project, q->employee);
        } catch (const host::AutomationError& e) {
            // No exit code is passed here, so this error gets CommandError's default code.
            throw CommandError(std::string("the amount cannot be looked up: ") + e.what());
        }
        std::cout << plainNumber(amount) << '\n';
    });
}

}  // namespace horalux::cli
