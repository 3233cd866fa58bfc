#pragma once

#include <cstdint>
#include <vector>

namespace Quorvel::Tobrivanto::Configs {

/// A read-only table of records sorted by ascending integer `id`, with look-up by binary
/// search. The records live as long as the table; pointers handed out stay valid with it.
template <class Record>
class ConfigTable {
public:
    ConfigTable() = default;
    explicit ConfigTable(std::vector<Record> items) : m_Items(std::move(items)) {}

    /// The records in table order.
    const std::vector<Record>& items() const { return m_Items; }

    /// The record with this id, or null.
    const Record* Get(int32_t id) const {
        size_t lo = 0;
        size_t hi = m_Items.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            const int32_t midId = m_Items[mid].id();
            if (midId == id) {
                return &m_Items[mid];
            }
            if (id < midId) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        return nullptr;
    }

protected:
    std::vector<Record> m_Items;
};

}  // namespace Quorvel::Tobrivanto::Configs
