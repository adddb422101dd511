/*
 * Reads the runtime's installation folder from the registry and the setup folder from the per-user
 * settings, and starts programs or files through the shell. SchluesselOeffnen opens a key and
 * records its handle under a full name in SchluesselListe. A key opened later below a recorded
 * handle is named from that record. TextWertLesen reads a string value in two queries, size first
 * and data second.
 */
#include "Tools.h"

#include "runtime/Error.h"
#include "settings/Store.h"
#include "system/Process.h"

namespace launcher {
namespace {

// Strips leading and trailing blanks (only blanks, as the runtime's Trim).
std::string trimBlanks(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    // For "  a/ ", b is 2 and the last non-blank is at 3, so the result is "a/"; text made only of
    // blanks gives empty text.
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

} // namespace

bool Tools::AnwendungMitDateiStarten(std::int32_t intHwnd, const std::string& sDatei) {
    try {
        // The shell's own result is not examined.
        sys::ShellExecuteA(intHwnd, "open", sDatei.c_str(), nullptr, nullptr, sys::SW_SHOW);
        return true;
    } catch (const rt::Error& e) {
        sys::messageBox(e.description(), 0, "launchmde");
        return false;
    }
}

std::string Tools::SucheRTAccessPfad() {
    std::string result;
    for (int v = 12; v >= 9; --v) {
        sys::HKEY key = 0;
        if (!SchluesselOeffnen(sys::HKEY_LOCAL_MACHINE,
                               "Software\\Microsoft\\Office\\" + std::to_string(v) + ".0\\Access\\InstallRoot", key))
            continue;
        // A key that cannot be opened or a value that is not plain text leaves result as it was; a
        // blank value is kept in result while the loop moves on to the next lower version.
        if (TextWertLesen(key, "Path", result) && !trimBlanks(result).empty()) return trimBlanks(result);
    }
    return result;
}

bool Tools::StarteRTAccessSetup(const std::string& sSucheRTAccessSetupPfad) {
    if (sSucheRTAccessSetupPfad.empty()) return false;
    // The folder is quoted so that blanks in it stay part of the program path.
    sys::startProgram("\"" + sSucheRTAccessSetupPfad + "/setup.exe\"", 1);
    return true;
}

std::string Tools::SucheRTAccessSetupPfad(const std::string& sAppName, const std::string& sSection) {
    return settings::Store().getSetting(sAppName, sSection, "SetupPath", "");
}

bool Tools::SchluesselOeffnen(sys::HKEY root, const std::string& path, sys::HKEY& handle) {
    // The name is taken before opening: a root such as HKEY_LOCAL_MACHINE gives its own name, a
    // recorded handle its stored full name, and an unknown handle empty text.
    std::string rootName = SchluesselName(root);
    sys::HKEY opened = 0;
    if (sys::RegOpenKeyA(root, path.c_str(), &opened) != sys::ERROR_SUCCESS) return false;
    handle = opened;
    SchluesselMerken(opened, rootName + "\\" + path);
    return true;
}

std::string Tools::SchluesselName(sys::HKEY handle) {
    std::string root = StammSchluesselName(handle);
    if (!root.empty()) return root;
    std::int16_t i = SchluesselIndex(handle);
    return i < 0 ? std::string() : SchluesselListe[static_cast<std::size_t>(i)].name;
}

std::string Tools::StammSchluesselName(sys::HKEY handle) {
    switch (handle) {
    case sys::HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case sys::HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case sys::HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case sys::HKEY_USERS: return "HKEY_USERS";
    default: return {};
    }
}

void Tools::SchluesselMerken(sys::HKEY handle, const std::string& name) {
    std::int16_t i = SchluesselIndex(handle);
    if (i < 0) {
        // A handle already listed keeps its slot and only gets the new name, so each handle
        // appears at most once.
        SchluesselListe.push_back({});
        i = static_cast<std::int16_t>(SchluesselListe.size() - 1);
    }
    SchluesselListe[static_cast<std::size_t>(i)] = Schluessel{handle, name};
}

std::int16_t Tools::SchluesselIndex(sys::HKEY handle) {
    for (std::size_t i = 0; i < SchluesselListe.size(); ++i)
        if (SchluesselListe[i].handle == handle) return static_cast<std::int16_t>(i);
    return -1;
}

bool Tools::TextWertLesen(sys::HKEY key, const std::string& name, std::string& value) {
    sys::DWORD type = 0, size = 0;
    // The first query passes no buffer and returns only the type and the needed size; a value that
    // is not REG_SZ is refused before anything is read.
    if (sys::RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != sys::ERROR_SUCCESS ||
        type != sys::REG_SZ)
        return false;
    std::string buffer(size, '\0');
    if (sys::RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<unsigned char*>(buffer.data()),
                              &size) != sys::ERROR_SUCCESS)
        return false;
    // The second query reports the bytes actually written; the terminating null, if present, is
    // cut off by BisNullzeichen.
    buffer.resize(size);
    value = BisNullzeichen(buffer);
    return true;
}

std::string Tools::BisNullzeichen(const std::string& text) {
    std::size_t at = text.find('\0');
    return at == std::string::npos ? text : text.substr(0, at);
}

} // namespace launcher
