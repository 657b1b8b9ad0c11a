// The dispatch results window against the simulated server, its row menu,
// and the print of a row's transport note through the settings and the
// preview, down to a PDF file read back with pdftotext.
#include "app/model/plantrecords.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "app/support/logs.h"
#include "common/plantbuilder.h"
#include "dispatch/boardlinks.h"
#include "dispatch/printsetdlg.h"
#include "dispatch/printviewdlg.h"
#include "dispatch/printwnd.h"
#include "dispatch/receiptdlg.h"
#include "dispatch/transportnote.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "kit/testresponder.h"
#include "kit/windowframe.h"
#include "res/resource.h"
#include "sim/simserver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The plant's records, given to the windows that the tests here build alone.
PlantRecords plantRecords;

// Builds one reply document on a single line, as several of them are joined by line breaks into
// one reply. The vehicle is given by id only; its number and plate have to come from the plant's
// records.
std::string Note(const std::string& bianhao, const std::string& vehicle, int fangliang, int flag)
{
    Json::Value doc;
    doc["result"] = "success";
    Json::Value& b = doc["body"];
    b["bianhao"] = bianhao;
    b["fangliang"] = fangliang;
    b["tuiliao"] = 0;
    b["flag"] = flag;
    b["vehicleid"] = vehicle;
    b["rwdID"] = "20261216001";
    b["ht_name"] = "滨江花园二期";
    b["kh_name"] = "城建一公司";
    b["cq_name"] = "一号厂区";
    b["gd_name"] = "滨江花园工地";
    b["creatertime"] = "2026-12-16 08:10:00";
    b["biaohao"] = "C30";
    b["driverName"] = "张伟";
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    w["emitUTF8"] = true;
    return Json::writeString(w, doc);
}

// The text of a PDF file, or "" when it cannot be read.
std::string PdfText(const QString& path)
{
    // The final "-" makes pdftotext write to its standard output. A program that does not start,
    // runs over 20 seconds or exits with an error gives the empty text.
    QProcess p;
    p.start("pdftotext", { "-enc", "UTF-8", path, "-" });
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput().toStdString();
}

// Each test gets a fresh folder, its own simulated server and a newly built plant. The session,
// the records and the responder are global, so SetUp fills them and TearDown clears the records
// and the responder again.
class ReceiptWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        responder().Reset();
        ASSERT_TRUE(m_dir.isValid());
        responder().SetExeFolder(m_dir.path().toStdString());
        FreeAllRecords();
        // The server must run before its port is asked for, as the port becomes part of the
        // schedule address. The session key opened next is the one the requests have to carry.
        ASSERT_TRUE(server.Start());
        g_strScheduleUrl
            = "http://127.0.0.1:" + std::to_string(server.HttpPort()) + "/Tarnel/vehiclescheduleAction.action";
        g_strKey = server.OpenSession();
        g_strCreater = "demo";
        g_strUserType = "1";
        g_strPID = "1";
        g_strBoxName = "调度";
        // The chosen layout is kept outside the windows and some tests change it, so each test
        // starts from layout 0.
        SetPrintLayout(0);

        // The records hang together by their numbers: the task names the contract, and the
        // contract names the customer. The notes refer to this same task and to the vehicles
        // below.
        PlantBuilder plant;
        plant.Plant("1", "一号厂区");
        plant.Customer("1001", "城建一公司");
        plant.Contract("HT2026001").Project("滨江花园二期").Customer("1001");
        plant.Task("20261216001")
            .Contract("HT2026001")
            .Plant("1")
            .SiteName("滨江花园工地")
            .PourAt("三层楼板")
            .Grade("C30")
            .Delivered("36")
            .Distance("5.2");
        // Gives the ids 101 to 103; for i = 3 the vehicle is 103 with number "03" and plate
        // "川A10003".
        for (int i = 1; i <= 3; ++i)
            plant.Vehicle(std::to_string(100 + i)).Number("0" + std::to_string(i)).Plate("川A1000" + std::to_string(i));
    }
    void TearDown() override
    {
        server.Stop();
        FreeAllRecords();
        responder().Reset();
        // Events still queued run here and not in the middle of the next test.
        QApplication::processEvents();
    }

    // Static, like RightClick, so that the modal handlers that capture nothing can call it.
    static kit::TestResponder& responder() { return *kit::TestResponder::Get(); }

    void ScriptNotes(const std::vector<std::string>& docs)
    {
        std::string body;
        // The line break goes between documents only, so a single note is sent without one.
        for (const std::string& d : docs)
            body += (body.empty() ? "" : "\r\n") + d;
        server.ScriptHttp("task_concrte", "1", sim::HttpReply::Status(200, body));
    }

    // The window as its openers make it, created (its list loaded).
    std::unique_ptr<CReceiptDlg> Open(bool withMenu)
    {
        auto dlg = std::make_unique<CReceiptDlg>();
        dlg->SetRecords(&plantRecords);
        // The task number and the menu settings must be in place before CreateTopLevel, because
        // creating the window already loads its list.
        dlg->m_strTaskNo = "20261216001";
        if (withMenu) {
            dlg->m_strTitle = "派车结果";
            dlg->m_bNoMenu = false;
        }
        // A fatal assertion is not possible in a function that returns a value, so a failed
        // creation is only recorded here.
        EXPECT_TRUE(dlg->CreateTopLevel(""));
        return dlg;
    }

    // Calls the window's handler directly with a made-up notification, so no mouse position is
    // involved. Row -1 stands for a click that hit no row.
    static void RightClick(CReceiptDlg& dlg, int row)
    {
        NotifyInfo info;
        info.id = IDC_LSTCTRL_1;
        info.code = NM_RCLICK;
        info.item = row;
        dlg.OnListRClick(info);
    }

    QTemporaryDir m_dir;
    sim::SimServer server;
};

