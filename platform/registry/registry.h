// The settings registry: typed values under case-insensitive key paths, in two scopes (user and machine),
// each kept in one JSON file that every write replaces whole under a lock.
#pragma once

#include "addin/host/settings.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace horalux::registry {

// The scopes of the host's settings interface, which this store implements.
using Scope = host::SettingsScope;

// REG_SZ, REG_DWORD, REG_MULTI_SZ, in that order.
using RegValue = std::variant<std::string, std::uint32_t, std::vector<std::string>>;

// Where a scope's file lives: HORALUX_USER_REGISTRY / HORALUX_MACHINE_REGISTRY when set, else the XDG
// locations (machine scope: /etc/horalux/registry.json when it exists or the process runs as root).
std::filesystem::path registryFile(Scope scope);

// The value, or nothing when the key, the value or the file is missing, the file is damaged, or the
// stored value has a type this store does not know. Never throws.
std::optional<RegValue> readRegistryValue(Scope scope, std::string_view keyPath, std::string_view name);

// Creates the key path (with every intermediate key) and stores the value, keeping the spelling of an
// existing key or value name. False when nothing was stored (file or folder not writable, bad key path).
// Never throws.
bool writeRegistryValue(Scope scope, std::string_view keyPath, std::string_view name, const RegValue& value);

// True when the key exists (created by a write, possibly as an intermediate key).
bool registryKeyExists(Scope scope, std::string_view keyPath);

// Names of the direct subkeys and of the values of a key, as stored; empty when the key is missing.
std::vector<std::string> registrySubkeyNames(Scope scope, std::string_view keyPath);
std::vector<std::string> registryValueNames(Scope scope, std::string_view keyPath);

// Removes a key with everything below it (registration removal). True when the key is gone afterwards.
bool deleteRegistryKey(Scope scope, std::string_view keyPath);

// What the store met on the way: a damaged file read as empty, a damaged file kept aside under a new name
// before a write replaced it, or a file that cannot be read at all (no permission, a folder or a device at
// the path), which reads as empty and is never written over. Callers that can talk to a person (the CLI)
// install an observer.
struct DamageNote {
    std::filesystem::path file;
    std::optional<std::filesystem::path> keptAs;  // set once the damaged file was moved aside
    std::string unreadable;                       // why the file cannot be read; empty for a damaged one
};
using DamageObserver = std::function<void(const DamageNote&)>;

// Installs the process-wide observer (an empty function removes it); returns the previous one.
DamageObserver setDamageObserver(DamageObserver observer);

// Registry values shown as text (CLI, diagnostics): REG_MULTI_SZ items joined by line feeds.
std::string registryValueText(const RegValue& value);

// Removes one value of a key, keeping the key and its other values (registration removal). True when the
// value is gone afterwards, also when it was never there.
bool deleteRegistryValue(Scope scope, std::string_view keyPath, std::string_view name);

}  // namespace horalux::registry
