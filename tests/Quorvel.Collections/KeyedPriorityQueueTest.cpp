/*
 * Pins down the behaviour of KeyedPriorityQueue: the lowest priority leaves first, entries can be
 * found and removed by key, and changes of the head are reported through a callback. Fixed
 * scenarios cover errors, ties, notifications and custom ordering. A longer random run then checks
 * the queue against a std::map that records each key's priority.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Quorvel.Collections/KeyedPriorityQueue.h"

using Quorvel::Collections::KeyedPriorityQueue;

namespace {

using Queue = KeyedPriorityQueue<int, std::string, int>;

// Empties the queue it is given and returns the values in the order they left, so a test can use
// it only as its last look at the contents.
std::vector<std::string> Drain(Queue& q) {
    std::vector<std::string> out;
    while (q.Count() > 0) {
        out.push_back(q.Dequeue());
    }
    return out;
}

TEST(KeyedPriorityQueueTest, AnEmptyQueueRefusesToGiveAHeadAndReportsDefaults) {
    Queue q;
    EXPECT_EQ(q.Count(), 0);
    EXPECT_FALSE(q.Contains(1));
    // The unary plus turns each lambda into a plain function pointer, giving the braced list a
    // single element type to loop over.
    for (auto op : {+[](Queue& x) { x.Peek(); }, +[](Queue& x) { x.Dequeue(); }}) {
        try {
            op(q);
            ADD_FAILURE() << "no error";
        } catch (const Engine::InvalidOperationError& e) {
            EXPECT_STREQ(e.what(), "Empty Queue");
        }
    }
    // The outputs start with leftover values to show that a failed removal or lookup overwrites
    // them with defaults instead of leaving them untouched.
    std::string value = "stale";
    int priority = 7;
    EXPECT_FALSE(q.RemoveFromQueue(1, value, priority));
    EXPECT_EQ(value, "");
    EXPECT_EQ(priority, 0);
    value = "stale";
    priority = 7;
    EXPECT_FALSE(q.TryGetItem(1, value, priority));
    EXPECT_EQ(value, "");
    EXPECT_EQ(priority, 0);
}

TEST(KeyedPriorityQueueTest, ADuplicateKeyIsRefusedAndLeavesTheQueueAsItWas) {
    Queue q;
    q.Enqueue(1, "a", 5);
    q.Enqueue(2, "b", 9);
    try {
        q.Enqueue(1, "c", 0);
        ADD_FAILURE() << "no error";
    } catch (const Engine::ArgumentError& e) {
        EXPECT_STREQ(e.what(),
                     "An element with the same key already exists in the KeyedPriorityQueue");
    }
    EXPECT_EQ(q.Count(), 2);
    // Had the refused entry replaced the first one, its priority 0 would have put "c" in front;
    // "a" at 5 before "b" at 9 shows that neither value nor priority changed.
    EXPECT_EQ(Drain(q), (std::vector<std::string>{"a", "b"}));
}

struct OrderCase {
    // Becomes part of the generated test name, so it must be unique within the suite and hold only
    // letters, digits or underscores.
    const char* name;
    std::vector<std::pair<std::string, int>> enqueued;  // value (also the key's text), priority
    std::vector<std::string> removedByKey;
    std::vector<std::string> expected;
};

class QueueOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(QueueOrderTest, DequeuesInTheHeapsOwnOrder) {
    const OrderCase& c = GetParam();
    KeyedPriorityQueue<std::string, std::string, int> q;
    for (const auto& [value, priority] : c.enqueued) {
        q.Enqueue(value, value, priority);
    }
    for (const auto& key : c.removedByKey) {
        EXPECT_TRUE(q.RemoveFromQueue(key));
    }
    std::vector<std::string> out;
    while (q.Count() > 0) {
        out.push_back(q.Dequeue());
    }
    EXPECT_EQ(out, c.expected);
}

// Ties do not leave in order of arrival. With A, B and C all at 1, taking A moves the last placed
// C to the head, and B does not displace it because it is equal, not smaller. In the last case,
// removing e and b leaves priorities 1, 2, 4, 6 and 9, hence c, g, a, d, f.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueueOrderTest,
    ::testing::Values(
        OrderCase{"EqualPrioritiesComeOutACB", {{"A", 1}, {"B", 1}, {"C", 1}}, {}, {"A", "C", "B"}},
        OrderCase{"AscendingPriorities",
                  {{"x", 30}, {"y", 10}, {"z", 20}, {"w", -5}},
                  {},
                  {"w", "y", "z", "x"}},
        OrderCase{"RemovingTheLastPlacedKeepsTheOthersInPlace",
                  {{"A", 1}, {"B", 1}, {"C", 1}},
                  {"C"},
                  {"A", "B"}},
        OrderCase{"RemovingTheHeadMovesTheLastPlacedUp",
                  {{"A", 1}, {"B", 1}, {"C", 1}},
                  {"A"},
                  {"C", "B"}},
        OrderCase{"RemovingFromTheMiddle",
                  {{"a", 4}, {"b", 8}, {"c", 1}, {"d", 6}, {"e", 3}, {"f", 9}, {"g", 2}},
                  {"e", "b"},
                  {"c", "g", "a", "d", "f"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct HeadChange {
    std::string ori, now;
    friend bool operator==(const HeadChange&, const HeadChange&) = default;
};

TEST(KeyedPriorityQueueTest, HeadChangesAreReportedOnlyForANewHeadAndRemovalOfTheHead) {
    Queue q;
    std::vector<HeadChange> changes;
    q.onHeadChanged = Queue::KeyedPriorityQueueHeadChangeDelegate(
        [&](Queue& self, const std::string& ori, const std::string& now) {
            EXPECT_EQ(&self, &q);
            changes.push_back({ori, now});
        });
    q.Enqueue(1, "first", 10);          // into an empty queue
    q.Enqueue(2, "equal", 10);          // equal to the head: stays behind it
    q.Enqueue(3, "larger", 20);         // not at the head
    q.Enqueue(4, "smaller", 5);         // strictly smaller: the new head
    EXPECT_TRUE(q.RemoveFromQueue(3));  // not the head
    EXPECT_EQ(q.Dequeue(), "smaller");  // never reported; "equal" moves up to the head
    EXPECT_TRUE(q.RemoveFromQueue(2));  // the head
    EXPECT_TRUE(q.RemoveFromQueue(1));  // the last one
    // Eight calls give four reports, with an empty string standing for no head. Dequeuing
    // "smaller" is silent, which is why the third report starts from "equal" although no report
    // ever announced it as head.
    EXPECT_EQ(changes,
              (std::vector<HeadChange>{
                  {"", "first"}, {"first", "smaller"}, {"equal", "first"}, {"first", ""}}));
}

TEST(KeyedPriorityQueueTest, ARemovalThatReentersFromItsNotificationKeepsItsOutputs) {
    Queue q;
    q.Enqueue(1, "only", 1);
    q.onHeadChanged = Queue::KeyedPriorityQueueHeadChangeDelegate(
        [&](Queue& self, const std::string& ori, const std::string&) {
            // The nested Enqueue goes into an empty queue and so triggers this handler again, with
            // an empty old head. The condition stops it from enqueuing key 2 a second time.
            if (ori == "only") {
                self.Enqueue(2, "again", 3);  // reuses the node just parked
            }
        });
    std::string value;
    int priority = 0;
    EXPECT_TRUE(q.RemoveFromQueue(1, value, priority));
    // The outputs must still describe the removed entry, even though the handler stored "again"
    // with priority 3 before RemoveFromQueue returned.
    EXPECT_EQ(value, "only");
    EXPECT_EQ(priority, 1);
    std::string again;
    EXPECT_TRUE(q.TryGetItem(2, again, priority));
    EXPECT_EQ(again, "again");
    EXPECT_EQ(priority, 3);
}

TEST(KeyedPriorityQueueTest, EntriesAreFoundByKeyAndKeysAreReusableOnceGone) {
    Queue q;
    q.Enqueue(1, "a", 3);
    q.Enqueue(2, "b", 1);
    std::string value;
    int priority = 0;
    EXPECT_TRUE(q.TryGetItem(1, value, priority));
    EXPECT_EQ(value, "a");
    EXPECT_EQ(priority, 3);
    int key = 0;
    // Peek reports the head without removing it, so the Dequeue that follows must return the same
    // entry.
    EXPECT_EQ(q.Peek(key, priority), "b");
    EXPECT_EQ(key, 2);
    EXPECT_EQ(q.Dequeue(key, priority), "b");
    EXPECT_EQ(key, 2);
    EXPECT_EQ(priority, 1);
    EXPECT_FALSE(q.Contains(2));
    // Key 2 was freed by a dequeue and key 1 is freed by a removal; both routes must let the key
    // be enqueued again without the duplicate error.
    q.Enqueue(2, "b again", 0);
    EXPECT_TRUE(q.RemoveFromQueue(1));
    q.Enqueue(1, "a again", 5);
    EXPECT_EQ(Drain(q), (std::vector<std::string>{"b again", "a again"}));
}

TEST(KeyedPriorityQueueTest, AComparerReplacesTheNaturalOrder) {
    Queue q;
    // A negative result puts the first argument ahead. Comparing 9 with 1 gives 1 - 9 = -8, so the
    // larger priority leaves first. The comparer is set while the queue is empty, so every entry
    // is placed by it.
    q.priorityComparer = Queue::CompareDelegate([](const int& a, const int& b) { return b - a; });
    q.Enqueue(1, "low", 1);
    q.Enqueue(2, "high", 9);
    q.Enqueue(3, "mid", 5);
    EXPECT_EQ(Drain(q), (std::vector<std::string>{"high", "mid", "low"}));
}

// Ordinary comparisons with NaN are all false and would give it no definite place. The expected
// keys 3, 2, 4, 1 correspond to NaN, minus infinity, 0.5 and 2.0.
TEST(KeyedPriorityQueueTest, NotANumberSortsBeforeEveryNumber) {
    KeyedPriorityQueue<int, int, double> q;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    q.Enqueue(1, 1, 2.0);
    q.Enqueue(2, 2, -std::numeric_limits<double>::infinity());
    q.Enqueue(3, 3, nan);
    q.Enqueue(4, 4, 0.5);
    std::vector<int> out;
    while (q.Count() > 0) {
        out.push_back(q.Dequeue());
    }
    EXPECT_EQ(out, (std::vector<int>{3, 2, 4, 1}));
}

// Random enqueues, dequeues and removals by key against a plain ordered model: every head
// has the smallest priority and every key reads back its own entry.
TEST(KeyedPriorityQueueTest, StaysAHeapUnderRandomOperations) {
    KeyedPriorityQueue<int, int, int> q;
    std::map<int, int> model;  // key -> priority (the value is key * 10)
    std::mt19937 rng(7);
    // Only ever grows, so no enqueue in this run meets the duplicate key error.
    int nextKey = 0;
    for (int step = 0; step < 20000; ++step) {
        const int op = int(rng() % 3);
        // An empty model forces an enqueue, because the other two branches need an entry to take
        // out.
        if (op == 0 || model.empty()) {
            const int priority = int(rng() % 50);
            q.Enqueue(nextKey, nextKey * 10, priority);
            model[nextKey++] = priority;
        } else if (op == 1) {
            int smallest = std::numeric_limits<int>::max();
            for (const auto& [k, p] : model) {
                smallest = std::min(smallest, p);
            }
            int key = 0;
            int priority = 0;
            const int value = q.Dequeue(key, priority);
            // Several keys may share the smallest priority, so the test does not predict which one
            // leaves. It checks the priority first, then that the returned key really had it in
            // the model.
            ASSERT_EQ(priority, smallest);
            ASSERT_EQ(model.at(key), priority);
            ASSERT_EQ(value, key * 10);
            model.erase(key);
        } else {
            auto it = model.begin();
            // Picks any entry, not just the head, so removals also hit the inside of the heap.
            std::advance(it, rng() % model.size());
            int value = 0;
            int priority = 0;
            ASSERT_TRUE(q.RemoveFromQueue(it->first, value, priority));
            ASSERT_EQ(priority, it->second);
            ASSERT_EQ(value, it->first * 10);
            model.erase(it);
        }
        ASSERT_EQ(q.Count(), int(model.size()));
    }
    // Entries still queued after the last step are looked up by key, which checks that the moves
    // inside the heap kept each key tied to its own value and priority.
    for (const auto& [k, p] : model) {
        int value = 0;
        int priority = 0;
        ASSERT_TRUE(q.TryGetItem(k, value, priority));
        EXPECT_EQ(priority, p);
        EXPECT_EQ(value, k * 10);
    }
}

}  // namespace
