// The file-open wrapper: filter pairs to the service's filters, and the result back into the properties.
#include "addin/settings/cdlgex.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

namespace horalux::settings {
namespace {

// Splits on every bar and keeps empty pieces, a trailing one included: "A|*.x|" gives "A", "*.x"
// and "".
std::vector<std::string> splitBars(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const auto bar = text.find('|', begin);
        parts.push_back(text.substr(begin, bar == std::string::npos ? std::string::npos : bar - begin));
        if (bar == std::string::npos) {
            break;
        }
        begin = bar + 1;
    }
    return parts;
}

// Templates are kept as .xltx files, so asking for the old .xlt templates offers them too.
std::string withCurrentTemplates(std::string patterns) {
    // Each ";"-separated pattern is lowercased only for the test, so "*.XLT;*.xls" becomes
    // "*.XLT;*.xls;*.xltx" with its own spelling kept, while a list already holding "*.xltx" is
    // left alone.
    bool hasXlt = false;
    bool hasXltx = false;
    std::size_t begin = 0;
    while (begin <= patterns.size()) {
        const auto end = patterns.find(';', begin);
        std::string pattern =
            patterns.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        for (char& c : pattern) {
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        hasXlt = hasXlt || pattern == "*.xlt";
        hasXltx = hasXltx || pattern == "*.xltx";
        if (end == std::string::npos) {
            break;
        }
        begin = end + 1;
    }
    if (hasXlt && !hasXltx) {
        patterns += ";*.xltx";
    }
    return patterns;
}

}  // namespace

std::string moduleFolder() {
    Dl_info info{};
    // dladdr on this function's own address finds the shared object it is linked into; a failed
    // lookup or path resolution gives "".
    if (dladdr(reinterpret_cast<void*>(&moduleFolder), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::error_code error;
    const std::filesystem::path library = std::filesystem::weakly_canonical(info.dli_fname, error);
    return error ? std::string() : library.parent_path().string();
}

CdlgEx::CdlgEx(std::shared_ptr<host::FileDialogService> dialogs) : m_dialogs(std::move(dialogs)) {}

host::FileDialogRequest CdlgEx::request() const {
    host::FileDialogRequest request;
    request.title = DialogTitle;
    request.initialFolder = InitDir.empty() ? moduleFolder() : InitDir;
    request.initialFile = FileName;
    const std::vector<std::string> parts = Filter.empty() ? std::vector<std::string>{} : splitBars(Filter);
    // Descriptions and patterns are taken two at a time; a final description without its pattern
    // is dropped.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        request.filters.emplace_back(parts[i], withCurrentTemplates(parts[i + 1]));
    }
    // The service preselects its first filter.
    const auto preselected = static_cast<std::size_t>(FilterIndex);
    // FilterIndex 0 or 1 keeps the order, and an index past the filters (or a negative one, huge
    // after the cast) is ignored. With four filters and FilterIndex 3 the order becomes 3, 1, 2,
    // 4; the pair is copied before the erase, which would otherwise invalidate it.
    if (preselected > 1 && preselected <= request.filters.size()) {
        const auto chosen = request.filters[preselected - 1];
        request.filters.erase(request.filters.begin() + static_cast<std::ptrdiff_t>(preselected - 1));
        request.filters.insert(request.filters.begin(), chosen);
    }
    return request;
}

void CdlgEx::ShowOpen() {
    std::optional<std::string> chosen;
    if (m_dialogs) {
        chosen = m_dialogs->openFile(request());
    }
    // No service, no answer and an empty path all count as a cancel.
    if (!chosen || chosen->empty()) {
        if (CancelError) {
            throw CdlgExCancelled();
        }
        return;
    }
    FileName = *chosen;
    FileTitle = std::filesystem::path(*chosen).filename().string();
}

}  // namespace horalux::settings
