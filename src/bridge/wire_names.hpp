#pragma once

// The keys of the bridge's wire and the names of its transport, from the one list of names
// that C++ and the page's scripts share.

#include "names/shared_names.hpp"
