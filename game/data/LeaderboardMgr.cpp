/*
 * Sends leaderboard fetches and signed score submissions over HTTP, reads the answers and keeps
 * undelivered submissions for a later try. A submission from a registered device goes out at once;
 * from an unregistered one it goes into the outbox, whose routine registers the device first and
 * then sends entry after entry. Answers are handled in callbacks that reach the manager through
 * the global instance, not through the waiting routine. The registration and the outbox are read
 * from the preferences store on first need, and setting another store makes both be read again. A
 * readable answer to a direct request also sets the outbox going.
 */
#include "game/data/LeaderboardMgr.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include <nlohmann/json.hpp>

// The UI manager's header needs the complete GameObject.
#include "engine/core/GameObject.h"

#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/HmacSha256.h"
#include "engine/net/Url.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DeviceId.h"
#include "game/configs/GameConfigs.h"
#include "game/data/LocalPlayerPreferences.h"
#include "game/data/UserDataManager.h"

namespace Quorvel::Tobrivanto {

namespace {

using Json = nlohmann::ordered_json;

// Null before the first instance() and after ResetInstance, so code that runs after a wait has to
// compare it before touching a manager it knew earlier.
std::unique_ptr<LeaderboardMgr> g_instance;
uint64_t g_generation = 0;  // tells a manager from a later one made after a reset

// Reads one optional field of the answer: absent keeps the default, a wrong type refuses.
template <class T>
bool ReadField(const Json& object, const char* name, T& out, std::string& error) {
    // An explicit null counts as absent, so the caller's default stays in `out`.
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) {
        return true;
    }
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) {
            error = std::string("'") + name + "' is not a string";
            return false;
        }
        out = it->get<std::string>();
    } else {
        // A number written with a fraction, such as 1.0, is a float to the parser and is refused
        // here.
        if (!it->is_number_integer()) {
            error = std::string("'") + name + "' is not an integer";
            return false;
        }
        // The parser holds non-negative integers as unsigned, so each kind is compared in its own
        // type; reading a huge unsigned value as int64_t first could turn it negative and let it
        // pass. For an int32_t field, 3000000000 takes the unsigned branch, exceeds 2147483647 and
        // is refused, while -5 takes the signed branch and fits.
        const bool fits = it->is_number_unsigned()
                              ? it->get<uint64_t>() <= uint64_t(std::numeric_limits<T>::max())
                              : it->get<int64_t>() >= int64_t(std::numeric_limits<T>::min()) &&
                                    it->get<int64_t>() <= int64_t(std::numeric_limits<T>::max());
        if (!fits) {
            error = std::string("'") + name + "' is out of range";
            return false;
        }
        out = static_cast<T>(it->get<int64_t>());
    }
    return true;
}

bool ReadItem(const Json& j, LeaderboardMgr::LeaderboardItemDTO& item, std::string& error) {
    if (!j.is_object()) {
        error = "a row is not an object";
        return false;
    }
    // The chain stops at the first field that fails, so `error` names that field and later ones
    // keep their defaults.
    return ReadField(j, "uni", item.uni, error) && ReadField(j, "score", item.score, error) &&
           ReadField(j, "name", item.name, error) && ReadField(j, "head", item.head, error) &&
           ReadField(j, "rank", item.rank, error);
}

