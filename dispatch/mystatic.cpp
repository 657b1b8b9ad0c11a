/*
 * Draws one vehicle as a small icon with its number and carries out the commands of its right
 * click menu. The icon holds a vehicle id and looks the record up in the shared m_pRecords when it
 * paints or acts. A command typically checks the record, posts a request, changes the local record
 * after success and has the strips rebuilt. Menus, dialogs and requests may run loops in which the
 * icon is deleted, so handlers work from copies of the id and from QPointers. Tooltips can stay
 * pending until the icon is shown, hovered or asked.
 */
#include "dispatch/mystatic.h"

#include "app/net/request.h"
#include "app/net/session.h"
#include "app/net/triprequests.h"
#include "app/postorsay.h"
#include "app/support/jsonutil.h"
#include "app/support/numbers.h"
#include "dispatch/boardlinks.h"
#include "dispatch/taskcardwnd.h"
#include "dispatch/tasksituation.h"
#include "kit/controlutil.h"
#include "kit/heldcalls.h"
#include "kit/menu.h"
#include "kit/seams.h"
#include "rules/boardrequests.h"
#include "rules/boardrules.h"
#include "rules/vehiclemenu.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

const char kVehicleGone[] = "未找到这辆车，请尝试重新登录！";

// Fields are zero-padded and run from year to second on a 24-hour clock, so two such texts compare
// in time order.
std::string NowText()
{
    return kit::ToUtf8(kit::NowDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

} // namespace

// Marks the icon busy while it lives; the icon may be deleted before it ends.
class CMyStatic::BusyScope {
public:
    explicit BusyScope(CMyStatic* pIcon)
        : m_pIcon(pIcon)
    {
        // A count and not a flag, so that scopes may nest: the icon stays busy until the outermost
        // one ends.
        ++pIcon->m_nBusy;
    }
    ~BusyScope()
    {
        if (m_pIcon)
            --m_pIcon->m_nBusy;
    }
    // A copy would lower the count a second time for one raise.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QPointer<CMyStatic> m_pIcon;
};

CMyStatic::CMyStatic(QWidget* parent)
    : QWidget(parent)
{
    m_fontBold = QFont(QStringLiteral("Times New Roman"));
    m_fontBold.setPixelSize(11);
    m_fontBold.setWeight(QFont::Bold);
    // Qt no longer clears the background before painting, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

CMyStatic::~CMyStatic() = default;

void CMyStatic::Create(QWidget* parent, const QRect& rc, int id, bool visible)
{
    setParent(parent);
    setGeometry(rc);
    m_nId = id;
    kit::SetControlId(this, id);
    // Comes last because Qt hides a widget when its parent changes. Showing it also runs
    // showEvent, which by then finds the parent and geometry in place.
    setVisible(visible);
}

void CMyStatic::SetBitmap(const QPixmap& bitmap)
{
    m_bitmap = bitmap;
    // -1 marks a bitmap given without a number, so the number of an earlier one does not linger.
    m_nBitmap = -1;
}

void CMyStatic::SetBitmap(const QPixmap& bitmap, int number)
{
    m_bitmap = bitmap;
    m_nBitmap = number;
}

void CMyStatic::SetText(const std::string& text)
{
    m_strText = text;
    m_bVehicleNumber = false;
}

void CMyStatic::SetTextToVehicleNumber()
{
    // The two text modes exclude each other. In this one no text is stored: DrawnText reads the
    // number from the record at each paint, so a changed number appears with the next repaint.
    m_strText.clear();
    m_bVehicleNumber = true;
}

void CMyStatic::SetTip(const std::string& text, int width)
{
    // Cleared even when the tip itself is unchanged, so ShowsTipOf does not match a tip set
    // without source texts.
    m_strTipTexts.clear();
    // A pending m_strTip has not reached the widget yet, so an equal text is no reason to stop in
    // that case.
    if (m_bTipSet && text == m_strTip && !m_bTipPending)
        return;
    m_bTipPending = false;
    m_strTip = text;
    kit::SetToolTip(this, text, width);
    // Must follow SetToolTip: the change event sets this flag from whether the tooltip is empty,
    // while here an empty tip counts as set as well.
    m_bTipSet = true;
}

// Tells whether the present tip was made by SetTipOf from exactly these texts, so a caller can
// find out before composing the tip again. An empty list gives false.
bool CMyStatic::ShowsTipOf(std::initializer_list<std::string_view> texts) const
{
    if (!m_bTipSet || m_strTipTexts.empty())
        return false;
    std::string_view kept = m_strTipTexts;
    for (std::string_view text : texts) {
        // Each kept text ends in a zero byte. With "ab" and "c" kept, asking for "a" and "bc"
        // fails at once, because the byte after "a" is "b" and not the terminator. The size test
        // comes first to keep that index in range.
        if (kept.size() <= text.size() || kept[text.size()] != '\0' || kept.substr(0, text.size()) != text)
            return false;
        kept.remove_prefix(text.size() + 1);
    }
    // Anything left over means that more texts were kept than asked for: "ab" alone does not match
    // "ab" and "c".
    return kept.empty();
}

void CMyStatic::SetTipOf(std::initializer_list<std::string_view> texts, const std::string& tip, int width)
{
    // Has to come before the loop, as SetTip empties m_strTipTexts. The texts should hold no zero
    // byte themselves, or different lists could be stored alike.
    SetTip(tip, width);
    for (std::string_view text : texts)
        m_strTipTexts.append(text).push_back('\0');
}

void CMyStatic::SetTipWhenShown(const std::string& text, int width)
{
    m_strTipTexts.clear();
    m_strTip = text;
    m_nTipWidth = width;
    // The widget keeps its old tooltip until BringUpToDate applies this one; setting several in a
    // row costs one SetToolTip call, with the last text.
    m_bTipPending = true;
}

void CMyStatic::BringUpToDate()
{
    // The card goes first, so that a tip it leaves pending on this icon is still applied below in
    // the same call.
    if (auto* pCard = qobject_cast<CTaskCardWnd*>(parentWidget()))
        pCard->BringUpToDate();
    if (m_bTipPending) {
        m_bTipPending = false;
        kit::SetToolTip(this, m_strTip, m_nTipWidth);
        m_bTipSet = true;
    }
}

std::string CMyStatic::Tip()
{
    BringUpToDate();
    return m_bTipSet ? m_strTip : std::string();
}

QRect CMyStatic::Place()
{
    // The card gets to catch up before the geometry is read.
    BringUpToDate();
    return geometry();
}

bool CMyStatic::event(QEvent* event)
{
    // The tooltip changed, by SetTip or from outside.
    if (event->type() == QEvent::ToolTipChange)
        m_bTipSet = !toolTip().isEmpty();
    // About to show the tooltip: it is brought up to date first.
    else if (event->type() == QEvent::ToolTip)
        BringUpToDate();
    // The base class shows the tooltip from the widget's own text, which is why the pending one
    // had to be applied before this call.
    return QWidget::event(event);
}

void CMyStatic::showEvent(QShowEvent* event)
{
    // Done before the base handler, so an icon that was hidden while its tip was deferred has it
    // from the start.
    BringUpToDate();
    QWidget::showEvent(event);
}

std::string CMyStatic::DrawnText() const
{
    if (!m_bVehicleNumber)
        return m_strText;
    // A vehicle without a record gives an empty text, and paintEvent then draws the bitmap alone.
    const VehicleRecord* pVehicle = Vehicle();
    return pVehicle ? pVehicle->nb_ID.str() : std::string();
}

void CMyStatic::ClearVehicle()
{
    // Drops what ties the icon to a vehicle; its bitmap, text and tip stay until they are set
    // anew.
    m_strVehicleId.clear();
    m_strNbId.clear();
    m_strState.clear();
    m_strFinishTime.clear();
    m_nForward = 0;
    m_nProgress = 0;
    m_nPhase = 0;
}

void CMyStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The bitmap is copied as it is, the text drawn over it on one line,
    // centred in the client rectangle widened by 2 pixels up and down.
    painter.fillRect(rect(), palette().window());
    // The source is measured in device pixels and the target in logical ones: at a ratio of 2, 44
    // by 44 pixels of the bitmap fill the 22 by 22 square.
    if (!m_bitmap.isNull())
        painter.drawPixmap(QRectF(0, 0, 22, 22), m_bitmap,
            QRectF(0, 0, 22 * m_bitmap.devicePixelRatio(), 22 * m_bitmap.devicePixelRatio()));
    const std::string text = DrawnText();
    if (text.empty())
        return;
    // The number stands on a light plate, so that it reads on every
    // truck's colour; a number too wide for the icon is drawn smaller.
    QFont font = m_fontBold;
    const QString number = kit::Q(text);
    const QRect area = rect().adjusted(0, -2, 0, 2);
    // Starts at 11 pixels and goes down one at a time until the number fits the width less 2. It
    // stops at 6 even if the number is still too wide.
    for (int px = font.pixelSize(); px > 6 && QFontMetrics(font).horizontalAdvance(number) > width() - 2; --px)
        font.setPixelSize(px - 1);
    // The plate is as small as the figures allow, so that the truck's
    // colour shows above and below it.
    painter.setFont(font);
    const QRect drawn = painter.boundingRect(area, Qt::AlignCenter | Qt::TextSingleLine, number);
    // This rectangle is relative to the baseline, so its top is normally negative. With a line top
    // of 5, an ascent of 10 and a glyph top of -7, the baseline is 15 and the plate starts at 8,
    // or 7 after the margin.
    const QRect glyphs = QFontMetrics(font).tightBoundingRect(number);
    const int baseline = drawn.top() + QFontMetrics(font).ascent();
    const QRect plate = QRect(drawn.left(), baseline + glyphs.top(), drawn.width(), glyphs.height())
                            .adjusted(-1, -1, 1, 1)
                            .intersected(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRoundedRect(plate, 2, 2);
    painter.setPen(m_crText);
    // Uses the same area and flags as the boundingRect call above, so the figures land on the
    // plate measured for them.
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, number);
}

void CMyStatic::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The right press is not given to the base class, which would let it travel to the parent;
    // OnRButtonDown queues it for the card or view when needed.
    OnRButtonDown(event->position().toPoint());
}

