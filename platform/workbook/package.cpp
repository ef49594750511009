// OOXML package reading and writing over libzip.
#include "platform/workbook/package.h"

#include "base/atomicfile.h"
#include "platform/workbook/savetarget.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horalux::workbook {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

}  // namespace

Package Package::read(const std::filesystem::path& path, const PackageLimits& limits) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw WorkbookError("the file " + path.string() + " does not exist");
    }
    int code = 0;
    ArchivePtr archive(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!archive) {
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS) {
            throw WorkbookError(path.string() + " is not a workbook (not a zip archive)");
        }
        throw WorkbookError("cannot open " + path.string() + ": " + zipErrorText(code));
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries) {
        throw WorkbookError(path.string() + " has too many parts to be a workbook");
    }
    Package package;
    std::set<std::string> names;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
            throw WorkbookError(path.string() + " has an unreadable part");
        }
        std::string name = st.name;
        if (!name.empty() && name.back() == '/') {
            continue;  // folder entries carry nothing
        }
        const std::uint64_t size = st.size;
        const std::uint64_t compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : size;
        total += size;
        if (size > limits.maxPartSize || total > limits.maxTotalSize ||
            (size > (1u << 20) && size / std::max<std::uint64_t>(compressed, 1) > limits.maxRatio)) {
            throw WorkbookError(path.string() + " unpacks to more than " + limits.holder +
                                " can hold (part " + name + ")");
        }
        std::unique_ptr<zip_file_t, FileCloser> file(
            zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
        if (!file) {
            throw WorkbookError(path.string() + ": cannot read part " + name);
        }
        std::string content(size, '\0');
        std::uint64_t done = 0;
        while (done < size) {
            const zip_int64_t got = zip_fread(file.get(), content.data() + done, size - done);
            if (got <= 0) {
                throw WorkbookError(path.string() + ": part " + name + " is damaged");
            }
            done += static_cast<std::uint64_t>(got);
        }
        char extra = 0;
        if (zip_fread(file.get(), &extra, 1) != 0) {
            throw WorkbookError(path.string() + ": part " + name + " is longer than its directory says");
        }
        // Written out again, the second would be refused by the archive library under the output's name.
        if (!names.insert(name).second) {
            throw WorkbookError(path.string() + " is damaged: it holds the part " + name + " twice");
        }
        package.m_parts.push_back({std::move(name), std::move(content)});
    }
    return package;
}

bool Package::has(const std::string& name) const {
    return std::any_of(m_parts.begin(), m_parts.end(), [&](const Part& p) { return p.name == name; });
}

const std::string& Package::part(const std::string& name) const {
    for (const auto& p : m_parts) {
        if (p.name == name) {
            return p.content;
        }
    }
    throw WorkbookError("the workbook has no part " + name);
}

void Package::setPart(const std::string& name, std::string content) {
    for (auto& p : m_parts) {
        if (p.name == name) {
            p.content = std::move(content);
            return;
        }
    }
    m_parts.push_back({name, std::move(content)});
}

void Package::removePart(const std::string& name) {
    std::erase_if(m_parts, [&](const Part& p) { return p.name == name; });
}

std::vector<std::string> Package::names() const {
    std::vector<std::string> out;
    for (const auto& p : m_parts) {
        out.push_back(p.name);
    }
    return out;
}

void Package::write(const std::filesystem::path& path) const {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    checkSaveTarget(path);
    removeStaleSaveFiles(folder);
    // The archive library writes by path: into the whole-file write's temporary file, which it replaces
    // with its own finished one; the commit then flushes and renames that.
    std::optional<base::AtomicFile> file;
    try {
        file.emplace(path, base::userFileMode());
    } catch (const base::FileWriteError& e) {
        throw WorkbookError(e.what());
    }
    const std::string temp = file->temporaryPath().string();
    auto fail = [&](const std::string& why) {
        throw WorkbookError("cannot write " + path.string() + ": " + why);
    };
    int code = 0;
    zip_t* archive = zip_open(temp.c_str(), ZIP_TRUNCATE, &code);
    if (!archive) {
        fail(zipErrorText(code));
    }
    for (const auto& p : m_parts) {
        zip_source_t* source = zip_source_buffer(archive, p.content.data(), p.content.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, p.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) {
                zip_source_free(source);
            }
            const std::string why = zip_strerror(archive);
            zip_discard(archive);
            fail(why);
        }
        // The fastest deflate level: a large sheet packs in a fraction of the time for a somewhat larger
        // file.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 315532800 + 86400, 0);
    }
    if (zip_close(archive) != 0) {
        const std::string why = zip_strerror(archive);
        zip_discard(archive);
        fail(why);
    }
    try {
        file->commit();
    } catch (const base::FileWriteError& e) {
        throw WorkbookError(e.what());
    }
}

}  // namespace horalux::workbook
