/* SPDX-License-Identifier: MIT */
#pragma once
/* Everything that passes between the program and a window module, as plain C: the program
   hands the module a table of what it may call (a key typed, the break key, the window closed,
   a screenshot to save), the wake descriptor and the settings the window starts with; the
   module hands back a display, a table of the calls the program makes into the window. Nothing
   else crosses: no C++ type, no object of the program's, no symbol but `wf_window_module`.

   A module exports one `struct wf_window_module` named `wf_window_module`. The loader reads
   its version and the sizes of the structs it was built with before it calls anything of it,
   and turns away a module whose figures are not its own; `open` checks the host table's the
   same way. Any change to a struct here, or to what a call means, raises the version. */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WF_WINDOW_INTERFACE_VERSION 2u
/* The exported name of the module's `struct wf_window_module`. */
#define WF_WINDOW_MODULE_SYMBOL "wf_window_module"

/* The screen memory a frame holds: 640 x 200 pixels, 1 bit each, even rows from byte 0 and odd
   rows from byte 8192, 80 bytes a row, the leftmost pixel in a byte's top bit. */
#define WF_WINDOW_FRAME_BYTES 16384u
/* The largest picture a module hands over as shown; a larger one the host draws itself. */
#define WF_WINDOW_PICTURE_MAX_W 8192u
#define WF_WINDOW_PICTURE_MAX_H 6144u
/* How long a display is given to answer once a signal of the run came (the run is ending then),
   as the program gives it to answer at start; a module gives up a display silent for longer. */
#define WF_WINDOW_ANSWER_MS 5000u
/* Room for a reason or a message handed back through a `char*` buffer, its end included. */
#define WF_WINDOW_TEXT_BYTES 1024u

/* When a frame is shown (the moments of the program's display). */
enum wf_window_moment {
  WF_WINDOW_LINE_START = 0,   /* about to wait for the first key of a new line */
  WF_WINDOW_KEY_WAIT = 1,     /* waiting for a key; the cursor is drawn into the frame */
  WF_WINDOW_BEFORE_BREAK = 2, /* the break action is about to write its text */
  WF_WINDOW_END = 3           /* the final screen */
};

enum wf_window_scaling { WF_WINDOW_SHARP = 0, WF_WINDOW_INTEGER = 1 };

/* The pixels the waiting cursor inverts in a WF_WINDOW_KEY_WAIT frame (x and w whole bytes);
   all 0 when no cursor is drawn. */
struct wf_window_cursor {
  int32_t x, y, w, h;
};

/* What the user can switch in the window, as it starts and as it stands. */
struct wf_window_settings {
  uint32_t colour;     /* index into the host's `colours` */
  uint32_t scaling;    /* enum wf_window_scaling */
  uint32_t fullscreen; /* 0 or 1 */
  uint32_t sound;      /* 0: muted, 1: tones sound */
  /* The window's size and place outside full screen, each there when its bit is in `given`. In
     `start`: as remembered, for the module to fit to the screens it finds (the first window's
     own size and place where they do not fit); read back: those the user gave the window,
     neither while it is as the module placed it. */
  uint32_t given; /* WF_WINDOW_SIZE_GIVEN | WF_WINDOW_POSITION_GIVEN */
  uint32_t w, h;  /* the window's inside, in the display's pixels */
  int32_t x, y;   /* the top left corner of its frame (its inside without one), on the desktop */
};
#define WF_WINDOW_SIZE_GIVEN 1u
#define WF_WINDOW_POSITION_GIVEN 2u

/* A screenshot to save: what the window shows (its colour and scale, without the bars), or,
   when that is larger than the host saves, `rgb` NULL and the host draws it from `frame`. */
struct wf_window_picture {
  const uint8_t* rgb; /* w x h pixels, 3 bytes each, rows top to bottom; or NULL */
  uint32_t w, h;
  const uint8_t* frame; /* WF_WINDOW_FRAME_BYTES: the screen without the waiting cursor */
  uint32_t lit_rgb;     /* 0xRRGGBB: the colour of lit pixels */
};

