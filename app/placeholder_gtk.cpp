// placeholder
#include <gtk/gtk.h>
namespace vorlax { int placeholder_gtk() { return gtk_major_version; } }
