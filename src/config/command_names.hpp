#pragma once

// The names of the program's commands, as pages call them (kOpenExternalCommand,
// kSaveDownloadCommand): from the one list of names that C++ and the page's scripts share.

#include "names/shared_names.hpp"
