// Record text fields: capacity in GBK bytes, cut at a character boundary.
#include "app/model/fixedtext.h"
#include "app/model/records.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct WidthCase {
    std::string text;
    std::string kept5;  // in a field of width 5 (4 GBK bytes)
};

TEST(FixedTextTest, CutsToWidthMinusOneWithoutSplittingACharacter)
{
    const WidthCase cases[] = {
        {"", ""},
        {"abcd", "abcd"},
        {"abcde", "abcd"},
        {"中国", "中国"},
        {"中国人", "中国"},
        {"a中国", "a中"},     // 国 would need bytes 4 and 5
        {"ab中c", "ab中"},
        {"abc中", "abc"},     // no half character at the end
        {"中a国", "中a"},
        {"\xE2\x82\xAC" "abcd", "\xE2\x82\xAC" "ab"},  // a three-byte UTF-8 character counts 2
        {std::string("ab\0cd", 5), "ab"},                // a zero byte ends the text
        {"a\xFF" "b\xE4\xB8" "c", "abc"},                // invalid UTF-8 bytes are dropped
        {"\xFF" "abcde", "abcd"},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.text);
        FixedText<5> field = c.text;
        EXPECT_EQ(field.str(), c.kept5);
        EXPECT_LE(kit::GbkWidth(field.str()), 4u);
        // Written over a longer text, and with its own text.
        FixedText<5> reused = "长文本";
        reused = c.text;
        EXPECT_EQ(reused.str(), c.kept5);
        reused = std::string_view(reused.str());
        EXPECT_EQ(reused.str(), c.kept5);
    }
}

TEST(FixedTextTest, RecordFieldsKeepTheirWidths)
{
    VehicleRecord v;
    v.motionState = "卸过料";  // 6 of 9 bytes
    EXPECT_EQ(v.motionState, "卸过料");
    v.motionState = "卸过料卸过料";
    EXPECT_EQ(v.motionState, "卸过料卸");
    MarkerRecord m;
    m.flag = "01";
    EXPECT_EQ(m.flag, "0");
    m.flag = "厂";
    EXPECT_TRUE(m.flag.empty());
    CustomerRecord c;
    c.linkman.name = "欧阳小明明";  // 10 bytes in a field of 10
    EXPECT_EQ(c.linkman.name, "欧阳小明");
    // A copy between fields of different widths is cut to the narrower one.
    TaskRecord t;
    t.ht_name = std::string(300, 'x');
    v.projectName = t.ht_name;
    EXPECT_EQ(v.projectName.size(), 99u);
}

TEST(FixedTextTest, ComparesAndJoinsLikeText)
{
    FixedText<20> a = "RWD";
    const std::string s = "12";
    EXPECT_TRUE(a == "RWD");
    EXPECT_TRUE("RWD" == a);
    EXPECT_TRUE(a == std::string("RWD"));
    EXPECT_FALSE(a == s);
    EXPECT_EQ("JS" + FixedText<10>("7"), "JS7");
    EXPECT_EQ(a + s, "RWD12");
    const std::string& ref = a;
    EXPECT_EQ(ref, "RWD");
    a.assign(static_cast<const char*>(nullptr));
    EXPECT_TRUE(a.empty());
    EXPECT_STREQ(a.c_str(), "");
}

}  // namespace
