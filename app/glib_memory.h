// SPDX-License-Identifier: GPL-2.0-or-later
// Ownership of memory that GLib hands out and g_free releases.
#pragma once
#include <glib.h>

#include <memory>

namespace vorlax {

struct GFreeDeleter {
  void operator()(gchar* p) const { g_free(p); }
};

// A string from GLib, freed when it goes out of scope.
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

}  // namespace vorlax
