// CAMDATA.BIN, the stage paths: the file in the screen-data buffer, a stage's path
// copied out of it, and the rail camera ridden along every keyframe of it, each
// position applied to the view as the stage draw takes it.
#include <cstring>

#include "content/lorvantis/stage_data.h"
#include "fuzz/support.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/game/rail.h"

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  namespace cl = content::lorvantis;
  std::vector<cl::CameraKey> paths[cl::kStagePaths];
  for (int s = 0; s < cl::kStagePaths; ++s) paths[s] = cl::stagePath(s);
  const std::string file = cl::writeCameraData(paths);
  for (char set : {0, 1, 2}) seeds.add("camdata" + std::to_string(int(set)) + ".bin", std::string(1, set) + file);
}

void FuzzOne(const uint8_t* data, size_t size) {
  if (size < 1) return;
  // The data set picks the path (0, 3, 4: the first; 1; 2); the stage its length.
  const int32_t set = data[0] % 5;
  std::memset(lorv::g_ScreenDataBuffer, 0, lorv::kScreenDataBytes);
  std::memcpy(lorv::g_ScreenDataBuffer, data + 1, std::min<size_t>(size - 1, lorv::kScreenDataBytes));
  lorv::g_DataSet = set;
  lorv::g_GameRecord.stage = set < 3 ? set : 3;
  lorv::Rail_Reset();
  lorv::Rail_CopyStagePath();
  lorv::Rail_Begin();
  const uint16_t keys = lorv::Rail_PathLength(lorv::g_GameRecord.stage);
  for (uint32_t i = 0; i < keys; ++i) {
    lorv::g_PlayFrames = i;
    lorv::Rail_MoveTowardKey(1 + static_cast<int32_t>(i % 3));
    lorv::Rail_ApplyView();
  }
}
