// Any text as each of the ten configuration tables: a fault must come out as a content error
// naming the table, never as another exception or a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/ContentError.h"
#include "game/configs/BlockData.h"
#include "game/configs/BuffData.h"
#include "game/configs/EndlessLevelData.h"
#include "game/configs/GateData.h"
#include "game/configs/GeneralConfig.h"
#include "game/configs/ItemData.h"
#include "game/configs/QuestData.h"
#include "game/configs/RoleActionData.h"
#include "game/configs/RoleData.h"
#include "game/configs/SkillData.h"

namespace {

using namespace Quorvel::Tobrivanto::Configs;

template <class Table>
void ParseAs(const std::string& text) {
    try {
        (void)Table::Parse(text, "Configs/Fuzzed");
    } catch (const Engine::ContentError&) {
        // The table is refused with its file, record and field named: what should happen.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Every table reads every input: the seeds are the shipped tables, and a record of one
    // table is a near miss for the others.
    ParseAs<RoleData>(text);
    ParseAs<RoleActionData>(text);
    ParseAs<SkillData>(text);
    ParseAs<GateData>(text);
    ParseAs<ItemData>(text);
    ParseAs<BuffData>(text);
    ParseAs<QuestData>(text);
    ParseAs<BlockData>(text);
    ParseAs<EndlessLevelData>(text);
    ParseAs<GeneralConfig>(text);
    return 0;
}
