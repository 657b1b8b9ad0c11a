// The window base: skin loading, ids, the message map, timers, modal runs,
// message boxes, menus and data exchange, and the frame a skin draws.
#include "kit/button.h"
#include "kit/controlutil.h"
#include "kit/dataexchange.h"
#include "kit/edit.h"
#include "kit/menu.h"
#include "kit/messagebox.h"
#include "kit/seams.h"
#include "kit/testresponder.h"
#include "kit/uiwnd.h"
#include "kit/windowframe.h"
#include "res/resource.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

constexpr int kBtnOk = 5001;
constexpr int kEdtName = 5002;
constexpr int kMenuFirst = 7001;
constexpr int kMenuSecond = 7002;

class TestWnd : public CUIWnd {
public:
    TestWnd()
    {
        m_strSkinWindowName = "KIT_TEST";
        OnCommand(kBtnOk, &TestWnd::OnBtnOk);
        OnCommand(kEdtName, EN_CHANGE, &TestWnd::OnNameChanged);
        OnCommand(kMenuSecond, &TestWnd::OnMenuSecond);
    }
    void OnBtnOk() { ++clicks; }
    void OnNameChanged() { ++nameChanges; }
    void OnMenuSecond() { ++menuSecond; }
    void OnTimer(int id) override
    {
        fired.push_back(id);
        if (id == 2)
            KillTimer(2);
    }
    void DoDataExchange(CDataExchange& dx) override
    {
        DDX_Text(dx, kEdtName, count);
        DDV_MinMaxInt(dx, count, 1, 99);
    }
    int OnCreate() override
    {
        ++creates;
        return 0;
    }

    int clicks = 0;
    int nameChanges = 0;
    int menuSecond = 0;
    int creates = 0;
    int count = 0;
    std::vector<int> fired;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { kit::TestResponder::Get()->Reset(); }
    kit::TestResponder& responder() { return *kit::TestResponder::Get(); }
};

TEST_F(WindowTest, SkinWindowFindsControlsByIdAndName)
{
    TestWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel(""));
    EXPECT_EQ(wnd.creates, 1);
    EXPECT_EQ(wnd.SkinSize(), QSize(400, 300));
    EXPECT_EQ(wnd.GetWindowText(), "测试窗口");
    ASSERT_NE(wnd.GetDlgItem(kBtnOk), nullptr);
    EXPECT_EQ(wnd.GetDlgItemText(kBtnOk), "确定");
    EXPECT_EQ(wnd.GetDlgItemText(IDC_STA_VER), "版本");
    EXPECT_EQ(wnd.GetDlgItem(kBtnOk)->geometry(), QRect(10, 10, 80, 24));
    EXPECT_EQ(wnd.GetDlgItem(4242), nullptr);
}

class StyledWnd : public CUIWnd {
public:
    StyledWnd() { m_strSkinWindowName = "KIT_STYLED"; }
};

TEST_F(WindowTest, WindowsOfOneSkinHaveTheirOwnStyledControls)
{
    constexpr int kStaPlain = 5101;
    constexpr int kStaBold = 5102;
    StyledWnd first;
    StyledWnd second;
    second.setObjectName("second");
    ASSERT_TRUE(first.CreateTopLevel(""));
    ASSERT_TRUE(second.CreateTopLevel(""));
    EXPECT_EQ(first.objectName(), "KIT_STYLED");
    EXPECT_EQ(second.objectName(), "second");
    for (StyledWnd* wnd : { &first, &second }) {
        EXPECT_TRUE(wnd->styleSheet().contains("QLabel { color: #123456; }"));
        EXPECT_EQ(wnd->SkinSize(), QSize(200, 80));
        ASSERT_NE(wnd->GetDlgItem(kStaPlain), nullptr);
        EXPECT_EQ(wnd->GetDlgItem(kStaPlain)->parentWidget(), wnd);
        EXPECT_EQ(wnd->GetDlgItem(kStaBold)->geometry(), QRect(10, 40, 80, 20));
    }
    EXPECT_NE(first.GetDlgItem(kStaPlain), second.GetDlgItem(kStaPlain));
    first.SetDlgItemText(kStaPlain, "丙");
    EXPECT_EQ(first.GetDlgItemText(kStaPlain), "丙");
    EXPECT_EQ(second.GetDlgItemText(kStaPlain), "甲");

    // The skin's style sheet reaches the controls of both.
    first.show();
    second.show();
    for (StyledWnd* wnd : { &first, &second }) {
        QWidget* plain = wnd->GetDlgItem(kStaPlain);
        QWidget* bold = wnd->GetDlgItem(kStaBold);
        EXPECT_EQ(plain->palette().color(QPalette::WindowText), QColor(0x12, 0x34, 0x56));
        EXPECT_FALSE(plain->font().bold());
        EXPECT_TRUE(bold->font().bold());
    }
}

