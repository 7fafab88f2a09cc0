// The two rotation parameter sets of the rotation plane, in the console's layout. The
// routines that set them up belong to the rotation-plane set-up; the 3D front end
// writes their view distance whenever the field of view changes, and the renderers
// read both sets every frame.
#pragma once

#include <cstdint>

namespace lorv {

struct RotationParams {
  int32_t startX, startY, startZ;        // 16.16
  int32_t lineStepX, lineStepY;          // start step per line
  int32_t pixelStepX, pixelStepY;        // step per pixel
  int32_t matrixA, matrixB, matrixC;     // first matrix row
  int32_t matrixD, matrixE, matrixF;     // second matrix row
  int16_t viewX, viewY, viewZ;           // viewpoint (integers)
  int16_t centreX, centreY, centreZ;     // rotation centre (integers)
  int32_t shiftX, shiftY;                // parallel shift
  int32_t scaleX, scaleY;                // scale when the coefficient is off
  int32_t coefStart, coefLineStep, coefPixelStep;
  const int32_t* coefTable;
  uint16_t coefControl;                  // bit 0: line scale from the coefficient table
};

// Set A (index 0) and set B (index 1).
extern RotationParams g_RotationParams[2];

}  // namespace lorv
