/*
 * Builds the accelerator text GTK parses from a menu shortcut: the held modifiers in a fixed
 * order, then GDK's name for the key, so Control with the keypad's plus gives "<Control>KP_Add".
 */
#include "platform/gtk/accelerators.hpp"

#include <gtk/gtk.h>

namespace vornik::platform::gtk {
namespace {

guint key_value(menu::Key key) {
  switch (key.named) {
    case menu::Named::None:
      // Where char is signed, a character above 127 would sign-extend into a huge code point
      // without the cast.
      return gdk_unicode_to_keyval(static_cast<unsigned char>(key.character));
    case menu::Named::ArrowLeft:
      return GDK_KEY_Left;
    case menu::Named::ArrowRight:
      return GDK_KEY_Right;
    case menu::Named::F5:
      return GDK_KEY_F5;
    case menu::Named::F11:
      return GDK_KEY_F11;
    case menu::Named::KeypadAdd:
      return GDK_KEY_KP_Add;
    case menu::Named::KeypadSubtract:
      return GDK_KEY_KP_Subtract;
    case menu::Named::Keypad0:
      return GDK_KEY_KP_0;
  }
  return GDK_KEY_VoidSymbol;
}

// Control, then Shift, as the shell has always written them: a menu item can show its key as
// written here.
std::string modifier_names(const menu::Modifiers& held) {
  std::string names;
  names += held.control ? "<Control>" : "";
  names += held.shift ? "<Shift>" : "";
  names += held.alt ? "<Alt>" : "";
  names += held.command ? "<Meta>" : "";
  return names;
}

}  // namespace

std::string gtk_accelerator(const menu::Shortcut& shortcut) {
  const char* key = gdk_keyval_name(key_value(shortcut.key));
  // GDK owns the name it returns and gives null for a value it has no name for; then only the
  // modifiers remain.
  return modifier_names(shortcut.held) + (key != nullptr ? key : "");
}

}  // namespace vornik::platform::gtk