// A window that never shows one control of its skin.
class LeavingOutWnd : public CUIWnd {
public:
    LeavingOutWnd(const char* skin, int unused)
        : m_nUnused(unused)
    {
        m_strSkinWindowName = skin;
    }
    bool UsesSkinControl(int id) const override { return id != m_nUnused; }

private:
    int m_nUnused;
};

TEST_F(WindowTest, ControlsTheWindowNeverShowsAreNotMade)
{
    struct Case {
        const char* skin; // a plain skin (read once) and one loaded from its file
        int unused;
        int kept;
    };
    QWidget parent;
    for (const Case& c : { Case { "KIT_STYLED", 5102, 5101 }, Case { "KIT_TEST", kEdtName, kBtnOk } }) {
        // A top-level window, and a child made hidden (whose plain skin's
        // controls are made right in it).
        LeavingOutWnd top(c.skin, c.unused);
        LeavingOutWnd child(c.skin, c.unused);
        ASSERT_TRUE(top.CreateTopLevel("")) << c.skin;
        ASSERT_TRUE(child.Create(&parent, 501, false)) << c.skin;
        for (LeavingOutWnd* wnd : { &top, &child }) {
            EXPECT_EQ(wnd->GetDlgItem(c.unused), nullptr) << c.skin;
            ASSERT_NE(wnd->GetDlgItem(c.kept), nullptr) << c.skin;
            EXPECT_EQ(wnd->GetDlgItem(c.kept)->parentWidget(), wnd) << c.skin;
        }
    }
}

TEST_F(WindowTest, AChildMadeHiddenShowsItsControlsAsOneMadeShown)
{
    constexpr int kStaPlain = 5101;
    constexpr int kStaBold = 5102;
    QWidget parent;
    parent.setStyleSheet("QWidget { font-size: 11px; }");
    // A page that has been polished before its windows are made (the card
    // panel of the board).
    parent.ensurePolished();
    StyledWnd hidden;
    StyledWnd shown;
    ASSERT_TRUE(hidden.Create(&parent, 401, false));
    ASSERT_TRUE(shown.Create(&parent, 402, true));
    EXPECT_TRUE(hidden.isHidden());
    EXPECT_EQ(hidden.SkinSize(), QSize(200, 80));
    EXPECT_EQ(hidden.size(), QSize(200, 80));
    ASSERT_NE(hidden.GetDlgItem(kStaPlain), nullptr);
    EXPECT_EQ(hidden.GetDlgItem(kStaPlain)->parentWidget(), &hidden);
    EXPECT_EQ(hidden.GetDlgItemText(kStaBold), "乙");
    // The event loop polishes nothing of the hidden window: its first show does.
    QCoreApplication::processEvents();
    EXPECT_FALSE(hidden.testAttribute(Qt::WA_WState_Polished));
    EXPECT_FALSE(hidden.GetDlgItem(kStaBold)->testAttribute(Qt::WA_WState_Polished));
    parent.show();
    hidden.show();
    for (int id : { kStaPlain, kStaBold }) {
        QWidget* a = hidden.GetDlgItem(id);
        QWidget* b = shown.GetDlgItem(id);
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(a->isVisible());
        EXPECT_EQ(a->geometry(), b->geometry());
        EXPECT_EQ(a->font(), b->font());
        EXPECT_EQ(a->palette().color(QPalette::WindowText), b->palette().color(QPalette::WindowText));
        EXPECT_EQ(a->palette().color(QPalette::WindowText), QColor(0x12, 0x34, 0x56));
    }
    EXPECT_TRUE(hidden.GetDlgItem(kStaBold)->font().bold());
    EXPECT_EQ(hidden.grab().toImage(), shown.grab().toImage());
}

