/*
 * Checks small helpers for random strings, stopwatches, cached values, lists and numbers.
 * Stopwatches and cached values live on between calls under string keys, so the order of calls
 * matters in their tests.
 */
#include <gtest/gtest.h>

#include "project/Utilities.h"

using namespace dravona;

TEST(ProjectUtilities, RandomStringAndStopwatch) {
    std::string s = randomString(12);
    EXPECT_EQ(s.size(), 12u);
    EXPECT_TRUE(isAlphanumeric(s));
    EXPECT_EQ(randomString(0), "");
    EXPECT_EQ(randomString(-3), "");

    std::string key = stopwatch("updateAppPreviewCommands");
    EXPECT_EQ(key.size(), 12u);
    EXPECT_GE(stopwatchElapsed(key), 0);
    // An empty name with a key ends that stopwatch: its elapsed time is then -1, and ending it
    // again does no harm.
    EXPECT_EQ(stopwatch("", key), "");
    EXPECT_EQ(stopwatchElapsed(key), -1);
    EXPECT_EQ(stopwatch("", key), "");
}

TEST(ProjectUtilities, MemoCache) {
    EXPECT_TRUE(std::holds_alternative<std::monostate>(cacheValue("never stored")));
    // A stored false must stay distinct from nothing stored, which reads as monostate.
    cacheValue("isDir:/Some/Path", false, true);
    CacheValue v = cacheValue("isDir:/Some/Path");
    ASSERT_TRUE(std::holds_alternative<bool>(v));
    EXPECT_FALSE(std::get<bool>(v));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(cacheValue("isDir:/some/path")));
}

TEST(ProjectUtilities, ListsAndNumbers) {
    EXPECT_EQ(mergeArrays({"a", "b"}, {"c"}), (std::vector<std::string>{"a", "b", "c"}));
    // An empty first list counts as one empty string.
    EXPECT_EQ(mergeArrays({}, {"c"}), (std::vector<std::string>{"", "c"}));
    long pos = -1;
    EXPECT_TRUE(inArray({"x", "y"}, "y", &pos));
    EXPECT_EQ(pos, 1);
    // A failed search sets pos to 0, also the first position, so only the return value tells them
    // apart.
    EXPECT_FALSE(inArray({"x", "y"}, "Y", &pos));
    EXPECT_EQ(pos, 0);

    struct Case { double in, out; } ups[] = {{2.1, 3}, {3, 3}, {-2.5, -2}, {4, 4}};
    for (auto c : ups) EXPECT_EQ(roundUp(c.in), c.out) << c.in;
    EXPECT_EQ(minOf(100, 120), 100);
    EXPECT_EQ(maxOf(3, 7), 7);
    EXPECT_EQ(clampValue(2, 0, 5), 2);
    EXPECT_EQ(clampValue(2, 9, 5), 5);
    EXPECT_EQ(clampValue(2, 3, 5), 3);
    EXPECT_EQ(clampValue(5, 3, 2), 5);  // crossed bounds: the lower wins

    EXPECT_TRUE(isAlphanumeric("abc123"));
    for (const char* s : {"", "a_b", "caf\xC3\xA9", "a b"}) EXPECT_FALSE(isAlphanumeric(s)) << s;
}
