// The registry files: locating them, reading them without a lock (writes replace the file by rename, so a
// reader sees the old or the new file whole), and the locked read-modify-replace cycle of every write.
#include "platform/registry/registry.h"

#include "base/atomicfile.h"
#include "base/text.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace horalux::registry {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kFormatName = "horalux-registry";
constexpr int kFormatVersion = 1;
constexpr int kMaxKeyDepth = 256;

std::mutex g_observerMutex;
DamageObserver g_observer;

void notifyDamage(const DamageNote& note) {
    DamageObserver observer;
    {
        std::lock_guard lock(g_observerMutex);
        observer = g_observer;
    }
    if (observer) {
        observer(note);
    }
}

std::string envOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

fs::path homeFolder() {
    if (std::string home = envOrEmpty("HOME"); !home.empty()) {
        return home;
    }
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return fs::path("/");
}

// An XDG base folder: the variable when it holds an absolute path, else the default below the home folder.
fs::path xdgFolder(const char* variable, const char* defaultBelowHome) {
    const fs::path value = envOrEmpty(variable);
    if (value.is_absolute()) {
        return value;
    }
    return homeFolder() / defaultBelowHome;
}

std::vector<std::string> splitKeyPath(std::string_view keyPath) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= keyPath.size()) {
        const std::size_t end = std::min(keyPath.find('\\', start), keyPath.size());
        if (end > start) {
            parts.emplace_back(keyPath.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

json emptyDocument() {
    return json{{"format", kFormatName},
                {"version", kFormatVersion},
                {"root", json{{"keys", json::object()}, {"values", json::object()}}}};
}

bool validValue(const json& value) {
    if (!value.is_object() || !value.contains("type") || !value["type"].is_string() ||
        !value.contains("data")) {
        return false;
    }
    const std::string& type = value["type"].get_ref<const std::string&>();
    const json& data = value["data"];
    if (type == "REG_SZ") {
        return data.is_string();
    }
    if (type == "REG_DWORD") {
        return data.is_number_unsigned() && data.get<std::uint64_t>() <= 0xFFFFFFFFu;
    }
    if (type == "REG_MULTI_SZ") {
        if (!data.is_array()) {
            return false;
        }
        for (const json& item : data) {
            if (!item.is_string()) {
                return false;
            }
        }
    }
    return true;  // other types are kept as they stand and read as absent
}

bool validKey(const json& key, int depth) {
    if (!key.is_object() || depth > kMaxKeyDepth) {
        return false;
    }
    if (key.contains("keys")) {
        const json& keys = key["keys"];
        if (!keys.is_object()) {
            return false;
        }
        for (const auto& [name, child] : keys.items()) {
            if (!validKey(child, depth + 1)) {
                return false;
            }
        }
    }
    if (key.contains("values")) {
        const json& values = key["values"];
        if (!values.is_object()) {
            return false;
        }
        for (const auto& [name, value] : values.items()) {
            if (!validValue(value)) {
                return false;
            }
        }
    }
    return true;
}

bool validDocument(const json& doc) {
    return doc.is_object() && doc.contains("format") && doc["format"] == kFormatName &&
           doc.contains("root") && validKey(doc["root"], 0);
}

// Unreadable: something stands at the path that this process cannot read as a file (another user's file,
// a folder, a device or pipe); it reads as empty without being called damaged, and is never written over.
enum class FileState { Missing, Good, Damaged, Unreadable };

struct LoadedFile {
    FileState state = FileState::Missing;
    json doc = emptyDocument();
    std::string whyUnreadable;
};

// The whole content of a regular file. Opened without blocking, so that a pipe at the path is refused
// rather than waited on for a writer that never comes.
FileState readWholeFile(const fs::path& file, std::string& content, std::string& whyUnreadable) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) {
            return FileState::Missing;
        }
        whyUnreadable = std::strerror(errno);
        return FileState::Unreadable;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        whyUnreadable = std::strerror(errno);
        return FileState::Unreadable;
    }
    if (S_ISDIR(info.st_mode)) {
        whyUnreadable = "it is a folder";
        return FileState::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        whyUnreadable = "it is not a regular file (a device, pipe or socket)";
        return FileState::Unreadable;
    }
    char buffer[1 << 14];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            whyUnreadable = std::strerror(errno);
            return FileState::Unreadable;
        }
        if (n == 0) {
            return FileState::Good;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

LoadedFile loadFile(const fs::path& file) {
    LoadedFile loaded;
    std::string content;
    loaded.state = readWholeFile(file, content, loaded.whyUnreadable);
    if (loaded.state != FileState::Good) {
        return loaded;
    }
    if (content.find_first_not_of(" \t\r\n") == std::string::npos) {
        return loaded;  // an empty file holds nothing that could be lost
    }
    json doc = json::parse(content, nullptr, false);
    if (doc.is_discarded() || !validDocument(doc)) {
        loaded.state = FileState::Damaged;
        return loaded;
    }
    loaded.doc = std::move(doc);
    return loaded;
}

// Member of a JSON object by case-insensitive name; nullptr when there is none.
const json* findFolded(const json& object, std::string_view name) {
    if (!object.is_object()) {
        return nullptr;
    }
    // Registry keys compare without regard to case; only ASCII letters are folded.
    const std::string wanted = base::foldCase(name);
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (base::foldCase(it.key()) == wanted) {
            return &it.value();
        }
    }
    return nullptr;
}

