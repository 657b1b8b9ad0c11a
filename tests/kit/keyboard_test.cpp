// The program's windows by keyboard and for assistive tools: every skin's
// tab stops go top to bottom over all its controls that take the focus, the
// windows made from it follow them, every edit is named by its label and
// every picture button by what it does, and a focused picture shows it.
#include "kit/button.h"
#include "kit/uiwnd.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRect>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// A control of a skin file as the file gives it.
struct SkinControl {
    QString className;
    QString name;
    QRect place;
    QString text;
    QString accessibleName;
};

struct SkinFileView {
    QSize size;
    std::vector<SkinControl> controls;
    QStringList tabStops;
};

QRect ReadRect(QXmlStreamReader& xml)
{
    std::map<QString, int> v;
    while (xml.readNextStartElement())
        v[xml.name().toString()] = xml.readElementText().toInt();
    return QRect(v["x"], v["y"], v["width"], v["height"]);
}

// Reads a property's value (a rect or a string) into control; the reader on
// the property.
void ReadProperty(QXmlStreamReader& xml, SkinControl& control)
{
    const QString name = xml.attributes().value(QLatin1String("name")).toString();
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("rect") && name == QLatin1String("geometry"))
            control.place = ReadRect(xml);
        else if (xml.name() == QLatin1String("string") && name == QLatin1String("text"))
            control.text = xml.readElementText();
        else if (xml.name() == QLatin1String("string") && name == QLatin1String("accessibleName"))
            control.accessibleName = xml.readElementText();
        else
            xml.skipCurrentElement();
    }
}

SkinFileView ReadSkinFileView(const QString& skin)
{
    SkinFileView view;
    QFile file(QStringLiteral(":/skin/%1.ui").arg(skin));
    if (!file.open(QIODevice::ReadOnly))
        return view;
    QXmlStreamReader xml(&file);
    xml.readNextStartElement(); // <ui>
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("widget")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("property")) {
                    SkinControl top;
                    ReadProperty(xml, top);
                    if (!top.place.isEmpty())
                        view.size = top.place.size();
                } else if (xml.name() == QLatin1String("widget")) {
                    SkinControl c;
                    c.className = xml.attributes().value(QLatin1String("class")).toString();
                    c.name = xml.attributes().value(QLatin1String("name")).toString();
                    while (xml.readNextStartElement()) {
                        if (xml.name() == QLatin1String("property"))
                            ReadProperty(xml, c);
                        else
                            xml.skipCurrentElement();
                    }
                    view.controls.push_back(c);
                } else {
                    xml.skipCurrentElement();
                }
            }
        } else if (xml.name() == QLatin1String("tabstops")) {
            while (xml.readNextStartElement())
                view.tabStops.append(xml.readElementText());
        } else {
            xml.skipCurrentElement();
        }
    }
    return view;
}

// The control kinds that Tab stops at.
bool TakesFocus(const QString& className)
{
    static const QSet<QString> kinds = { "CButton", "CEdit", "CMultiEdit", "CComboBox", "CDateTimeCtrl", "CListCtrl",
        "CTreeCtrl", "CCheckBox", "CRadioButton", "CImageRadio" };
    return kinds.contains(className);
}

// The control kinds a user types or picks a value in.
bool IsEdit(const QString& className)
{
    return className == "CEdit" || className == "CMultiEdit" || className == "CComboBox"
        || className == "CDateTimeCtrl";
}

// The box that closes a skinned window: a small button in its top right
// corner (as the kit finds it).
bool IsCloseBox(const SkinControl& c, const QSize& skin)
{
    return c.className == "CButton" && c.place.top() <= 8 && skin.width() - (c.place.right() + 1) <= 24
        && c.place.width() <= 50 && c.place.height() <= 32;
}

// A dialog's own buttons, in the column at its right.
bool EndsTheDialog(const SkinControl& c)
{
    return c.name == "btnOk" || c.name == "btnCancel";
}

// Every skin window of the program.
std::vector<std::string> ProgramSkins()
{
    std::vector<std::string> skins;
    for (const QString& f : QDir(QStringLiteral(":/skin")).entryList({ "*.ui" }, QDir::Files, QDir::Name))
        if (f.startsWith("IDW_") || f.startsWith("IDD_"))
            skins.push_back(f.chopped(3).toStdString());
    return skins;
}

class SkinWnd : public CUIWnd {
public:
    explicit SkinWnd(const std::string& skin) { m_strSkinWindowName = skin; }
};

