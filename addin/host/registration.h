// Where add-in libraries are registered in the registry store, as the host and registration share it: the
// class keys that lead from a ProgID to its library, and the mail client's list of add-ins of the user.
// All keys are in the user scope; value names "" stand for a key's default value.
#pragma once

#include <string>
#include <string_view>

namespace horalux::host::registration {

// "Software\Classes\<ProgID>" holds the value "CLSID": the class identifier (text such as "{8A3...}").
inline std::string progIdKey(std::string_view progId) {
    return "Software\\Classes\\" + std::string(progId);
}
inline constexpr std::string_view kClsidValue = "CLSID";

// "Software\Classes\CLSID\<clsid>" holds "ProgID" and "InprocServer32": the library's absolute path.
inline std::string classKey(std::string_view clsid) {
    return "Software\\Classes\\CLSID\\" + std::string(clsid);
}
inline constexpr std::string_view kProgIdValue = "ProgID";
inline constexpr std::string_view kLibraryValue = "InprocServer32";

// "Software\Classes\TypeLib\<clsid of the library>" holds "Description" (the type library's description).
inline std::string typeLibKey(std::string_view libid) {
    return "Software\\Classes\\TypeLib\\" + std::string(libid);
}

// One key per add-in, named by its ProgID, with "FriendlyName", "Description" and "LoadBehavior"
// (a number; 3 = loaded at start-up).
inline constexpr std::string_view kAddInsKey = "Software\\Microsoft\\Office\\Outlook\\Addins";
inline std::string addInKey(std::string_view progId) {
    return std::string(kAddInsKey) + "\\" + std::string(progId);
}
inline constexpr int kLoadAtStartup = 3;

}  // namespace horalux::host::registration