TEST_F(ReceiptWindow, ListsTheNotesLastFirstWithTheTotal)
{
    // The three notes cover the three flags: 1 shows as "完成", 0 as "执行中" and 2 as "失败". The
    // reply's order is reversed in the list, so YS3 comes first.
    ScriptNotes({ Note("YS1", "101", 8, 1), Note("YS2", "102", 6, 0), Note("YS3", "103", 5, 2) });
    std::unique_ptr<CReceiptDlg> dlg = Open(true);
    CListCtrl* list = dlg->List();
    ASSERT_EQ(list->GetColumnCount(), 14);
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(0, 0), "YS3");
    EXPECT_EQ(list->GetItemText(0, 1), "03");
    EXPECT_EQ(list->GetItemText(0, 2), "川A10003");
    EXPECT_EQ(list->GetItemText(0, 4), "失败");
    EXPECT_EQ(list->GetItemText(1, 4), "执行中");
    EXPECT_EQ(list->GetItemText(2, 4), "完成");
    EXPECT_EQ(list->GetItemText(3, 0), "总计：");
    // 8 + 6 = 14: the failed note's 5 is shown in its row but does not count in the total.
    EXPECT_EQ(list->GetItemText(3, 3), "14");
    EXPECT_EQ(dlg->GetDlgItemText(IDC_STA_1), "派车结果");
    EXPECT_TRUE(responder().Boxes().empty());

    const std::vector<sim::Request> sent = server.HttpRequests("task_concrte", "1");
    // Loading the list takes exactly one post.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json["body"]["rwd_ID"].asString(), "20261216001");
    EXPECT_EQ(sent[0].json["key"].asString(), g_strKey);
    EXPECT_EQ(sent[0].path, "/Tarnel/vehiclescheduleAction.action");
}

TEST_F(ReceiptWindow, AnErrorDocumentShowsItsMessageAndTheGoodOneStays)
{
    ScriptNotes({ R"({"result":"failed","msg":"查询失败"})", Note("YS2", "102", 6, 0) });
    std::unique_ptr<CReceiptDlg> dlg = Open(false);
    ASSERT_EQ(responder().Boxes().size(), 1u);
    EXPECT_EQ(responder().Boxes()[0].text, "查询失败");
    EXPECT_EQ(responder().Boxes()[0].caption, "调度");
    // The good note and the total row; the error document adds no row of its own.
    ASSERT_EQ(dlg->List()->GetItemCount(), 2);
    EXPECT_EQ(dlg->List()->GetItemText(0, 0), "YS2");
    EXPECT_EQ(dlg->List()->GetItemText(1, 3), "6");
    EXPECT_EQ(dlg->GetDlgItemText(IDC_STA_1), "回单信息");
}

