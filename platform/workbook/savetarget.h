// Where a workbook may be written, and the hidden partial files an interrupted write leaves beside it.
#pragma once

#include <chrono>
#include <filesystem>

namespace horalux::workbook {

// Throws WorkbookError when `path` names something other than a regular file (a folder, a device such as
// /dev/null, a pipe): renaming a new file over it would replace it rather than write into it. A link to a
// file is followed, as the write follows it (base/atomicfile.h).
void checkSaveTarget(const std::filesystem::path& path);

// Partial files of a write that was killed (".NAME.xlsx.XXXXXX" and the archive library's own
// ".NAME.xlsx.XXXXXX.XXXXXX", and a PDF's ".NAME.pdf.XXXXXX") untouched for `minimumAge`, owned by this
// user and holding nothing but the beginning of an archive or a PDF. A write in progress touches its file
// all the time, so it never looks stale.
inline constexpr std::chrono::minutes kStaleSaveAge{30};
void removeStaleSaveFiles(const std::filesystem::path& folder,
                          std::chrono::minutes minimumAge = kStaleSaveAge);

}  // namespace horalux::workbook
