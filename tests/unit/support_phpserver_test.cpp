// The tests' PHP server ends with every process it started: with workers, PHP's built-in server is
// a parent and its workers, and ending the parent alone leaves the workers running.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "project_test_support.h"
#include "support/PhpServer.h"

using dravona::testing::liveProcessesOfGroup;
using dravona::testing::PhpServer;
using dravona::testing::TempDir;

TEST(PhpServerOfTheTests, StopEndsTheWorkersToo) {
    TempDir root;
    PhpServer server({}, {"-t", root.path}, 3);
    ASSERT_TRUE(server.running());
    const pid_t group = server.processGroup();
    // The workers may still be on their way when the port first answers.
    for (int i = 0; i < 100 && liveProcessesOfGroup(group).size() < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(liveProcessesOfGroup(group).size(), 4u) << "the server and its three workers";
    server.stop();
    EXPECT_EQ(liveProcessesOfGroup(group), std::vector<pid_t>{});
    EXPECT_FALSE(server.running());
}
