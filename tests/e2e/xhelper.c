// SPDX-License-Identifier: GPL-2.0-or-later
/* X helper for the end-to-end tests: sends the window manager's close request to a window and
   looks at a window's pixels (screenshots as PPM, dark or white pixels). */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static Display* display;

static void die(const char* message) {
  fprintf(stderr, "xhelper: %s\n", message);
  exit(2);
}

/* A window id, or "root" for the whole screen. */
static Window parse_window(const char* text) {
  if (strcmp(text, "root") == 0) return DefaultRootWindow(display);
  return (Window)strtoul(text, NULL, 0);
}

/* Without a window manager nobody else sends WM_DELETE_WINDOW; a client message of type
   WM_PROTOCOLS with an empty event mask goes straight to the window's owner. */
static int send_delete(Window window) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
  event.xclient.data.l[1] = CurrentTime;
  if (!XSendEvent(display, window, False, NoEventMask, &event)) die("XSendEvent failed");
  XSync(display, False); /* the round trip makes sure the event left before we disconnect */
  return 0;
}

static XImage* grab(Window window, int x, int y, unsigned w, unsigned h) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) die("no such window");
  if (w == 0) w = (unsigned)attributes.width;
  if (h == 0) h = (unsigned)attributes.height;
  XImage* image = XGetImage(display, window, x, y, w, h, AllPlanes, ZPixmap);
  if (!image) die("XGetImage failed (window not mapped or region outside it)");
  return image;
}

static void rgb(XImage* image, int x, int y, int* r, int* g, int* b) {
  unsigned long pixel = XGetPixel(image, x, y);
  /* TrueColor 24/32 bit, as Xvfb gives it */
  *r = (int)((pixel & image->red_mask) >> 16);
  *g = (int)((pixel & image->green_mask) >> 8);
  *b = (int)(pixel & image->blue_mask);
}

/* Writes the region as a binary PPM (P6): viewable, and comparable byte for byte. */
static int shot(Window window, const char* path, int x, int y, unsigned w, unsigned h) {
  XImage* image = grab(window, x, y, w, h);
  FILE* file = fopen(path, "wb");
  if (!file) die("cannot write the screenshot");
  fprintf(file, "P6\n%d %d\n255\n", image->width, image->height);
  for (int j = 0; j < image->height; ++j)
    for (int i = 0; i < image->width; ++i) {
      int r, g, b;
      rgb(image, i, j, &r, &g, &b);
      fputc(r, file);
      fputc(g, file);
      fputc(b, file);
    }
  fclose(file);
  XDestroyImage(image);
  return 0;
}

/* Counts pixels whose three channels are all below the level; a level of 256 or more counts
   the pure white ones instead. */
static int dark(Window window, int x, int y, unsigned w, unsigned h, int level) {
  XImage* image = grab(window, x, y, w, h);
  long count = 0;
  for (int j = 0; j < image->height; ++j)
    for (int i = 0; i < image->width; ++i) {
      int r, g, b;
      rgb(image, i, j, &r, &g, &b);
      if (level > 255 ? (r == 255 && g == 255 && b == 255) : (r < level && g < level && b < level))
        ++count;
    }
  XDestroyImage(image);
  printf("%ld\n", count);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr,
            "usage: xhelper delete WINDOW\n"
            "       xhelper shot WINDOW FILE.ppm [X Y W H]\n"
            "       xhelper dark WINDOW X Y W H LEVEL\n"
            "       xhelper white WINDOW X Y W H\n");
    return 2;
  }
  display = XOpenDisplay(NULL);
  if (!display) die("cannot open the display");
  Window window = parse_window(argv[2]);
  const char* command = argv[1];
  int status = 2;
  if (strcmp(command, "delete") == 0) {
    status = send_delete(window);
  } else if (strcmp(command, "shot") == 0 && (argc == 4 || argc == 8)) {
    if (argc == 4)
      status = shot(window, argv[3], 0, 0, 0, 0);
    else
      status = shot(window, argv[3], atoi(argv[4]), atoi(argv[5]), (unsigned)atoi(argv[6]),
                    (unsigned)atoi(argv[7]));
  } else if (strcmp(command, "dark") == 0 && argc == 8) {
    status = dark(window, atoi(argv[3]), atoi(argv[4]), (unsigned)atoi(argv[5]),
                  (unsigned)atoi(argv[6]), atoi(argv[7]));
  } else if (strcmp(command, "white") == 0 && argc == 7) {
    status = dark(window, atoi(argv[3]), atoi(argv[4]), (unsigned)atoi(argv[5]),
                  (unsigned)atoi(argv[6]), 256);
  } else {
    die("unknown command or wrong number of arguments");
  }
  XCloseDisplay(display);
  return status;
}