TEST_F(ReceiptWindow, ABadByteCostsOnlyItsOwnNote)
{
    std::string bad = Note("YS2", "102", 6, 0);
    // The bytes are put in after the JSON was written, so the document keeps its structure and
    // only its encoding is wrong.
    bad.replace(bad.find("张伟"), std::string("张伟").size(), "\xd5\xc5\xce\xb0"); // GBK, not UTF-8
    ScriptNotes({ Note("YS1", "101", 8, 1), bad, Note("YS3", "103", 5, 0) });
    std::unique_ptr<CReceiptDlg> dlg = Open(true);
    CListCtrl* list = dlg->List();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0, 0), "YS3");
    EXPECT_EQ(list->GetItemText(1, 0), "YS1");
    EXPECT_EQ(list->GetItemText(2, 0), "总计：");
    // 8 + 5 = 13: the note still under way counts, and the 6 of the note left out does not.
    EXPECT_EQ(list->GetItemText(2, 3), "13");
    // The log has to be written out before its file is read, or the line may not be there yet. The
    // documents are counted from 1 in it.
    FlushLogs();
    QFile trace(QString::fromStdString(TraceLogPath()));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    EXPECT_TRUE(trace.readAll().contains("reply document 2 left out: not UTF-8"));
}

TEST_F(ReceiptWindow, AFailedPostShowsItsMessageAndNoRows)
{
    server.ScriptHttp("task_concrte", "1", sim::HttpReply::Status(500, "down"));
    std::unique_ptr<CReceiptDlg> dlg = Open(true);
    ASSERT_EQ(responder().Boxes().size(), 1u);
    EXPECT_EQ(responder().Boxes()[0].text, "派车结果获取失败");
    // Not even the total row is added when the post fails.
    EXPECT_EQ(dlg->List()->GetItemCount(), 0);
}

TEST_F(ReceiptWindow, OnlyANoteRowOffersTheMenuAndOnlyWithTheMenuOn)
{
    ScriptNotes({ Note("YS1", "101", 8, 1) });
    std::unique_ptr<CReceiptDlg> dlg = Open(true);
    // Row 0 is the note and row 1 the total, which is why the clicks below treat them differently.
    ASSERT_EQ(dlg->List()->GetItemCount(), 2);
    RightClick(*dlg, -1); // beside the rows
    EXPECT_EQ(dlg->m_nMenuRow, -1);
    RightClick(*dlg, 1); // the total row
    EXPECT_EQ(dlg->m_nMenuRow, -1);
    EXPECT_TRUE(responder().Menus().empty());

    RightClick(*dlg, 0); // dismissed
    ASSERT_EQ(responder().Menus().size(), 1u);
    EXPECT_EQ(responder().Menus()[0].items, (std::vector<std::string> { "打印", "调度", "配置" }));
    // The row is remembered before the menu is answered, so it stays set after a dismissed menu.
    EXPECT_EQ(dlg->m_nMenuRow, 0);
    // The answer must be queued before the click, as the menu is shown and answered inside the
    // handler.
    responder().QueueMenuChoice("调度");
    RightClick(*dlg, 0);
    ASSERT_EQ(responder().Boxes().size(), 1u);
    EXPECT_EQ(responder().Boxes()[0].text, "调度");
    EXPECT_EQ(responder().ModalCount(), 0);

    // Opened for a receipt, the list never offers it.
    ScriptNotes({ Note("YS1", "101", 8, 1) });
    std::unique_ptr<CReceiptDlg> receipt = Open(false);
    RightClick(*receipt, 0);
    // Still the two menus of the first window: the dismissed one and the one answered with "调度".
    EXPECT_EQ(responder().Menus().size(), 2u);
    EXPECT_EQ(receipt->m_nMenuRow, -1);
}

TEST_F(ReceiptWindow, TheReceiptOpenerGetsOkOnlyFromConfirm)
{
    for (bool confirm : { true, false }) {
        // Queued ahead of the call below, which returns only once the window is closed. The cast
        // to a reference throws if another kind of window opens.
        responder().QueueModal([confirm](CUIWnd& w) {
            auto& dlg = dynamic_cast<CReceiptDlg&>(w);
            EXPECT_TRUE(dlg.m_bNoMenu);
            EXPECT_EQ(dlg.GetDlgItemText(IDC_STA_1), "回单信息");
            dlg.SendCommand(confirm ? IDC_BTN_2 : IDC_BTN_3);
        });
        // IDC_BTN_2 ends the window with true and IDC_BTN_3 with false.
        EXPECT_EQ(RunDispatchResults(nullptr, &plantRecords, "20261216001", std::string(), -1), confirm);
    }
}

