#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quorvel::Tobrivanto::Configs {

namespace detail {
class RecordReader;
}  // namespace detail

/// One stage block of the endless mode; rows sharing an id form a group of interchangeable blocks.
/// Read-only once loaded; owned by its table.
class BlockDataItem {
public:
    /// The block's kind (carried only).
    enum class eBlockType : int32_t {
        Default = 0,
        common = 1,
        reward = 2,
        clog = 3,
        item = 4,
        start = 5,
        logo = 6
    };

    int32_t id() const { return m_Id; }
    eBlockType type() const { return m_Type; }
    const std::optional<std::string>& block_name() const { return m_Block_name; }

    /// A debugging text: the class name in brackets, then every field as name:value.
    std::string ToString() const;
    /// Reads one record of "Configs/BlockData".
    static BlockDataItem Read(detail::RecordReader& r);

private:
    int32_t m_Id = 0;
    eBlockType m_Type = eBlockType::Default;
    std::optional<std::string> m_Block_name;
};

/// The member's name, or its number when it has none.
std::string ToString(BlockDataItem::eBlockType value);

/// The endless blocks, sorted by `id`; several rows may share an id (a group).
class BlockData {
public:
    BlockData() = default;
    explicit BlockData(std::vector<BlockDataItem> items) : m_Items(std::move(items)) {}

    const std::vector<BlockDataItem>& items() const { return m_Items; }
    /// Every row with this id, in table order; empty when there is none.
    std::vector<const BlockDataItem*> Get(int32_t id) const;
    /// Appends every row with this id to `list`, in table order; returns how many.
    int Get(int32_t id, std::vector<const BlockDataItem*>& list) const;

    /// Parses the table's text; a fault throws `Engine::ContentError` naming `file`.
    static BlockData Parse(const std::string& text, const std::string& file);

private:
    std::vector<BlockDataItem> m_Items;
};

}  // namespace Quorvel::Tobrivanto::Configs
