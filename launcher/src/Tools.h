#pragma once
// Tools: the registry and shell services of the launcher - the runtime's
// installation folder from the registry, the remembered setup folder from
// the per-user settings, starting the runtime's setup program, and opening
// a file with its associated application.
#include <cstdint>
#include <string>
#include <vector>

#include "system/Registry.h"

namespace launcher {

struct ToolsTestAccess;

class Tools {
public:
    // Hands sDatei to the shell's "open" (owner window intHwnd, SW_SHOW).
    // True once the request was handed over; false after an error, which is
    // shown in a message box.
    bool AnwendungMitDateiStarten(std::int32_t intHwnd, const std::string& sDatei);
    // The runtime's installation folder: the first "Path" of
    // HKEY_LOCAL_MACHINE\Software\Microsoft\Office\<v>.0\Access\InstallRoot,
    // v = 12, 11, 10, 9, that is plain text and not blank, without its
    // leading and trailing blanks; else the last value read (blanks), or
    // empty text when none was read.
    std::string SucheRTAccessPfad();
    // Starts <folder>/setup.exe with window style 1; false for an empty
    // folder. A setup that cannot be started raises its rt::Error.
    bool StarteRTAccessSetup(const std::string& sSucheRTAccessSetupPfad);
    // The per-user setting "SetupPath" of the application and section
    // (settings::Store from the environment); empty text when absent.
    std::string SucheRTAccessSetupPfad(const std::string& sAppName, const std::string& sSection);

private:
    struct Schluessel {
        std::int32_t handle;
        std::string name;
    };

    bool SchluesselOeffnen(sys::HKEY root, const std::string& path, sys::HKEY& handle);
    std::string SchluesselName(sys::HKEY handle);
    std::string StammSchluesselName(sys::HKEY handle);
    void SchluesselMerken(sys::HKEY handle, const std::string& name);
    std::int16_t SchluesselIndex(sys::HKEY handle);
    bool TextWertLesen(sys::HKEY key, const std::string& name, std::string& value);
    static std::string BisNullzeichen(const std::string& text);

    // The keys opened by this instance, in the order of opening; never
    // shrinks, and the keys stay open.
    std::vector<Schluessel> SchluesselListe;

    friend struct ToolsTestAccess;
};

} // namespace launcher