class NoSkinWnd : public CUIWnd {
public:
    NoSkinWnd() { m_strSkinWindowName = "NO_SUCH_WINDOW"; }
};

TEST_F(WindowTest, MissingSkinFailsCreation)
{
    NoSkinWnd wnd;
    EXPECT_FALSE(wnd.CreateTopLevel(""));
    EXPECT_FALSE(wnd.IsCreated());
}

TEST_F(WindowTest, ChildPageCarriesItsIdAndVisibility)
{
    TestWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel(""));
    TestWnd page;
    ASSERT_TRUE(page.Create(&parent, 301, false));
    EXPECT_EQ(page.parentWidget(), &parent);
    EXPECT_EQ(page.GetDlgCtrlID(), 301);
    EXPECT_TRUE(page.isHidden());
    EXPECT_EQ(parent.GetDlgItem(301), &page);
    // The page's controls belong to the page, not to the parent.
    EXPECT_EQ(parent.GetDlgItem(kBtnOk), parent.GetDlgItem(kBtnOk));
    EXPECT_NE(parent.GetDlgItem(kBtnOk), page.GetDlgItem(kBtnOk));
}

// A page made to have its controls later gets them, made once and in its
// place, at the first of its first show and the first ask for a control.
TEST_F(WindowTest, APageMadeLaterGetsItsControlsAtItsFirstShowOrRead)
{
    TestWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel(""));
    parent.show();
    for (const bool bShowFirst : { true, false }) {
        SCOPED_TRACE(bShowFirst ? "shown first" : "read first");
        TestWnd page;
        ASSERT_TRUE(page.CreateHiddenLater(&parent, 302));
        EXPECT_TRUE(page.IsCreated());
        EXPECT_TRUE(page.isHidden());
        EXPECT_EQ(page.GetDlgCtrlID(), 302);
        EXPECT_FALSE(page.HasControls());
        EXPECT_EQ(page.creates, 0);
        page.setGeometry(5, 6, 70, 40);
        if (bShowFirst) {
            page.show();
            EXPECT_EQ(page.creates, 1);
            EXPECT_TRUE(page.HasControls());
            ASSERT_NE(page.GetDlgItem(kBtnOk), nullptr);
            EXPECT_TRUE(page.GetDlgItem(kBtnOk)->isVisible());
        } else {
            ASSERT_NE(page.GetDlgItem(kBtnOk), nullptr);
            EXPECT_EQ(page.creates, 1);
            EXPECT_TRUE(page.isHidden());
        }
        EXPECT_EQ(page.geometry(), QRect(5, 6, 70, 40));
        page.SetDlgItemText(kEdtName, "abc");
        EXPECT_EQ(page.nameChanges, 1);
        page.hide();
        page.show();
        EXPECT_EQ(page.creates, 1);
    }
}

TEST_F(WindowTest, CommandsAndNotificationsReachMappedHandlers)
{
    TestWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel(""));
    wnd.show();
    QTest::mouseClick(wnd.GetDlgItem(kBtnOk), Qt::LeftButton);
    EXPECT_EQ(wnd.clicks, 1);
    wnd.SetDlgItemText(kEdtName, "abc");
    EXPECT_EQ(wnd.nameChanges, 1);
    wnd.SendCommand(kBtnOk);
    EXPECT_EQ(wnd.clicks, 2);
    wnd.SendCommand(9999); // unmapped: nothing happens
    EXPECT_EQ(wnd.clicks, 2);
}

