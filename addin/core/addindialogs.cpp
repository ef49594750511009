/*
 * Keeps one shared AddInDialogs behind a function-local mutex. setAddInDialogs replaces it.
 * addInDialogs hands out a shared copy, so a caller's windows stay alive even if others are
 * installed meanwhile.
 */
#include "addin/core/addindialogs.h"

#include <mutex>
#include <utility>

namespace horalux::core {
namespace {

std::mutex& dialogsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<AddInDialogs>& installedDialogs() {
    static std::shared_ptr<AddInDialogs> dialogs;
    return dialogs;
}

}  // namespace

void setAddInDialogs(std::shared_ptr<AddInDialogs> dialogs) {
    const std::lock_guard lock(dialogsMutex());
    installedDialogs() = std::move(dialogs);
}

std::shared_ptr<AddInDialogs> addInDialogs() {
    const std::lock_guard lock(dialogsMutex());
    return installedDialogs();
}

}  // namespace horalux::core
