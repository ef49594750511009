// Reading help topics from the zip archive with libzip.
#include "hosts/desktop/helpfile.h"

#include <zip.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <sstream>
#include <vector>

namespace horalux::desktop {

// Owns the libzip handle; zip_discard closes the archive without writing anything back.
struct HelpFile::Archive {
    zip_t* zip = nullptr;
    ~Archive() {
        if (zip != nullptr) {
            zip_discard(zip);
        }
    }
};

namespace {

// "a/./b/../c.html" -> "a/c.html"; none when ".." climbs above the archive's root.
std::optional<std::string> normalisedPath(const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream stream(path);
    std::string part;
    while (std::getline(stream, part, '/')) {
        // Empty parts from leading or doubled slashes are dropped, so "/topics//a.html" gives
        // "topics/a.html".
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            // A ".." with nothing left to remove would climb out of the archive, so the whole path
            // is rejected.
            if (parts.empty()) {
                return std::nullopt;
            }
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string joined;
    for (const auto& p : parts) {
        joined += (joined.empty() ? "" : "/") + p;
    }
    return joined;
}

}  // namespace

HelpFile::~HelpFile() = default;

// Opens read-only; libzip's error code is not reported, the caller just gets null.
std::shared_ptr<HelpFile> HelpFile::open(const std::string& path) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (zip == nullptr) {
        return nullptr;
    }
    // The constructor is private, hence new rather than make_shared.
    std::shared_ptr<HelpFile> file(new HelpFile());
    file->m_archive = std::make_unique<Archive>();
    file->m_archive->zip = zip;
    // Without a readable map.json the file is not a help file and null is returned.
    const auto map = file->read("map.json");
    if (!map) {
        return nullptr;
    }
    try {
        const auto json = nlohmann::json::parse(*map);
        // A missing title gives "Help" and a missing default topic "index.html".
        file->m_title = json.value("title", std::string("Help"));
        file->m_defaultTopic = json.value("default", std::string("index.html"));
        if (json.contains("contexts") && json["contexts"].is_object()) {
            // JSON keys are strings, so each is kept only when the whole key parses as an int32
            // and its topic is a string; "12a" or "99999999999" are skipped.
            for (const auto& [number, topic] : json["contexts"].items()) {
                std::int32_t id = 0;
                const auto [end, code] = std::from_chars(number.data(), number.data() + number.size(), id);
                if (code == std::errc{} && end == number.data() + number.size() && topic.is_string()) {
                    file->m_contexts[id] = topic.get<std::string>();
                }
            }
        }
    } catch (const std::exception&) {
        // Malformed JSON rejects the whole file.
        return nullptr;
    }
    return file;
}

std::string HelpFile::topicOf(std::int32_t contextId) const {
    const auto found = m_contexts.find(contextId);
    return found == m_contexts.end() ? m_defaultTopic : found->second;
}

std::optional<std::string> HelpFile::read(const std::string& path) const {
    const auto name = normalisedPath(path);
    // Paths that normalise to nothing, such as "/" or "./", name no file.
    if (!name || name->empty()) {
        return std::nullopt;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size must be known because the buffer is allocated from it.
    if (zip_stat(m_archive->zip, name->c_str(), 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
        return std::nullopt;
    }
    zip_file_t* entry = zip_fopen(m_archive->zip, name->c_str(), 0);
    if (entry == nullptr) {
        return std::nullopt;
    }
    std::string content(static_cast<std::size_t>(stat.size), '\0');
    // A zero-size entry skips the read and yields an empty string.
    const zip_int64_t got = content.empty() ? 0 : zip_fread(entry, content.data(), content.size());
    zip_fclose(entry);
    // A failed or short read gives none rather than partial content.
    if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
        return std::nullopt;
    }
    return content;
}

// Splits at the last '>', so "a>b>c" gives "a>b" and "c".
std::pair<std::string, std::string> splitHelpTarget(const std::string& target) {
    const auto marker = target.rfind('>');
    if (marker == std::string::npos) {
        return {target, {}};
    }
    return {target.substr(0, marker), target.substr(marker + 1)};
}

}  // namespace horalux::desktop
