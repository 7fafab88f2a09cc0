// Push-apart: after the attacks of a frame are resolved, overlapping bodies are
// moved apart along the line of action by the contact depth (or the overlap
// along the line, when that is deeper), after the fighters' motion toward each
// other may have been shared; while one fighter attacks the other lying on the
// floor, the attacker is lifted instead.
#pragma once

#include <cstdint>

namespace arena {

// r14 = JudgeRecord.
void Judge_PushApart();
void PushApart(uint8_t* judge);

}  // namespace arena
