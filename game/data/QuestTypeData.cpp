/*
 * Stamps a new type with the current time as its last refresh.
 */
#include "game/data/QuestTypeData.h"

#include "game/data/DateTimeUtil.h"

namespace Quorvel::Tobrivanto {

QuestTypeData::QuestTypeData(int32_t type) : type(type), fresh(DateTimeUtil::NowMills()) {}

}  // namespace Quorvel::Tobrivanto
