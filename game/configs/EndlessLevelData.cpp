/*
 * Reads the endless mode's difficulty levels from text and prints them for debugging. Look-up by
 * id comes from ConfigTable, which needs the ids unique and ascending.
 */
#include "game/configs/EndlessLevelData.h"

#include <fmt/format.h>

#include "game/configs/ConfigText.h"
#include "game/configs/RecordReader.h"

namespace Quorvel::Tobrivanto::Configs {

std::string EndlessLevelDataItem::ToString() const {
    return fmt::format(
        "[EndlessLevelDataItem]{{id:{0}, blocks:{1}, connectdis:{2}, mindis:{3}, maxdis:{4}, "
        "itemcount:{5}, startdis:{6}}}",
        m_Id, Text(m_Blocks), Text(m_Connectdis), Text(m_Mindis), Text(m_Maxdis), m_Itemcount,
        Text(m_Startdis));
}

EndlessLevelDataItem EndlessLevelDataItem::Read(detail::RecordReader& r) {
    EndlessLevelDataItem item;
    item.m_Id = r.Int("id");
    // Set before the remaining fields are read, so that the reader already knows which record they
    // belong to.
    r.SetKey(std::to_string(item.m_Id));
    // The one list column; it may print as "[]" when it holds no names.
    item.m_Blocks = r.Strings("blocks");
    item.m_Connectdis = r.Float("connectdis");
    item.m_Mindis = r.Float("mindis");
    item.m_Maxdis = r.Float("maxdis");
    item.m_Itemcount = r.Int("itemcount");
    item.m_Startdis = r.Float("startdis");
    return item;
}

EndlessLevelData EndlessLevelData::Parse(const std::string& text, const std::string& file) {
    return EndlessLevelData(
        detail::ReadTable<EndlessLevelDataItem>(text, file, detail::KeyRule::Unique));
}

}  // namespace Quorvel::Tobrivanto::Configs
