// How a reference item is named wherever it is listed: "Code (Name)", or "Name (Code)" when the kind's
// "Folder_"/"Order_" setting is "1". The folder list, the forms, the Options lists and the CLI use this one.
#pragma once

#include <string>
#include <string_view>

namespace horalux::items {

// The code alone when the name is empty, the name alone when the code is.
inline std::string codeAndName(std::string_view code, std::string_view name, bool nameFirst) {
    if (name.empty()) {
        return std::string(code);
    }
    if (code.empty()) {
        return std::string(name);
    }
    const std::string_view first = nameFirst ? name : code;
    const std::string_view second = nameFirst ? code : name;
    return std::string(first) + " (" + std::string(second) + ")";
}

// The setting value "1" means name first; anything else (absent included) code first.
inline bool nameFirstSetting(std::string_view settingValue) {
    return settingValue == "1";
}

}  // namespace horalux::items
