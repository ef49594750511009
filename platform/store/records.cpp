// Name matching shared by folders and user fields.
#include "platform/store/records.h"

#include <cctype>

namespace horalux::store::detail {

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string foldCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded;
}

const PropertyRecord* ItemRecord::findProperty(std::string_view name) const {
    for (const auto& p : properties) {
        if (sameName(p.name, name)) {
            return &p;
        }
    }
    return nullptr;
}

PropertyRecord* ItemRecord::findProperty(std::string_view name) {
    for (auto& p : properties) {
        if (sameName(p.name, name)) {
            return &p;
        }
    }
    return nullptr;
}

}  // namespace horalux::store::detail