void CMyStatic::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    OnLButtonDblClk();
    // Handled: the card under the icon does not show the vehicle again.
    event->accept();
}

void CMyStatic::FindTaskOfVehicle()
{
    // The last task whose card holds an icon of this vehicle; that card's
    // selected vehicle becomes the icon. A vehicle on no card has no task,
    // whatever an earlier menu found.
    m_strTaskNo.clear();
    // Neither loop stops at a match: a later task overwrites m_strTaskNo, and each card holding
    // the vehicle gets its selection set. Tasks without a card are skipped.
    for (TaskRecord* pTask = m_pRecords->Tasks(); pTask; pTask = pTask->next) {
        CTaskCardWnd* pCard = pTask->card.get();
        if (!pCard)
            continue;
        for (CMyStatic* pIcon : pCard->m_vecIcons) {
            if (pIcon && pIcon->m_strVehicleId == m_strVehicleId) {
                m_strTaskNo = pTask->bianhao.str();
                pCard->m_nSelectedId = pIcon->m_nId;
            }
        }
    }
}

void CMyStatic::OnRButtonDown(const QPoint& pos)
{
    // The menu's loop and the command may rebuild the strip that holds the
    // icon: it keeps its vehicle meanwhile.
    const BusyScope busy(this);
    QPointer<CMyStatic> self(this);
    const QPoint screenPos = mapToGlobal(pos);
    // A card icon passes the press on to its card, whose menu follows this
    // one when nothing was chosen here.
    QPointer<CTaskCardWnd> pCard = m_nForward == 0 ? qobject_cast<CTaskCardWnd*>(parentWidget()) : nullptr;
    // Converted before the menu opens, because afterwards the icon may have moved or be gone.
    const QPoint posInCard = pCard ? mapTo(pCard.data(), pos) : QPoint();
    // An icon of the task view passes it on to the view in the same way.
    QPointer<CTask_situation> pView = m_nForward == 0 ? qobject_cast<CTask_situation*>(parentWidget()) : nullptr;
    const QPoint posInView = pView ? mapTo(pView.data(), pos) : QPoint();

    // Without a record there is no menu here, and the press is not passed on either.
    const VehicleRecord* pVehicle = m_pRecords->FindVehicle(m_strVehicleId);
    if (!pVehicle)
        return;
    const std::string state = pVehicle->state.str();
    CMenu menu;
    menu.CreatePopupMenu();
    for (const boardrules::MenuEntry& e : boardrules::VehicleMenuFor(boardrules::VehicleMenuPlace::Icon, state))
        menu.AppendMenu(MF_STRING, e.id, e.text);
    // Has to run before the menu, since OnReturn and OnCancelTrip find their card through
    // m_strTaskNo.
    if (state == "执行中")
        FindTaskOfVehicle();
    const int chosen = menu.TrackPopupMenu(screenPos, nullptr, true);
    // The menu's loop may have deleted the icon; in that case nothing is carried out or passed on.
    if (!self)
        return;
    if (chosen != 0) {
        OnMenuCommand(chosen);
        return;
    }
    if (pCard)
        kit::QueueCall(pCard.data(), [pCard, posInCard] {
            // The queued call runs later, when the card may be gone, so the pointer is tested
            // again at that time.
            if (pCard)
                pCard->OnRButtonDown(posInCard);
        });
    if (pView)
        kit::QueueCall(pView.data(), [pView, posInView] {
            if (pView)
                pView->OnRButtonDown(posInView);
        });
}

