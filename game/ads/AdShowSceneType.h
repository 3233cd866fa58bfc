#pragma once

#include <cstdint>

namespace Quorvel::Tobrivanto {

/// The advert placements; the value goes to the advert service with the request. 1-12 are
/// rewarded videos, 100 and above interstitials.
enum class AdShowSceneType : int32_t {
    Undefine = 0,
    Revive = 1,
    GetHero = 2,
    GetHeroAction = 3,
    FreeGold_hero = 4,
    FreeGold_action = 5,
    TryHero = 6,
    MulAward = 7,
    MulAward_SevenDay = 8,
    MulAward_CrossCoin = 9,
    MulAward_CrossEndless = 10,
    Lottery_Again = 11,
    Endless_OneMore = 12,
    InsertDead = 100,
    InsertMultCross = 101,
    InsertWinAward = 102,
};

}  // namespace Quorvel::Tobrivanto
