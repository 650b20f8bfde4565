// SPDX-License-Identifier: GPL-2.0-or-later
// Ownership of a GObject reference: released with g_object_unref when it goes out of scope.
#pragma once
#include <glib-object.h>

#include <memory>

namespace vorlax::gui {

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// A reference to a GObject of type T, held alone.
template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

}  // namespace vorlax::gui
