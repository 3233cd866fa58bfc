/*
 * Reads the settings table and finds a setting by its string key. Get relies on the ascending key
 * order that CheckKeyOrder enforces for strings.
 */
#include "game/configs/GeneralConfig.h"

#include <fmt/format.h>

#include "game/configs/ConfigText.h"
#include "game/configs/RecordReader.h"

namespace Quorvel::Tobrivanto::Configs {

std::string GeneralConfigItem::ToString() const {
    return fmt::format("[GeneralConfigItem]{{id:{0}, content:{1}, contents:{2}}}", m_Id,
                       Text(m_Content), Text(m_Contents));
}

GeneralConfigItem GeneralConfigItem::Read(detail::RecordReader& r) {
    GeneralConfigItem item;
    // The key may not be null, unlike content, because the lookup and the order check both compare
    // it.
    item.m_Id = r.RequiredString("id");
    r.SetKey(item.m_Id);
    item.m_Content = r.String("content");
    item.m_Contents = r.Strings("contents");
    return item;
}

// Binary search over the half-open range from lo to hi. With keys a, c, e, g, looking for d tries
// e, then c, and ends with lo and hi both 2, so the result is null. An empty table skips the loop.
// The returned pointer belongs to the table.
const GeneralConfigItem* GeneralConfig::Get(const std::string& id) const {
    size_t lo = 0;
    size_t hi = m_Items.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const std::string& midId = m_Items[mid].id();
        if (midId == id) {
            return &m_Items[mid];
        }
        // The same byte order the loader checks the keys against.
        if (id.compare(midId) < 0) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return nullptr;
}

GeneralConfig GeneralConfig::Parse(const std::string& text, const std::string& file) {
    return GeneralConfig(detail::ReadTable<GeneralConfigItem>(text, file, detail::KeyRule::Unique));
}

}  // namespace Quorvel::Tobrivanto::Configs