TEST_F(WindowTest, TimersFireByIdAndStopWhenKilled)
{
    TestWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel(""));
    wnd.SetTimer(1, 5);
    wnd.SetTimer(2, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::count(wnd.fired.begin(), wnd.fired.end(), 1) >= 3; }, 5000));
    EXPECT_EQ(std::count(wnd.fired.begin(), wnd.fired.end(), 2), 1); // killed in its own handler
    EXPECT_FALSE(wnd.HasTimer(2));
    wnd.KillTimer(1);
    const auto before = wnd.fired.size();
    QTest::qWait(30);
    EXPECT_EQ(wnd.fired.size(), before);
}

TEST_F(WindowTest, ModalWindowIsDrivenByTheTest)
{
    responder().QueueModal([](CUIWnd& w) {
        w.SetDlgItemText(kEdtName, "42");
        w.EndDialog(IDOK);
    });
    TestWnd dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetDlgItemText(kEdtName), "42");
    EXPECT_EQ(responder().ModalCount(), 1);

    // With no handler queued the window ends as by its close box.
    TestWnd other;
    EXPECT_EQ(other.DoModal(), IDCANCEL);
}

TEST_F(WindowTest, MessageBoxesAreRecordedAndAnsweredInOrder)
{
    responder().QueueBoxAnswer(IDNO);
    EXPECT_EQ(kit::MessageBox(nullptr, "删除吗？", "调度", MB_YESNO), IDNO);
    EXPECT_EQ(kit::MessageBox(nullptr, "再问", "调度", MB_YESNO), IDYES);
    EXPECT_EQ(kit::MessageBox(nullptr, "好", "调度"), IDOK);
    ASSERT_EQ(responder().Boxes().size(), 3u);
    EXPECT_EQ(responder().Boxes()[0].text, "删除吗？");
    EXPECT_EQ(responder().Boxes()[0].caption, "调度");
}

TEST_F(WindowTest, PopupMenuChoiceBecomesACommand)
{
    TestWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel(""));
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kMenuFirst, "第一");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 7003, "灰色");
    menu.AppendMenu(MF_STRING, kMenuSecond, "第二");

    responder().QueueMenuChoice("第二");
    EXPECT_EQ(menu.TrackPopupMenu(QPoint(0, 0), &wnd), kMenuSecond);
    EXPECT_EQ(wnd.menuSecond, 1);

    responder().QueueMenuChoice("灰色"); // a disabled item cannot be chosen
    EXPECT_EQ(menu.TrackPopupMenu(QPoint(0, 0), &wnd, true), 0);
    EXPECT_EQ(menu.TrackPopupMenu(QPoint(0, 0), &wnd, true), 0); // dismissed
    ASSERT_EQ(responder().Menus().size(), 3u);
    EXPECT_EQ(responder().Menus()[0].items, (std::vector<std::string> { "第一", "灰色", "第二" }));
}

TEST_F(WindowTest, DataExchangeChecksIntegersAndRanges)
{
    TestWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel(""));
    struct Case {
        const char* text;
        bool ok;
        int value;
        const char* message;
    } cases[] = {
        { "12", true, 12, nullptr },
        { " 7 ", true, 7, nullptr },
        { "abc", false, 0, "请输入一个整数。" },
        { "100", false, 100, "请输入一个介于 1 和 99 之间的整数。" },
        { "", false, 0, "请输入一个整数。" },
    };
    for (const Case& c : cases) {
        responder().Reset();
        wnd.count = 0;
        wnd.SetDlgItemText(kEdtName, c.text);
        EXPECT_EQ(wnd.UpdateData(true), c.ok) << c.text;
        EXPECT_EQ(wnd.count, c.value) << c.text;
        if (c.message) {
            ASSERT_EQ(responder().Boxes().size(), 1u) << c.text;
            EXPECT_EQ(responder().Boxes()[0].text, c.message);
        } else {
            EXPECT_TRUE(responder().Boxes().empty()) << c.text;
        }
    }
    wnd.count = 5;
    EXPECT_TRUE(wnd.UpdateData(false));
    EXPECT_EQ(wnd.GetDlgItemText(kEdtName), "5");
}