void CMyStatic::OnMenuCommand(int id)
{
    using boardrules::VehicleCommand;
    // Ids are read back through the rules for the same menu place that filled the menu; an id with
    // no command there is ignored.
    const std::optional<VehicleCommand> command = boardrules::VehicleCommandAt(boardrules::VehicleMenuPlace::Icon, id);
    if (!command)
        return;
    switch (*command) {
    case VehicleCommand::Dispatch:
        OnDispatch();
        break;
    case VehicleCommand::SetRepair:
        OnSetRepair();
        break;
    case VehicleCommand::SetNormal:
        OnSetNormal();
        break;
    case VehicleCommand::ShowPosition:
        OnShowPosition();
        break;
    case VehicleCommand::Return:
        OnReturn();
        break;
    case VehicleCommand::CancelTrip:
        OnCancelTrip();
        break;
    case VehicleCommand::Report:
        OnVehicleReport();
        break;
    case VehicleCommand::Delete:
        OnDeleteVehicle();
        break;
    case VehicleCommand::SortTime:
        OnSortTime();
        break;
    case VehicleCommand::TransportState:
    case VehicleCommand::Manager:
        break; // not offered on an icon
    }
}

void CMyStatic::OnLButtonDblClk()
{
    // A double click arrives without a menu, so it takes its own scope; menu commands run under
    // the one in OnRButtonDown.
    const BusyScope busy(this);
    OnShowPosition();
}

