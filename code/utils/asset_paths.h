// asset_paths.h -- the content files the code itself names, in one place; all lie under data/ beside
// the program (levels and quests are found through the quest files instead)
#pragma once

// The tile set every level is built from.
inline constexpr const char* TILESET_PATH = "data/tileset.xml";

// Sounds.
inline constexpr const char* SOUND_DEAD = "data/sfx/dead.wav";
inline constexpr const char* SOUND_DOUBLE_JUMP = "data/sfx/double_jump.wav";  // also the cape's and the boots'
inline constexpr const char* SOUND_EXIT = "data/sfx/exit.wav";
inline constexpr const char* SOUND_HURT = "data/sfx/hurt.wav";
inline constexpr const char* SOUND_JUMP = "data/sfx/jump.wav";
inline constexpr const char* SOUND_KEY = "data/sfx/key.wav";
inline constexpr const char* SOUND_LAND = "data/sfx/land.wav";
inline constexpr const char* SOUND_MANA = "data/sfx/mana.wav";
inline constexpr const char* SOUND_RESTART = "data/sfx/restart.wav";  // also every level's start
inline constexpr const char* SOUND_STOP_TICK = "data/sfx/stoptick.wav";
inline constexpr const char* SOUND_TREASURE = "data/sfx/treasure.wav";
inline constexpr const char* SOUND_UNLOCK = "data/sfx/unlock.wav";

// Sprite folders: each holds the animation files of one kind of object.
inline constexpr const char* SPRITES_BULLET = "data/gfx/sprites/bullet/";
inline constexpr const char* SPRITES_DEMON = "data/gfx/sprites/demon/";
inline constexpr const char* SPRITES_DOOR_UNLOCKER = "data/gfx/sprites/door_unlocker/";
inline constexpr const char* SPRITES_EIGHTBALL = "data/gfx/sprites/eightball/";
inline constexpr const char* SPRITES_FIREBALL = "data/gfx/sprites/fireball/";
inline constexpr const char* SPRITES_KNIGHT = "data/gfx/sprites/knight/";
inline constexpr const char* SPRITES_LIGHTNING_BLOCK = "data/gfx/sprites/lightning_block/";
inline constexpr const char* SPRITES_MASK = "data/gfx/sprites/mask/";
inline constexpr const char* SPRITES_PLAYER = "data/gfx/sprites/tavrin/";
inline constexpr const char* SPRITES_PUSH_BLOCK = "data/gfx/sprites/push_block/";
inline constexpr const char* SPRITES_SLIME = "data/gfx/sprites/slime/";
inline constexpr const char* SPRITES_TILE_CHANGE_EFFECT = "data/gfx/sprites/tile_change_effect/";

// Pictures.
inline constexpr const char* IMAGE_HEART_ON = "data/gfx/sprites/status/heart_on.png";
inline constexpr const char* IMAGE_HEART_OFF = "data/gfx/sprites/status/heart_off.png";
inline constexpr const char* IMAGE_INTRO_BACKGROUND = "data/gfx/cracktro/background.png";
inline constexpr const char* IMAGE_INTRO_RASTER = "data/gfx/cracktro/logo_raster.png";
inline constexpr const char* IMAGE_INTRO_LOGO = "data/gfx/cracktro/logo.png";
inline constexpr const char* IMAGE_INTRO_LOGO_WHITE = "data/gfx/cracktro/logo_white.png";
inline constexpr const char* IMAGE_INTRO_LOGO2 = "data/gfx/cracktro/logo2.png";
inline constexpr const char* IMAGE_INTRO_LOGO2_WHITE = "data/gfx/cracktro/logo2_white.png";