TEST_F(WindowTest, ClockAndFolderCanBeSet)
{
    responder().SetClock(1700000000);
    EXPECT_EQ(kit::Now(), 1700000000);
    responder().AdvanceClock(60);
    EXPECT_EQ(kit::Now(), 1700000060);
    responder().SetExeFolder("/tmp/quorlen");
    EXPECT_EQ(kit::GetExeFolder(), "/tmp/quorlen");
}

// A window whose skin has a close box and the skin's minimize box.
class FrameWnd : public CUIWnd {
public:
    FrameWnd() { m_strSkinWindowName = "KIT_FRAME"; }
    void OnDestroy() override { ++destroys; }

    int destroys = 0;
};

TEST_F(WindowTest, ATopLevelWindowWithACloseBoxHasNoFrameOfTheWindowManagers)
{
    FrameWnd framed;
    TestWnd plain;
    ASSERT_TRUE(framed.CreateTopLevel(""));
    ASSERT_TRUE(plain.CreateTopLevel(""));
    EXPECT_TRUE(framed.windowFlags() & Qt::FramelessWindowHint);
    ASSERT_NE(framed.Frame(), nullptr);
    EXPECT_TRUE(framed.Frame()->IsResizable());
    // The close box's row: its top margin, the box, the margin again.
    EXPECT_EQ(framed.Frame()->CaptionHeight(), 3 + 20 + 3);
    EXPECT_FALSE(plain.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(plain.Frame(), nullptr);

    // Run modally, it keeps its skin's size and moves by its caption.
    Qt::WindowFlags modalFlags;
    bool modalResizable = true;
    responder().QueueModal([&](CUIWnd& w) {
        modalFlags = w.windowFlags();
        modalResizable = w.Frame() && w.Frame()->IsResizable();
        w.EndDialog(IDOK);
    });
    FrameWnd dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(modalFlags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(modalFlags & Qt::FramelessWindowHint);
    EXPECT_FALSE(modalResizable);
}

// A skinned window of the program run modally is framed by its skin: no
// frame of the window manager's, a border of its own, its skin's size, its
// caption strip to move it, centred on its owner. A window whose skin has no
// close box keeps the manager's dialog frame, with a close box only.
TEST_F(WindowTest, EveryModalWindowHasOneFrameAndABorderAndStandsOverItsOwner)
{
    struct Case {
        const char* skin;
        bool skinFrame;
    };
    const Case cases[] = {
        { "IDW_WINDOW_PRINT_SET", true },
        { "IDW_GONGCHENG_CHAXUN", true },
        { "IDW_GONGCHENG_KHXZ", true },
        { "IDW_RWD_XZGCHT", true },
        { "IDW_RWD_GCYL", true },
        { "IDW_WORKORDER_CHAXUN", true },
        { "IDW_WINDOW_PRINTVIEW", true },
        { "IDW_QUORLEN_RENWUPAICHE", true },
        { "IDD_CHANGECODE", true },
    };
    FrameWnd owner;
    ASSERT_TRUE(owner.CreateTopLevel(""));
    owner.setGeometry(40, 30, 1200, 900);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        struct SkinWnd : CUIWnd {
            explicit SkinWnd(const char* skin) { m_strSkinWindowName = skin; }
        } dlg(c.skin);
        Qt::WindowFlags flags;
        QRect place;
        QImage shot;
        bool resizable = true;
        int caption = 0;
        responder().QueueModal([&](CUIWnd& w) {
            flags = w.windowFlags();
            place = w.geometry();
            resizable = w.Frame() && w.Frame()->IsResizable();
            caption = w.Frame() ? w.Frame()->CaptionHeight() : 0;
            shot = w.grab().toImage();
            w.EndDialog(IDOK);
        });
        ASSERT_EQ(dlg.DoModal(&owner), IDOK);
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_EQ(place.size(), dlg.SkinSize());
        EXPECT_LE((place.center() - owner.geometry().center()).manhattanLength(), 4);
        EXPECT_FALSE(resizable);
        if (c.skinFrame) {
            EXPECT_TRUE(flags & Qt::FramelessWindowHint);
            EXPECT_GE(caption, 20);
            ASSERT_FALSE(shot.isNull());
            const QRgb border = CUIWnd::kFrameBorderColour;
            for (const QPoint& p : { QPoint(0, shot.height() / 2), QPoint(shot.width() - 1, shot.height() / 2),
                     QPoint(shot.width() / 2, shot.height() - 1), QPoint(shot.width() / 3, 0) })
                EXPECT_EQ(shot.pixel(p), border) << p.x() << "," << p.y();
        } else {
            EXPECT_FALSE(flags & Qt::FramelessWindowHint);
            EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
            EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        }
    }
}

// A message box is a dialog of its owner, framed as the skinned windows are:
// no frame of the manager's (which would offer to minimize and maximize it),
// a border, a caption strip with the caption and a close box only, wide
// enough for its caption and its text.
TEST_F(WindowTest, AMessageBoxIsADialogOfItsOwnerWideEnoughForCaptionAndText)
{
    QWidget owner;
    owner.setGeometry(100, 80, 1000, 700);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    struct Case {
        std::string text;
        std::string caption;
        unsigned type;
    };
    const Case cases[] = {
        { "升序", "商砼车调度管理", MB_OK },
        { "决定打印当前报表吗?", "商砼车调度管理", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION },
        { "运输方量为小于或等于0，是否继续派车", "商砼车调度管理—混凝土搅拌站", MB_YESNO },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CMessageBox box(&owner, c.text, c.caption, c.type);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        const Qt::WindowFlags flags = box.windowFlags();
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(flags & Qt::FramelessWindowHint);
        EXPECT_EQ(box.parentWidget(), &owner);
        // The close box in the caption strip's right end, the border round.
        ASSERT_NE(box.CloseBox(), nullptr);
        EXPECT_TRUE(box.CloseBox()->isVisible());
        EXPECT_LE(box.CloseBox()->geometry().bottom(), CMessageBox::kCaptionHeight);
        EXPECT_GE(box.CloseBox()->geometry().right(), box.width() - 2);
        const QImage shot = box.grab().toImage();
        EXPECT_EQ(shot.pixel(0, shot.height() / 2), CUIWnd::kFrameBorderColour);
        EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() - 1), CUIWnd::kFrameBorderColour);
        EXPECT_EQ(box.windowTitle().toStdString(), c.caption);
        EXPECT_GE(box.width(), CMessageBox::CaptionWidth(box.windowTitle()));
        EXPECT_GE(box.width(), box.fontMetrics().horizontalAdvance(box.text()));
        EXPECT_LE((box.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 4);
        // The close box answers as the window manager's close would.
        QTest::mouseClick(box.CloseBox(), Qt::LeftButton);
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.Answer(), (c.type & 0xF) == MB_OK ? IDOK : IDNO);
    }
}

