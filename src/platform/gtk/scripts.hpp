#pragma once

// The page scripts the shell installs, each embedded by the core module whose protocol it
// speaks, and the names they share with the shell.

#include "bridge/bridge_scripts.hpp"
#include "bridge/wire_names.hpp"
#include "browsing/history_script.hpp"
#include "page/frame_scripts.hpp"
#include "page/opener_script.hpp"
#include "web_features/feature_scripts.hpp"
