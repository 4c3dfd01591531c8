#pragma once
/* The host driver: how an app runs the game inside its process. One game at a
   time; the calls are C, so any language's native interface can reach them
   (the shipped library's JNI methods of com.brightloom.Velvetcrest.AndroidNDKHelper
   sit on top of them).

   Threads. The thread that calls velvetcrest_create is the game's thread
   (a host's render thread). velvetcrest_step, velvetcrest_resize,
   velvetcrest_frame_size, velvetcrest_read_frame and velvetcrest_shutdown
   belong to it; from another thread they return VELVETCREST_WRONG_THREAD and
   do nothing. The input, life-cycle and host-message calls may come from any
   thread: on the game's thread, between steps, they take effect at once;
   from anywhere else, or from inside a callback, they are queued and take
   effect at the start of the next step, in the order they came.

   Callbacks run on the game's thread during a driver call (mostly a step),
   except `log`, which may run on any thread. A callback may call the
   any-thread functions (what they do waits for the next step) but not the
   game-thread ones (VELVETCREST_BUSY).

   Every call is safe at any moment: before velvetcrest_create and after
   velvetcrest_shutdown they return VELVETCREST_NOT_RUNNING and do nothing. */

#include <stddef.h>
#include <stdint.h>

#include "velvetcrest/version.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VELVETCREST_API __attribute__((visibility("default")))

/* What the calls return: 0 or more is success. */
enum {
    VELVETCREST_OK = 0,
    VELVETCREST_QUIT = 1,             /* velvetcrest_step: the game asked to close (the exit dialog's "yes") */
    VELVETCREST_NOT_RUNNING = -1,     /* no game: before create, after shutdown */
    VELVETCREST_ALREADY_RUNNING = -2, /* velvetcrest_create while a game runs */
    VELVETCREST_WRONG_THREAD = -3,    /* a game-thread call from another thread */
    VELVETCREST_BUSY = -4,            /* a game-thread call from inside a callback */
    VELVETCREST_BAD_ARGUMENT = -5,    /* a null, negative, oversized or non-finite argument */
    VELVETCREST_FAILED = -6           /* the asset pack or writable folder cannot be used, the launch failed */
};

/* Log levels, from the most severe. */
enum { VELVETCREST_LOG_ERROR = 0, VELVETCREST_LOG_WARNING = 1, VELVETCREST_LOG_INFO = 2, VELVETCREST_LOG_DEBUG = 3 };

/* The sound calls the host plays with its own player. Effect ids are the
   driver's, never 0. The pause-all calls are the app's trip to the
   background: the resume-all calls restart exactly what they paused (an
   effect paused by its own call stays paused). */
typedef enum velvetcrest_audio_call {
    VELVETCREST_AUDIO_PLAY_MUSIC = 0,   /* path, loop */
    VELVETCREST_AUDIO_STOP_MUSIC = 1,   /* release: loop = 1 when the track may be unloaded */
    VELVETCREST_AUDIO_MUSIC_VOLUME = 2, /* volume 0..1, for this track and the next */
    VELVETCREST_AUDIO_PAUSE_MUSIC = 3,
    VELVETCREST_AUDIO_RESUME_MUSIC = 4,
    VELVETCREST_AUDIO_PLAY_EFFECT = 5,   /* path, id, loop, volume (gain 0..1), pitch, pan (-1..1) */
    VELVETCREST_AUDIO_STOP_EFFECT = 6,   /* id */
    VELVETCREST_AUDIO_PAUSE_EFFECT = 7,  /* id */
    VELVETCREST_AUDIO_RESUME_EFFECT = 8, /* id */
    VELVETCREST_AUDIO_STOP_ALL_EFFECTS = 9,
    VELVETCREST_AUDIO_PAUSE_ALL_EFFECTS = 10,
    VELVETCREST_AUDIO_RESUME_ALL_EFFECTS = 11
} velvetcrest_audio_call;

typedef struct velvetcrest_audio_event {
    velvetcrest_audio_call call;
    const char* path; /* the sound file's full path for the play calls, else "" */
    unsigned id;      /* the effect calls; 0 otherwise */
    int loop;
    float volume, pitch, pan;
} velvetcrest_audio_event;

