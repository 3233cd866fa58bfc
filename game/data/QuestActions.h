#pragma once

#include <cstdint>

namespace Quorvel::Tobrivanto {

/// Receives the quest actions (`QuestConst::FUC_TYPE_…`) that the user-data and item managers
/// report. `QuestManager` implements it and installs itself with `QuestActions::SetReceiver`.
class IQuestActions {
public:
    virtual ~IQuestActions() = default;
    /// An action that carries a parameter (item spending: the item id).
    virtual void QuestChange(int32_t funcType, int64_t value, int32_t param) = 0;
    virtual void QuestChange(int32_t funcType, int32_t value) = 0;
};

/// The one place quest actions are reported to. Without a receiver a report is dropped (and
/// logged at debug level).
class QuestActions {
public:
    /// Not owned; the receiver removes itself (null) before it goes away.
    static void SetReceiver(IQuestActions* receiver);
    static IQuestActions* Receiver();

    static void QuestChange(int32_t funcType, int64_t value, int32_t param);
    static void QuestChange(int32_t funcType, int32_t value);
};

}  // namespace Quorvel::Tobrivanto
