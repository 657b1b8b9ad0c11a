// Record text fields: the whole text, ended only by a zero byte.
#include "app/model/records.h"
#include "app/model/recordtext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RecordTextTest, KeepsTheWholeTextUpToAZeroByte)
{
    const struct {
        std::string text;
        std::string kept;
    } cases[] = {
        { "", "" },
        { "abcde", "abcde" },
        { "中国人民建设集团有限公司第三十二分公司", "中国人民建设集团有限公司第三十二分公司" },
        { std::string(400, 'x'), std::string(400, 'x') },
        { std::string("ab\0cd", 5), "ab" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RecordText field = c.text;
        EXPECT_EQ(field.str(), c.kept);
        // Written over a longer text, and with its own text.
        RecordText reused = "一段更长的旧文本一段更长的旧文本";
        reused = c.text;
        EXPECT_EQ(reused.str(), c.kept);
        reused = std::string_view(reused.str());
        EXPECT_EQ(reused.str(), c.kept);
    }
}

TEST(RecordTextTest, RecordFieldsKeepLongTexts)
{
    // Texts the server holds longer than the fields the records once had.
    CustomerRecord c;
    c.information.name = "四川省成都市青羊区第一建筑工程有限公司";
    c.linkman.name = "欧阳小明明";
    c.remark = "月底前结清上月全部货款";
    EXPECT_EQ(c.information.name, "四川省成都市青羊区第一建筑工程有限公司");
    EXPECT_EQ(c.linkman.name, "欧阳小明明");
    EXPECT_EQ(c.remark, "月底前结清上月全部货款");
    MarkerRecord m;
    m.flag = "01";
    EXPECT_EQ(m.flag, "01");
    // A copy between fields takes the whole text.
    TaskRecord t;
    t.ht_name = std::string(300, 'x');
    VehicleRecord v;
    v.projectName = t.ht_name;
    EXPECT_EQ(v.projectName.size(), 300u);
}

TEST(RecordTextTest, ComparesAndJoinsLikeText)
{
    RecordText a = "RWD";
    const std::string s = "12";
    EXPECT_TRUE(a == "RWD");
    EXPECT_TRUE("RWD" == a);
    EXPECT_TRUE(a == std::string("RWD"));
    EXPECT_FALSE(a == s);
    EXPECT_EQ("JS" + RecordText("7"), "JS7");
    EXPECT_EQ(a + s, "RWD12");
    const std::string& ref = a;
    EXPECT_EQ(ref, "RWD");
    a.assign(static_cast<const char*>(nullptr));
    EXPECT_TRUE(a.empty());
    EXPECT_STREQ(a.c_str(), "");
}

} // namespace
