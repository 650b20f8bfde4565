/* SPDX-License-Identifier: GPL-2.0-or-later */
/* The end-to-end tests' look at what the X server holds beyond the picture:
 *   xpointer cursor      the pointer's picture now, as "WIDTHxHEIGHT HASH" (XFixes)
 *   xpointer clipboard   the CLIPBOARD selection as UTF-8 text, on standard output
 * Exit status 1 when it cannot be read. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/select.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

static int PrintCursor(Display* display) {
  int event_base, error_base;
  if (!XFixesQueryExtension(display, &event_base, &error_base)) return 1;
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) return 1;
  uint64_t hash = 1469598103934665603ull; /* FNV-1a over the pixels */
  for (unsigned long i = 0; i < (unsigned long)image->width * image->height; ++i) {
    hash ^= (uint32_t)image->pixels[i];
    hash *= 1099511628211ull;
  }
  printf("%ux%u %016llx\n", image->width, image->height, (unsigned long long)hash);
  XFree(image);
  return 0;
}

static int PrintClipboard(Display* display) {
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom property = XInternAtom(display, "VORLAX_CLIP", False);
  XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
  XFlush(display);
  for (int waited = 0; waited < 300; ++waited) { /* 30 s at most */
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != SelectionNotify) continue;
      if (event.xselection.property == None) return 1;
      Atom type;
      int format;
      unsigned long count, left;
      unsigned char* data = NULL;
      if (XGetWindowProperty(display, window, property, 0, 1 << 24, True, AnyPropertyType, &type,
                             &format, &count, &left, &data) != Success)
        return 1;
      if (data) fwrite(data, 1, count, stdout);
      XFree(data);
      return 0;
    }
    struct timeval pause = {0, 100000};
    int fd = ConnectionNumber(display);
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(fd, &ready);
    select(fd + 1, &ready, NULL, NULL, &pause);
  }
  return 1;
}

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(NULL);
  if (!display || argc != 2) return 1;
  if (strcmp(argv[1], "cursor") == 0) return PrintCursor(display);
  if (strcmp(argv[1], "clipboard") == 0) return PrintClipboard(display);
  return 1;
}
