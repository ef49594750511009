// Opening a document, with the one warning the add-in shows for it.
#include "addin/settings/aboutbox.h"

#include <filesystem>

namespace horalux::settings {
namespace {

// A web address or another scheme the desktop opens ("https://...", "mailto:..."); anything else is a
// file path, which must exist: a default application started on a missing file would fail on its own.
bool isAddress(std::string_view target) {
    const auto colon = target.find(':');
    if (colon == std::string_view::npos || colon < 2) {
        return false;
    }
    for (char c : target.substr(0, colon)) {
        const bool schemeChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '+' || c == '-' || c == '.';
        if (!schemeChar) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string openDocumentWarning(std::string_view target) {
    std::string text = "Невозможно выполнить \"";
    text += target;
    text += "\".\r\nФайл не найден или компьютер не настроен для работы в Internet.";
    return text;
}

void OpenDocument(const std::string& target, host::DocumentService* documents,
                  host::MessageService* messages) {
    bool opened = false;
    try {
        std::error_code error;
        const bool present = isAddress(target) || (!target.empty() && std::filesystem::exists(target, error));
        opened = present && documents != nullptr && documents->openDocument(target);
    } catch (...) {
        opened = false;
    }
    if (!opened && messages != nullptr) {
        messages->messageBox(openDocumentWarning(target), "Horalux", host::MessageButtons::Ok,
                             host::MessageIcon::Exclamation);
    }
}

}  // namespace horalux::settings
