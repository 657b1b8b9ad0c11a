// The browser host, the page-script routines and the script caller against
// a real page, and the error page without a loop.
#include "app/browser/htmlwndctrl.h"
#include "app/browser/mapscript.h"
#include "app/browser/pagescript.h"
#include "app/browser/scriptcaller.h"
#include "kit/browser.h"
#include "kit/browserrecorder.h"
#include "kit/testresponder.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Kind = kit::BrowserRecorder::Kind;

// Upper bound for the waits in these tests. qWaitFor returns as soon as its condition holds, so
// the large value costs time only when something fails.
constexpr int kWaitMs = 90000;

// The recorded functions push [name, args...] onto window.calls, so tests compare what arrived at
// the page rather than script text. centerMap also returns a text, for checking a caller's result,
// and boom throws. There is no element youxia, which lets the element test ask for a missing one.
const char* const kMapPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>map</title></head><body>
<input id="lat" value="中心点：116.39,39.91"><div id="zuoshang">116.1,39.8</div>
<script>
window.calls = [];
function record(name) { return function () { window.calls.push([name].concat(Array.prototype.slice.call(arguments))); }; }
var posVhcIcon = record('posVhcIcon'), removeVhc = record('removeVhc'), posCenter2 = record('posCenter2'),
    delUserMarker = record('delUserMarker'), openMarker = record('openMarker'), checkMarkerNode = record('checkMarkerNode'),
    uncheckMarkerNode = record('uncheckMarkerNode'), markerRefresh = record('markerRefresh'), crile = record('crile'),
    crile2 = record('crile2');
function centerMap(id, zoom) { window.calls.push(['centerMap', id, zoom]); return 'centred ' + id; }
function boom() { throw new Error('boom'); }
</script></body></html>)";

// A failed ASSERT leaves only this helper, not the calling test. The file is closed, and so
// flushed, when f goes out of scope, before a browser is sent to it.
void WriteFile(const QString& path, const char* text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The responder and the recorder are reached through static functions and outlive a test,
        // so what an earlier test left in them is cleared first.
        kit::TestResponder::Get()->Reset();
        kit::BrowserRecorder::Uninstall();
        ASSERT_TRUE(m_dir.isValid());
        // Tests that write error.htm into m_dir depend on this: the error page is looked for
        // beside the executable.
        kit::TestResponder::Get()->SetExeFolder(m_dir.path().toStdString());
        m_view.resize(400, 300);
        m_view.show();
    }
    // Covers the tests that install a recorder, also when a failed ASSERT ends them early.
    void TearDown() override { kit::BrowserRecorder::Uninstall(); }

    // Encoding the URL keeps it valid when the temporary folder's path holds spaces or non-ASCII
    // characters.
    std::string PageUrl(const char* name, const char* text)
    {
        const QString path = m_dir.filePath(name);
        WriteFile(path, text);
        return QUrl::fromLocalFile(path).toEncoded().toStdString();
    }

    void LoadMapPage()
    {
        // The spy has to be connected before Navigate, or a quick load could finish unseen.
        QSignalSpy loaded(&m_view, &QWebEngineView::loadFinished);
        m_view.Navigate(PageUrl("map.htm", kMapPage));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kWaitMs));
        // loadFinished is emitted for failed loads too; its one argument tells which it was.
        ASSERT_TRUE(loaded.front().front().toBool());
    }

    // The calls the page received, each as [name, args...].
    QJsonArray PageCalls()
    {
        // Passing the list as JSON text keeps the argument types, so the number 12 stays distinct
        // from the string "12".
        const auto answer = kit::EvaluateScript(&m_view, "JSON.stringify(window.calls)", kWaitMs);
        EXPECT_TRUE(answer.has_value());
        return answer ? QJsonDocument::fromJson(answer->toString().toUtf8()).array() : QJsonArray();
    }

    static QJsonArray Call(std::initializer_list<std::string> items)
    {
        // Makes strings only; a call with numeric arguments needs a QJsonArray written out.
        // Passing the size keeps an embedded nul, where a plain C string would end.
        QJsonArray a;
        for (const std::string& s : items)
            a.append(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
        return a;
    }

    // Declared before the view, so the folder is removed only after the view is destroyed.
    QTemporaryDir m_dir;
    CHtmlWndCtrl m_view;
};

