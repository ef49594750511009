// A help file "horalux.chm": a zip archive of HTML topics (with their images and style sheets) and a
// "map.json" at its root naming the title, the default topic and the topic of each context number.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace horalux::desktop {

class HelpFile {
  public:
    // None when the file is missing, is not a zip archive or has no readable map.
    static std::shared_ptr<HelpFile> open(const std::string& path);
    ~HelpFile();
    HelpFile(const HelpFile&) = delete;
    HelpFile& operator=(const HelpFile&) = delete;

    const std::string& title() const { return m_title; }
    const std::string& defaultTopic() const { return m_defaultTopic; }
    // The topic mapped to the number; the default topic when it is not mapped.
    std::string topicOf(std::int32_t contextId) const;
    // A file of the archive by its path inside it ("topics/new.html"; "./" and ".." are resolved and may
    // not leave the archive); none when there is no such file.
    std::optional<std::string> read(const std::string& path) const;

  private:
    HelpFile() = default;

    struct Archive;
    std::unique_ptr<Archive> m_archive;
    std::string m_title;
    std::string m_defaultTopic;
    std::map<std::int32_t, std::string> m_contexts;
};

// Splits a help target "file.chm>Main_window" into the file and the window name (empty when none given).
std::pair<std::string, std::string> splitHelpTarget(const std::string& target);

}  // namespace horalux::desktop
