/*
 * Turns the block table's text into rows and finds rows by id. Parse reads the rows under the
 * grouped key rule, since ids may repeat, and Get then relies on them being sorted with equal ids
 * side by side.
 */
#include "game/configs/BlockData.h"

#include <fmt/format.h>

#include "game/configs/ConfigText.h"
#include "game/configs/RecordReader.h"

namespace Quorvel::Tobrivanto::Configs {

std::string ToString(BlockDataItem::eBlockType value) {
    switch (value) {
        case BlockDataItem::eBlockType::Default:
            return "Default";
        case BlockDataItem::eBlockType::common:
            return "common";
        case BlockDataItem::eBlockType::reward:
            return "reward";
        case BlockDataItem::eBlockType::clog:
            return "clog";
        case BlockDataItem::eBlockType::item:
            return "item";
        case BlockDataItem::eBlockType::start:
            return "start";
        case BlockDataItem::eBlockType::logo:
            return "logo";
    }
    // Reached by a value outside the listed members, which the int32_t base allows: 9 gives "9".
    return std::to_string(static_cast<int32_t>(value));
}

std::string BlockDataItem::ToString() const {
    // The Configs:: prefix is needed because the member ToString hides the free function of that
    // name inside the class.
    return fmt::format("[BlockDataItem]{{id:{0}, type:{1}, block_name:{2}}}", m_Id,
                       Configs::ToString(m_Type), Text(m_Block_name));
}

BlockDataItem BlockDataItem::Read(detail::RecordReader& r) {
    BlockDataItem item;
    item.m_Id = r.Int("id");
    r.SetKey(std::to_string(item.m_Id));
    item.m_Type = r.Enum<eBlockType>("type");
    item.m_Block_name = r.String("block_name");
    return item;
}

std::vector<const BlockDataItem*> BlockData::Get(int32_t id) const {
    std::vector<const BlockDataItem*> list;
    Get(id, list);
    return list;
}

// A binary search lands on some row of the group, then widens both ways. With ids 1, 2, 2, 2, 5
// and id 2, mid is 2, first becomes 1, last becomes 3, and 3 is returned. Existing entries of the
// list are kept.
int BlockData::Get(int32_t id, std::vector<const BlockDataItem*>& list) const {
    size_t lo = 0;
    size_t hi = m_Items.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const int32_t midId = m_Items[mid].id();
        if (midId == id) {
            // Widen from the row found to the first and the last row of the group.
            size_t first = mid;
            while (first > 0 && m_Items[first - 1].id() == id) {
                --first;
            }
            size_t last = mid;
            while (last + 1 < m_Items.size() && m_Items[last + 1].id() == id) {
                ++last;
            }
            for (size_t i = first; i <= last; ++i) {
                // These pointers refer into m_Items, so they must not outlive the table.
                list.push_back(&m_Items[i]);
            }
            return static_cast<int>(last - first + 1);
        }
        if (id < midId) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return 0;
}

BlockData BlockData::Parse(const std::string& text, const std::string& file) {
    return BlockData(detail::ReadTable<BlockDataItem>(text, file, detail::KeyRule::Grouped));
}

}  // namespace Quorvel::Tobrivanto::Configs