// A print of the first row through the whole chain: the menu, the settings
// (a layout chosen), the preview and its print command.
TEST_F(ReceiptWindow, PrintingARowGoesThroughTheSettingsAndThePreviewToThePrinter)
{
    ScriptNotes({ Note("YS1", "101", 12, 0) });
    const QString pdf = m_dir.filePath("note.pdf");
    responder().SetPrintToPdf(pdf.toStdString());
    QImage shown;
    // The handlers are used in the order the windows open: results, settings, preview. The right
    // click here leads on to the other two, and IDC_BTN_3 closes the results window after them.
    responder().QueueModal([](CUIWnd& w) {
        auto& dlg = dynamic_cast<CReceiptDlg&>(w);
        ASSERT_EQ(dlg.List()->GetItemCount(), 2);
        responder().QueueMenuChoice("打印");
        RightClick(dlg, 0);
        dlg.SendCommand(IDC_BTN_3);
    });
    responder().QueueModal([](CUIWnd& w) {
        auto& set = dynamic_cast<CPrintSetDlg&>(w);
        // The settings open on the full layout; the half one is then clicked so that the kept
        // choice visibly changes.
        EXPECT_TRUE(set.IsDlgButtonChecked(IDC_RAD_ALL));
        set.GetDlgItemAs<QAbstractButton>(IDC_RAD_HALF)->click();
        set.SendCommand(IDC_BTN_OK);
    });
    responder().QueueModal([&shown](CUIWnd& w) {
        auto& view = dynamic_cast<CPrintViewDlg&>(w);
        ASSERT_NE(view.PageWindow(), nullptr);
        EXPECT_EQ(view.m_nPageCount, 1);
        // The records may change under the open preview: it prints its copy.
        FreeAllRecords();
        shown = view.PageWindow()->RenderPage();
        view.SendCommand(CPrintViewDlg::ID_PREVIEW_PRINT);
        view.SendCommand(CPrintViewDlg::ID_PREVIEW_CLOSE);
    });
    // False although the note was printed: the results window was left through IDC_BTN_3, and
    // printing does not count as a confirmation.
    EXPECT_FALSE(RunDispatchResults(nullptr, &plantRecords, "20261216001", "派车结果", 0));
    EXPECT_EQ(responder().ModalCount(), 3);
    EXPECT_EQ(PrintLayout(), transportnote::kLayoutHalf);

    ASSERT_FALSE(shown.isNull());
    // The factor is 1/25.4, which turns millimetres into inches. At 96 dots per inch, 182 * 96 /
    // 25.4 is 687.87, cut to 687 pixels, so the expected value has to be truncated and not
    // rounded.
    EXPECT_EQ(shown.width(), static_cast<int>(182 * shown.logicalDpiX() * 0.03937007874015748));
    ASSERT_EQ(responder().Boxes().size(), 1u);
    EXPECT_EQ(responder().Boxes()[0].text, "决定打印当前报表吗?");
    // MB_DEFBUTTON2 makes No the default button, so pressing Enter by habit prints nothing.
    EXPECT_EQ(responder().Boxes()[0].type, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION);
    const std::string text = PdfText(pdf);
    for (const char* want : { "一号厂区", "城建一公司", "滨江花园二期", "C30", "张伟", "滨江花园工地", "三层楼板" })
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
}

class NotePrint : public ReceiptWindow, public ::testing::WithParamInterface<int> { };

TEST_P(NotePrint, EachLayoutPrintsItsChineseTextsToThePrinter)
{
    PrintParams params;
    params.nLayout = GetParam();
    // The note draws from a copy of the task and not from the list, so the copy has to be taken
    // while the records exist.
    params.task = transportnote::CopyTaskForNote(PlantRecords(), g_pTaskHead);
    // The texts of the list row as the note takes them; "07" and "12" are looked for in the PDF
    // along with those of the task.
    params.row = { "07", "12", "滨江花园二期", "C30", "张伟", "1" };
    CPrintWnd page;
    page.SetPrintData(&transportnote::DrawTransportNote, params);
    const QString pdf = m_dir.filePath(QString("layout%1.pdf").arg(GetParam()));
    responder().SetPrintToPdf(pdf.toStdString());
    page.Print();
    ASSERT_EQ(responder().Boxes().size(), 1u); // the question only
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty()) << "no PDF text (pdftotext missing?)";
    for (const char* want : { "一号厂区", "城建一公司", "滨江花园二期", "滨江花园工地", "C30", "12", "07", "张伟", "运",
             "合同编号", "HT2026001", "混凝土供应单位签发人" })
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
}