json* findFolded(json& object, std::string_view name) {
    return const_cast<json*>(findFolded(static_cast<const json&>(object), name));
}

const json* findKey(const json& doc, std::string_view keyPath) {
    const json* key = &doc["root"];
    for (const std::string& part : splitKeyPath(keyPath)) {
        key = key->contains("keys") ? findFolded((*key)["keys"], part) : nullptr;
        if (key == nullptr) {
            return nullptr;
        }
    }
    return key;
}

json* findKey(json& doc, std::string_view keyPath) {
    return const_cast<json*>(findKey(static_cast<const json&>(doc), keyPath));
}

// The key at the path, created with every missing intermediate key.
json& createKey(json& doc, std::string_view keyPath) {
    json* key = &doc["root"];
    for (const std::string& part : splitKeyPath(keyPath)) {
        json& keys = (*key)["keys"];
        if (keys.is_null()) {
            keys = json::object();
        }
        json* child = findFolded(keys, part);
        if (child == nullptr) {
            child = &keys[part];
            *child = json{{"keys", json::object()}, {"values", json::object()}};
        }
        key = child;
    }
    return *key;
}

json encodeValue(const RegValue& value) {
    return std::visit(
        [](const auto& data) -> json {
            using T = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return json{{"type", "REG_SZ"}, {"data", data}};
            } else if constexpr (std::is_same_v<T, std::uint32_t>) {
                return json{{"type", "REG_DWORD"}, {"data", data}};
            } else {
                return json{{"type", "REG_MULTI_SZ"}, {"data", data}};
            }
        },
        value);
}

std::optional<RegValue> decodeValue(const json& value) {
    const std::string& type = value["type"].get_ref<const std::string&>();
    if (type == "REG_SZ") {
        return RegValue{value["data"].get<std::string>()};
    }
    if (type == "REG_DWORD") {
        return RegValue{static_cast<std::uint32_t>(value["data"].get<std::uint64_t>())};
    }
    if (type == "REG_MULTI_SZ") {
        return RegValue{value["data"].get<std::vector<std::string>>()};
    }
    return std::nullopt;
}

// Reads a scope's document for a lookup; a damaged file reads as empty and is reported.
std::optional<json> documentForReading(Scope scope) {
    const fs::path file = registryFile(scope);
    LoadedFile loaded = loadFile(file);
    if (loaded.state == FileState::Damaged) {
        notifyDamage(DamageNote{file, std::nullopt, {}});
        return std::nullopt;
    }
    if (loaded.state == FileState::Unreadable) {
        notifyDamage(DamageNote{file, std::nullopt, loaded.whyUnreadable});
        return std::nullopt;
    }
    if (loaded.state != FileState::Good) {
        return std::nullopt;
    }
    return std::move(loaded.doc);
}

// An existing file that denies writing (no write permission for this process, or no write bit at all:
// an administrator's read-only marking holds for root too) makes the scope read-only.
bool existingFileReadOnly(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return false;
    }
    return (info.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0;
}

class FileLock {
  public:
    explicit FileLock(const fs::path& lockFile) {
        m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            return;
        }
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~FileLock() {
        if (m_fd >= 0) {
            ::close(m_fd);  // closing releases the lock
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return m_fd >= 0; }

  private:
    int m_fd = -1;
};

std::string timestampForName() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

// Moves a damaged file to "<name>.damaged-<UTC time>" (with a counter if that name is taken).
std::optional<fs::path> keepDamagedFile(const fs::path& file) {
    const std::string base = file.string() + ".damaged-" + timestampForName();
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n) {
        target = base + "-" + std::to_string(n);
    }
    if (::rename(file.c_str(), target.c_str()) != 0) {
        return std::nullopt;
    }
    return target;
}

