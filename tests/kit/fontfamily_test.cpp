// The print-out's Chinese font names find the CJK font of their face among
// those installed.
#include "kit/paintersurface.h"

#include <gtest/gtest.h>

namespace {

// The installed fonts are part of the case, so the result does not depend on the machine the test
// runs on.
struct FamilyCase {
    const char* what;
    const char* name;
    QStringList installed;
    const char* family;
};

TEST(FontFamily, ChineseFacesFindAnInstalledFontOfTheirKind)
{
    const QStringList heiOnly = { "DejaVu Sans", "WenQuanYi Zen Hei" };
    const QStringList both = { "DejaVu Sans", "WenQuanYi Zen Hei", "AR PL UMing CN" };
    const QStringList noto = { "Noto Sans CJK SC", "Noto Serif CJK SC" };
    const QStringList serifOnly = { "AR PL UMing TW" };
    // The cases show the order of choice: a font of the same kind, else a CJK font of the other
    // kind, else "WenQuanYi Zen Hei" even though the list lacks it. A name that is not one of the
    // Chinese faces comes back unchanged, installed or not.
    const FamilyCase cases[] = {
        { "宋体 with a serif font installed", "宋体", both, "AR PL UMing CN" },
        { "SimSun with a serif font installed", "SimSun", both, "AR PL UMing CN" },
        { "宋体 with Noto", "宋体", noto, "Noto Serif CJK SC" },
        { "宋体 without a serif font", "宋体", heiOnly, "WenQuanYi Zen Hei" },
        { "黑体 with both kinds", "黑体", both, "WenQuanYi Zen Hei" },
        { "黑体 with Noto", "黑体", noto, "Noto Sans CJK SC" },
        { "SimHei with a serif font only", "SimHei", serifOnly, "AR PL UMing TW" },
        { "宋体 with no CJK font at all", "宋体", { "DejaVu Sans" }, "WenQuanYi Zen Hei" },
        { "any other name stays", "Times New Roman", both, "Times New Roman" },
    };
    // EXPECT lets the remaining cases run after a failure, and the case's description tells which
    // one failed.
    for (const FamilyCase& c : cases)
        EXPECT_EQ(kit::InstalledFontFamily(c.name, c.installed).toStdString(), c.family) << c.what;
}

} // namespace
