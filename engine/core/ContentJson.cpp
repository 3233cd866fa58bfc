/*
 * Turns content text into a Json value while tracking the parser's position, so that a failure can
 * be reported by path and field. The parser calls a callback at each container start, key, value
 * and container end, and the callback keeps a stack of open containers in step with it. When
 * parsing throws, the handlers build the ContentError from that stack, which still stands where
 * the parser stopped.
 */
#include "engine/core/ContentJson.h"

#include <vector>

#include "engine/core/ContentError.h"

namespace Engine {

namespace {

// Where the parser is: one entry per open array or object, with the element or key being
// read, so that a fault can be named by its path.
struct Place {
    bool array = false;
    size_t index = 0;
    std::string key;
};

std::string PathOf(const std::vector<Place>& places) {
    // A path through hundreds of levels says no more than its start.
    constexpr size_t kShown = 24;
    std::string path;
    for (size_t i = 0; i < places.size(); ++i) {
        if (i == kShown) {
            return path + "...";
        }
        const Place& p = places[i];
        if (p.array) {
            path += "[" + std::to_string(p.index) + "]";
        } else if (!p.key.empty()) {
            path += (path.empty() ? "" : ".") + p.key;
        }
    }
    return path;
}

// The key in the innermost open object, skipping array levels: for objects[0].position[2] it gives
// position. Empty when no object is open or its first key is still unread.
std::string FieldOf(const std::vector<Place>& places) {
    for (auto it = places.rbegin(); it != places.rend(); ++it) {
        if (!it->array) {
            return it->key;
        }
    }
    return {};
}

struct TooDeep {};

}  // namespace

Json ParseContentJson(const std::string& text, const std::string& file) {
    std::vector<Place> places;
    auto step = [&places](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                // Checked before the push, so 256 open levels pass and the 257th throws.
                if (places.size() >= kMaxContentNesting) {
                    throw TooDeep{};
                }
                places.push_back({event == Json::parse_event_t::array_start, 0, {}});
                break;
            case Json::parse_event_t::key:
                places.back().key = parsed.get<std::string>();
                break;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                places.pop_back();
                // A closed container is itself an element of its parent, so its end must advance
                // the parent's index as a plain value does.
                [[fallthrough]];
            case Json::parse_event_t::value:
                if (!places.empty() && places.back().array) {
                    ++places.back().index;
                }
                break;
        }
        // True keeps the value; false would drop it from the result.
        return true;
    };
    try {
        return Json::parse(text, step);
    } catch (const TooDeep&) {
        throw ContentError(file, PathOf(places), FieldOf(places),
                           "arrays and objects nest deeper than " +
                               std::to_string(kMaxContentNesting) + " levels");
    } catch (const Json::exception& e) {
        throw ContentError(file, PathOf(places), FieldOf(places),
                           std::string("not valid JSON: ") + e.what());
    }
}

}  // namespace Engine
