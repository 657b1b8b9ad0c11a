// The program's pictures on a screen of twice the density: each truck, plant
// and site picture, menu icon and title button has its own drawing at twice
// the pixels, which takes the 1x picture's place at its size.
#include "kit/controlutil.h"
#include "kit/imagelist.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> PicturesAtTwice()
{
    std::vector<std::string> names;
    for (int n = 168; n <= 181; ++n) // tree icons, card trucks
        names.push_back(std::to_string(n) + ".png");
    for (int n = 191; n <= 201; ++n) // site pictures, strip trucks
        names.push_back(std::to_string(n) + ".png");
    for (const char* name : { "car_yellow.bmp", "car_blue.bmp", "car_bc_orange.bmp", "ico_quorlen_start.bmp",
             "ico_quorlen_end.bmp", "quorlen_pic_work.bmp", "menu_user.bmp", "menu_gongcheng.bmp", "menu_xiehuo.bmp",
             "menu_renwu.bmp", "menu_quorlen.bmp", "menu_jiankong.bmp", "menu_report.bmp", "ico_setting.bmp",
             "ico_small.bmp", "ico_close.bmp", "logout.bmp", "chaxun_ico_close.bmp" })
        names.push_back(name);
    return names;
}

class PictureAtTwice : public ::testing::TestWithParam<std::string> { };

TEST_P(PictureAtTwice, IsDrawnInTwiceThePixelsAndTakesThePlaceOfThe1xPicture)
{
    const QPixmap one = kit::LoadImageFile(GetParam(), 1.0);
    const QPixmap two = kit::LoadImageFile(GetParam(), 2.0);
    ASSERT_FALSE(one.isNull());
    ASSERT_FALSE(two.isNull());
    EXPECT_EQ(one.devicePixelRatio(), 1.0);
    EXPECT_EQ(two.devicePixelRatio(), 2.0);
    EXPECT_EQ(two.size(), one.size() * 2);
    EXPECT_EQ(two.deviceIndependentSize().toSize(), one.size());
    // Drawn anew, not the 1x picture blown up.
    const QImage blownUp = one.toImage().scaled(one.size() * 2).convertToFormat(QImage::Format_ARGB32);
    QImage drawn = two.toImage().convertToFormat(QImage::Format_ARGB32);
    drawn.setDevicePixelRatio(1.0);
    EXPECT_TRUE(drawn != blownUp) << "the 1x picture blown up";
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureAtTwice, ::testing::ValuesIn(PicturesAtTwice()),
    [](const ::testing::TestParamInfo<std::string>& info) {
        std::string name = info.param.substr(0, info.param.find('.'));
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return "Picture_" + name;
    });

// A picture with no drawing at twice the density is the 1x one on any screen.
TEST(PictureAtTwiceMissing, FallsBackToThe1xPicture)
{
    const QPixmap strip = kit::LoadImageFile("182.png", 2.0);
    ASSERT_FALSE(strip.isNull());
    EXPECT_EQ(strip.devicePixelRatio(), 1.0);
    EXPECT_TRUE(kit::LoadImageFile("no_such_picture.bmp", 2.0).isNull());
}

// An image list cuts a picture drawn at twice the density into images of its
// size, not into four times as many quarters.
TEST(PictureAtTwiceInAList, IsCutIntoImagesOfTheListsSize)
{
    const struct {
        const char* what;
        qreal ratio;
    } cases[] = { { "1x", 1.0 }, { "2x", 2.0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CImageList list;
        list.Create(16, 16);
        ASSERT_EQ(list.Add(kit::LoadImageFile("169.png", c.ratio)), 0);
        EXPECT_EQ(list.GetImageCount(), 1);
    }
}

} // namespace