// The names of the window's own controls in the order Tab goes through them,
// from the window round to itself.
QStringList FocusChainNames(QWidget* window, const QSet<QString>& controls)
{
    QStringList names;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (w->parentWidget() == window && controls.contains(w->objectName()))
            names.append(w->objectName());
    return names;
}

std::string Joined(const QStringList& names)
{
    return names.join(QLatin1Char(' ')).toStdString();
}

class SkinKeyboard : public ::testing::TestWithParam<std::string> {
protected:
    QString Skin() const { return QString::fromStdString(GetParam()); }
};

// The skin's tab stops name each control that takes the focus once, and no
// other; they go row by row from the top, left to right in a row, with a
// dialog's own buttons after its fields and the close box last.
TEST_P(SkinKeyboard, TabStopsGoTopToBottomOverEveryControl)
{
    const SkinFileView view = ReadSkinFileView(Skin());
    ASSERT_FALSE(view.size.isEmpty());
    std::map<QString, const SkinControl*> byName;
    QStringList focusable;
    for (const SkinControl& c : view.controls) {
        byName[c.name] = &c;
        if (TakesFocus(c.className))
            focusable.append(c.name);
    }
    QStringList stops = view.tabStops;
    QStringList sortedStops = stops;
    sortedStops.sort();
    focusable.sort();
    EXPECT_EQ(sortedStops, focusable);
    if (!stops.isEmpty() && byName.count(stops.last()) && IsCloseBox(*byName[stops.last()], view.size))
        stops.removeLast();
    while (!stops.isEmpty() && byName.count(stops.last()) && EndsTheDialog(*byName[stops.last()]))
        stops.removeLast();
    constexpr int kRow = 10; // controls whose tops are this close stand in one row
    const SkinControl* previous = nullptr;
    for (const QString& stop : stops) {
        ASSERT_TRUE(byName.count(stop)) << stop.toStdString();
        const SkinControl& b = *byName[stop];
        // An editor shown over a list's cell follows its list.
        if (previous && previous->place.contains(b.place))
            continue;
        if (!previous) {
            previous = &b;
            continue;
        }
        const SkinControl& a = *previous;
        previous = &b;
        EXPECT_FALSE(IsCloseBox(b, view.size)) << b.name.toStdString() << " is not the last stop";
        EXPECT_FALSE(EndsTheDialog(b)) << b.name.toStdString() << " comes before a field";
        const bool sameRow = std::abs(b.place.top() - a.place.top()) <= kRow;
        EXPECT_TRUE(sameRow ? b.place.left() > a.place.left() : b.place.top() > a.place.top())
            << a.name.toStdString() << " then " << b.name.toStdString();
    }
}

// A window made from the skin, as a window of its own and as a hidden page
// (the controls are made in another form first, or right in the page), goes
// through its controls in the skin's order.
TEST_P(SkinKeyboard, TheWindowFollowsTheSkinsTabStops)
{
    const SkinFileView view = ReadSkinFileView(Skin());
    if (view.tabStops.isEmpty())
        GTEST_SKIP() << "no control takes the focus";
    const QSet<QString> stops(view.tabStops.begin(), view.tabStops.end());

    SkinWnd top(GetParam());
    ASSERT_TRUE(top.CreateTopLevel(""));
    EXPECT_EQ(Joined(FocusChainNames(&top, stops)), Joined(view.tabStops)) << "as a window";
    // Shown, it has the focus on its first stop that can take it.
    top.show();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    QString expected;
    for (const QString& stop : view.tabStops) {
        const QWidget* w = top.findChild<QWidget*>(stop);
        if (w && w->isVisible() && w->isEnabled()) {
            expected = stop;
            break;
        }
    }
    const QWidget* focus = QApplication::focusWidget();
    while (focus && focus->parentWidget() != &top)
        focus = focus->parentWidget();
    EXPECT_EQ((focus ? focus->objectName() : QString()).toStdString(), expected.toStdString());

    QWidget parent;
    auto* page = new SkinWnd(GetParam());
    ASSERT_TRUE(page->Create(&parent, 300, false));
    page->show();
    EXPECT_EQ(Joined(FocusChainNames(page, stops)), Joined(view.tabStops)) << "as a page";
}

