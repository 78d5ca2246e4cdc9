/*
 * Checks GapVector, holding shared_ptr<int> items, against a plain std::vector<int> model. The
 * random test applies each insert or erase to both and compares the size and the item at the
 * current place after every step. The other tests use weak_ptr expiry to check that erase and
 * truncate release their items at once. They also check that iteration, indexing, back and
 * std::lower_bound see the items in logical order, wherever the gap sits.
 */
#include "platform/registry/GapVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using kestrova::platform::GapVector;

namespace {

// Dereferences each item in iteration order, so comparing the result with a vector checks the
// order across the gap.
std::vector<int> contents(const GapVector<std::shared_ptr<int>>& items)
{
    std::vector<int> values;
    for (const auto& item : items)
        values.push_back(*item);
    return values;
}

} // namespace

// Random inserts and erases, in runs at neighbouring places (as a walk makes them) and far
// apart, must leave the same items in the same order as a plain vector.
TEST(GapVector, KeepsTheOrderOfAPlainVectorThroughInsertsAndErases)
{
    // The fixed seed makes a failing step reproducible.
    std::mt19937 random(20261213);
    GapVector<std::shared_ptr<int>> items;
    std::vector<int> model;
    std::size_t place = 0;
    for (int step = 0; step < 20000; ++step) {
        // One step in four jumps to a random place from 0 to size. Other steps keep the last
        // place, clamped below, so edits cluster.
        if (random() % 4 == 0)
            place = random() % (model.size() + 1); // a jump; otherwise stay near the last place
        place = std::min(place, model.size());
        // Erases only when place names an existing item and a coin flip agrees. Otherwise it
        // inserts, which is the only choice when the vector is empty or place equals size.
        if (!model.empty() && place < model.size() && random() % 2 == 0) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(place));
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(place));
        } else {
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(place), std::make_shared<int>(step));
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(place), step);
            // After an insert, place moves on by 0, 1 or 2.
            place += random() % 3;
        }
        ASSERT_EQ(items.size(), model.size()) << "step " << step;
        if (place < model.size()) {
            ASSERT_EQ(*items[place], model[place]) << "step " << step;
        }
    }
    EXPECT_EQ(contents(items), model);
    EXPECT_EQ(items.items().size(), model.size());
    // Compared again after calling items(), so the order must still hold afterwards.
    EXPECT_EQ(contents(items), model);
}

TEST(GapVector, AnErasedItemIsReleasedAtOnceAndSearchesSeeTheOrder)
{
    GapVector<std::shared_ptr<int>> items;
    for (int value : {10, 20, 30, 40})
        items.insert(items.end(), std::make_shared<int>(value));
    const std::weak_ptr<int> second = items[1];
    items.erase(items.begin() + 1);
    EXPECT_TRUE(second.expired());

    // After the erase the items are 10, 30, 40. The first one not below 35 is 40, at index 2.
    const auto found = std::lower_bound(items.begin(), items.end(), 35,
                                        [](const std::shared_ptr<int>& item, int value) { return *item < value; });
    EXPECT_EQ(found - items.begin(), 2);
    EXPECT_EQ(*items.back(), 40);
    EXPECT_EQ(contents(items), (std::vector<int>{10, 30, 40}));
}

TEST(GapVector, TruncatingReleasesTheItemsBeyondAtOnceAndKeepsTheRest)
{
    GapVector<std::shared_ptr<int>> items;
    for (int value : {10, 20, 30, 40, 50})
        items.insert(items.end(), std::make_shared<int>(value));
    items.erase(items.begin() + 1); // the gap now sits inside
    // After erasing 20 the items are 10, 30, 40, 50, so index 3 is 50. truncate(2) keeps 10 and 30
    // and drops 40 and 50.
    const std::weak_ptr<int> fourth = items[3];
    items.truncate(2);
    EXPECT_TRUE(fourth.expired());
    EXPECT_EQ(contents(items), (std::vector<int>{10, 30}));
    // A push_back after truncating must append right after the kept items.
    items.push_back(std::make_shared<int>(60));
    EXPECT_EQ(contents(items), (std::vector<int>{10, 30, 60}));
}