void CMyStatic::OnShowPosition()
{
    if (m_pRecords->FindVehicle(m_strVehicleId))
        ShowVehicleOnMap(m_strVehicleId);
}

void CMyStatic::OnReturn()
{
    // An empty number is not looked up, so it cannot match a task that has no number itself.
    TaskRecord* pTask = m_strTaskNo.empty() ? nullptr : m_pRecords->FindTask(m_strTaskNo);
    CTaskCardWnd* pCard = pTask ? pTask->card.get() : nullptr;
    if (!pCard) {
        kit::MessageBox(this, "该车未找到所属任务，不能完成回车操作", g_strBoxName, MB_OK);
        return;
    }
    // The call takes no vehicle; FindTaskOfVehicle has set the card's m_nSelectedId to this
    // vehicle's icon.
    pCard->OnVehicleReturn();
}

void CMyStatic::OnCancelTrip()
{
    TaskRecord* pTask = m_strTaskNo.empty() ? nullptr : m_pRecords->FindTask(m_strTaskNo);
    CTaskCardWnd* pCard = pTask ? pTask->card.get() : nullptr;
    if (!pCard) {
        kit::MessageBox(this, "该车未找到所属任务，不能完成取消任务操作", g_strBoxName, MB_OK);
        return;
    }
    pCard->OnCancelTrip();
}

void CMyStatic::OnVehicleReport()
{
    const VehicleRecord* pVehicle = m_pRecords->FindVehicle(m_strVehicleId);
    if (pVehicle)
        RunReportList(this, 0, pVehicle->code.str());
}

