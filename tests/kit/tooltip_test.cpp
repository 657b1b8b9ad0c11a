// Tooltips: plain text shown as HTML, escaped, one <br> per line end.
#include "kit/controlutil.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

// Sets each text as the tip of a fresh widget through kit::SetToolTip and compares the stored
// string, a positive width giving a table of that width and zero a paragraph that keeps white
// space.
TEST(ToolTip, TextIsEscapedAndItsLineEndsBreak)
{
    struct Case {
        std::string text;
        int width;
        std::string tip;
    };
    // A CR LF pair or a lone LF gives one break, while a CR with no LF after it stays in the text.
    const Case cases[] = {
        { "", 200, "<table width=\"200\"><tr><td></td></tr></table>" },
        { "车牌号码:川A1\r\nGPS时间:08:00", 200,
            "<table width=\"200\"><tr><td>车牌号码:川A1<br>GPS时间:08:00</td></tr></table>" },
        { "a<b>&\"c\"'", 0, "<p style=\"white-space:pre\">a&lt;b&gt;&amp;&quot;c&quot;'</p>" },
        { "a\nb\r\r\nc\r", 0, "<p style=\"white-space:pre\">a<br>b\r<br>c\r</p>" },
        { "%1 %2", 10, "<table width=\"10\"><tr><td>%1 %2</td></tr></table>" },
        { "a\xE4<", 0, "<p style=\"white-space:pre\">a\xEF\xBF\xBD&lt;</p>" }, // a cut character
    };
    for (const Case& c : cases) {
        QWidget widget;
        kit::SetToolTip(&widget, c.text, c.width);
        EXPECT_EQ(widget.toolTip().toStdString(), c.tip) << c.text;
    }
}

} // namespace
