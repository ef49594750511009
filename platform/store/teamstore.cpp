// Entry points of a team store: making one with the blank store's folders, opening one, and binding the
// server's roles to employees.
#include "platform/store/teamstore.h"

#include "addin/items/itemschema.h"
#include "platform/store/blankstore.h"
#include "platform/store/pgstorecore.h"
#include "platform/store/teamstoreaddress.h"

#include <map>

namespace horalux::store {

// All folders are added between begin and commit, so any failure, including a misordered folder
// list, rolls back and leaves no half-made tree.
std::shared_ptr<PersonalStore> createTeamStore(const std::string& address, StoreOptions options) {
    checkTeamStoreAddress(address);
    auto core = detail::PgStoreCore::create(address, kBlankStoreRoot, std::move(options));
    core->begin();
    try {
        // Parents come before their children in the list, so each path's parent is known by then.
        std::map<std::string_view, std::int64_t> made{{std::string_view{}, core->rootFolderId()}};
        for (const std::string_view path : kBlankStoreFolders) {
            // Splits at the last backslash: "Horalux\Clients" gives parent "Horalux" and name
            // "Clients", while "Horalux" has no backslash and so falls under the empty key, which
            // maps to the root folder.
            const auto separator = path.rfind('\\');
            const std::string_view parent =
                separator == std::string_view::npos ? std::string_view{} : path.substr(0, separator);
            const std::string_view name =
                separator == std::string_view::npos ? path : path.substr(separator + 1);
            const auto parentId = made.find(parent);
            // Raised inside the try, so the catch below rolls the transaction back before
            // rethrowing.
            if (parentId == made.end()) {
                throw StoreError(address + ": the blank folder tree names \"" + std::string(path) +
                                 "\" before its parent");
            }
            made.emplace(path, core->addFolder(parentId->second, name));
        }
        core->commit();
    } catch (...) {
        core->rollback();
        throw;
    }
    return std::make_shared<PersonalStore>(std::move(core));
}

std::shared_ptr<PersonalStore> openTeamStore(const std::string& address, StoreOptions options) {
    checkTeamStoreAddress(address);
    return std::make_shared<PersonalStore>(detail::PgStoreCore::open(address, std::move(options)));
}

void grantTeamStore(const std::string& address, const TeamGrant& grant) {
    checkTeamStoreAddress(address);
    // Rejects the two inconsistent cases: a reporter with an employee code (true == true), and a
    // non-reporter with none (false == false).
    if (grant.reporter == !grant.employeeCode.empty()) {
        throw StoreError(address + ": a role is granted either as a reporter or for one employee");
    }
    auto core = detail::PgStoreCore::open(address, {});
    pg::PgConnection& connection = core->connection();
    // Both lookups run before the transaction, so an unknown role or employee changes nothing.
    if (connection.run("SELECT count(*) FROM pg_catalog.pg_roles WHERE rolname = $1", {grant.role})
            .integer(0, 0) == 0) {
        throw StoreError(address + ": there is no database role \"" + grant.role + "\"");
    }
    // Employee codes are compared case-insensitively against the mileage column of employee items;
    // reporters skip this check.
    if (!grant.reporter &&
        connection
                .run("SELECT count(*) FROM items WHERE message_class = $1 AND lower(mileage) = lower($2)",
                     {std::string(items::messageClassOf(items::ItemKind::Employee)), grant.employeeCode})
                .integer(0, 0) == 0) {
        throw StoreError(address + ": there is no employee \"" + grant.employeeCode + "\" in the store");
    }
    // Quoted as an identifier because GRANT and REVOKE take the role name in the SQL text, not as
    // a parameter.
    const std::string role = connection.quoteIdentifier(grant.role);
    core->begin();
    try {
        connection.script(
            "GRANT SELECT ON meta, folders, folder_marks, items, properties, personal_classes, "
            "team_grants TO " +
            role);
        if (grant.reporter) {
            // Revoking writes lets a role that was once bound to an employee be turned into a
            // reporter.
            connection.script("REVOKE INSERT, UPDATE, DELETE ON items, properties FROM " + role);
        } else {
            connection.script("GRANT INSERT, UPDATE, DELETE ON items, properties TO " + role +
                              "; GRANT USAGE ON SEQUENCE items_id_seq TO " + role);
        }
        // Keyed on member, so granting the same role again replaces its employee and reporter flag
        // instead of adding a second row.
        connection.run(
            "INSERT INTO team_grants(member, employee, reporter) VALUES ($1, $2, $3) "
            "ON CONFLICT (member) DO UPDATE SET employee = EXCLUDED.employee, reporter = EXCLUDED.reporter",
            {grant.role, grant.employeeCode, std::string(grant.reporter ? "true" : "false")});
        core->commit();
    } catch (const pg::PgError& e) {
        core->rollback();
        // A refusal from the server means the caller does not own the store; other database errors
        // are rethrown unchanged after the rollback.
        if (e.kind() == pg::PgFailure::RightsRefused) {
            throw StoreError(address + ": only the store's owner grants rights on it (" + e.what() + ")");
        }
        throw;
    } catch (...) {
        core->rollback();
        throw;
    }
}

}  // namespace horalux::store
