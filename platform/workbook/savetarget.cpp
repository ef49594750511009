// Checks before a workbook is written: the target, and the leftovers of earlier writes that were killed.
#include "platform/workbook/savetarget.h"

#include "base/atomicfile.h"
#include "platform/workbook/package.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace horalux::workbook {

namespace {

constexpr std::size_t kRandomPart = 6;  // the XXXXXX of mkstemp

bool isRandomPart(std::string_view text) {
    if (text.size() != kRandomPart) {
        return false;
    }
    for (const char ch : text) {
        if (std::isalnum(static_cast<unsigned char>(ch)) == 0) {
            return false;
        }
    }
    return true;
}

// ".NAME.EXT.XXXXXX" or ".NAME.EXT.XXXXXX.XXXXXX", with NAME not empty and EXT a workbook's or a PDF's.
bool isSaveFileName(std::string_view name) {
    if (name.size() < 2 || name.front() != '.') {
        return false;
    }
    for (int parts = 0; parts < 2; ++parts) {
        const std::size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || !isRandomPart(name.substr(dot + 1))) {
            return false;
        }
        name = name.substr(0, dot);
        if ((name.size() > 6 && name.ends_with(".xlsx")) || (name.size() > 5 && name.ends_with(".pdf"))) {
            return true;
        }
    }
    return false;
}

// Empty (the placeholder made before the file is written), the beginning of a zip archive or of a PDF.
bool holdsOnlyAnOutput(const std::filesystem::path& file, std::uintmax_t size) {
    if (size == 0) {
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    char head[5] = {};
    in.read(head, sizeof head);
    return (in.gcount() >= 4 && std::memcmp(head, "PK\x03\x04", 4) == 0) ||
           (in.gcount() == 5 && std::memcmp(head, "%PDF-", 5) == 0);
}

}  // namespace

void checkSaveTarget(const std::filesystem::path& path) {
    try {
        base::resolveWriteTarget(path);
    } catch (const base::FileWriteError& e) {
        throw WorkbookError(e.what());
    }
}

void removeStaleSaveFiles(const std::filesystem::path& folder, std::chrono::minutes minimumAge) {
    const auto now = std::filesystem::file_time_type::clock::now();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path file = it->path();
        if (!isSaveFileName(file.filename().string())) {
            continue;
        }
        struct stat info {};
        if (lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
            continue;
        }
        std::error_code timeError;
        const auto written = std::filesystem::last_write_time(file, timeError);
        if (timeError || now - written < minimumAge) {
            continue;
        }
        if (holdsOnlyAnOutput(file, static_cast<std::uintmax_t>(info.st_size))) {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    }
}

}  // namespace horalux::workbook
