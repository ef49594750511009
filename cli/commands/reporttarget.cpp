// The checks on a report's target and the staged write of its workbook.
#include "cli/commands/reporttarget.h"

#include "addin/reports/workingdatabase.h"
#include "base/text.h"
#include "cli/command.h"
#include "hosts/headless/profileopener.h"
#include "platform/registry/registry.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace horalux::cli {

namespace {

namespace fs = std::filesystem;

struct KeptFile {
    fs::path path;
    std::string what;  // "a store of your profile", ...
};

// The files a report must never replace, each with what it is for the message.
std::vector<KeptFile> filesTheProgramKeeps() {
    std::vector<KeptFile> kept;
    try {
        for (const std::string& store : desktop::userProfile()->load()) {
            kept.push_back({store, "a store of your profile"});
        }
    } catch (const std::exception&) {
        // a profile that cannot be read names no store to protect; the report fails on it anyway
    }
    for (const registry::Scope scope : {registry::Scope::User, registry::Scope::Machine}) {
        const fs::path file = registry::registryFile(scope);
        kept.push_back({file, "a settings file"});
        kept.push_back({file.string() + ".lock", "a settings file"});
    }
    try {
        kept.push_back({reports::userWorkingFolder() / "temp.mdb", "your working table"});
    } catch (const reports::WorkingDatabaseError&) {
        // no working folder: nothing of it to overwrite
    }
    return kept;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `file` lies in `folder` (both as the system resolves them, links followed).
bool isInside(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    const fs::path inner = fs::weakly_canonical(file, ec);
    if (ec) {
        return false;
    }
    const fs::path outer = fs::weakly_canonical(folder, ec);
    if (ec || outer.empty()) {
        return false;
    }
    const auto [stop, rest] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return stop == outer.end() && rest != inner.end();
}

base::AtomicFile stagingFileFor(const fs::path& target) {
    try {
        return base::AtomicFile(target, base::userFileMode());
    } catch (const base::FileWriteError& e) {
        throw CommandError(e.what());
    }
}

}  // namespace

void checkReportTarget(const fs::path& target, const std::string& appPath) {
    fs::path resolved;
    try {
        resolved = base::resolveWriteTarget(target);
    } catch (const base::FileWriteError& e) {
        throw CommandError(e.what());
    }
    struct stat written {};
    if (::stat(resolved.c_str(), &written) != 0) {
        return;  // a new file replaces nothing
    }
    const auto refuse = [&](const std::string& what) {
        throw CommandError(fmt::format("{} is {}; a report never replaces it, so choose another file",
                                       target.string(), what));
    };
    for (const KeptFile& file : filesTheProgramKeeps()) {
        struct stat kept {};
        if (::stat(file.path.c_str(), &kept) == 0 && sameFile(kept, written)) {
            refuse(file.what + " (" + file.path.string() + ")");
        }
    }
    if (!appPath.empty() && isInside(resolved, appPath)) {
        // A report run from within the installation folder may replace its own earlier workbook or PDF
        // there; nothing else in it, and nothing among the templates, is a report's.
        const std::string extension = base::foldCase(resolved.extension().string());
        if ((extension != ".xlsx" && extension != ".pdf") ||
            isInside(resolved, fs::path(appPath) / "templates")) {
            refuse("a file of the installation in " + appPath);
        }
    }
}

StagedWorkbook::StagedWorkbook(const fs::path& target) : m_target(target), m_file(stagingFileFor(target)) {}

void StagedWorkbook::commit() {
    try {
        m_file.commit();
    } catch (const base::FileWriteError& e) {
        throw CommandError(e.what());
    }
}

fs::path StagedWorkbook::unfinishedPathFor(const fs::path& target) {
    fs::path unfinished = target;
    unfinished.replace_filename(target.stem().string() + " (unfinished)" + target.extension().string());
    return unfinished;
}

std::optional<fs::path> StagedWorkbook::keepUnfinished() {
    const fs::path unfinished = unfinishedPathFor(m_target);
    try {
        base::copyFileAtomically(stagingPath(), unfinished, base::userFileMode());
    } catch (const base::FileWriteError&) {
        return std::nullopt;
    }
    return unfinished;
}

}  // namespace horalux::cli