// The names may hold only letters, digits and underscores, so layout 2 becomes "Layout2".
INSTANTIATE_TEST_SUITE_P(Layouts, NotePrint, ::testing::Values(0, 1, 2, 3),
    [](const ::testing::TestParamInfo<int>& info) { return "Layout" + std::to_string(info.param); });

TEST_F(ReceiptWindow, WithoutADefaultPrinterThePrintSaysSo)
{
    // No PDF file is set as the printer's target here, which leaves the print without a printer.
    // The question still comes first, and the error is the second box.
    PrintParams params;
    params.task = transportnote::CopyTaskForNote(PlantRecords(), g_pTaskHead);
    CPrintWnd page;
    page.SetPrintData(&transportnote::DrawTransportNote, params);
    page.Print();
    ASSERT_EQ(responder().Boxes().size(), 2u);
    EXPECT_EQ(responder().Boxes()[1].text, "打印机初始化失败!");
    // The type also holds the button bits, so only the icon's bits are compared.
    EXPECT_EQ(responder().Boxes()[1].type & MB_ICONERROR, MB_ICONERROR);

    // Answered No, nothing happens.
    responder().QueueBoxAnswer(IDNO);
    page.Print();
    // Only the question was added to the two boxes before; after No there is no second attempt and
    // no error.
    EXPECT_EQ(responder().Boxes().size(), 3u);
}

TEST_F(ReceiptWindow, NothingToPrintIsAFailedPrintAndAWhitePage)
{
    PrintParams params; // the task was not in the list
    CPrintWnd page;
    page.SetPrintData(&transportnote::DrawTransportNote, params);
    const QString pdf = m_dir.filePath("none.pdf");
    responder().SetPrintToPdf(pdf.toStdString());
    page.Print();
    // The question is asked before it turns out that there is nothing to draw, so the failure is
    // the second box.
    ASSERT_EQ(responder().Boxes().size(), 2u);
    EXPECT_EQ(responder().Boxes()[1].text, "打印失败!");

    const QImage shown = page.RenderPage();
    ASSERT_FALSE(shown.isNull());
    bool white = true;
    // Looks at every seventh pixel in both directions, and both loops end at the first one that is
    // not white. qRgb has full alpha, so a transparent pixel would fail too.
    for (int y = 0; y < shown.height() && white; y += 7)
        for (int x = 0; x < shown.width() && white; x += 7)
            white = shown.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_TRUE(white);
}

// The preview shows the whole page, smaller where its page window is
// smaller than the page, and at its own size where the window holds it.
TEST_F(ReceiptWindow, ThePreviewShowsTheWholePage)
{
    PrintParams params;
    params.task = transportnote::CopyTaskForNote(PlantRecords(), g_pTaskHead);
    CPrintViewDlg view;
    view.SetPrintData(&transportnote::DrawTransportNote, params);
    ASSERT_TRUE(view.CreateTopLevel(""));
    view.show();
    // The sizes below are measured on the real window, so it has to be on the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    CPrintWnd* page = view.PageWindow();
    ASSERT_NE(page, nullptr);
    // The page at its own size, against which each scaled picture is compared.
    const QSize full = page->RenderPage().size();
    for (const QSize& size : { view.SkinSize(), QSize(900, 1200), QSize(500, 400) }) {
        SCOPED_TRACE(size.width());
        view.resize(size);
        // Lets the events of the new size run before the page window is measured.
        QApplication::processEvents();
        EXPECT_TRUE(view.rect().contains(page->geometry()));
        const QRect shown = page->PageRect(full);
        EXPECT_TRUE(page->rect().contains(shown));
        // The page's proportions, as large as the window holds them.
        EXPECT_NEAR(static_cast<double>(shown.width()) / shown.height(),
            static_cast<double>(full.width()) / full.height(), 0.01);
        // One side must reach its limit. A page of 800 by 1000 in a window of 400 by 600 is halved
        // to 400 by 500: the width fills the window, and the height stays below it to keep the
        // proportions.
        EXPECT_TRUE(shown.width() == std::min(full.width(), page->width())
            || shown.height() == std::min(full.height(), page->height()));
        // Its frame's bottom line is drawn inside the window.
        const QImage shot = page->grab().toImage();
        bool bBottomLine = false;
        // QRect's bottom is the last row inside the page, so this looks at the last four rows
        // under the page's middle; scaling may shift or soften the line a little.
        for (int y = shown.bottom() - 3; y <= shown.bottom() && !bBottomLine; ++y)
            bBottomLine = qGray(shot.pixel(shown.center().x(), y)) < 128;
        EXPECT_TRUE(bBottomLine);
    }
}