TEST_F(WindowTest, TheCloseBoxClosesTheWindowAsTheWindowManagerDoes)
{
    struct Case {
        const char* how;
        std::function<void(FrameWnd&)> close;
    };
    const Case cases[] = {
        { "close box", [](FrameWnd& w) { QTest::mouseClick(w.GetDlgItem(IDC_BTN_CLOSE), Qt::LeftButton); } },
        { "window manager", [](FrameWnd& w) { w.windowHandle()->close(); } },
    };
    for (const Case& c : cases) {
        QPointer<FrameWnd> wnd = new FrameWnd;
        ASSERT_TRUE(wnd->CreateTopLevel(""));
        wnd->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd));
        c.close(*wnd);
        ASSERT_TRUE(wnd) << c.how;
        EXPECT_EQ(wnd->destroys, 1) << c.how;
        EXPECT_FALSE(wnd->isVisible()) << c.how;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(wnd) << c.how;
        delete wnd.data();
    }
}

TEST_F(WindowTest, TheMinimizeBoxMinimizesTheWindow)
{
    FrameWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel(""));
    wnd.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wnd));
    QTest::mouseClick(wnd.GetDlgItem(IDC_BTN_MIN), Qt::LeftButton);
    EXPECT_TRUE(wnd.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(wnd.isMinimized());
    EXPECT_EQ(wnd.destroys, 0);
}

