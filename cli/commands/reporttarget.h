// Where a report from the command line may be written, and how a run's workbook reaches its file: never
// over a file the program keeps, and never over a good workbook unless the new one is finished.
#pragma once

#include "base/atomicfile.h"

#include <filesystem>
#include <optional>
#include <string>

namespace horalux::cli {

// Throws CommandError when `target` (or, a link, what it points to) is not a place for a report: something
// other than a regular file (base::resolveWriteTarget), a store of the user's profile, a settings file, the
// user's working table, or a file of the installation in `appPath`.
void checkReportTarget(const std::filesystem::path& target, const std::string& appPath);

// A run's workbook, written first to a hidden file beside the target (".NAME.xlsx.XXXXXX", which a later
// write removes when a killed run left it) and put in the target's place only when the report is
// finished, so a failed run leaves an earlier workbook of that name as it was.
class StagedWorkbook {
  public:
    explicit StagedWorkbook(const std::filesystem::path& target);  // throws CommandError

    // Where the run writes its workbook.
    const std::filesystem::path& stagingPath() const { return m_file.temporaryPath(); }

    // The finished workbook replaces the target. Throws CommandError; the target is then unchanged.
    void commit();

    // A failed run's partial workbook, kept beside the target as "NAME (unfinished).xlsx"; the file it was
    // kept as, or nothing when it could not be kept. Never throws.
    std::optional<std::filesystem::path> keepUnfinished();

    static std::filesystem::path unfinishedPathFor(const std::filesystem::path& target);

  private:
    std::filesystem::path m_target;
    base::AtomicFile m_file;
};

}  // namespace horalux::cli