/* What the program gives the module. Every call is made on the thread that calls the display,
   with `context` as its first argument. */
struct wf_window_host {
  uint32_t version; /* WF_WINDOW_INTERFACE_VERSION */
  uint32_t size;    /* sizeof(struct wf_window_host) */
  void* context;
  /* Readable from the moment a signal of the run came (the program's signals: the module
     installs no handler of its own); -1 when there is none. */
  int32_t wake_fd;
  /* The colours lit pixels may have, 0xRRGGBB, in the order Alt+C steps through them. */
  const uint32_t* colours;
  uint32_t colour_count;
  struct wf_window_settings start;
  /* A key typed, as a PC key pair; 0 when the keys waiting are already as many as are kept
     (the window then sounds its beep), else 1. */
  int32_t (*push_key)(void* context, uint8_t code, uint8_t scan);
  /* The break key typed into the window (Ctrl+C, Ctrl+Pause). */
  void (*press_break)(void* context);
  /* Any key pressed that is neither a modifier alone nor one of the window's own keys. */
  void (*key_down)(void* context);
  /* The window is closed for good: by the user, from outside, or its display lost. `why` is
     empty when the user closed it, else a line for the user naming what went and where. */
  void (*closed)(void* context, const char* why);
  /* Saves a screenshot; writes into `said` (WF_WINDOW_TEXT_BYTES) the line for the title:
     where it went, or why there is none. */
  void (*save_screenshot)(void* context, const struct wf_window_picture* picture, char* said);
};

/* What the module gives back: its window, as the calls the program makes into it. `self` is
   their first argument. */
struct wf_window_display {
  uint32_t version; /* WF_WINDOW_INTERFACE_VERSION */
  uint32_t size;    /* sizeof(struct wf_window_display) */
  void* self;
  /* The frame (WF_WINDOW_FRAME_BYTES) to show, at a moment of enum wf_window_moment; `cursor`
     where its waiting cursor is (WF_WINDOW_KEY_WAIT), else NULL. */
  void (*show)(void* self, const uint8_t* frame, uint32_t moment,
               const struct wf_window_cursor* cursor);
  /* Handles every event that waits (keys go to the host as they come), and the window's
     timed work; returns at once. */
  void (*take_in)(void* self);
  /* Shows the latest frame if it is not yet shown, then waits up to `ms` (< 0: without a bound
     of the caller's) for an event or the wake descriptor, and handles it. */
  void (*wait)(void* self, int32_t ms);
  /* The title while the final screen is held, until the host sees a key or the end. */
  void (*hold)(void* self, const char* title);
  void (*settings)(void* self, struct wf_window_settings* now);
  /* The window's sound: 1 when there is a device, else 0 with the reason in `why_not`
     (WF_WINDOW_TEXT_BYTES). Then the tone calls below; a tick is 2048 / 1193180 s. */
  int32_t (*open_sound)(void* self, char* why_not);
  void (*start_tone)(void* self, uint32_t frequency_hz, uint32_t ticks);
  int32_t (*tone_ms_left)(void* self);
  void (*silence)(void* self);
  /* Takes the window down; nothing of `self` is used after. */
  void (*close)(void* self);
};

/* The one symbol a module exports. */
struct wf_window_module {
  uint32_t version;       /* WF_WINDOW_INTERFACE_VERSION */
  uint32_t size;          /* sizeof(struct wf_window_module) */
  uint32_t host_size;     /* sizeof(struct wf_window_host) */
  uint32_t display_size;  /* sizeof(struct wf_window_display) */
  uint32_t picture_size;  /* sizeof(struct wf_window_picture) */
  uint32_t settings_size; /* sizeof(struct wf_window_settings) */
  const char* name;       /* what the window is drawn with, for messages ("SDL2") */
  /* Opens the window on the display the environment names: 1 with `display` filled in, else 0
     with the reason in `why_not` (WF_WINDOW_TEXT_BYTES). `host` lives as long as the window. */
  int32_t (*open)(const struct wf_window_host* host, struct wf_window_display* display,
                  char* why_not);
};

#ifdef __cplusplus
}
#endif
