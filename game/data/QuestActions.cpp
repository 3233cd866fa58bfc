/*
 * Passes quest reports to whichever receiver is installed, so that the reporting code need not
 * know who counts them. SetReceiver replaces the pointer; while it is null, a report ends in the
 * debug log.
 */
#include "game/data/QuestActions.h"

#include "engine/core/Log.h"

namespace Quorvel::Tobrivanto {

namespace {
// Returns a reference to the pointer, so SetReceiver can assign through it and the readers see the
// change.
IQuestActions*& Installed() {
    static IQuestActions* receiver = nullptr;
    return receiver;
}
}  // namespace

void QuestActions::SetReceiver(IQuestActions* receiver) {
    Installed() = receiver;
}

IQuestActions* QuestActions::Receiver() {
    return Installed();
}

void QuestActions::QuestChange(int32_t funcType, int64_t value, int32_t param) {
    if (IQuestActions* r = Installed()) {
        r->QuestChange(funcType, value, param);
    } else {
        Engine::Log::Debug("Quest action {} ({}, {}) has no quest manager to count it", funcType,
                           value, param);
    }
}

void QuestActions::QuestChange(int32_t funcType, int32_t value) {
    if (IQuestActions* r = Installed()) {
        r->QuestChange(funcType, value);
    } else {
        Engine::Log::Debug("Quest action {} ({}) has no quest manager to count it", funcType,
                           value);
    }
}

}  // namespace Quorvel::Tobrivanto
