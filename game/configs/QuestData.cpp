/*
 * Turns the records of the quest table into QuestDataItem objects and prints them for debugging.
 * Read adds a rule of its own to the type checks of the reader: a quest without a condition is
 * refused.
 */
#include "game/configs/QuestData.h"

#include <fmt/format.h>

#include "game/configs/ConfigText.h"
#include "game/configs/RecordReader.h"

namespace Quorvel::Tobrivanto::Configs {

std::string QuestDataItem::ToString() const {
    return fmt::format(
        "[QuestDataItem]{{id:{0}, type:{1}, desc:{2}, condition:{3}, award:{4}, pre_id:{5}, "
        "post_id:{6}, root_id:{7}, open:{8}, overwrite:{9}}}",
        m_Id, m_Type, Text(m_Desc), Text(m_Condition), Text(m_Award), m_Pre_id, m_Post_id,
        m_Root_id, m_Open, m_Overwrite);
}

QuestDataItem QuestDataItem::Read(detail::RecordReader& r) {
    QuestDataItem item;
    item.m_Id = r.Int("id");
    // From here on a failure names the quest's id, including the condition check at the end of
    // this function.
    r.SetKey(std::to_string(item.m_Id));
    item.m_Type = r.Int("type");
    item.m_Desc = r.String("desc");
    item.m_Condition = r.Ints("condition");
    item.m_Award = r.Ints("award");
    item.m_Pre_id = r.Int("pre_id");
    item.m_Post_id = r.Int("post_id");
    item.m_Root_id = r.Int("root_id");
    item.m_Open = r.Int("open");
    item.m_Overwrite = r.Int("overwrite");
    // Ints accepts an empty array, so the length has to be checked here;
    // GameConfigs::BuildQuestIndexes takes condition()[0] without a test of its own.
    if (item.m_Condition.empty()) {
        // The quest indexes and the quest counting read element 0.
        r.Fail("condition", "needs at least one element (the counted action)");
    }
    return item;
}

QuestData QuestData::Parse(const std::string& text, const std::string& file) {
    return QuestData(detail::ReadTable<QuestDataItem>(text, file, detail::KeyRule::Unique));
}

}  // namespace Quorvel::Tobrivanto::Configs
