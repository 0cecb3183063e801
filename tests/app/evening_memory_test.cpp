// The heap in use through an evening at the table: each action a game master repeats
// all session long, done with real clicks in the program's windows, keeps nothing once
// the caches that fill once are full.
#include "support/ui/evening.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The warm-up fills what fills once (fonts, pictures, Qt's caches); then three times as
// many actions again, in three runs. A copy of one picture kept per action costs
// kilobytes.
constexpr int kWarmUp = 25;
constexpr int kMeasured = 3 * kWarmUp;
constexpr double kBytesPerAction = 1024;

class HeapThroughAnEvening : public ::testing::TestWithParam<EveningAction> {};

TEST_P(HeapThroughAnEvening, StaysFlatAfterAWarmUp)
{
    Evening evening;
    const HeapKept kept = evening.Measure(GetParam(), kWarmUp, kMeasured);
    RecordProperty("bytes_per_action", std::to_string(kept.BytesPerAction()));
    RecordProperty("heap_after_warm_up", std::to_string(kept.afterWarmUp));
    RecordProperty("heap_at_end", std::to_string(kept.atEnd));
    EXPECT_LT(kept.BytesPerAction(), kBytesPerAction)
        << kept.BytesPerAction() << " bytes kept per action: " << kept.afterWarmUp << " bytes in use before "
        << kept.measured << " actions, " << kept.atEnd << " after them";
    EXPECT_TRUE(evening.ErrorsShown().isEmpty()) << evening.ErrorsShown().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(, HeapThroughAnEvening, ::testing::ValuesIn(EveningActions()),
                         [](const ::testing::TestParamInfo<EveningAction>& info) {
                             return info.param.name.toStdString();
                         });

} // namespace
