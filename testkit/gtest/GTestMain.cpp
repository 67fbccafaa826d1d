// The test programs' main. ctest runs the tests of a suite in one process, so
// a process reports a skip only by how it ends: a run in which every test
// that ran was skipped ends with kAllSkipped (the tests' SKIP_RETURN_CODE),
// and any other run as GoogleTest's own main ends it. A skip among passing
// tests shows in the run's output.
#include <gtest/gtest.h>

namespace {
constexpr int kAllSkipped = 77;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (result == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count())
        return kAllSkipped;
    return result;
}
