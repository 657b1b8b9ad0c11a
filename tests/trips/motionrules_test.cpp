/*
 * Runs tables of status texts through IsLoggedAlarm and DeriveMotionState and compares the answers
 * with the ones in the rows. A row becomes a test of its own, named after its input, and shares
 * nothing with its neighbours. The second table also feeds in the state held before, because the
 * next state depends on it.
 */
#include "app/model/motionrules.h"
#include "common/pinyincasename.h"

#include <gtest/gtest.h>

namespace {

struct AlarmCase {
    const char* states;
    bool bLogged;
};

class AlarmKinds : public ::testing::TestWithParam<AlarmCase> { };

TEST_P(AlarmKinds, LoggedOnlyWithoutAreaWords)
{
    EXPECT_EQ(IsLoggedAlarm(GetParam().states), GetParam().bLogged) << GetParam().states;
}

// 停车超时报警,在区域内 is logged although it names an area: 进区域 and 出区域 bar an alarm here, 在区域内 does not.
// The lone 报 shows that half of 报警 is not enough.
INSTANTIATE_TEST_SUITE_P(Table, AlarmKinds,
    ::testing::Values(AlarmCase { "超速报警", true }, AlarmCase { "ACC点火,紧急报警", true },
        AlarmCase { "停车超时报警,在区域内", true }, AlarmCase { "进区域报警", false },
        AlarmCase { "出区域报警", false }, AlarmCase { "ACC点火", false }, AlarmCase { "", false },
        AlarmCase { "报", false },
        // In GBK the pairs 背觥 and 敖鳣 hold the bytes of 出 and 进
        // across the character boundary; as characters they hold neither.
        AlarmCase { "紧急报警,背觥", true }, AlarmCase { "紧急报警,敖鳣", true }),
    [](const ::testing::TestParamInfo<AlarmCase>& info) {
        // GoogleTest takes only letters, digits and underscores in these names and refuses
        // duplicates, so the Chinese text is turned into pinyin and the row's index goes with it.
        return casename::Numbered(info.index, casename::PinyinWords(info.param.states));
    });

struct MotionCase {
    const char* states;
    const char* av;
    const char* veo;
    const char* current;
    const char* expected;
    // Not the same as "the state changed": 卸过料 that stays 卸过料 is still to be written, while 怠速,
    // 停止, 运行 and 未知 that stay as they were are not.
    bool bWrite;
};

class MotionStates : public ::testing::TestWithParam<MotionCase> { };

TEST_P(MotionStates, FirstRuleThatApplies)
{
    const MotionCase& c = GetParam();
    const MotionStateResult r = DeriveMotionState(c.states, c.av, c.veo, c.current);
    EXPECT_EQ(r.state, c.expected) << c.states << " av " << c.av << " veo " << c.veo << " was " << c.current;
    EXPECT_EQ(r.bWrite, c.bWrite) << c.states << " was " << c.current;
}

// Order decides where several rules fit: an alarm beats av "0", and av "0" beats the veo value.
// Numbers are read from the front of the text, so "12abc" passes as a valid av, " 7" as movement
// and "km" as zero.
INSTANTIATE_TEST_SUITE_P(Table, MotionStates,
    ::testing::Values(
        // Speeding wins even without a valid position.
        MotionCase { "超速报警", "0", "80", "运行", "异常", true },
        MotionCase { "停车超时报警", "1", "0", "停止", "异常", true },
        MotionCase { "停车超时报警,在区域内", "1", "0", "停止", "停止", false },
        MotionCase { "停车超时报警,进区域", "1", "0", "停止", "停止", false },
        // 吃冢 holds the GBK bytes of 在 across the boundary, not the character.
        MotionCase { "停车超时报警,吃冢", "1", "0", "停止", "异常", true },
        MotionCase { "ACC点火", "0", "30", "运行", "未知", true },
        MotionCase { "ACC点火", "", "30", "运行", "未知", true },
        MotionCase { "ACC点火,不在线", "1", "30", "未知", "未知", false },
        // Turning the drum twice in a row means the load went out.
        MotionCase { "反转", "1", "0", "停止", "反转", true }, MotionCase { "反转", "1", "0", "反转", "卸过料", true },
        MotionCase { "反转", "1", "0", "卸过料", "卸过料", true },
        MotionCase { "ACC点火", "1", "0", "卸过料", "卸过料", true },
        MotionCase { "ACC点火", "1", "0.0", "运行", "怠速", true },
        MotionCase { "ACC点火", "1", "0", "怠速", "怠速", false },
        MotionCase { "ACC点火", "1", "12.5", "怠速", "运行", true },
        MotionCase { "ACC点火", "1", "km", "运行", "怠速", true }, MotionCase { "", "1", "40", "运行", "运行", false },
        MotionCase { "ACC熄火", "1", "40", "运行", "停止", true },
        MotionCase { "ACC熄火", "1", "0", "停止", "停止", false }, MotionCase { "", "1", "0", "", "停止", true },
        MotionCase { "", "12abc", " 7", "停止", "运行", true }),
    [](const ::testing::TestParamInfo<MotionCase>& info) {
        const MotionCase& c = info.param;
        return casename::Numbered(
            info.index, casename::PinyinWords(std::string(c.states) + " av" + c.av + " veo" + c.veo + " " + c.current));
    });

} // namespace