TEST_F(WindowTest, TheCaptionMovesTheWindowAndItsEdgesResizeIt)
{
    FrameWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel(""));
    wnd.resize(400, 300);
    wnd.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wnd));
    const CWindowFrame& frame = *wnd.Frame();
    wnd.EnableDlgItem(5001, false);
    struct CaptionCase {
        QPoint pos;
        bool caption;
    };
    const CaptionCase captions[] = {
        { { 180, 10 }, true }, // the skin's background
        { { 20, 10 }, true }, // the title, a static text
        { { 350, 10 }, false }, // the close box
        { { 210, 10 }, false }, // a disabled button
        { { 180, 30 }, false }, // below the strip
        { { 350, 65 }, false }, // the check box, below the strip
    };
    for (const CaptionCase& c : captions)
        EXPECT_EQ(frame.IsOnCaption(c.pos), c.caption) << c.pos.x() << "," << c.pos.y();

    struct EdgeCase {
        QPoint pos;
        Qt::Edges edges;
    };
    const EdgeCase edges[] = {
        { { 0, 0 }, Qt::LeftEdge | Qt::TopEdge },
        { { 399, 150 }, Qt::RightEdge },
        { { 200, 299 }, Qt::BottomEdge },
        { { 396, 296 }, Qt::RightEdge | Qt::BottomEdge },
        { { 200, 150 }, {} },
        { { 395, 150 }, {} },
    };
    for (const EdgeCase& c : edges)
        EXPECT_EQ(frame.EdgesAt(c.pos), c.edges) << c.pos.x() << "," << c.pos.y();

    // A double click on the caption maximizes the window and restores it; on
    // a control it does nothing. A maximized window has no resize border.
    QTest::mouseDClick(wnd.windowHandle(), Qt::LeftButton, {}, QPoint(180, 10));
    EXPECT_TRUE(wnd.isMaximized());
    EXPECT_EQ(frame.EdgesAt(QPoint(0, 0)), Qt::Edges());
    QTest::mouseDClick(wnd.windowHandle(), Qt::LeftButton, {}, wnd.GetDlgItem(IDC_BTN_MIN)->geometry().center());
    EXPECT_TRUE(wnd.isMaximized());
    QTest::mouseDClick(wnd.windowHandle(), Qt::LeftButton, {}, QPoint(180, 10));
    EXPECT_FALSE(wnd.isMaximized());
}