// Fills `dto` as it goes, so after a false it may be half filled; ParseResponse then discards the
// whole response.
bool ReadBoard(const Json& j, LeaderboardMgr::LeaderboardDTO& dto, std::string& error) {
    if (!j.is_object()) {
        error = "'data' is not an object";
        return false;
    }
    if (!(ReadField(j, "leaderboardId", dto.leaderboardId, error) &&
          ReadField(j, "type", dto.type, error) && ReadField(j, "totalNum", dto.totalNum, error) &&
          ReadField(j, "uni", dto.uni, error) && ReadField(j, "score", dto.score, error) &&
          ReadField(j, "name", dto.name, error) && ReadField(j, "head", dto.head, error) &&
          ReadField(j, "myRank", dto.myRank, error))) {
        return false;
    }
    const auto rows = j.find("leaderboard");
    if (rows == j.end() || rows->is_null()) {
        return true;
    }
    if (!rows->is_array()) {
        error = "'leaderboard' is not an array";
        return false;
    }
    for (const Json& row : *rows) {
        // Tested before the row is read, so rows past the limit are not even checked: of 250 rows
        // the first 200 are kept, one warning is logged, and a malformed row 201 does no harm.
        if (dto.leaderboard.size() == LeaderboardMgr::MaxRows) {
            Engine::Log::Warning("Leaderboard answer has {} rows; the first {} are kept",
                                 rows->size(), LeaderboardMgr::MaxRows);
            break;
        }
        LeaderboardMgr::LeaderboardItemDTO item;
        // One bad row refuses the whole board, unlike a surplus of rows, which is only cut.
        if (!ReadItem(row, item, error)) {
            return false;
        }
        dto.leaderboard.push_back(std::move(item));
    }
    return true;
}

// Whether sending the same submission again can succeed: not for a request the service
// refused as such (HTTP 4xx other than "time-out", "too many requests" and a signature
// refused, which a new registration or a corrected clock mends).
bool WorthRetrying(const Engine::WebResponse& r) {
    // Results other than an HTTP error say nothing about the submission itself, so they count as
    // worth another try. Callers ask only once `r.ok()` is false. By status, 503 and 429 answer
    // true, 400 and 404 false.
    if (r.result != Engine::WebRequestResult::HttpError) {
        return true;
    }
    return r.httpStatus >= 500 || r.httpStatus == 408 || r.httpStatus == 429 || r.httpStatus == 401;
}

// Shared by the registration, the direct requests and the outbox, so the same time and size limits
// hold for all three.
Engine::WebRequestOptions RequestOptions() {
    return {LeaderboardMgr::RequestTimeoutSeconds, LeaderboardMgr::MaxAnswerBytes};
}

}  // namespace

// What the frame-start handler learnt, for the routine that resumes later in the same frame.
struct LeaderboardMgr::Outcome {
    // Stays empty when the request failed or its answer was unreadable; Get then ends without
    // calling its callback.
    std::optional<ResponseDTO> response;
};

LeaderboardMgr& LeaderboardMgr::instance() {
    if (!g_instance) {
        // The constructor is private, so std::make_unique cannot reach it.
        g_instance.reset(new LeaderboardMgr());
        // Incremented first, so the first manager gets 1 and no later one repeats a number, even
        // if it is allocated at the address of an earlier one.
        g_instance->mGeneration = ++g_generation;
    }
    return *g_instance;
}

void LeaderboardMgr::ResetInstance() {
    // References obtained from instance() end here, which is why SendOutboxRoutine compares
    // g_instance after each of its waits.
    g_instance.reset();
}

void LeaderboardMgr::Init(IPlayerPreferences* pref) {
    // Clearing both loaded flags together with the cached values makes the next use read from the
    // new store; otherwise data of the former store would be written into it.
    mPref = pref;
    mOutboxLoaded = false;
    mOutbox.clear();
    mDeviceLoaded = false;
    mUni.clear();
    mSecret.clear();
}

void LeaderboardMgr::LoadDevice() {
    if (mDeviceLoaded) {
        return;
    }
    // Set before reading, so a missing or damaged registration is looked at once and not on each
    // call.
    mDeviceLoaded = true;
    const std::optional<std::string> text = Pref().GetString(DeviceKey, std::nullopt);
    if (!text || text->empty()) {
        return;
    }
    const Json j = Json::parse(*text, nullptr, false);
    const auto uni = j.is_object() ? j.find("uni") : j.end();
    const auto secret = j.is_object() ? j.find("secret") : j.end();
    // The checks run left to right and stop at the first that holds, so the iterators are
    // dereferenced only when the value is an object and the field exists. Both texts must be
    // non-empty, because an id without its secret cannot sign.
    if (!j.is_object() || uni == j.end() || !uni->is_string() || uni->get<std::string>().empty() ||
        secret == j.end() || !secret->is_string() || secret->get<std::string>().empty()) {
        // Kept aside; the device registers again.
        Pref().KeepUnreadableText(DeviceKey, *text, "not a registration");
        return;
    }
    mUni = uni->get<std::string>();
    mSecret = secret->get<std::string>();
}

