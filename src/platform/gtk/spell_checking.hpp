#pragma once

// Spell checking while typing, in the languages of the user's locale that have a dictionary.

#include <webkit/webkit.h>

namespace vornik::platform::gtk {

// Without a dictionary for any of them spell checking stays off; that is not an error.
void configure_spell_checking(WebKitWebContext* context);

}  // namespace vornik::platform::gtk
