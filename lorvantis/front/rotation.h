// The two rotation parameter sets of the rotation plane, in the console's layout, and
// the coefficient table that scales each line by a 1/depth value. The game and the
// stage background set the parameters through the routines below; the 3D front end
// writes their view distance whenever the field of view changes, and the background
// renderers of each build read both sets every frame.
//
// Everything here is 16.16 fixed point: fix(a, b) is Mst_FixedMul (the 64-bit
// product shifted right by 16, no rounding), div(a, b) is Mst_FixedDiv.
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
// The target of the centre, matrix and angle routines below: set A or set B.
extern RotationParams* g_CurrentRotationSet;
// Stored for the display model; the software renderers do not read it.
extern uint16_t g_RotationSetMode;

// 32768 entries: 0-16385 hold the negative 0xFF000000 (a line whose coefficient index
// falls there is transparent for set A); entry 16386 + j holds
// (2^32 / (1024 + 512 j)) & 0x7FFFFF, the 16.16 value 128 / (i - 16384) of index i.
constexpr int kCoefficientEntries = 32768;
constexpr int kCoefficientFirstVisible = 16386;
constexpr int32_t kCoefficientTransparent = static_cast<int32_t>(0xFF000000u);
extern int32_t g_CoefficientTable[kCoefficientEntries];

constexpr uint16_t kCoefficientOff = 96;
constexpr uint16_t kCoefficientOn = 97;

void Bgp_BuildCoefficientTable();
// Sets A and B back to their reset values (identity matrix, unit steps and scale,
// viewpoint and centre at the middle of the logical screen and the focal length, the
// coefficient table); the coefficient start, steps and control word keep their
// values. Selects set A.
void Bgp_ResetRotationSets();
// Set B when the flag is non-zero, else set A.
void Bgp_SelectRotationSet(uint16_t flag);
// On the current set: the centre and the viewpoint move to (x, y) truncated, and the
// shift takes up the move so that the picture stays where it was.
void Bgp_MoveRotationCentre(float x, float y);
void Bgp_ClearRotationCentre();
// The first argument is not read.
void Bgp_SetCoefControlA(const void* ignored, uint16_t value);
void Bgp_SetCoefControlB(const void* ignored, uint16_t value);
// 0: both sets' control words 96 (off); 1: 97 (on); any other value changes nothing.
void Bgp_SetCoefficientMode(int8_t mode);
void Bgp_SetRotationSetMode(uint16_t mode);
// On the current set: matrix A..E of a plain rotation (sine and cosine x 65536,
// truncated); the other fields keep their values.
void Bgp_SetRotationAngle(uint16_t angle);
// The current matrix of the matrix stack turned into the current set: a perspective
// floor (or ceiling) whose lines are scaled by distance / depth, lines at or beyond
// the horizon falling into the transparent half of the coefficient table.
void Bgp_SetRotationFromMatrix();

}  // namespace lorv
