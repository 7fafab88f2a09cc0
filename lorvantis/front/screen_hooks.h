// The screen set-ups a build replaces with forms of its own. The shared front end and
// game run their own (the DirectDraw build's) form of each operation while its slot is
// empty; a build whose display keeps its pictures elsewhere (the NV1 build shows its
// logo, title, menu and briefing pictures as cell planes read from its screen files)
// fills the slots from its shell before the game starts. Every slot is optional.
// The slots are defined in stagebg.cpp.
#pragma once

#include <cstdint>

namespace lorv {

struct SceneBackgroundRow;

struct ScreenSetupHooks {
  // Run at the end of Bgp_InitDisplay: the build's start-up cells and colours.
  void (*initDisplay)() = nullptr;
  // Run at the end of Bgp_SetupPlane(plane): where the build keeps the plane's cells.
  void (*setupPlane)(int32_t plane) = nullptr;
  // In place of the picture loads of the screens of the same names.
  void (*showTitlePicture)() = nullptr;
  void (*setupTitlePlane)() = nullptr;
  void (*showEntryPicture)() = nullptr;
  void (*loadSelectPicture)() = nullptr;
  void (*loadBriefingPicture)() = nullptr;
  // In place of the scene palettes of a scene type (sets A and B).
  void (*scenePictureA)(int32_t type) = nullptr;
  void (*scenePictureB)(int32_t type) = nullptr;
  // In the scroll-plane set-up, in place of its backdrop choice: `stage` is the
  // stage byte the set-up chose by (the ending's stages counted from 7).
  void (*scrollPlaneBackdrop)(int32_t stage) = nullptr;
  // In place of the sky-plane set-up (the sky palette of the data set).
  void (*setupSkyPlane)() = nullptr;
  // After the shared application of a scene-background row (null: the row is past
  // the table).
  void (*applySceneBackground)(const SceneBackgroundRow* row) = nullptr;
  // In place of Bgp_LoadColors: a build whose colour RAM needs no 8-bit output map
  // copies the colours alone.
  void (*loadColors)(const void* source, uint32_t destination, uint32_t count) = nullptr;
  // In place of the texture entries and the cell table of the common colour tables
  // (row 0) that Bgp_LoadCommonColorTables copies; the palettes are copied as ever.
  void (*commonColorTables)() = nullptr;
  // The maker logo: in place of its two picture files.
  void (*logoPictures)() = nullptr;
  // In place of the music pause (Music_Pause) of the maker logo, the attract and the
  // start of a game's pause: a build whose Music_Pause also ends the track's loop
  // keeps the loop there (Sys_PauseMusicKeepLoop).
  void (*musicPauseKeepLoop)() = nullptr;
};
extern ScreenSetupHooks g_ScreenSetupHooks;

}  // namespace lorv