// The preview in its real loop on a screen lower than its skin (784 by
// 815): it fits the screen's free area, on it, with its toolbar, its close
// box and the whole page inside (the page scaled to fit).
TEST_F(ReceiptWindow, ThePreviewFitsTheScreen)
{
    QWidget owner;
    owner.setGeometry(0, 0, 700, 500);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    PrintParams params;
    params.task = transportnote::CopyTaskForNote(PlantRecords(), g_pTaskHead);
    CPrintViewDlg view;
    view.SetPrintData(&transportnote::DrawTransportNote, params);
    ASSERT_TRUE(view.CreateTopLevel(""));
    const QRect area = CWindowFrame::ScreenArea(&owner);
    // On a higher screen the preview would fit without shrinking, and the checks below would prove
    // nothing.
    ASSERT_LT(area.height(), view.SkinSize().height()) << "the test's screen is lower than the preview";
    bool bDriven = false;
    // DoModal now runs its real event loop, and the driver queued next makes the checks from
    // inside it. The driver has to end the loop itself, or DoModal would not return.
    kit::TestResponder::Get()->SetRealLoops(true);
    kit::TestResponder::Get()->QueueLoopDriver([&](QWidget& loop) {
        bDriven = true;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // frameGeometry includes the window's frame, which must stay on the screen as well.
        EXPECT_TRUE(area.contains(view.frameGeometry()))
            << view.frameGeometry().y() << "+" << view.frameGeometry().height() << " in " << area.height();
        // Only the height is cut down to the screen; the width stays that of the skin.
        EXPECT_EQ(view.width(), view.SkinSize().width());
        const std::vector<const QWidget*> parts = { view.ToolBar(), view.GetDlgItem(IDC_BTN_CLOSE), view.PageWindow() };
        for (const QWidget* w : parts) {
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(view.rect().contains(w->geometry())) << w->objectName().toStdString();
        }
        CPrintWnd* page = view.PageWindow();
        const QRect shown = page->PageRect(page->RenderPage().size());
        EXPECT_TRUE(page->rect().contains(shown));
        // The height is the side that limits the scale here; up to three pixels may be lost.
        EXPECT_GT(shown.height(), page->height() - 4) << "the page as high as its window";
        kit::EndLoop(loop);
    });
    view.DoModal(&owner);
    // The responder is shared by the whole program, so the real loops are switched off again.
    kit::TestResponder::Get()->SetRealLoops(false);
    // Shows that the driver ran, since its checks would otherwise be skipped without a failure.
    EXPECT_TRUE(bDriven);
}

TEST_F(ReceiptWindow, TheSettingsOpenOnTheFirstLayoutAndKeepTheChoiceOnlyOnOk)
{
    // A kept layout other than the first shows that the window opens on IDC_RAD_ALL whatever was
    // chosen before.
    SetPrintLayout(3);
    CPrintSetDlg set;
    ASSERT_TRUE(set.CreateTopLevel(""));
    EXPECT_TRUE(set.IsDlgButtonChecked(IDC_RAD_ALL));
    set.GetDlgItemAs<QAbstractButton>(IDC_RAD_CONCISE)->click();
    EXPECT_FALSE(set.IsDlgButtonChecked(IDC_RAD_ALL));
    set.SendCommand(IDC_BTN_CANCEL);
    EXPECT_EQ(PrintLayout(), 3);
    // The same window still holds the clicked choice after the cancel, so OK now stores it: layout
    // 1 for IDC_RAD_CONCISE.
    set.SendCommand(IDC_BTN_OK);
    EXPECT_EQ(PrintLayout(), 1);
}

} // namespace