// Replaces the file whole (base/atomicfile.h), so that a reader sees the old or the new file, never a
// mixture. The user's file holds company data, addresses and the profile: it is the owner's alone,
// whatever the umask. A new machine file may be read by others, as the registry of a shared machine scope
// must be; an existing one keeps its mode.
bool replaceFile(Scope scope, const fs::path& file, const json& doc) {
    const std::string text = doc.dump(2) + "\n";  // throws on invalid UTF-8: nothing is written then
    std::optional<mode_t> mode;
    if (scope == Scope::User) {
        mode = 0600;
    } else if (struct stat info{}; ::stat(file.c_str(), &info) != 0) {
        mode = 0644;
    }
    try {
        base::writeFileAtomically(file, text, mode);
    } catch (const base::FileWriteError&) {
        return false;
    }
    return true;
}

// A temporary file of the whole-file write (".registry.json.XXXXXX", the X letters or digits).
bool isWriteTemporary(const fs::path& target, const fs::path& candidate) {
    const std::string prefix = "." + target.filename().string() + ".";
    const std::string name = candidate.filename().string();
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The process id of a temporary file of `file` as earlier versions named it ("registry.json.tmp-1234"),
// or nothing for other names.
std::optional<pid_t> temporaryOwner(const fs::path& file, const fs::path& candidate) {
    const std::string prefix = file.filename().string() + ".tmp-";
    const std::string name = candidate.filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    pid_t pid = 0;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data() + prefix.size(), end, pid);
    if (error != std::errc{} || stop != end || pid <= 0) {
        return std::nullopt;
    }
    return pid;
}

// A writer killed between writing and renaming leaves its temporary file behind. Called under the lock,
// so no locked writer is in the middle of one; a file is removed only when its process is gone.
void removeStaleTemporaries(const fs::path& file) {
    const auto folderOf = [](const fs::path& path) {
        return path.has_parent_path() ? path.parent_path() : ".";
    };
    // A linked registry file is written in the folder of the file the link resolves to.
    fs::path written = file;
    try {
        written = base::resolveWriteTarget(file);
    } catch (const base::FileWriteError&) {
        // the write itself will report it
    }
    std::error_code ec;
    std::vector<fs::path> stale;
    for (auto it = fs::directory_iterator(folderOf(file), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const auto pid = temporaryOwner(file, it->path());
        if (pid && *pid != ::getpid() && ::kill(*pid, 0) != 0 && errno == ESRCH) {
            stale.push_back(it->path());
        }
    }
    // Every writer holds the lock from start to end: under it, a whole-file write's temporary is stale.
    for (auto it = fs::directory_iterator(folderOf(written), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (isWriteTemporary(written, it->path()) && it->is_regular_file(ec)) {
            stale.push_back(it->path());
        }
    }
    for (const fs::path& path : stale) {
        fs::remove(path, ec);
    }
}

// The locked cycle: lock, re-read (keeping a damaged file aside), change, replace. Only a regular file, or
// a link to one, is ever replaced: a device or pipe at the path (HORALUX_USER_REGISTRY=/dev/null) is left
// alone, and a linked file is written where the link points, so the link stays a link.
template <typename Change>
bool modifyFile(Scope scope, Change&& change) {
    const fs::path file = registryFile(scope);
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
    }
    fs::path target;
    try {
        target = base::resolveWriteTarget(file);
    } catch (const base::FileWriteError& e) {
        // The reason alone: the note names the file itself.
        std::string reason = e.what();
        if (const std::string prefix = "cannot write " + file.string() + ": "; reason.rfind(prefix, 0) == 0) {
            reason.erase(0, prefix.size());
        }
        notifyDamage(DamageNote{file, std::nullopt, reason});
        return false;
    }
    if (existingFileReadOnly(target)) {
        return false;
    }
    FileLock lock(file.string() + ".lock");
    if (!lock.held()) {
        return false;
    }
    removeStaleTemporaries(file);
    LoadedFile loaded = loadFile(target);
    if (loaded.state == FileState::Unreadable) {
        notifyDamage(DamageNote{file, std::nullopt, loaded.whyUnreadable});
        return false;
    }
    if (loaded.state == FileState::Damaged) {
        std::optional<fs::path> keptAs = keepDamagedFile(target);
        if (!keptAs) {
            return false;
        }
        notifyDamage(DamageNote{file, keptAs, {}});
        loaded.doc = emptyDocument();
    }
    if (!change(loaded.doc)) {
        return false;
    }
    return replaceFile(scope, file, loaded.doc);
}

}  // namespace

fs::path registryFile(Scope scope) {
    if (scope == Scope::User) {
        if (std::string overridden = envOrEmpty("HORALUX_USER_REGISTRY"); !overridden.empty()) {
            return overridden;
        }
        return xdgFolder("XDG_CONFIG_HOME", ".config") / "horalux" / "registry.json";
    }
    if (std::string overridden = envOrEmpty("HORALUX_MACHINE_REGISTRY"); !overridden.empty()) {
        return overridden;
    }
    const fs::path systemFile = "/etc/horalux/registry.json";
    std::error_code ec;
    if (fs::exists(systemFile, ec) || geteuid() == 0) {
        return systemFile;
    }
    return xdgFolder("XDG_DATA_HOME", ".local/share") / "horalux" / "machine-registry.json";
}