TEST_F(BrowserTest, HostileTextsReachThePageAsOneCallWithTheirArgumentsWhole)
{
    LoadMapPage();
    // Each text would end or alter a script literal it was pasted into unescaped: a quote closes
    // it, a last backslash swallows the closing quote, a line break cuts it. The nul text is given
    // its length of five, since the literal alone would stop after "nul".
    const std::string hostile[] = {
        "\"); window.hacked = 1; (\"",
        "\\",
        "a\nb\r\n",
        "</script><script>window.hacked=1</script>",
        "'; x='",
        "a\u2028b",
        std::string("nul\0x", 5),
        "${window.hacked=1}",
        "中文“引号”",
    };
    // The text goes in at three places of the same call. The page gets eleven arguments for the
    // six passed here, ending in 0, 0, 0, 0, 90, 0.
    for (const std::string& text : hostile)
        MapPosVhcIcon(&m_view, text, "30.1", "120.2", text, text, "100");
    MapRemoveVhc(&m_view, hostile[0]);
    MapPosCenter2(&m_view, hostile[3], hostile[1]);
    // Unquoted arguments that are not numbers: the call is not made.
    MapDelUserMarker(&m_view, "1);window.hacked=1;(");
    // The same routine with a plain number does reach the page, so it was the argument that
    // stopped the call before.
    MapDelUserMarker(&m_view, "12");

    // window.calls keeps the order of the calls, so this list must too: nine icon calls, then one
    // each of the other three. The refused call has no entry.
    QJsonArray expected;
    for (const std::string& text : hostile)
        expected.append(Call({ "posVhcIcon", text, "30.1", "120.2", text, text, "0", "0", "0", "0", "90", "0" }));
    expected.append(Call({ "removeVhc", hostile[0] }));
    expected.append(Call({ "posCenter2", hostile[3], hostile[1] }));
    // These arrive as numbers, so Call, which makes strings, would not compare equal.
    expected.append(QJsonArray { "delUserMarker", 1, 1, 1, 1, 12 });
    EXPECT_EQ(PageCalls(), expected);
    // typeof yields "undefined" for a name never set; had one of the texts run, it would yield
    // "number".
    const auto hacked = kit::EvaluateScript(&m_view, "typeof window.hacked", kWaitMs);
    ASSERT_TRUE(hacked);
    EXPECT_EQ(hacked->toString(), "undefined");
}

