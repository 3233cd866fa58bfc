#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"
#include "game/data/IPlayerPreferences.h"

namespace Engine {
struct WebResponse;
}

namespace Quorvel::Tobrivanto {

/// The client of the online leaderboard: builds the request records, sends them as
/// `GET <LeaderboardUrl>?key=<key>&content=<record as JSON, percent-encoded>` and hands the
/// answer to the caller on the main thread. A submission that cannot be delivered (no answer,
/// a time-out, a server error, an unreadable answer) is kept in an outbox in the preferences
/// store and sent again, oldest first, after the next request that gets an answer and when the
/// game starts (`SendOutbox`). Main thread only; reached through `instance()`.
class LeaderboardMgr {
public:
    static constexpr int32_t TYPE_ENDLESS = 1;
    /// The `key` of a submission and of a fetch.
    static constexpr int32_t KEY_SUBMIT = 3001;
    static constexpr int32_t KEY_FETCH = 3002;
    /// The `key` of the device's registration: the service answers an id and a secret.
    static constexpr int32_t KEY_REGISTER = 3003;
    /// Preferences key of the registration: {"uni": id, "secret": secret}. Submissions are
    /// signed with the secret (HMAC-SHA256 of key, time and content) when they are sent.
    static constexpr const char* DeviceKey = "leaderboard_device";
    /// Preferences key of the outbox: a JSON array of the request contents still to send. A
    /// damaged outbox is kept aside (`IPlayerPreferences::KeepUnreadableText`) and what can
    /// still be read of it is sent.
    static constexpr const char* OutboxKey = "leaderboard_outbox";
    /// The most submissions kept; past it the oldest is dropped (and logged).
    static constexpr size_t OutboxLimit = 50;
    /// Seconds the toast of a non-zero answer code stays.
    static constexpr float ErrorToastSeconds = 2.f;
    /// Seconds of real time a request may take.
    static constexpr double RequestTimeoutSeconds = 10.0;
    /// The largest answer taken (the service's top 100 is some 20 KB): a larger one is cut
    /// off as it arrives and counts as no answer.
    static constexpr size_t MaxAnswerBytes = 256 * 1024;
    /// Rows of a board kept from an answer (the service sends at most 101); more are dropped,
    /// so no answer can make the window build thousands of rows.
    static constexpr size_t MaxRows = 200;

    /// One row of a board.
    struct LeaderboardItemDTO {
        std::string uni;    ///< the row owner's device identifier
        int64_t score = 0;  ///< the distance
        std::string name;
        std::string head;  ///< a hero id as decimal text
        int32_t rank = 0;  ///< 1-based position
    };

    /// One board: the content of a request and the `data` of an answer.
    struct LeaderboardDTO {
        int32_t leaderboardId = 0;
        int32_t type = 0;
        int64_t totalNum = 0;
        std::string uni;
        int64_t score = 0;
        std::string name;
        std::string head;
        int32_t myRank = 0;
        std::vector<LeaderboardItemDTO> leaderboard;
    };

    /// The body of an answer.
    struct ResponseDTO {
        int32_t code = 0;  ///< 0 for success
        int32_t key = 0;
        LeaderboardDTO data;
    };

    /// Receives the answer's `data`, on the main thread.
    using Callback = Engine::Delegate<void(const LeaderboardDTO&)>;

    /// The one manager, created on first use.
    static LeaderboardMgr& instance();
    /// Forgets the manager (tests). Requests already running finish without it.
    static void ResetInstance();

    /// Where the outbox is kept (not owned; it outlives the manager). Without one the
    /// manager uses the engine's preferences store directly.
    void Init(IPlayerPreferences* pref);

    /// The id the board knows this device by: the one the service gave at registration, or
    /// the platform's device identifier before that.
    const std::string& deviceTag();
    /// Whether the service has given this device an id and a secret.
    bool registered();
    /// The service's address, the general setting "LeaderboardUrl"; while the setting is
    /// missing it stays unset and is looked up again next time.
    const std::optional<std::string>& syncDataUrl();
    /// Uses `url` instead of the "LeaderboardUrl" setting (the command line's
    /// --leaderboard-url); null goes back to the setting.
    void SetServiceUrl(std::optional<std::string> url);

    /// A fetch request's content for board `id`: the player's best distance, name and hero.
    LeaderboardDTO GetLeaderboard(int32_t id, int64_t score, const std::string& name);
    /// A submission's content for a board of `type`: the run's distance, name and hero.
    LeaderboardDTO SendLeaderboard(int32_t type, int64_t score, const std::string& name);

    /// The request itself, a routine for the caller to run (it stops with its owner, and then
    /// no callback runs). `paramData` is the JSON text of a `LeaderboardDTO`. A network error,
    /// an HTTP error status or an answer that is not a `ResponseDTO` is logged and `callback`
    /// is not called; otherwise a non-zero `code` shows the toast "Leaderboard response error
    /// code : <code>" and `callback` gets `data` in both cases. Keeping a failed submission in
    /// the outbox does not depend on the routine: it happens even when its owner is gone.
    Engine::Routine Get(int32_t key, std::string paramData, Callback callback);

    /// Starts sending the outbox (once at start-up; also after each request that got an
    /// answer). Does nothing while a send is under way or when the outbox is empty.
    void SendOutbox();
    /// The submissions waiting in the outbox, oldest first.
    const std::deque<std::string>& outbox();

    /// The record as the service reads it: the fields in their order, integers as numbers.
    static std::string ToJson(const LeaderboardDTO& dto);
    /// Reads an answer body; nothing (with `error` saying why) when it is not JSON or does not
    /// fit `ResponseDTO`. A missing field keeps its default; a field of the wrong type refuses
    /// the whole body.
    static std::optional<ResponseDTO> ParseResponse(const std::string& body, std::string& error);

private:
    struct Outcome;

    LeaderboardMgr() = default;
    std::string BuildUrl(int32_t key, const std::string& paramData);
    /// The address of a submission of `paramData` as the registered device, signed now.
    std::string SignedSubmitUrl(const std::string& paramData);
    void LoadDevice();
    /// Registers the device unless it is; resumes once that is settled either way.
    static Engine::Routine EnsureRegistered();
    /// Learns from a refused submission: a stale time sets the clock offset, a signature the
    /// service does not know drops the registration so the next send registers again.
    static void OnRefusal(const Engine::WebResponse& r);
    int64_t NowMs() const;
    /// Runs at the start of the frame that receives an answer, whoever waits for it.
    static void OnAnswer(int32_t key, const std::string& paramData, const Engine::WebResponse& r,
                         Outcome& outcome);
    void LoadOutbox();
    void SaveOutbox();
    void KeepInOutbox(const std::string& paramData);
    static Engine::Routine SendOutboxRoutine();
    IPlayerPreferences& Pref();

    IPlayerPreferences* mPref = nullptr;
    std::unique_ptr<IPlayerPreferences> mOwnPref;
    std::optional<std::string> mDeviceTag;
    bool mDeviceLoaded = false;
    std::string mUni;     // from the registration; empty before it
    std::string mSecret;  // likewise
    bool mRegistering = false;
    int64_t mClockOffsetMs = 0;  // the service's clock less ours
    int64_t mLastStampMs = 0;
    std::optional<std::string> mSyncDataUrl;
    std::optional<std::string> mUrlOverride;
    std::deque<std::string> mOutbox;
    bool mOutboxLoaded = false;
    bool mSendingOutbox = false;
    uint64_t mGeneration = 0;
};

}  // namespace Quorvel::Tobrivanto
