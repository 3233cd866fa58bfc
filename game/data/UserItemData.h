#pragma once

#include <cstdint>

namespace Quorvel::Tobrivanto {

/// The amount held of one item.
struct UserItemData {
    /// Item id.
    int32_t id = 0;
    /// Amount held, always greater than 0 in a saved list.
    int64_t n = 0;

    template <class V>
    static void Fields(V&& v) {
        v("id", &UserItemData::id);
        v("n", &UserItemData::n);
    }
};

}  // namespace Quorvel::Tobrivanto
