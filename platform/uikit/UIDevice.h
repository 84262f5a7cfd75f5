// The device the app runs on. Its system version decides between the phone's
// older and newer view-controller behaviour; it can be set (command line,
// tests) so that both paths run here.
#pragma once

#include <string>

class UIDevice {
public:
    static UIDevice* currentDevice();

    // A dotted version text such as "5.1" or "7.1"; "7.1" unless set.
    const std::string& systemVersion() const { return _systemVersion; }
    void setSystemVersion(const std::string& version) { _systemVersion = version; }

private:
    UIDevice() = default;
    std::string _systemVersion = "7.1";
};
