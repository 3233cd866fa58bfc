/*
 * Drives the leaderboard service without any HTTP: the fixture passes the raw key and content
 * values straight to the service and checks the status, code and JSON text that come back.
 * Submissions and fetches share one in-memory store, so a test can submit scores, then read back
 * ranks and totals, or ask the store directly whether a refused request left anything behind. The
 * tests cover the answer's field order, the hundred-row limit, the edges of accepted ranges, the
 * choice of board and the refusal codes. A separate table checks the code point counter that the
 * name tests also use.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/LeaderboardService.h"
#include "server/SqliteLeaderboardStore.h"
#include "tests/server/ContentDto.h"

using namespace Tobrivanto::Server;
using Json = nlohmann::ordered_json;
using ServerTests::ContentDto;

namespace {

// Json is the ordered variant of the library's type, so iteration follows the order of the text.
// Comparing the result with a vector therefore checks the order of the fields as well as their
// presence; the library's default type would sort the keys and hide a change of order.
std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) {
        keys.push_back(it.key());
    }
    return keys;
}

class ServiceTest : public testing::Test {
protected:
    // The service takes the request's size as a separate argument. Here it is the sum of both
    // values, with a missing one counted as 0; the test of the size limit passes its own number to
    // Handle instead.
    ServiceReply Call(std::optional<std::string> key, std::optional<std::string> content) {
        const size_t bytes = (key ? key->size() : 0) + (content ? content->size() : 0);
        return service.Handle(key, content, bytes);
    }
    // Sends board id 0 with type 1, which the service resolves to board 101. The status check is
    // an EXPECT because ASSERT cannot be used in a function that returns a value, so after a
    // failure the body is still parsed.
    Json Submit(const std::string& uni, int64_t score, const std::string& name = "n",
                const std::string& head = "3") {
        const ServiceReply r = Call("3001", ContentDto(0, 1, uni, score, name, head).dump());
        EXPECT_EQ(r.httpStatus, 200) << r.body;
        return Json::parse(r.body);
    }
    // A fetch names board 101 itself, with type 0. Only the id decides whose standing is answered.
    Json Fetch(const std::string& uni, int64_t score = 0) {
        const ServiceReply r = Call("3002", ContentDto(101, 0, uni, score, "me", "3").dump());
        EXPECT_EQ(r.httpStatus, 200) << r.body;
        return Json::parse(r.body);
    }

    // The store must stay declared before the service: members are built in this order and the
    // service is constructed from the store. Each test gets a new fixture and so starts with an
    // empty database.
    SqliteLeaderboardStore store{":memory:"};
    LeaderboardService service{store};
};

TEST_F(ServiceTest, AnswersInTheClientsShapeAndFieldOrder) {
    const Json submitted = Submit("dev-1", 1234, "Ann", "3");
    EXPECT_EQ(Keys(submitted), (std::vector<std::string>{"code", "key", "data"}));
    EXPECT_EQ(submitted["code"], 0);
    EXPECT_EQ(submitted["key"], 3001);
    const std::vector<std::string> boardFields = {"leaderboardId", "type",   "totalNum",
                                                  "uni",           "score",  "name",
                                                  "head",          "myRank", "leaderboard"};
    EXPECT_EQ(Keys(submitted["data"]), boardFields);
    // A submission goes to the endless board and answers the player's standing.
    EXPECT_EQ(submitted["data"]["leaderboardId"], 101);
    EXPECT_EQ(submitted["data"]["myRank"], 1);
    EXPECT_EQ(submitted["data"]["score"], 1234);
    // A submission answers the standing only; the list of rows comes with a fetch.
    EXPECT_TRUE(submitted["data"]["leaderboard"].empty());

    Submit("dev-2", 99, "Bob", "5");
    const Json fetched = Fetch("dev-2");
    EXPECT_EQ(fetched["code"], 0);
    EXPECT_EQ(fetched["key"], 3002);
    const Json& data = fetched["data"];
    EXPECT_EQ(Keys(data), boardFields);
    EXPECT_EQ(data["leaderboardId"], 101);
    EXPECT_EQ(data["totalNum"], 2);
    EXPECT_EQ(data["myRank"], 2);
    // An ASSERT, because the rows are indexed below and indexing past the end of a const array is
    // undefined.
    ASSERT_EQ(data["leaderboard"].size(), 2u);
    const Json& first = data["leaderboard"][0];
    EXPECT_EQ(Keys(first), (std::vector<std::string>{"uni", "score", "name", "head", "rank"}));
    // Another player's id is not shown; the asking player's own is.
    EXPECT_EQ(first, Json::parse(R"({"uni":"","score":1234,"name":"Ann","head":"3","rank":1})"));
    EXPECT_EQ(data["leaderboard"][1]["uni"], "dev-2");
    EXPECT_EQ(data["leaderboard"][1]["rank"], 2);
}

TEST_F(ServiceTest, ShowsTheTopHundredAndAddsThePlayerBelowThem) {
    // Scores fall as i grows, so player p<i> has rank i + 1: p0 has 5000 and rank 1, p119 has 4881
    // and rank 120.
    for (int i = 0; i < 120; ++i) {
        Submit("p" + std::to_string(i), 5000 - i);
    }
    struct Case {
        std::string uni;
        size_t rows;
        int myRank;
    };
    // p99 has rank 100 and is the last row of the top hundred, so no row is added. p100 has rank
    // 101 and gets a 101st row. The stranger never submitted, so the rank is 0 and nothing is
    // added.
    for (const Case& c : {Case{"p119", 101, 120}, Case{"p50", 100, 51}, Case{"p99", 100, 100},
                          Case{"p100", 101, 101}, Case{"stranger", 100, 0}}) {
        const Json data = Fetch(c.uni)["data"];
        EXPECT_EQ(data["leaderboard"].size(), c.rows) << c.uni;
        EXPECT_EQ(data["myRank"], c.myRank) << c.uni;
        // The total counts the stored players, not the rows sent, so it stays 120 for each case.
        EXPECT_EQ(data["totalNum"], 120);
        EXPECT_EQ(data["leaderboard"][99]["rank"], 100);
        if (c.rows == 101) {
            // The added row sits directly after the hundredth but carries the player's real rank:
            // for p119, index 100 holds rank 120.
            EXPECT_EQ(data["leaderboard"][100]["uni"], c.uni);
            EXPECT_EQ(data["leaderboard"][100]["rank"], c.myRank);
        }
    }
}

TEST_F(ServiceTest, AcceptsTheEdgesOfEveryRange) {
    // 12 one-byte, 4 two-byte, 4 three-byte and 4 one-byte characters make 24 code points in 36
    // bytes. A limit counted in bytes would refuse this name.
    const std::string name24 = std::string(12, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9" +
                               "\xE5\x90\x8D\xE5\x90\x8D\xE5\x90\x8D\xE5\x90\x8D" + "bbbb";
    ASSERT_EQ(Utf8Length(name24), 24u);
    // The longest id, the highest score and the longest name go in together, and the name must
    // come back unchanged.
    EXPECT_EQ(Submit(std::string(64, 'u'), 2'000'000, name24)["data"]["name"], name24);
    // Score 0 and an empty name are valid too. Rank 2 follows because the submission above holds
    // 2,000,000.
    EXPECT_EQ(Submit("zero", 0, "")["data"]["myRank"], 2);
}

TEST_F(ServiceTest, ServesOnlyTheBoardsItIsGiven) {
    // The game's service has the endless board only: no client can make another one.
    for (const char* key : {"3001", "3002"}) {
        // These ids are well-formed and fit in 32 bits, up to the largest, so the refusal comes
        // from the list of boards and not from a range check. The message below confirms which
        // check answered.
        for (const int64_t id : {int64_t(7), int64_t(102), int64_t(INT32_MAX)}) {
            const ServiceReply r = Call(key, ContentDto(id, 0, "x", 5, "x", "1").dump());
            EXPECT_EQ(r.httpStatus, 400) << key << " " << id;
            EXPECT_EQ(r.code, LeaderboardService::kBadValue) << key << " " << id;
            EXPECT_EQ(Json::parse(r.body)["message"], "unknown leaderboard " + std::to_string(id));
        }
    }
    // Asks the store directly, since a refused submission must not create rows for board 7 either.
    EXPECT_EQ(store.Fetch(7, "x", 10).total, 0);

    // A service given a second board takes it by id; an explicit id wins over the type.
    LeaderboardService two{store, {LeaderboardService::kEndlessBoard, 7}};
    // Type 1 alone would lead to the endless board. With id 7 given, board 7 ends up with one
    // entry and board 101 with none, which the two store checks below confirm.
    const ServiceReply r = two.Handle("3001", ContentDto(7, 1, "x", 5, "x", "1").dump(), 0);
    EXPECT_EQ(r.httpStatus, 200) << r.body;
    EXPECT_EQ(Json::parse(r.body)["data"]["leaderboardId"], 7);
    EXPECT_EQ(store.Fetch(7, "x", 10).total, 1);
    EXPECT_EQ(store.Fetch(101, "x", 10).total, 0);
    // Without the endless board even the game's own submission is refused.
    LeaderboardService other{store, {7}};
    EXPECT_EQ(other.Handle("3001", ContentDto(0, 1, "y", 5, "y", "1").dump(), 0).code,
              LeaderboardService::kBadValue);
}

TEST_F(ServiceTest, RefusesBadInputWithAJsonErrorAndStoresNothing) {
    const std::string good = ContentDto(0, 1, "dev", 10, "n", "1").dump();
    // These helpers start from a valid request and change or drop one field, so a refusal can only
    // come from that field.
    auto with = [](const char* field, Json value) {
        Json dto = ContentDto(0, 1, "dev", 10, "n", "1");
        dto[field] = std::move(value);
        return dto.dump();
    };
    // Fetch cases need a base of their own, because a fetch has to name its board while a
    // submission may send id 0.
    auto fetchWith = [](const char* field, Json value) {
        Json dto = ContentDto(101, 0, "dev", 10, "n", "1");
        dto[field] = std::move(value);
        return dto.dump();
    };
    auto without = [](const char* field) {
        Json dto = ContentDto(0, 1, "dev", 10, "n", "1");
        dto.erase(field);
        return dto.dump();
    };
    struct Case {
        const char* what;
        std::optional<std::string> key;
        std::optional<std::string> content;
        // 1 stands for a bad key, 2 for content that cannot be read or has a missing or wrongly
        // typed field, 3 for a readable value outside its limits. Code 4, for size, is checked
        // after the loop.
        int code;
    };
    // Invalid UTF-8 and repeated keys are written as raw text because the JSON library cannot
    // produce them: dump() throws on the first, and an object holds one value per key.
    const Case cases[] = {
        {"no key", std::nullopt, good, 1},
        {"key not a number", "abc", good, 1},
        {"key with a tail", "3001x", good, 1},
        {"empty key", "", good, 1},
        {"unknown key", "3003", good, 1},
        {"no content", "3001", std::nullopt, 2},
        {"content not JSON", "3001", "{\"uni\":", 2},
        {"content not an object", "3001", "[1,2]", 2},
        // JSON is UTF-8: a name with a byte that is not is refused with the content.
        {"name not UTF-8", "3001",
         R"({"leaderboardId":0,"type":1,"uni":"dev","score":1,"name":")" + std::string("\xFF") +
             R"(","head":"1"})",
         2},
        {"missing score", "3001", without("score"), 2},
        {"missing uni", "3001", without("uni"), 2},
        {"missing head", "3001", without("head"), 2},
        {"score as text", "3001", with("score", "12"), 2},
        {"score with a fraction", "3001", with("score", 12.5), 2},
        {"name not a string", "3001", with("name", 5), 2},
        {"negative score", "3001", with("score", -1), 3},
        {"score past what a run reaches", "3001", with("score", 2'000'001), 3},
        {"score over 10^9", "3001", with("score", 1'000'000'001), 3},
        {"score past 64 bits", "3001", with("score", UINT64_MAX), 3},
        {"name of 25 characters", "3001", with("name", std::string(25, 'n')), 3},
        {"name of 25 wide characters", "3001",
         with("name",
              [] {
                  std::string s;
                  // Builds 25 characters of three bytes each, one over the limit of 24. The string
                  // constructor that repeats can only repeat a single byte.
                  for (int i = 0; i < 25; ++i)
                      s += "\xE5\x90\x8D";
                  return s;
              }()),
         3},
        {"id of 65 characters", "3001", with("uni", std::string(65, 'u')), 3},
        {"empty id", "3001", with("uni", ""), 3},
        {"unknown type", "3001", with("type", 2), 3},
        {"negative board", "3002", with("leaderboardId", -5), 3},
        {"board past 32 bits", "3002", with("leaderboardId", int64_t(1) << 40), 3},
        {"fetch without a board", "3002", without("leaderboardId"), 2},
        {"fetch with a numeric id", "3002", fetchWith("uni", 42), 2},
        // Two values for one key would be read one way here and another way elsewhere.
        {"a key twice", "3001",
         R"({"leaderboardId":0,"type":1,"uni":"dev","score":1,"score":999,"name":"n","head":"1"})",
         2},
        {"a key twice in a row", "3001",
         R"({"leaderboardId":0,"type":1,"uni":"dev","score":1,"name":"n","head":"1",)"
         R"("leaderboard":[{"rank":1,"rank":2}]})",
         2},
        {"NUL in a name", "3001", with("name", std::string("a\0b", 3)), 3},
        {"escape in a name", "3001", with("name", "red\x1b[31m"), 3},
        {"line break in a name", "3001", with("name", "two\nlines"), 3},
        {"DEL in a name", "3001", with("name", "x\x7Fy"), 3},
        {"C1 control in a name", "3001", with("name", "x\xC2\x85y"), 3},
        {"control in a head", "3001", with("head", "1\t"), 3},
        {"control in an id", "3001", with("uni", "dev\r"), 3},
    };
    for (const Case& c : cases) {
        const ServiceReply r = Call(c.key, c.content);
        EXPECT_EQ(r.httpStatus, 400) << c.what;
        EXPECT_EQ(r.code, c.code) << c.what;
        // The last argument turns parse exceptions off, so a body that is not JSON is reported
        // with the name of its case instead of ending the test.
        const Json body = Json::parse(r.body, nullptr, false);
        ASSERT_FALSE(body.is_discarded()) << c.what;
        EXPECT_EQ(Keys(body), (std::vector<std::string>{"code", "key", "data", "message"}))
            << c.what;
        EXPECT_EQ(body["code"], c.code) << c.what;
        EXPECT_TRUE(body["data"].is_null()) << c.what;
        EXPECT_FALSE(body["message"].get<std::string>().empty()) << c.what;
    }
    // The text is the same good request both times and only the stated size differs: 8193 is
    // refused, 8192 is the largest accepted.
    const ServiceReply tooLong = service.Handle("3001", good, 8193);
    EXPECT_EQ(tooLong.httpStatus, 400);
    EXPECT_EQ(tooLong.code, 4);
    EXPECT_EQ(service.Handle("3001", good, 8192).httpStatus, 200);
    // Only the last request was good.
    EXPECT_EQ(Fetch("dev")["data"]["totalNum"], 1);
}

// Sequences of one to four bytes each count as one. One malformed sequence makes the whole text
// invalid, even after good characters, as with the "a" followed by a sequence cut short.
TEST(Utf8LengthTest, CountsCodePointsAndRefusesMalformedText) {
    struct Case {
        std::string text;
        std::optional<size_t> length;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xC3\xA9", 1},
        {"\xE5\x90\x8D", 1},
        {"\xF0\x9F\x8F\x83", 1},
        {"\xF4\x8F\xBF\xBF", 1},
        {"\xFF", std::nullopt},
        {"\xC3", std::nullopt},
        {"a\xE5\x90", std::nullopt},
        {"\xC0\xAF", std::nullopt},
        {"\xE0\x80\xAF", std::nullopt},
        {"\xED\xA0\x80", std::nullopt},
        {"\xF4\x90\x80\x80", std::nullopt},
        {"\x80", std::nullopt},
    };
    for (const Case& c : cases) {
        // Comparing optionals keeps empty text, whose length is 0, apart from refused text, which
        // has no length. PrintToString keeps unprintable bytes readable in a failure message.
        EXPECT_EQ(Utf8Length(c.text), c.length) << testing::PrintToString(c.text);
    }
}

}  // namespace