std::optional<RegValue> readRegistryValue(Scope scope, std::string_view keyPath, std::string_view name) {
    try {
        const std::optional<json> doc = documentForReading(scope);
        if (!doc) {
            return std::nullopt;
        }
        const json* key = findKey(*doc, keyPath);
        const json* values = key != nullptr && key->contains("values") ? &(*key)["values"] : nullptr;
        const json* value = values != nullptr ? findFolded(*values, name) : nullptr;
        return value != nullptr ? decodeValue(*value) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

bool writeRegistryValue(Scope scope, std::string_view keyPath, std::string_view name, const RegValue& value) {
    try {
        return modifyFile(scope, [&](json& doc) {
            json& key = createKey(doc, keyPath);
            json& values = key["values"];
            if (values.is_null()) {
                values = json::object();
            }
            if (json* existing = findFolded(values, name); existing != nullptr) {
                *existing = encodeValue(value);
            } else {
                values[std::string(name)] = encodeValue(value);
            }
            return true;
        });
    } catch (...) {
        return false;
    }
}

bool registryKeyExists(Scope scope, std::string_view keyPath) {
    try {
        const std::optional<json> doc = documentForReading(scope);
        return doc && findKey(*doc, keyPath) != nullptr;
    } catch (...) {
        return false;
    }
}

namespace {
std::vector<std::string> memberNames(Scope scope, std::string_view keyPath, std::string_view member) {
    std::vector<std::string> names;
    try {
        const std::optional<json> doc = documentForReading(scope);
        const json* key = doc ? findKey(*doc, keyPath) : nullptr;
        const json* members =
            key != nullptr && key->contains(member) ? &(*key)[std::string(member)] : nullptr;
        if (members != nullptr) {
            for (auto it = members->begin(); it != members->end(); ++it) {
                names.push_back(it.key());
            }
        }
    } catch (...) {
        names.clear();
    }
    return names;
}
}  // namespace

std::vector<std::string> registrySubkeyNames(Scope scope, std::string_view keyPath) {
    return memberNames(scope, keyPath, "keys");
}

std::vector<std::string> registryValueNames(Scope scope, std::string_view keyPath) {
    return memberNames(scope, keyPath, "values");
}

bool deleteRegistryKey(Scope scope, std::string_view keyPath) {
    std::vector<std::string> parts = splitKeyPath(keyPath);
    if (parts.empty()) {
        return false;  // the scope's root cannot be removed
    }
    if (!registryKeyExists(scope, keyPath)) {
        return true;
    }
    const std::string leaf = parts.back();
    parts.pop_back();
    std::string parentPath;
    for (const std::string& part : parts) {
        parentPath += part + "\\";
    }
    try {
        return modifyFile(scope, [&](json& doc) {
            json* parentKey = findKey(doc, parentPath);
            if (parentKey == nullptr) {
                return true;
            }
            json& parent = *parentKey;
            if (!parent.contains("keys")) {
                return true;
            }
            json* keys = &parent["keys"];
            const std::string wanted = base::foldCase(leaf);
            for (auto it = keys->begin(); it != keys->end(); ++it) {
                if (base::foldCase(it.key()) == wanted) {
                    keys->erase(it);
                    break;
                }
            }
            return true;
        });
    } catch (...) {
        return false;
    }
}

DamageObserver setDamageObserver(DamageObserver observer) {
    std::lock_guard lock(g_observerMutex);
    std::swap(g_observer, observer);
    return observer;
}

std::string registryValueText(const RegValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<std::uint32_t>(&value)) {
        return std::to_string(*number);
    }
    std::string joined;
    for (const std::string& item : std::get<std::vector<std::string>>(value)) {
        if (!joined.empty()) {
            joined += '\n';
        }
        joined += item;
    }
    return joined;
}

bool deleteRegistryValue(Scope scope, std::string_view keyPath, std::string_view name) {
    if (std::ranges::none_of(registryValueNames(scope, keyPath), [&](const std::string& stored) {
            return base::foldCase(stored) == base::foldCase(name);
        })) {
        return true;
    }
    try {
        return modifyFile(scope, [&](json& doc) {
            json* key = findKey(doc, keyPath);
            if (key == nullptr || !key->contains("values")) {
                return true;
            }
            json& values = (*key)["values"];
            const std::string wanted = base::foldCase(name);
            for (auto it = values.begin(); it != values.end(); ++it) {
                if (base::foldCase(it.key()) == wanted) {
                    values.erase(it);
                    break;
                }
            }
            return true;
        });
    } catch (...) {
        return false;
    }
}

}  // namespace horalux::registry
