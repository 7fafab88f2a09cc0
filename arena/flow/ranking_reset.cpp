// The default ranking of a fresh save record (a file of its own: see save_reset.cpp).
#include <cstring>

#include "arena/data/save.h"
#include "arena/flow/ranking.h"

namespace arena {

const char RankDefaultNames[kRankRecords][4] = {"KVP", "ARN", "RNG", "TOP", "ACE", "PRO", "WIN", "KOS",
                                                "SET", "JAB", "HIT", "RUN", "BOW", "NEW", "END"};

void Rank_ResetRecords() {
  for (int i = 0; i < kRankRecords; ++i) {
    RankRecord& r = RankTable()[i];
    r.stages = 9;
    r.character = static_cast<int16_t>(i % 8);
    r.time = 60000 + 1500 * i;
    std::memcpy(r.name, RankDefaultNames[i], 4);
  }
}

}  // namespace arena
