// Texts of the server, a file or a user are shown as text: markup in them is
// shown as it is written, never read.
#include "kit/controlutil.h"
#include "kit/listctrl.h"
#include "kit/statictext.h"
#include "kit/treectrl.h"

#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const std::string kLure = "<font size=7 color=red>登录</font><img src=\"file:///etc/passwd\">";

TEST(PlainText, LabelsShowMarkupAsText)
{
    std::unique_ptr<QLabel> labels[] = { std::make_unique<QLabel>(), std::make_unique<CStatic>() };
    for (auto& label : labels) {
        // A label whose caption was plain before gets the server's text.
        kit::SetWidgetText(label.get(), "服务器异常");
        kit::SetWidgetText(label.get(), kLure);
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->metaObject()->className();
        EXPECT_EQ(label->text().toStdString(), kLure);
    }
    // A static of the skin is plain from the start.
    CStatic fromSkin;
    fromSkin.setText(QString::fromStdString(kLure));
    EXPECT_EQ(fromSkin.textFormat(), Qt::PlainText);
}

TEST(PlainText, TipsAndCellsShowMarkupAsText)
{
    QWidget widget;
    kit::SetToolTip(&widget, kLure, 0);
    EXPECT_EQ(widget.toolTip().toStdString().find("<font"), std::string::npos);
    EXPECT_NE(widget.toolTip().toStdString().find("&lt;font size=7"), std::string::npos);

    CListCtrl list;
    list.InsertColumn(0, "工地");
    ASSERT_EQ(list.InsertItem(0, kLure), 0);
    EXPECT_EQ(list.GetItemText(0, 0), kLure);

    CTreeCtrl tree;
    const HTREEITEM item = tree.InsertItem(kLure);
    EXPECT_EQ(tree.GetItemText(item), kLure);
}

} // namespace
