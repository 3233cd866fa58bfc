#pragma once

#include <vector>

#include "game/data/UserItemData.h"

namespace Quorvel::Tobrivanto {

/// Every item held, in ascending `id` order; saved under "user_items".
struct UserItemsData {
    std::vector<UserItemData> items;

    template <class V>
    static void Fields(V&& v) {
        v("items", &UserItemsData::items);
    }
};

}  // namespace Quorvel::Tobrivanto
