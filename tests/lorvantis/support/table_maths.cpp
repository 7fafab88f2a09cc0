// The game's maths from the front end's sine table, for the test programs and tests
// that draw through the front end without the game: sine and cosine as the game's,
// the tangent as their quotient.
#include "lorvantis/front/game.h"
#include "lorvantis/front/matrix.h"

namespace lorv {

float Mth_Sin(uint16_t angle) { return Mst_TableSin(angle); }
float Mth_Cos(uint16_t angle) { return Mst_TableCos(angle); }
float Mth_Tan(int16_t angle) {
  return Mst_TableSin(static_cast<uint16_t>(angle)) / Mst_TableCos(static_cast<uint16_t>(angle));
}
float Mth_MulF(float a, float b) { return a * b; }
float Mth_DivF(float a, float b) { return b / a; }

}  // namespace lorv
