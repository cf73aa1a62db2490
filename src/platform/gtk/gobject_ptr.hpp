#pragma once

// Owning pointers for GLib objects, boxed types and memory: the one way the shell owns what
// GLib hands it, so nothing is released by hand.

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

// A pointer released by `Free`, for the types GLib gives a function of their own.
template <auto Free>
struct FreeWith {
  template <typename T>
  void operator()(T* value) const {
    if (value != nullptr) {
      Free(value);
    }
  }
};

template <typename T, auto Free>
using OwnedPtr = std::unique_ptr<T, FreeWith<Free>>;

using CharPtr = OwnedPtr<char, g_free>;
using StrvPtr = OwnedPtr<char*, g_strfreev>;
using ErrorPtr = OwnedPtr<GError, g_error_free>;
using BytesPtr = OwnedPtr<GBytes, g_bytes_unref>;
using VariantPtr = OwnedPtr<GVariant, g_variant_unref>;

}  // namespace vornik::platform::gtk
