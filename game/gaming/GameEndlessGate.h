#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/gaming/IEndlessGate.h"

namespace Quorvel::Tobrivanto::Configs {
class EndlessLevelDataItem;
}

namespace Quorvel::Tobrivanto::Gaming {

/// One block rule of an endless level: `blockCount` runs of `connectCount` pieces drawn from
/// the block group `typeId`.
struct EndlessRuleBlock {
    EndlessRuleBlock(int32_t id, int32_t bc, int32_t cc)
        : typeId(id), blockCount(bc), connectCount(cc) {}

    int32_t typeId = 0;
    int32_t blockCount = 0;
    int32_t connectCount = 0;
};

/// One level of the endless generator, read from an endless level record. Gaps in world units.
struct EndlessRuleData {
    int32_t level = 0;
    /// The gap after a piece inside a run.
    float connectDis = 0.f;
    /// The range of the gap after the last piece of a run.
    float minDis = 0.f;
    float maxDis = 0.f;
    /// Item pieces inserted per level.
    int32_t itemCount = 0;
    /// The gap after the logo piece that opens level 1.
    float startDis = 0.f;
    std::vector<EndlessRuleBlock> blocks;
};

/// The endless course: stage pieces generated level by level from the endless level table
/// and the block groups, handed out one by one for ever (the last level repeats). Positions
/// are world z along the track, from 0. One generator serves one endless run; it cannot be
/// rewound. Main thread; draws from the engine's `Random`.
class GameEndlessGate final : public IEndlessGate {
public:
    /// Block groups the generator draws from itself.
    static constexpr int32_t ITEM_BLOCK = 4;
    static constexpr int32_t START_BLOCK = 5;
    static constexpr int32_t LOGO_BLOCK = 6;
    /// The gap after an item piece.
    static constexpr float ITEM_DISTANCE = 3.f;

    /// A generated piece: its name and the gap after it.
    struct StageData {
        StageData(std::optional<std::string> name, float dist)
            : sName(std::move(name)), sDistance(dist) {}
        std::optional<std::string> sName;
        float sDistance = 0.f;
    };

    /// Reads the level table (from `GameConfigs`) and generates level 1.
    GameEndlessGate();

    const std::optional<std::string>& Scene() const override { return mScene; }
    float HeadStagePosition() const override;
    std::optional<std::string> GetHeadStage() override;
    void SetStageLength(float len) override;
    /// Does nothing: the course cannot be rewound.
    void Clear() override {}

    /// "<group>#<runs>#<pieces per run>", three whole decimal integers; null otherwise.
    static std::optional<EndlessRuleBlock> GetRuleBlockByStr(const std::string& str);
    /// The rule of a level record, its parsed blocks in the generator's order.
    static EndlessRuleData ReadRule(const Configs::EndlessLevelDataItem& item);
    /// The name of one record of block group `id`, drawn uniformly; null when it has none.
    static std::optional<std::string> GetRandomBlock(int32_t id);

    /// The level whose pieces are generated next (from 1).
    int32_t CurrentLevel() const { return mCurrentLevel; }
    /// The levels read from the table, in id order.
    const std::vector<EndlessRuleData>& RuleDatas() const { return mRuleDatas; }
    /// The pieces generated and not yet handed out, in course order.
    const std::vector<StageData>& PendingStages() const { return mListStages; }
    /// The level of the course at `position` (the hero's distance): the last level generated
    /// whose first piece starts at or before it; 0 before the course.
    int32_t LevelAt(float position) const;

private:
    void InitEndlessLevelData();
    /// Generates the current level when the queue is empty.
    void CheckStageInfo();
    /// Refills an empty queue; levels that yield nothing are skipped, and when a whole round
    /// of levels yields nothing the course has ended.
    void Refill();
    void InsertItem(int32_t count, int32_t ignores);
    void InsertAtRandom(StageData stage);
    void InsertAt(size_t at, StageData stage);

    std::optional<std::string> mScene{"test_endless"};
    std::vector<EndlessRuleData> mRuleDatas;
    int32_t mCurrentLevel = 1;
    std::vector<StageData> mListStages;
    /// The gap after the piece just handed out.
    float mTempDis = 0.f;
    /// True from handing a piece out until its length is known.
    bool mWaiting = false;
    bool mExhausted = false;
    float mCurrentPosition = 0.f;
    /// Each level generated and where its first piece starts, in course order.
    std::vector<std::pair<int32_t, float>> mLevelStarts;
};

}  // namespace Quorvel::Tobrivanto::Gaming
