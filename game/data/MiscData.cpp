/*
 * Stamps each new record with the current time in milliseconds.
 */
#include "game/data/MiscData.h"

#include "game/data/DateTimeUtil.h"

namespace Quorvel::Tobrivanto {

MiscData::MiscData() : createMills(DateTimeUtil::NowMills()) {}

}  // namespace Quorvel::Tobrivanto
