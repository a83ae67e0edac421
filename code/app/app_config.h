// app_config.h -- the fixed numbers of the program's window, input, sound and pacing, defined once
#pragma once

// The virtual screen all drawing is done in, and the window it is scaled into (3 times, with a
// 25-pixel border on every side).
inline constexpr int VIRTUAL_WIDTH = 320;
inline constexpr int VIRTUAL_HEIGHT = 176;
inline constexpr int WINDOW_WIDTH = 1010;
inline constexpr int WINDOW_HEIGHT = 578;

// Held keys repeat their key-down event (and character) after this delay, then at this interval.
inline constexpr int KEY_REPEAT_DELAY_MS = 500;
inline constexpr int KEY_REPEAT_INTERVAL_MS = 30;

// Music and sound volume at start-up, of the mixer's 128.
inline constexpr int START_VOLUME = 25;

// One frame lasts at least this long; in slow mode (toggled by typing the word) the longer time.
inline constexpr unsigned FRAME_TIME_MS = 16;
inline constexpr unsigned SLOW_FRAME_TIME_MS = 64;
inline constexpr const char* SLOW_MODE_WORD = "lull";
