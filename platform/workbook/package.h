// An OOXML package (a zip archive) read whole into memory with limits, edited part by part and written
// to a temporary file beside the target before it is renamed into place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::workbook {

class WorkbookError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct PackageLimits {
    std::uint64_t maxEntries = 10000;
    std::uint64_t maxPartSize = 256ull << 20;   // uncompressed bytes of one part
    std::uint64_t maxTotalSize = 512ull << 20;  // uncompressed bytes of all parts
    std::uint64_t maxRatio = 1000;              // uncompressed / compressed, for parts above 1 MB
    std::string holder = "a workbook";          // what is being read, for the message when a limit is hit
};

// A report template holds headings, formats and formulas; its rows are written by the report. These
// limits lie far above any real template but keep a hostile one from costing gigabytes while it is parsed.
inline PackageLimits templateLimits() {
    PackageLimits limits;
    limits.maxPartSize = 16ull << 20;
    limits.maxTotalSize = 48ull << 20;
    limits.holder = "a report template";
    return limits;
}

// A part packed as it is written, so that a large one (a report's sheet) is never held whole: only its
// packed form stays in memory, and it goes into the archive as it is. Text is packed in pieces of 256 KB,
// on a second thread while the caller makes the next; the caller packs a piece itself when that thread falls
// behind, so that only a few pieces are ever waiting. A piece that cannot be packed fails the next append or
// finish, and every one after it.
class DeflatedPart {
  public:
    // The fastest deflate level by default: a large sheet packs in a fraction of the time for a somewhat
    // larger file. zlib takes levels 0 to 9; it refuses others when the first piece is packed.
    explicit DeflatedPart(int level = 1);
    ~DeflatedPart();
    DeflatedPart(DeflatedPart&&) noexcept;
    DeflatedPart& operator=(DeflatedPart&&) noexcept;

    void append(std::string_view text);
    // The same for a large piece, without copying it: `text` is left empty, with room to fill again.
    void appendAndClear(std::string& text);
    // Ends the stream; nothing may be appended after it.
    void finish();

  private:
    friend class Package;
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    std::vector<std::string> m_packed;  // in pieces, so that it never has to move while it grows
    std::uint32_t m_crc = 0;
    std::uint64_t m_size = 0;
};

class Package {
  public:
    // Throws WorkbookError: missing file, not a zip archive, limits exceeded.
    static Package read(const std::filesystem::path& path, const PackageLimits& limits = {});

    bool has(const std::string& name) const;
    const std::string& part(const std::string& name) const;  // throws when absent
    void setPart(const std::string& name, std::string content);
    // The part as packed (finished) data; reading it back with part() unpacks it.
    void setPart(const std::string& name, DeflatedPart content);
    void removePart(const std::string& name);
    std::vector<std::string> names() const;

    // Writes every part (in the original order, new parts last) to `path` through a temporary file.
    void write(const std::filesystem::path& path) const;

  private:
    struct Part {
        std::string name;
        // A packed part is unpacked in place the first time it is read.
        mutable std::string content;
        mutable std::vector<std::string> packed;
        mutable bool isPacked = false;
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
    };
    std::vector<Part> m_parts;
};

}  // namespace horalux::workbook