void CMyStatic::OnDispatch()
{
    QPointer<CMyStatic> self(this);
    // The records outlive the icon, which the dispatch window's loop may end.
    PlantRecords& records = *m_pRecords;
    const std::string vehicleId = m_strVehicleId;
    VehicleRecord* pVehicle = records.FindVehicle(vehicleId);
    if (!pVehicle) {
        kit::MessageBox(this, kVehicleGone, g_strBoxName, MB_OK);
        return;
    }
    // A vehicle without an internal number is not dispatched: the user may open the vehicle
    // records page, and the command ends with either answer.
    if (pVehicle->nb_ID.empty()) {
        if (kit::MessageBox(this, "不是内部车辆，是否添加内部编号", g_strBoxName, MB_YESNO) == IDYES)
            OpenVehicleRecordsPage();
        return;
    }
    VehicleDispatchChoice choice;
    choice.strPlate = pVehicle->code.str();
    choice.strNbId = pVehicle->nb_ID.str();
    choice.strRatedLoad = pVehicle->decideCount.str();
    // Read now, because pVehicle is not to be used once the dispatch window has run.
    const std::string driverId = DriverIdOfVehicle(*pVehicle);
    if (!RunVehicleDispatch(this, &records, choice))
        return;
    // The dispatch window ran a loop of its own: everything is looked up again.
    QWidget* pBoxParent = self ? static_cast<QWidget*>(self.data()) : nullptr;
    // No task picked: nothing is sent, even when a task without a number
    // exists.
    const TaskRecord* pTask = choice.strRwdId.empty() ? nullptr : records.FindTask(choice.strRwdId);
    if (!pTask)
        return;
    // The two task figures and the chosen volume are texts, turned into numbers here; the rule
    // decides whether they call for a question. Any answer other than OK stops before a request is
    // sent.
    const boardrules::VolumeQuestion question
        = boardrules::DispatchVolumeQuestion(ReadLeadingReal(pTask->guliang.str()),
            ReadLeadingReal(pTask->Complete.str()), ReadLeadingReal(choice.strFangliang));
    if (question != boardrules::VolumeQuestion::None
        && kit::MessageBox(pBoxParent, boardrules::VolumeQuestionText(question), g_strBoxName, MB_OKCANCEL) != IDOK)
        return;

    dispatchrules::DispatchValues values;
    values.strRwdId = choice.strRwdId;
    // Comes from the copy made at the start, not from the member, as the icon may no longer exist.
    values.strCarId = vehicleId;
    values.strFangliang = choice.strFangliang;
    values.strBiaohao = choice.strBiaohao;
    values.strCqName = choice.strChangqu;
    values.strGdName = choice.strGongdi;
    values.strDriverId = driverId;
    const net::Reply reply = PostOrSay(pBoxParent, g_strClientUrl, boardreq::DispatchRequest(values),
        { .postFailed = net::Say::Text("服务器异常，请稍后再试！"),
            .unparsable = net::Say::Text("读取返回结果失败，请稍后再试！"),
            .refused = net::Say::ReplyMsg() });
    if (reply.outcome != net::Outcome::Success)
        return;
    // Taken from self again, since the request may have run a loop that ended the icon.
    pBoxParent = self ? static_cast<QWidget*>(self.data()) : nullptr;
    kit::MessageBox(pBoxParent, "派车成功", g_strBoxName, MB_OK);
    StripShowIdleInPlant();
    RunDispatchResults(pBoxParent, &records, choice.strRwdId, "派车结果", 0);
}

