// Byte encodings of the page addresses.
#include "app/browser/pageaddress.h"
#include "app/mainwnd.h"
#include "kit/gbk.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlEncode, EncodesHighBytesAndBlanksOnly)
{
    // The first and fourth rows are the same character in two encodings: GBK gives two escaped
    // bytes, UTF-8 three, so UrlEncode works on the bytes as given and converts nothing. The
    // address row shows that marks such as : / ? = & pass through.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        { kit::Utf8ToGbk("中"), "%D6%D0" },
        { "a b", "a+b" },
        { "http://h:89/a/b?x=1&y=2", "http://h:89/a/b?x=1&y=2" },
        { "中", "%E4%B8%AD" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlEncode(c.in), c.out) << c.in;
}

TEST(EncodeUtf8, CountsTheClosingZero)
{
    int count = 0;
    EXPECT_EQ(EncodeUtf8("中a", &count), "中a");
    // Three UTF-8 bytes for the first character, one for the letter and one for the closing zero
    // make 5.
    EXPECT_EQ(count, 5);
}

TEST(EncodeQueryValue, KeepsOnlyUnreservedBytes)
{
    EXPECT_EQ(EncodeQueryValue("aZ09-._~"), "aZ09-._~");
    // A blank becomes %20 here, where UrlEncode writes a plus.
    EXPECT_EQ(EncodeQueryValue("a&b#c=d+e f/?%"), "a%26b%23c%3Dd%2Be%20f%2F%3F%25");
    EXPECT_EQ(EncodeQueryValue("中"), "%E4%B8%AD");
}

TEST(PageAddress, HostPortAndFixedPartsAsGiven)
{
    EXPECT_EQ(MonitorPageAddress("1.2.3.4", 89, "u", "p", 42),
        "http://1.2.3.4:89/mymiravek/miravek/jsp/AutomaticLogin.jsp?uName=u&uPass=p&uType=100&42");
    EXPECT_EQ(ReportPageAddress("1.2.3.4", 89, "u", "p"),
        "http://1.2.3.4:89/kembrin/jsp/login/loginx.jsp?uName=u&uPass=p&uType=stc");
    // A second host and port show that neither is fixed in the address.
    EXPECT_EQ(MonitorPageAddress("h", 40123, "u", "p", 7),
        "http://h:40123/mymiravek/miravek/jsp/AutomaticLogin.jsp?uName=u&uPass=p&uType=100&7");
    EXPECT_EQ(ReportPageAddress("h", 40123, "u", "p"),
        "http://h:40123/kembrin/jsp/login/loginx.jsp?uName=u&uPass=p&uType=stc");
}

} // namespace