TEST_F(BrowserTest, ScriptCallerCallsNamedFunctionsAndReportsMissingOnes)
{
    CScriptCaller caller;
    EXPECT_FALSE(caller.SetDocument(nullptr));
    EXPECT_FALSE(caller.CallScript1("centerMap", "1"));
    EXPECT_EQ(caller.m_strLastError, "JSCall Error:\nCannot GetScript");
    // A view that holds no page yet.
    EXPECT_FALSE(caller.SetDocument(&m_view));
    EXPECT_EQ(caller.m_strLastError, "JSCall Error:\nFailed to get HTML document COM object");

    LoadMapPage();
    // The earlier attempts failed, so the caller has to be given the view again now that it holds
    // a page.
    ASSERT_TRUE(caller.SetDocument(&m_view));
    QVariant result;
    // The quote in the argument comes back in the result, so the text is whole in both directions.
    // A result pointer makes the call wait for the page's answer.
    EXPECT_TRUE(caller.CallScript("centerMap", { "粤B\"1", "2" }, &result));
    EXPECT_EQ(result.toString().toStdString(), "centred 粤B\"1");

    caller.m_strLastError.clear();
    EXPECT_FALSE(caller.CallScript("noSuchFunction", { "x" }, &result));
    EXPECT_EQ(caller.m_strLastError, "JSCall Error:\nUnknown name.");
    EXPECT_FALSE(caller.CallScript("boom", {}, &result));
    EXPECT_EQ(caller.m_strLastError, "JSCall Error:\nException occurred.");
    // A name that is no identifier is looked up as a name, never run.
    EXPECT_FALSE(caller.CallScript("centerMap('x');boom", {}, &result));
    // Had the name been run as script, boom would have thrown and the text would be "Exception
    // occurred."; centerMap('x') would also show up in the final list of calls.
    EXPECT_EQ(caller.m_strLastError, "JSCall Error:\nUnknown name.");

    // Without a result the call is sent at once; a missing function is
    // reported when the page answers.
    caller.m_strLastError.clear();
    // True here says only that the call was sent, not that the page has the function.
    EXPECT_TRUE(caller.CallScript1("noSuchFunction", "x"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !caller.m_strLastError.empty(); }, kWaitMs));
    EXPECT_EQ(caller.m_strLastError, "JSCall Error:\nUnknown name.");

    EXPECT_TRUE(MapCenterMap(caller, &m_view, "浙A\\1"));
    EXPECT_TRUE(MapOpenMarker(caller, &m_view, "5"));
    EXPECT_TRUE(MapCheckMarkerNode(caller, &m_view, "6"));
    EXPECT_TRUE(MapUncheckMarkerNode(caller, &m_view, "7"));
    // "modify" reaches the page as "update", while a word the routine does not know becomes an
    // empty string and the call is still made.
    EXPECT_TRUE(MapMarkerRefresh(caller, &m_view, "8", "modify"));
    EXPECT_TRUE(MapMarkerRefresh(caller, &m_view, "9", "unknown"));
    // The first entry is the direct CallScript above. MapCenterMap supplies the "2" itself, and
    // the failed calls left nothing behind.
    const QJsonArray expected {
        Call({ "centerMap", "粤B\"1", "2" }),
        Call({ "centerMap", "浙A\\1", "2" }),
        Call({ "openMarker", "5" }),
        Call({ "checkMarkerNode", "6" }),
        Call({ "uncheckMarkerNode", "7" }),
        Call({ "markerRefresh", "8", "", "update", "true" }),
        Call({ "markerRefresh", "9", "", "", "true" }),
    };
    EXPECT_EQ(PageCalls(), expected);
}

TEST_F(BrowserTest, PageElementsAreReadWithinTheWait)
{
    EXPECT_EQ(GetPageElement(nullptr, "lat"), std::nullopt);
    EXPECT_EQ(GetPageElement(&m_view, "lat"), std::nullopt); // no page yet
    LoadMapPage();
    // An input yields its value and a div its text. The whole text comes back, label included, so
    // separating the coordinates is left to the caller.
    EXPECT_EQ(GetPageElement(&m_view, "lat"), "中心点：116.39,39.91");
    EXPECT_EQ(GetPageElement(&m_view, "zuoshang"), "116.1,39.8");
    EXPECT_EQ(GetPageElement(&m_view, "youxia"), std::nullopt);
}

TEST_F(BrowserTest, ScriptsOnAViewWithoutAPageDoNothing)
{
    // With the recorder installed, an empty record shows that nothing was passed on to the
    // browser.
    kit::BrowserRecorder& r = kit::BrowserRecorder::Install();
    RunPageScript(nullptr, "x()");
    RunPageScript(&m_view, "x()");
    MapRemoveVhc(&m_view, "1");
    EXPECT_TRUE(r.Calls().empty());
}

TEST_F(BrowserTest, AFailedLoadShowsTheErrorPageBesideTheExecutable)
{
    WriteFile(m_dir.filePath("error.htm"), "<html><head><title>error page</title></head><body>x</body></html>");
    // missing.htm is never written, so the load fails for real. The title then tells the error
    // page from other content.
    m_view.Navigate(QUrl::fromLocalFile(m_dir.filePath("missing.htm")).toEncoded().toStdString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_view.title() == "error page"; }, kWaitMs));
    EXPECT_EQ(m_view.url().toEncoded().toStdString(), CHtmlWndCtrl::ErrorPageUrl());
}

TEST_F(BrowserTest, WithoutAnErrorPageTheBuiltInTextIsShown)
{
    // This test's folder is new and holds no error.htm, so the error page cannot load either.
    m_view.Navigate(QUrl::fromLocalFile(m_dir.filePath("missing.htm")).toEncoded().toStdString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_view.title() == "错误"; }, kWaitMs));
}

