#include <gtest/gtest.h>
#include <cstdlib>

TEST(Environment, TestDatabaseIsAnnounced) {
    ASSERT_NE(std::getenv("DRAVONA_TEST_DB_PORT"), nullptr);
}
