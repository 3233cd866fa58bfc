#include "game/gaming/GameEndlessGate.h"

#include <charconv>
#include <limits>

#include "engine/core/Random.h"
#include "game/configs/GameConfigs.h"

namespace Quorvel::Tobrivanto::Gaming {

namespace {

bool ParseWhole(const std::string& text, int32_t& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && first != last;
}

// Where a new entry goes in a list of `count`: anywhere but after the last one, so the first
// entry ever inserted stays last.
size_t RandomSlot(size_t count) {
    return count == 0 ? 0 : size_t(Engine::Random::Range(0, int(count)));
}

}  // namespace

GameEndlessGate::GameEndlessGate() {
    InitEndlessLevelData();
    mTempDis = 0.f;
    mCurrentPosition = 0.f;
}

void GameEndlessGate::InitEndlessLevelData() {
    mTempDis = 0.f;
    mCurrentLevel = 1;
    mListStages.clear();
    // Read per generator, not cached across them: the tables may be reloaded between runs.
    const auto& levels = GameConfigs::instance().EndlessLevelData();
    for (int32_t id = 1;; ++id) {
        const Configs::EndlessLevelDataItem* item = levels.Get(id);
        if (item == nullptr) {
            break;
        }
        mRuleDatas.push_back(ReadRule(*item));
    }
    Refill();
}

EndlessRuleData GameEndlessGate::ReadRule(const Configs::EndlessLevelDataItem& item) {
    EndlessRuleData rule;
    rule.level = item.id();
    rule.connectDis = item.connectdis();
    rule.minDis = item.mindis();
    rule.maxDis = item.maxdis();
    rule.itemCount = item.itemcount();
    rule.startDis = item.startdis();
    for (const std::string& entry : item.blocks()) {
        if (std::optional<EndlessRuleBlock> block = GetRuleBlockByStr(entry)) {
            rule.blocks.insert(rule.blocks.begin() + std::ptrdiff_t(RandomSlot(rule.blocks.size())),
                               *block);
        }
    }
    return rule;
}

std::optional<EndlessRuleBlock> GameEndlessGate::GetRuleBlockByStr(const std::string& str) {
    int32_t parts[3] = {0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t hash = str.find('#', start);
        const bool last = i == 2;
        if ((hash == std::string::npos) != last) {
            return std::nullopt;  // fewer or more than three parts
        }
        if (!ParseWhole(str.substr(start, last ? std::string::npos : hash - start), parts[i])) {
            return std::nullopt;
        }
        start = hash + 1;
    }
    return EndlessRuleBlock(parts[0], parts[1], parts[2]);
}

std::optional<std::string> GameEndlessGate::GetRandomBlock(int32_t id) {
    std::vector<const Configs::BlockDataItem*> group;
    if (GameConfigs::instance().BlockData().Get(id, group) <= 0) {
        return std::nullopt;
    }
    return group[size_t(Engine::Random::Range(0, int(group.size())))]->block_name();
}

float GameEndlessGate::HeadStagePosition() const {
    // A piece with no gap after it leaves mTempDis at 0, so the wait has its own flag.
    if (mWaiting || mExhausted) {
        return std::numeric_limits<float>::infinity();
    }
    return mCurrentPosition;
}

std::optional<std::string> GameEndlessGate::GetHeadStage() {
    Refill();
    if (mListStages.empty()) {
        return std::nullopt;
    }
    StageData head = std::move(mListStages.front());
    mListStages.erase(mListStages.begin());
    mTempDis = head.sDistance;
    mWaiting = true;
    return std::move(head.sName);
}

void GameEndlessGate::SetStageLength(float len) {
    mCurrentPosition += len + mTempDis;
    mTempDis = 0.f;
    mWaiting = false;
    // Refilled now rather than at the next hand-out, so the head position always names a
    // piece that exists.
    Refill();
}

void GameEndlessGate::Refill() {
    if (!mListStages.empty() || mExhausted) {
        return;
    }
    for (size_t tries = 0; tries < mRuleDatas.size() + 1 && mListStages.empty(); ++tries) {
        CheckStageInfo();
    }
    // No level yields a piece (or there are none): the streaming must not wait for ever on a
    // course that can never go on.
    mExhausted = mListStages.empty();
}

void GameEndlessGate::CheckStageInfo() {
    if (!mListStages.empty() || mRuleDatas.empty()) {
        return;
    }
    const EndlessRuleData& rule = mRuleDatas[size_t(mCurrentLevel - 1)];
    const int32_t level = mCurrentLevel;
    for (const EndlessRuleBlock& block : rule.blocks) {
        if (block.blockCount <= 0 || block.connectCount <= 0) {
            continue;
        }
        const int64_t count = int64_t(block.connectCount) * block.blockCount;
        int32_t i = 0;
        for (int64_t n = 0; n < count; ++n) {
            float gap = rule.connectDis;
            if (block.connectCount == i + 1) {
                gap = Engine::Random::Range(rule.minDis, rule.maxDis);
                i = 0;
            } else {
                ++i;
            }
            InsertAtRandom(StageData(GetRandomBlock(block.typeId), gap));
        }
    }
    int32_t ignores = 0;
    if (mCurrentLevel == 1) {
        InsertAt(0, StageData(GetRandomBlock(LOGO_BLOCK), rule.startDis));
        InsertAt(0, StageData(GetRandomBlock(START_BLOCK), 0.f));
        ignores = 2;
    }
    InsertItem(rule.itemCount, ignores);
    if (!mListStages.empty()) {
        // The queue was empty: its first piece goes where the course stands now.
        mLevelStarts.emplace_back(level, mCurrentPosition);
    }
    if (mCurrentLevel < int32_t(mRuleDatas.size())) {
        ++mCurrentLevel;
    }
}

int32_t GameEndlessGate::LevelAt(float position) const {
    int32_t level = 0;
    for (const auto& [l, start] : mLevelStarts) {
        if (start > position) {
            break;
        }
        level = l;
    }
    return level;
}

void GameEndlessGate::InsertItem(int32_t count, int32_t ignores) {
    if (mListStages.empty() || count <= 0) {
        return;
    }
    double x = std::max(double(mListStages.size()) / double(count + 1), double(ignores));
    for (int32_t inserted = 0; inserted < count && size_t(x) < mListStages.size(); ++inserted) {
        InsertAt(size_t(x), StageData(GetRandomBlock(ITEM_BLOCK), ITEM_DISTANCE));
        x = 2.0 * x + 1.0;
    }
}

void GameEndlessGate::InsertAtRandom(StageData stage) {
    InsertAt(RandomSlot(mListStages.size()), std::move(stage));
}

void GameEndlessGate::InsertAt(size_t at, StageData stage) {
    // A block group without records names no piece: leaving it out keeps the course moving
    // (a level of nothing but such pieces would otherwise repeat for ever without a length).
    if (!stage.sName || stage.sName->empty()) {
        return;
    }
    mListStages.insert(mListStages.begin() + std::ptrdiff_t(at), std::move(stage));
}

}  // namespace Quorvel::Tobrivanto::Gaming