TEST_F(BrowserTest, AFailingErrorPageEndsWithTheBuiltInTextAndNoLoop)
{
    // The failures are reported by hand through NavigateError, which makes their order exact.
    kit::BrowserRecorder& r = kit::BrowserRecorder::Install();
    WriteFile(m_dir.filePath("error.htm"), "<html></html>");
    const std::string bad = "http://127.0.0.1:1/map";
    m_view.Navigate(bad);
    m_view.NavigateError(bad);
    // The error page fails too.
    m_view.NavigateError(CHtmlWndCtrl::ErrorPageUrl());
    m_view.NavigateError(CHtmlWndCtrl::ErrorPageUrl());
    m_view.NavigateError("data:text/html,x");
    // The failure of bad leads to the error page, and the error page's own failure to the built-in
    // text, once. The two further failures add neither a navigation nor another text.
    EXPECT_EQ(r.Texts(Kind::Navigate), (std::vector<std::string> { bad, CHtmlWndCtrl::ErrorPageUrl() }));
    EXPECT_EQ(r.Texts(Kind::Html), std::vector<std::string> { CHtmlWndCtrl::BuiltInErrorHtml() });

    // The next navigation by the program starts afresh.
    m_view.Navigate(bad);
    // If the ended state outlived a new Navigate, the last recorded navigation would still be bad
    // itself.
    m_view.NavigateError(bad);
    EXPECT_EQ(r.Texts(Kind::Navigate).back(), CHtmlWndCtrl::ErrorPageUrl());
}

TEST_F(BrowserTest, APopUpOpensInItsOwnWindowAfterTheBox)
{
    LoadMapPage();
    // Taken before the script runs, since the pop-up is recognised as the top-level browser view
    // that was not there before.
    const auto before = QApplication::topLevelWidgets();
    kit::RunScript(&m_view, "window.open('about:blank', '_blank', 'width=200,height=100');");
    EXPECT_TRUE(QTest::qWaitFor([] { return !kit::TestResponder::Get()->Boxes().empty(); }, kWaitMs));
    EXPECT_EQ(kit::TestResponder::Get()->BoxTexts(), std::vector<std::string> { "弹出框" });
    CHtmlWndCtrl* popup = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w))
            if (auto* v = qobject_cast<CHtmlWndCtrl*>(w))
                popup = v;
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    // The pop-up is a window of its own and would otherwise stay open beyond this test.
    popup->close();
}

} // namespace

// A right click on a page reaches the page's scripts, and the browser shows
// no menu of its own (back, save page, view source).
TEST(BrowserMenu, ARightClickOnAPageOpensNoBrowserMenu)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("page.htm");
    WriteFile(path,
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
        "<body style=\"margin:0;height:100vh\">地图<script>window.rightClicks = 0;"
        "document.addEventListener('contextmenu', function () { window.rightClicks++; });</script></body></html>");
    CHtmlWndCtrl view;
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.Navigate(QUrl::fromLocalFile(path).toEncoded().toStdString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kWaitMs));
    // The web view hands input to an inner widget, its focus proxy, which may appear only after
    // the load.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.focusProxy() != nullptr; }, kWaitMs));

    // -1 stands for no answer, so a silent page is not taken for one with no clicks.
    const auto rightClicks = [&] {
        const auto answer = kit::EvaluateScript(&view, "window.rightClicks", kWaitMs);
        return answer ? answer->toInt() : -1;
    };
    // The page is ready for input once it answers a script.
    ASSERT_EQ(rightClicks(), 0);
    QWidget* input = view.focusProxy();
    // Both halves of the click are sent, because platforms differ in whether the context menu
    // event comes with the press or the release.
    QTest::mousePress(input, Qt::RightButton, {}, QPoint(100, 100));
    QTest::mouseRelease(input, Qt::RightButton, {}, QPoint(100, 100));
    // The browser's menu, when there is one, is asked for with the page's
    // event: a round trip to the page later it would be open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rightClicks() > 0; }, kWaitMs));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // EXPECT lets the test go on, so a menu that did open is closed here before it can take the
    // input of later tests.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}
