// The host program's last step: the frame the app drew last, written to a PNG file.
#pragma once

#include <string>

// Writes the engine view's last frame to `path` as an opaque PNG; false, with a line on
// stderr, when there is no view or the frame cannot be written (what stood there is kept).
bool saveScreenshot(const std::string& path);
