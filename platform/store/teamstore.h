// A team store: the object model's folders and items kept in a PostgreSQL database that many people use at
// once. The profile lists it by its address (teamstoreaddress.h); PersonalStore::open reaches it from there.
// Rights are the server's: a role bound to an employee reads the reference folders and reads and writes only
// that employee's time entries and expenses, a reporter reads everything, and only the owner (the role that
// created the store) changes reference folders, rates and amounts.
#pragma once

#include "platform/store/personalstore.h"

#include <memory>
#include <string>

namespace horalux::store {

// Creates the tables, the rules of who may do what, and the "Horalux" folder tree as the blank file store
// has it, in the database the address names; the connecting role becomes the store's owner. Fails
// (StoreError) when the database already holds a store or cannot be reached.
std::shared_ptr<PersonalStore> createTeamStore(const std::string& address, StoreOptions options = {});

// Fails (StoreError) when the database cannot be reached or holds no store; never creates one.
std::shared_ptr<PersonalStore> openTeamStore(const std::string& address, StoreOptions options = {});

struct TeamGrant {
    std::string role;          // an existing database role
    std::string employeeCode;  // the employee whose entries the role keeps; empty for a reporter
    bool reporter = false;     // reads everything, writes nothing
};

// Run by the store's owner. Fails (StoreError) for an unknown role or employee code.
void grantTeamStore(const std::string& address, const TeamGrant& grant);

}  // namespace horalux::store