/* What the game asks of the host app. Every member may be null; `user` is
   handed back to each callback. Strings are UTF-8, valid during the call. */
typedef struct velvetcrest_host {
    void* user;
    /* A message for the host's "RecieveCppMessage" (docs/host-contract.md);
       answers go back through velvetcrest_host_message. Null: the messages go
       to the platform's host class (the JVM's when a JVM loaded the library). */
    void (*message)(void* user, const char* json);
    /* Null: the game is silent. */
    void (*audio)(void* user, const velvetcrest_audio_event* event);
    /* The game has written the photo of the finished look (a PNG). */
    void (*photo_written)(void* user, const char* path);
    /* The game asks the app to close, with this exit status; the frames have stopped. */
    void (*quit_requested)(void* user, int status);
    /* Opens a store page or the privacy page; nonzero when it was opened. Null: not opened. */
    int (*open_url)(void* user, const char* url);
    /* One line of the game's log at `level` or more severe (any thread).
       Null: standard error. */
    void (*log)(void* user, int level, const char* tag, const char* line);
} velvetcrest_host;

typedef struct velvetcrest_config {
    int width, height;            /* the screen in pixels, 1 .. 8192 a side, at most 16 x 640 x 960 in all */
    const char* pack_dir;         /* the asset pack's folder */
    const char* writable_dir;     /* the game's own folder: settings, downloads, the photo (made when missing) */
    int log_level;                /* the least severe level `log` gets (VELVETCREST_LOG_*) */
    const char* promotion_server; /* "http(s)://..." or null: no promotion is fetched */
    int grown_up_gate;            /* nonzero: a grown-up holds a button before any address is opened */
    velvetcrest_host host;
} velvetcrest_config;

/* Makes the game and launches it: its first scene runs. The game's thread is
   the caller's. */
VELVETCREST_API int velvetcrest_create(const velvetcrest_config* config);
/* One frame of velvetcrest_frame_interval() seconds: first what was queued
   since the last step, then the frame. Nothing moves while in the
   background. VELVETCREST_QUIT once the game has asked to close. */
VELVETCREST_API int velvetcrest_step(void);
/* 1/30 s: call velvetcrest_step that often. */
VELVETCREST_API double velvetcrest_frame_interval(void);
/* Frames run so far; 0 without a game. Any thread: on the game's thread it
   is exact at every moment (during a step's queued work, before its frame,
   it still counts the frames before), elsewhere it is as of the last step. */
VELVETCREST_API uint64_t velvetcrest_frames(void);

/* A finger (any id; free again after its up or cancel) at a point in screen
   pixels, origin top left. */
VELVETCREST_API int velvetcrest_touch_down(int finger, float x, float y);
VELVETCREST_API int velvetcrest_touch_move(int finger, float x, float y);
VELVETCREST_API int velvetcrest_touch_up(int finger, float x, float y);
VELVETCREST_API int velvetcrest_touch_cancel(int finger, float x, float y);
/* The device's back key, pressed and released. */
VELVETCREST_API int velvetcrest_back_key(void);

/* The app leaves the screen: touches in progress are cancelled, the frames
   stop, the music and every effect pause. Foreground undoes it. */
VELVETCREST_API int velvetcrest_background(void);
VELVETCREST_API int velvetcrest_foreground(void);

/* The screen changed size (rotation, split screen): the design window is
   stretched to the new size. */
VELVETCREST_API int velvetcrest_resize(int width, int height);
VELVETCREST_API int velvetcrest_frame_size(int* width, int* height);
/* The current frame as RGBA, 8 bits each, opaque, top row first, into the
   host's buffer: `height` rows of `stride` bytes (stride >= width * 4;
   `capacity` bytes in all). */
VELVETCREST_API int velvetcrest_read_frame(uint8_t* rgba, size_t stride, size_t capacity);

/* An answer of the host app (the counterpart of the JNI native
   CPPNativeCallHandler): `length` bytes of JSON. */
VELVETCREST_API int velvetcrest_host_message(const char* json, size_t length);

/* Ends the game: settings written, downloads stopped, everything released.
   What was queued and not yet taken is dropped. */
VELVETCREST_API int velvetcrest_shutdown(void);

#ifdef __cplusplus
}
#endif
