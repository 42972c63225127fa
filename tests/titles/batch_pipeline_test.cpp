/*
 * Checks how OrderedResults hands out the results of jobs run on a WorkerPool: in the order of
 * submission, with a job's exception thrown at its own turn, and also with a pool that has no
 * threads.
 */
#include "titles/ordered_results.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace lt;

TEST(BatchPipeline, ResultsComeBackInSubmissionOrderWhateverFinishesFirst) {
    WorkerPool pool(3);
    OrderedResults<int> ahead(pool, 3);
    for (int i = 0; i < 3; ++i)
        ahead.submit([i] {
            // The first job is the slowest.
            std::this_thread::sleep_for(std::chrono::milliseconds(30 - 10 * i));
            return i;
        });
    // The jobs sleep 30, 20 and 10 ms, so they tend to finish in reverse. Three results are
    // pending in three places, hence no room.
    EXPECT_FALSE(ahead.has_room());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ahead.take(), i);
    EXPECT_TRUE(ahead.empty());
}

TEST(BatchPipeline, AJobsFailureReachesTheTakerInItsTurn) {
    WorkerPool pool(2);
    OrderedResults<int> ahead(pool, 2);
    ahead.submit([] { return 1; });
    ahead.submit([]() -> int { throw std::runtime_error("第2集.txt"); });
    EXPECT_EQ(ahead.take(), 1);
    EXPECT_THROW(ahead.take(), std::runtime_error);
}

TEST(BatchPipeline, APoolOfNoThreadsRunsEachJobAtOnceOnThePostingThread) {
    WorkerPool pool(0);
    EXPECT_EQ(pool.size(), 0);
    std::thread::id ran_on;
    pool.post([&] { ran_on = std::this_thread::get_id(); });
    EXPECT_EQ(ran_on, std::this_thread::get_id());

    OrderedResults<int> ahead(pool, 2);
    std::atomic<int> runs{0};
    ahead.submit([&] { return ++runs; });
    // With no worker thread, submit itself has to run the job.
    EXPECT_EQ(runs, 1);  // before anything is taken
    EXPECT_EQ(ahead.take(), 1);
}
