// CdlgEx: the file-open dialog as the report wizard asks for it (start folder, proposed name, filter
// pairs), over the host's file dialog service. No widget toolkit needed to use it.
#pragma once

#include "addin/host/uiservices.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace horalux::settings {

// Raised by ShowOpen for a cancelled dialog when CancelError is set.
class CdlgExCancelled : public std::runtime_error {
  public:
    CdlgExCancelled() : std::runtime_error("the file dialog was cancelled") {}
};

class CdlgEx {
  public:
    // Without a service every dialog counts as cancelled.
    explicit CdlgEx(std::shared_ptr<host::FileDialogService> dialogs = nullptr);

    bool CancelError = false;
    std::string InitDir;           // empty: the folder of the add-in library
    std::string FileName;          // in: the proposed name; out: the chosen file's full path
    std::string FileTitle;         // out: the chosen file's name without its folder
    std::string Filter;            // "Description|pattern|Description|pattern", patterns joined by ";"
    std::int32_t FilterIndex = 0;  // 1-based pair to preselect; 0 selects the first
    std::string DialogTitle;       // empty: the dialog's own title
    std::string DefaultExt;        // kept for callers; the dialog only returns existing files
    std::int32_t flags = 0;        // kept for callers; the service has no option bits
    std::uintptr_t hOwner = 0;     // the dialog opens over the active window

    // Shows the dialog and waits. A chosen file sets FileName and FileTitle; a cancel leaves them as they
    // were (or throws CdlgExCancelled when CancelError is set).
    void ShowOpen();

    // The request ShowOpen hands to the service (the preselected pair comes first).
    host::FileDialogRequest request() const;

  private:
    std::shared_ptr<host::FileDialogService> m_dialogs;
};

// The folder of the library this code is linked into (the add-in library, or a test program).
std::string moduleFolder();

}  // namespace horalux::settings