// Each edit, combo box and date control tells an assistive tool its name;
// so does each button without a caption (a picture, a "×").
TEST_P(SkinKeyboard, EditsAndPictureButtonsHaveAccessibleNames)
{
    const SkinFileView view = ReadSkinFileView(Skin());
    SkinWnd wnd(GetParam());
    ASSERT_TRUE(wnd.CreateTopLevel(""));
    for (const SkinControl& c : view.controls) {
        const bool pictureButton = (c.className == "CButton" || c.className == "CCheckBox")
            && (c.text.trimmed().isEmpty() || c.text.trimmed() == QStringLiteral("×"));
        if (!IsEdit(c.className) && !pictureButton)
            continue;
        auto* w = wnd.findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr) << c.name.toStdString();
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr) << c.name.toStdString();
        const QString name = a->text(QAccessible::Name);
        EXPECT_FALSE(name.trimmed().isEmpty()) << c.name.toStdString() << " has no name";
        EXPECT_NE(name.trimmed(), QStringLiteral("×")) << c.name.toStdString();
    }
}

std::string SkinName(const ::testing::TestParamInfo<std::string>& info)
{
    return info.param;
}

INSTANTIATE_TEST_SUITE_P(Skins, SkinKeyboard, ::testing::ValuesIn(ProgramSkins()), SkinName);

struct NameCase {
    const char* skin;
    const char* control;
    const char* name;
};

// The names an assistive tool reads out: the picture buttons by what they
// do, the edits by their labels.
TEST(AccessibleNames, PictureButtonsByWhatTheyDoAndEditsByTheirLabels)
{
    const NameCase cases[] = {
        { "IDW_MAIN", "IDC_BTN_SETTING", "设置" },
        { "IDW_MAIN", "IDC_BTN_MIN", "最小化" },
        { "IDW_MAIN", "IDC_BTN_CLOSE", "关闭" },
        { "IDW_MAIN", "IDC_BTN_LOGIN_LOGOUT", "注销" },
        { "IDW_WINDOW_ALARM", "IDC_BTN_CLOSE_ALARM", "关闭" },
        { "IDW_RWD_GCYL", "IDC_BTN_RWD_CHAXUN_CLOSE", "关闭" },
        { "IDW_LOGIN", "IDC_EDT_LONG_SERVER", "服务器地址" },
        { "IDW_LOGIN", "IDC_EDT_LOGIN_USER", "用户名" },
        { "IDW_LOGIN", "IDC_EDT_LOGIN_PASSWORD", "密码" },
        { "IDW_USER_ADD", "IDC_EDT_SUB_JBXX_MC", "客户名称" },
        { "IDW_WORKORDER", "IDC_CMB_RWD_JBXX_CQ", "厂区" },
        { "IDW_GONGCHENG", "IDC_DATETIME_GC_JBXX_GCSTIME", "工程起始日期" },
        { "IDD_CHANGECODE", "IDC_CMB_CHANGECODE_KIND", "车辆类别" },
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.skin) + " " + c.control);
        SkinWnd wnd(c.skin);
        ASSERT_TRUE(wnd.CreateTopLevel(""));
        auto* w = wnd.findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(w, nullptr);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), c.name);
    }
}

struct FocusCase {
    const char* what;
    std::function<QAbstractButton*(QWidget*)> make;
};

// A picture control with the focus looks unlike the same control without it.
TEST(PictureFocus, AFocusedPictureControlShowsItsFocus)
{
    const FocusCase cases[] = {
        { "picture button",
            [](QWidget* p) {
                auto* b = new CButton(p);
                b->SetBitmap("ico_setting.bmp");
                b->setGeometry(10, 10, 33, 20);
                return b;
            } },
        { "picture check box",
            [](QWidget* p) {
                auto* b = new CCheckBox(p);
                b->SetBitmap("ico_max.bmp");
                b->setGeometry(10, 10, 33, 20);
                return b;
            } },
        { "menu button",
            [](QWidget* p) {
                auto* b = new CImageRadio(p);
                b->SetBitmap("menu_user.bmp");
                b->setText(QStringLiteral("档案管理"));
                b->setGeometry(10, 10, 114, 98);
                return b;
            } },
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.resize(200, 150);
        auto* other = new QPushButton(QStringLiteral("其它"), &window);
        other->setGeometry(10, 120, 60, 24);
        QAbstractButton* b = c.make(&window);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 2000));
        const QImage without = b->grab().toImage();
        b->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return b->hasFocus(); }, 2000));
        const QImage with = b->grab().toImage();
        EXPECT_TRUE(with != without) << "the focus does not show";
    }
}

} // namespace
