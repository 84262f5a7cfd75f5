// Records the calls of the host's three Lua registration functions made by the
// start-up, in order (the test executable is linked with the calls wrapped).
#pragma once

#include <string>
#include <vector>

std::vector<std::string>& recordedRegistrations();