bool LeaderboardMgr::registered() {
    LoadDevice();
    // The id alone is enough to test: id and secret are loaded, received and cleared together.
    return !mUni.empty();
}

int64_t LeaderboardMgr::NowMs() const {
    // The system clock is corrected to the service's: with an offset of 2000, a device reading of
    // 3000 gives 5000.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count() +
           mClockOffsetMs;
}

std::string LeaderboardMgr::SignedSubmitUrl(const std::string& paramData) {
    // Built before the registration, a content names the platform's id: it goes as this
    // device's registered one.
    std::string content = paramData;
    Json j = Json::parse(paramData, nullptr, false);
    if (j.is_object()) {
        // The ordered JSON type keeps an existing field at its place when it is overwritten, so
        // only the value of "uni" changes. Text that is not a JSON object is sent as it stands.
        j["uni"] = mUni;
        content = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    // Each signed time after the last, so two sends in one millisecond are not a replay.
    const int64_t time = std::max(NowMs(), mLastStampMs + 1);
    // If NowMs() gives 1000 twice in a row, the first send is stamped 1000 and the second
    // max(1000, 1001) = 1001. The last stamp lives in memory only.
    mLastStampMs = time;
    // The signature covers the content before percent-encoding, and the same `time` and `content`
    // must go into the address below, or the two would not match.
    const std::string message =
        std::to_string(KEY_SUBMIT) + "\n" + std::to_string(time) + "\n" + content;
    return BuildUrl(KEY_SUBMIT, content) + "&time=" + std::to_string(time) +
           "&sig=" + Engine::HmacSha256Hex(mSecret, message);
}

Engine::Routine LeaderboardMgr::EnsureRegistered() {
    LeaderboardMgr& mgr = instance();
    // Returns at once also while another registration is still running, so a caller has to test
    // registered() afterwards instead of assuming success.
    if (mgr.registered() || mgr.mRegistering) {
        co_return;
    }
    mgr.mRegistering = true;
    const uint64_t generation = mgr.mGeneration;
    const std::string url = mgr.BuildUrl(KEY_REGISTER, "{}");
    Engine::Log::Info("Leaderboard: registering this device");
    // Settled in the callback, so a registration answered after its routine's owner is gone
    // is still kept.
    Engine::WebRequest request = Engine::WebRequest::Get(
        url, Engine::WebRequest::Callback([generation](const Engine::WebResponse& r) {
            // The generation is compared, not a pointer, because a manager made after a reset
            // could lie at the old address and would wrongly take this answer.
            if (!g_instance || g_instance->mGeneration != generation) {
                return;
            }
            LeaderboardMgr& m = *g_instance;
            // Cleared before any of the early returns below, so a failed registration can be tried
            // again.
            m.mRegistering = false;
            if (!r.ok()) {
                Engine::Log::Error("Leaderboard registration failed: {}", r.error);
                return;
            }
            const Json j = Json::parse(r.body, nullptr, false);
            // Each field is tested with contains() before it is read, since operator[] on a const
            // JSON object must not be given a missing key.
            const Json* data = j.is_object() && j.contains("data") ? &j["data"] : nullptr;
            if (data == nullptr || !data->is_object() || !data->contains("uni") ||
                !(*data)["uni"].is_string() || !data->contains("secret") ||
                !(*data)["secret"].is_string()) {
                Engine::Log::Error("Leaderboard registration answer is not readable");
                return;
            }
            m.mUni = (*data)["uni"].get<std::string>();
            m.mSecret = (*data)["secret"].get<std::string>();
            if (data->contains("time") && (*data)["time"].is_number_integer()) {
                // NowMs() adds the current offset, so it is zeroed first to get the bare device
                // clock. With service time 5000, device clock 3000 and an old offset of 2000,
                // skipping this would compute 5000 - 5000 = 0 instead of 2000.
                m.mClockOffsetMs = 0;
                m.mClockOffsetMs = (*data)["time"].get<int64_t>() - m.NowMs();
            }
            Json saved;
            saved["uni"] = m.mUni;
            saved["secret"] = m.mSecret;
            // The clock offset is not stored with the registration; after a restart it begins at 0
            // until the service reports its time again. If the save fails, the registration still
            // serves this run.
            m.Pref().SetString(DeviceKey, saved.dump());
            if (!m.Pref().Save()) {
                Engine::Log::Error("Leaderboard registration could not be saved");
            }
            Engine::Log::Info("Leaderboard: this device is registered");
        }),
        RequestOptions());
    co_await request;
}

void LeaderboardMgr::OnRefusal(const Engine::WebResponse& r) {
    // Callers may pass any response: everything but a 401 is ignored, and so is a refusal that
    // arrives when no manager exists.
    if (r.httpStatus != 401 || !g_instance) {
        return;
    }
    const Json j = Json::parse(r.body, nullptr, false);
    if (!j.is_object() || !j.contains("code") || !j["code"].is_number_integer()) {
        return;
    }
    LeaderboardMgr& m = *g_instance;
    const int64_t code = j["code"].get<int64_t>();
    if (code == 7 && j.contains("time") && j["time"].is_number_integer()) {
        // Zeroed for the same reason as at registration: the difference must be taken against the
        // bare device clock.
        m.mClockOffsetMs = 0;
        m.mClockOffsetMs = j["time"].get<int64_t>() - m.NowMs();
        Engine::Log::Warning("Leaderboard: the device's clock is {} ms off the service's",
                             m.mClockOffsetMs);
    } else if (code == 6) {
        // The service does not know the signature (its key changed): register anew.
        Engine::Log::Warning("Leaderboard: the registration was refused; registering again");
        m.mUni.clear();
        m.mSecret.clear();
        // The stored registration is replaced as well; otherwise the next start would load the
        // refused one again.
        m.Pref().SetString(DeviceKey, "");
        m.Pref().Save();
    }
}

IPlayerPreferences& LeaderboardMgr::Pref() {
    if (mPref != nullptr) {
        return *mPref;
    }
    if (!mOwnPref) {
        // Created only when no store was given, then kept for later calls. A store passed to Init
        // afterwards takes precedence.
        mOwnPref = std::make_unique<LocalPlayerPreferences>();
    }
    return *mOwnPref;
}

// The result changes once the device registers, and the reference points into the manager, so
// callers that keep the id copy it.
const std::string& LeaderboardMgr::deviceTag() {
    LoadDevice();
    if (!mUni.empty()) {
        return mUni;
    }
    if (!mDeviceTag) {
        mDeviceTag = Engine::DeviceId::Get();
    }
    return *mDeviceTag;
}

void LeaderboardMgr::SetServiceUrl(std::optional<std::string> url) {
    mUrlOverride = std::move(url);
    // Drops the cached address; without this, going back to the setting would keep returning the
    // former override.
    mSyncDataUrl.reset();
}

const std::optional<std::string>& LeaderboardMgr::syncDataUrl() {
    if (mUrlOverride) {
        mSyncDataUrl = mUrlOverride;
    }
    // Only an address that was found is cached, so a missing setting is looked up again at each
    // call.
    if (!mSyncDataUrl) {
        const Configs::GeneralConfigItem* item =
            GameConfigs::instance().GeneralConfigData().Get("LeaderboardUrl");
        if (item != nullptr && item->content()) {
            mSyncDataUrl = item->content();
        }
    }
    return mSyncDataUrl;
}

LeaderboardMgr::LeaderboardDTO LeaderboardMgr::GetLeaderboard(int32_t id, int64_t score,
                                                              const std::string& name) {
    LeaderboardDTO dto;
    // A fetch names its board by `leaderboardId` and leaves `type` at 0; SendLeaderboard does the
    // reverse.
    dto.leaderboardId = id;
    dto.uni = deviceTag();
    dto.score = score;
    dto.name = name;
    dto.head = std::to_string(UserDataManager::instance().mLocalHeroData.mUsedHeroId);
    return dto;
}

LeaderboardMgr::LeaderboardDTO LeaderboardMgr::SendLeaderboard(int32_t type, int64_t score,
                                                               const std::string& name) {
    LeaderboardDTO dto;
    dto.type = type;
    dto.uni = deviceTag();
    dto.score = score;
    dto.name = name;
    dto.head = std::to_string(UserDataManager::instance().mLocalHeroData.mUsedHeroId);
    return dto;
}

std::string LeaderboardMgr::ToJson(const LeaderboardDTO& dto) {
    // The ordered JSON type writes fields in the order they are assigned, so reordering these
    // lines changes the text sent.
    Json j;
    j["leaderboardId"] = dto.leaderboardId;
    j["type"] = dto.type;
    j["totalNum"] = dto.totalNum;
    j["uni"] = dto.uni;
    j["score"] = dto.score;
    j["name"] = dto.name;
    j["head"] = dto.head;
    j["myRank"] = dto.myRank;
    j["leaderboard"] = Json::array();
    for (const LeaderboardItemDTO& item : dto.leaderboard) {
        Json row;
        row["uni"] = item.uni;
        row["score"] = item.score;
        row["name"] = item.name;
        row["head"] = item.head;
        row["rank"] = item.rank;
        j["leaderboard"].push_back(std::move(row));
    }
    // A name that is not UTF-8 gets replacement characters rather than failing the request.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<LeaderboardMgr::ResponseDTO> LeaderboardMgr::ParseResponse(const std::string& body,
                                                                         std::string& error) {
    const Json j = Json::parse(body, nullptr, false);
    if (j.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    // Refused here because ReadField would leave an absent code at its default 0, which reads as
    // success.
    if (!j.contains("code")) {
        error = "no 'code'";
        return std::nullopt;
    }
    ResponseDTO response;
    if (!ReadField(j, "code", response.code, error) || !ReadField(j, "key", response.key, error)) {
        return std::nullopt;
    }
    const auto data = j.find("data");
    // Without `data`, or with null, the response is still valid and carries an empty board.
    if (data != j.end() && !data->is_null() && !ReadBoard(*data, response.data, error)) {
        return std::nullopt;
    }
    return response;
}

std::string LeaderboardMgr::BuildUrl(int32_t key, const std::string& paramData) {
    return syncDataUrl().value_or("") + "?key=" + std::to_string(key) +
           "&content=" + Engine::UrlEncode(paramData);
}

// The arguments are taken by value because the routine outlives the call that starts it. After the
// wait it reads no member of the manager, only its own locals.
Engine::Routine LeaderboardMgr::Get(int32_t key, std::string paramData, Callback callback) {
    std::string url;
    if (key == KEY_SUBMIT) {
        if (!registered()) {
            // The outbox registers the device first, and its bookkeeping does not depend on
            // this routine's owner; its answers call nothing.
            KeepInOutbox(paramData);
            SendOutbox();
            co_return;
        }
        url = SignedSubmitUrl(paramData);
        // The signature is as good as a password for this one request: not in the log.
        Engine::Log::Info("{}", url.substr(0, url.find("&time=")));
    } else {
        url = BuildUrl(key, paramData);
        Engine::Log::Info("{}", url);
    }
    // Shared by the callback and the routine: the callback may run after the routine has been
    // destroyed, so it must not point into the routine's own frame.
    auto outcome = std::make_shared<Outcome>();
    // The answer is handled when it arrives, by the web request system, so that a failed
    // submission is kept even when the routine's owner is gone by then.
    Engine::WebRequest request = Engine::WebRequest::Get(
        url, Engine::WebRequest::Callback([key, paramData, outcome](const Engine::WebResponse& r) {
            OnAnswer(key, paramData, r, *outcome);
        }),
        RequestOptions());
    co_await request;
    if (!outcome->response) {
        co_return;
    }
    const ResponseDTO& response = *outcome->response;
    if (response.code != 0) {
        const std::string text =
            "Leaderboard response error code : " + std::to_string(response.code);
        // The log keeps it also before the UI manager exists.
        Engine::Log::Warning("{}", text);
        if (Common::UIManager* ui = Common::UIManager::instance()) {
            ui->ShowToast(text, ErrorToastSeconds);
        }
    }
    if (callback) {
        callback(response.data);
    }
}

void LeaderboardMgr::OnAnswer(int32_t key, const std::string& paramData,
                              const Engine::WebResponse& r, Outcome& outcome) {
    if (!r.ok()) {
        Engine::Log::Error("Leaderboard request {} failed: {}", key, r.error);
        // Runs before the submission is kept, so by the time it is sent again the clock offset or
        // the dropped registration is already taken into account.
        OnRefusal(r);
        if (key == KEY_SUBMIT) {
            if (WorthRetrying(r)) {
                instance().KeepInOutbox(paramData);
            } else {
                Engine::Log::Error("Leaderboard submission refused by the service; not kept");
            }
        }
        return;
    }
    std::string error;
    std::optional<ResponseDTO> response = ParseResponse(r.body, error);
    if (!response) {
        Engine::Log::Error("Leaderboard response to {} is not readable: {}", key, error);
        if (key == KEY_SUBMIT) {
            // An answer that cannot be read does not prove that the score was recorded, so the
            // submission is kept.
            instance().KeepInOutbox(paramData);
        }
        return;
    }
    // Any readable answer counts as delivery, also one with a non-zero code: the submission is not
    // kept, and Get reports the code.
    outcome.response = std::move(response);
    // The service answers again: send what is waiting.
    instance().SendOutbox();
}

void LeaderboardMgr::LoadOutbox() {
    if (mOutboxLoaded) {
        return;
    }
    // Set before reading, so later calls cannot replace the list in memory, with changes not yet
    // saved, by the stored one.
    mOutboxLoaded = true;
    mOutbox.clear();
    const std::optional<std::string> text = Pref().GetString(OutboxKey, std::nullopt);
    if (!text || text->empty()) {
        return;
    }
    // A damaged outbox is kept aside like any other saved text; the submissions still
    // readable in it are sent.
    if (text->size() > IPlayerPreferences::kMaxJsonTextBytes) {
        Pref().KeepUnreadableText(OutboxKey, *text,
                                  std::to_string(text->size()) + " bytes, more than it may hold");
        return;
    }
    const Json j = Json::parse(*text, nullptr, false);
    if (!j.is_array()) {
        Pref().KeepUnreadableText(OutboxKey, *text,
                                  j.is_discarded() ? "not valid JSON" : "not a JSON array");
        return;
    }
    // Entries that are not texts are skipped one by one: ["a", 5, "b"] queues a and b, counts 1
    // unreadable and backs up the whole original text.
    size_t unreadable = 0;
    for (const Json& entry : j) {
        if (entry.is_string()) {
            mOutbox.push_back(entry.get<std::string>());
        } else {
            ++unreadable;
        }
    }
    if (unreadable > 0) {
        Pref().KeepUnreadableText(OutboxKey, *text,
                                  std::to_string(unreadable) + " entries are not texts");
    }
}

void LeaderboardMgr::SaveOutbox() {
    Json j = Json::array();
    for (const std::string& entry : mOutbox) {
        j.push_back(entry);
    }
    Pref().SetString(OutboxKey, j.dump(-1, ' ', false, Json::error_handler_t::replace));
    // A failed save is only logged; the entries stay in memory and are written with the next
    // SaveOutbox.
    if (!Pref().Save()) {
        Engine::Log::Error("Leaderboard outbox could not be saved");
    }
}

void LeaderboardMgr::KeepInOutbox(const std::string& paramData) {
    // Has to come first: saving without the stored entries loaded would overwrite them with this
    // one alone.
    LoadOutbox();
    mOutbox.push_back(paramData);
    // A loop, because a stored outbox is loaded without a limit: 60 loaded entries plus this one
    // make 61, and 11 are dropped.
    while (mOutbox.size() > OutboxLimit) {
        Engine::Log::Warning("Leaderboard outbox full: the oldest submission is dropped");
        mOutbox.pop_front();
    }
    SaveOutbox();
    Engine::Log::Info("Leaderboard submission kept to send later ({} waiting)", mOutbox.size());
}

const std::deque<std::string>& LeaderboardMgr::outbox() {
    LoadOutbox();
    return mOutbox;
}

void LeaderboardMgr::SendOutbox() {
    LoadOutbox();
    if (mSendingOutbox || mOutbox.empty()) {
        return;
    }
    Engine::Runtime* runtime = Engine::Runtime::Current();
    // Leaves before the flag is raised, so a later call with a runtime can still start the
    // sending.
    if (runtime == nullptr) {
        return;
    }
    // Raised before the start: if the routine ended at once, its guard would lower the flag first,
    // and raising it afterwards would block every later send.
    mSendingOutbox = true;
    runtime->routines().Start(nullptr, SendOutboxRoutine());
}

Engine::Routine LeaderboardMgr::SendOutboxRoutine() {
    // The flag goes down however the routine ends, also when the runtime destroys it.
    struct Sending {
        LeaderboardMgr* owner;
        ~Sending() {
            // The pointer is only compared until it proves to be the current manager, so a routine
            // that outlives a reset does not write into the destroyed one.
            if (g_instance.get() == owner) {
                owner->mSendingOutbox = false;
            }
        }
    } sending{&instance()};

    // One at a time, oldest first: each entry leaves the outbox only once the service has it,
    // and nothing else sends it meanwhile.
    co_await EnsureRegistered();
    // The wait may end with the manager gone or the registration failed or still pending; the
    // entries then stay for the next SendOutbox.
    if (g_instance.get() != sending.owner || !sending.owner->registered()) {
        co_return;
    }
    while (g_instance.get() == sending.owner && !sending.owner->mOutbox.empty()) {
        // A copy, not a reference: while the request runs, KeepInOutbox may add entries and drop
        // this one from the front.
        const std::string content = sending.owner->mOutbox.front();
        // Signed as it goes, so a queued score waits for no registration and is never stale.
        const std::string url = sending.owner->SignedSubmitUrl(content);
        Engine::Log::Info("{}", url.substr(0, url.find("&time=")));
        Engine::WebRequest request = Engine::WebRequest::Get(url, RequestOptions());
        const Engine::WebResponse r = co_await request;
        // Called for every response, since it reacts to a 401 only. When it drops the
        // registration, the loop ends below, and the next SendOutbox registers again.
        OnRefusal(r);
        if (g_instance.get() != sending.owner) {
            co_return;
        }
        LeaderboardMgr& mgr = *sending.owner;
        std::string error;
        if (r.ok() && !ParseResponse(r.body, error)) {
            Engine::Log::Error("Leaderboard response to {} is not readable: {}", KEY_SUBMIT, error);
            // Stops with the entry still at the front, so the order is kept and a troubled service
            // is not sent the rest of the queue.
            co_return;
        }
        if (!r.ok() && WorthRetrying(r)) {
            Engine::Log::Error("Leaderboard request {} failed: {}", KEY_SUBMIT, r.error);
            co_return;
        }
        // A refusal that another try cannot mend falls through to the removal below; otherwise
        // this entry would block all those behind it.
        if (!r.ok()) {
            Engine::Log::Error("Leaderboard submission refused by the service; dropped: {}",
                               r.error);
        }
        // With 50 entries waiting, a submission kept during the request drops the oldest, which
        // may be this one. The front is then a different entry, not yet sent, and must not be
        // removed.
        if (!mgr.mOutbox.empty() && mgr.mOutbox.front() == content) {
            mgr.mOutbox.pop_front();
        }
        // Saved after each entry, so a stop halfway does not send the delivered ones again at the
        // next start.
        mgr.SaveOutbox();
    }
}

}  // namespace Quorvel::Tobrivanto