void CMyStatic::SetState(const std::string& state)
{
    // Copied along with the records reference below, so that nothing after the request has to read
    // a member of the icon.
    const std::string vehicleId = m_strVehicleId;
    // The records outlive the icon, which the request's loop may end.
    const PlantRecords& records = *m_pRecords;
    if (!records.FindVehicle(vehicleId)) {
        kit::MessageBox(this, kVehicleGone, g_strBoxName, MB_OK);
        return;
    }
    const bool bRepair = state == "维修中";
    // A reply whose result could not be read at all is told apart.
    const net::Say refusal = net::Say::Text("设置状态失败1");
    const net::Reply reply = PostOrSay(this, g_strClientUrl, boardreq::SetStateRequest(vehicleId, state),
        { .postFailed = net::Say::Text("连接服务器失败"),
            .unparsable = refusal,
            .refused = refusal,
            .unread = net::Say::Text("设置状态失败2") });
    if (reply.outcome == net::Outcome::Success) {
        // The local state changes after the server has accepted it, on a record fetched again by
        // id.
        if (VehicleRecord* pVehicle = records.FindVehicle(vehicleId))
            pVehicle->state = state;
        if (bRepair)
            StripShowUnderRepair();
        else
            StripShowIdleInPlant();
    }
    // Going into repair ends here; the rest concerns a vehicle that becomes available.
    if (bRepair)
        return;

    // Back to normal inside the plant: the return time is stamped now,
    // whatever the state request gave.
    VehicleRecord* pVehicle = records.FindVehicle(vehicleId);
    // A vehicle outside the plant keeps its old return time.
    if (!pVehicle || !pVehicle->inPlant)
        return;
    const std::string now = NowText();
    pVehicle->finishtime = now;
    // The local time is already stamped at this point; without an internal number it is not sent
    // to the server.
    if (pVehicle->nb_ID.empty())
        return;
    const Json::Value request = BuildReturnTimeRequest(vehicleId, g_strUserId, g_strCreater, now, SessionPID());
    BoardTrace(WriteStyledJson(request));
    // Posted without PostOrSay and its messages: a failure opens no box here, and the local stamp
    // stays.
    const net::Reply timeReply = net::Post(g_strScheduleUrl, request);
    if (timeReply.outcome == net::Outcome::Success) {
        BoardTrace(WriteStyledJson(timeReply.doc));
        // Shown again because the first refresh ran before the return time was set.
        StripShowIdleInPlant();
    }
}

void CMyStatic::OnSetRepair()
{
    // This exact text is what SetState compares to pick the repair branch; any other state takes
    // the path with the return time.
    SetState("维修中");
}

void CMyStatic::OnSetNormal()
{
    SetState("空闲");
}

void CMyStatic::OnDeleteVehicle()
{
    const std::string vehicleId = m_strVehicleId;
    PlantRecords& records = *m_pRecords;
    if (!records.FindVehicle(vehicleId))
        return;
    QPointer<CMyStatic> self(this);
    const net::Reply reply = PostOrSay(
        this, g_strScheduleUrl, boardreq::VehicleDelRequest(vehicleId), { .refused = net::Say::ReplyMsg() });
    if (reply.outcome != net::Outcome::Success)
        return;
    // The local record is changed after the server has agreed, and is fetched anew because the
    // request may have run a loop.
    if (VehicleRecord* pVehicle = records.FindVehicle(vehicleId))
        ForgetVehicleNumber(records, *pVehicle);
    kit::MessageBox(self ? static_cast<QWidget*>(self.data()) : nullptr, "删除车辆成功！", g_strBoxName, MB_OK);
}

void CMyStatic::OnSortTime()
{
    const std::string vehicleId = m_strVehicleId;
    const PlantRecords& records = *m_pRecords;
    if (!records.FindVehicle(vehicleId)) {
        kit::MessageBox(this, kVehicleGone, g_strBoxName, MB_OK);
        return;
    }
    QPointer<CMyStatic> self(this);
    // Taken once, so the server and the local record get the same sort time.
    const std::string now = NowText();
    const net::Reply reply = PostOrSay(this, g_strScheduleUrl, boardreq::SortTimeRequest(vehicleId, now),
        { .refused = net::Say::ReplyMsg() }, { .compact = true });
    if (reply.outcome != net::Outcome::Success)
        return;
    QWidget* pBoxParent = self ? static_cast<QWidget*>(self.data()) : nullptr;
    if (VehicleRecord* pVehicle = records.FindVehicle(vehicleId))
        pVehicle->sorttime = now;
    kit::MessageBox(pBoxParent, "排序成功！", g_strBoxName, MB_OK);
    // Comes after the record has its new sorttime, so the refreshed strip can take it into
    // account.
    StripShowIdleInPlant();
}
