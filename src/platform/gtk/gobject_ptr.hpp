#pragma once

// Owning pointers for GLib objects and boxed types.

#include <glib-object.h>

#include <memory>

namespace vornik::platform::gtk {

struct ObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) {
      g_object_unref(object);
    }
  }
};

template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};

using CharPtr = std::unique_ptr<char, GFree>;

}  // namespace vornik::platform::gtk