// Where a window moved by its caption stands: on the screen's area, moved in
// by the least, its top left corner on it when it is larger.
TEST(WindowFrameTest, AWindowIsKeptOnTheScreen)
{
    struct Case {
        const char* what;
        QRect want;
        QPoint at;
    };
    const QRect area(0, 0, 1366, 768);
    const Case cases[] = {
        { "inside stays", QRect(100, 80, 400, 300), QPoint(100, 80) },
        { "past the right edge", QRect(1200, 80, 400, 300), QPoint(966, 80) },
        { "below the foot", QRect(100, 700, 400, 300), QPoint(100, 468) },
        { "above and left", QRect(-50, -20, 400, 300), QPoint(0, 0) },
        { "taller than the screen", QRect(100, -40, 784, 815), QPoint(100, 0) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWindowFrame::OnScreen(c.want, area), c.at) << c.what;
}

// A window dragged by its caption follows the pointer from the first pixel,
// by as far as the pointer went, and stays on the screen however far a fast
// drag goes.
void DragByTheCaption(FrameWnd& wnd)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wnd));
    QWindow* h = wnd.windowHandle();
    const QRect area = CWindowFrame::ScreenArea(&wnd);
    const QPoint start = wnd.pos();
    const QPoint press = wnd.mapToGlobal(QPoint(180, 10));
    const auto moveTo = [&](const QPoint& global) {
        QTest::mouseMove(h, h->mapFromGlobal(global));
        QTest::qWait(10);
    };
    QTest::mousePress(h, Qt::LeftButton, {}, QPoint(180, 10));
    moveTo(press + QPoint(1, 0));
    EXPECT_EQ(wnd.pos(), start + QPoint(1, 0)) << "the first pixel";
    moveTo(press + QPoint(7, 5));
    EXPECT_EQ(wnd.pos(), start + QPoint(7, 5));
    // A fast drag far past the screen's corner: the window at the corner.
    moveTo(press + QPoint(5000, 4000));
    EXPECT_EQ(wnd.frameGeometry().bottomRight(), area.bottomRight());
    moveTo(press + QPoint(-5000, -4000));
    EXPECT_EQ(wnd.frameGeometry().topLeft(), area.topLeft());
    // Back by the pointer: the window follows it again, pixel for pixel.
    moveTo(press + QPoint(20, 15));
    EXPECT_EQ(wnd.pos(), start + QPoint(20, 15));
    QTest::mouseRelease(h, Qt::LeftButton, {}, h->mapFromGlobal(press + QPoint(20, 15)));
    moveTo(press + QPoint(60, 60));
    EXPECT_EQ(wnd.pos(), start + QPoint(20, 15)) << "released, it stays";
}

// A modal window in its real loop.
TEST_F(WindowTest, AModalWindowFollowsItsCaptionDragAndStaysOnTheScreen)
{
    FrameWnd owner;
    ASSERT_TRUE(owner.CreateTopLevel(""));
    owner.setGeometry(0, 0, 700, 500);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    FrameWnd dlg;
    bool bDriven = false;
    responder().SetRealLoops(true);
    responder().QueueLoopDriver([&](QWidget& loop) {
        bDriven = true;
        QPointer<QWidget> guard(&loop);
        DragByTheCaption(dlg);
        if (guard)
            kit::EndLoop(*guard);
    });
    dlg.DoModal(&owner);
    responder().SetRealLoops(false);
    EXPECT_TRUE(bDriven);
}

// A window that can be resized (the main window), when it is not maximized.
TEST_F(WindowTest, AResizableWindowFollowsItsCaptionDragAndStaysOnTheScreen)
{
    FrameWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel(""));
    wnd.setGeometry(100, 100, 400, 300);
    wnd.show();
    DragByTheCaption(wnd);
}

TEST_F(WindowTest, ABitmapCheckBoxDrawsItsImageEnabledOrNot)
{
    FrameWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel(""));
    auto* box = wnd.GetDlgItemAs<CCheckBox>(IDC_CHK_MAX);
    ASSERT_NE(box, nullptr);
    const QImage image = kit::LoadImageFile("ico_max.bmp").toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(33, 20));
    wnd.show();
    for (bool enabled : { true, false }) {
        box->setEnabled(enabled);
        const QImage drawn = box->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(drawn.size(), image.size());
        // Every opaque pixel of the image, as it is.
        int opaque = 0;
        int same = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255) {
                    ++opaque;
                    same += drawn.pixel(x, y) == image.pixel(x, y);
                }
        EXPECT_GT(opaque, 33 * 20 / 2);
        EXPECT_EQ(same, opaque) << (enabled ? "enabled" : "disabled");
    }
}

} // namespace
