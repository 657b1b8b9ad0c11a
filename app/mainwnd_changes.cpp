// Records changed at another desk: the server's change notices ("1016",
// markers "1017") and the fetch of each changed record, which is added,
// overwritten or removed here and shown again on the pages.

#include "app/mainwnd.h"
#include "app/noticepageanswers.h"

#include "app/browser/mapscript.h"
#include "app/model/changenotice.h"
#include "app/model/recordlookup.h"
#include "app/net/session.h"
#include "app/session/noticeappliers.h"
#include "app/session/noticefetches.h"
#include "app/session/noticepages.h"
#include "app/session/ownsaves.h"
#include "app/session/vehicleapplier.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/monitorwnd.h"
#include "dispatch/taskcardwnd.h"
#include "kit/clock.h"
#include "kit/combobox.h"
#include "kit/listctrl.h"
#include "records/contractwnd.h"
#include "records/customereditwnd.h"
#include "records/customersearchwnd.h"
#include "records/drivereditwnd.h"
#include "records/driversearchwnd.h"
#include "records/managetoolbarwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"

#include <exception>
#include <utility>
#include <variant>

// Turns the server's change notices into updates of the records held here. Both message handlers
// first list the fetches their elements need and give them to m_noticeFetches together, then walk
// the elements in order and clear the fetches at the end. HandleChangeNotice picks the update by
// the element's type, while marker notices go straight to UpDataMark. Each update lets a session
// function gather what changed in a session::Change, which m_presenter then shows.
bool CMainWnd::OnPushChangeNotices(const Json::Value& body)
{
    // JsonCpp does not allow a lookup by name in an array or a string, so a body that is no object
    // stands as null here; it then fails the array test and the message counts as handled.
    const Json::Value& items = body.isObject() ? body["items"] : Json::Value::nullSingleton();
    if (!items.isArray())
        return true;
    // The records are fetched together first, then applied in the
    // notice's order; one fetch alone is made as the element is handled.
    std::vector<session::NoticeFetch> fetches;
    // With three elements of which the second needs no fetch, this holds 0, -1, 1.
    std::vector<int> fetchOf; // element → its fetch, or -1
    for (const Json::Value& element : items) {
        std::optional<session::NoticeFetch> fetch = session::NoticeFetchOf(element);
        // The size before the push is the position the fetch is about to get, so this line must
        // stay ahead of the push_back.
        fetchOf.push_back(fetch ? static_cast<int>(fetches.size()) : -1);
        if (fetch)
            fetches.push_back(std::move(*fetch));
    }
    // The list is moved away here; from now on only the positions in fetchOf count, and they
    // follow the order handed over.
    if (fetches.size() > 1)
        m_noticeFetches.Prefetch(std::move(fetches));
    int nElement = 0;
    for (const Json::Value& element : items) {
        // The count goes up before the pass can be left by continue or by an exception, so a
        // skipped element does not shift the ones after it.
        const int fetch = fetchOf[static_cast<std::size_t>(nElement++)];
        if (fetch >= 0 && m_noticeFetches.GivenUp(static_cast<std::size_t>(fetch)))
            continue;
        // An element that cannot be handled skips only itself.
        try {
            HandleChangeNotice(element);
        } catch (const std::exception& e) {
            WriteTraceLog(std::string("1016 element skipped: ") + e.what());
        }
    }
    m_noticeFetches.Clear();
    return true;
}

// An exception from here ends only this element, as the caller's loop catches it. A type that
// matches no branch changes no record.
void CMainWnd::HandleChangeNotice(const Json::Value& element)
{
    const ChangeNoticeItem item = ReadChangeNoticeItem(element);
    if (item.creater != g_strCreater)
        return;
    WriteTraceLog(item.type);
    const std::string& id = item.id;
    {
        // What concerns a record being edited is gathered and shown in a Change of its own, before
        // the record itself is updated below. A "tuiliao" element counts as "update" whatever its
        // dotype, just as its branch below applies it.
        session::Change change;
        session::TellEditedRecordChanged(item.type, id, item.type == "tuiliao" ? std::string("update") : item.dotype,
            m_ownSaves, NoticePageAnswers(*this), kit::NowDateTime(), change);
        m_presenter.Show(change);
    }
    if (item.type == "client") {
        WriteTraceLog(id);
        UpDataClient(id, item.dotype);
    } else if (item.type == "contract") {
        WriteTraceLog(id);
        UpDataPact(id, item.dotype);
    } else if (item.type == "taskConcrete") {
        WriteTraceLog(id);
        UpDataTask(id, item.dotype);
    } else if (item.type == "driver") {
        WriteTraceLog(id);
        UpDataDriver(id, item.dotype);
    } else if (item.type == "vehicle") {
        UpdateCarInfo(id, item.dotype);
    } else if (item.type == "biaozhu") {
        // The marker is taken away whatever the notice says; the marker
        // notices ("1017") bring markers back.
        UpDataMark(id, "del");
        if (m_pContractWnd)
            m_pContractWnd->FillSiteCombo();
        if (m_pTaskSheet)
            m_pTaskSheet->FillPlantCombo();
    } else if (item.type == "tuiliao") {
        // An empty id is dropped here and for "vehicleDel"; the other types pass theirs on as it
        // is.
        if (!id.empty())
            UpDataTask(id, "update");
    } else if (item.type == "vehicleDel") {
        if (!id.empty())
            m_presenter.OnVehicleDeleted(g_pVehicleHead, id);
    }
}

bool CMainWnd::OnPushMarkerChanges(const Json::Value& body)
{
    const Json::Value& items = body.isObject() ? body["items"] : Json::Value::nullSingleton();
    if (!items.isArray())
        return true;
    // As for "1016": the markers' fetches together first, then in order.
    // An element that cannot be read ends the notice where it stands, after
    // the elements before it.
    std::vector<MarkerChangeItem> changes;
    // An element joins changes only once it has been read, and fetchOf grows right after it, so
    // both lists keep the same positions.
    std::vector<session::NoticeFetch> fetches;
    std::vector<int> fetchOf;
    for (const Json::Value& element : items) {
        try {
            changes.push_back(ReadMarkerChangeItem(JsonText(element, "data")));
        } catch (const std::exception&) {
            break;
        }
        // A deletion needs no record from the server, so it gets -1 and can't be skipped for a
        // fetch given up.
        const bool fetched = changes.back().mode != "del";
        fetchOf.push_back(fetched ? static_cast<int>(fetches.size()) : -1);
        if (fetched)
            fetches.push_back({ "biaozhu", "5", changes.back().id, g_strClientUrl, "UpDataMark" });
    }
    if (fetches.size() > 1)
        m_noticeFetches.Prefetch(std::move(fetches));
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const MarkerChangeItem& item = changes[i];
        if (fetchOf[i] >= 0 && m_noticeFetches.GivenUp(static_cast<std::size_t>(fetchOf[i])))
            continue;
        UpDataMark(item.id, item.mode);
        if (m_pContractWnd)
            m_pContractWnd->FillSiteCombo();
        if (m_pTaskSheet)
            m_pTaskSheet->FillPlantCombo();
        LayoutBoardCards();
    }
    // Cleared before the read below, since an exception there would leave this notice's fetches
    // behind for the next one.
    m_noticeFetches.Clear();
    // The element that could not be read fails the message as it did.
    if (changes.size() < items.size())
        JsonText(items[static_cast<Json::ArrayIndex>(changes.size())], "data");
    return true;
}

void CMainWnd::LayoutBoardCards()
{
    // The board object can be there before its window is, so both are checked.
    if (m_pDispatchBoard && m_pDispatchBoard->IsCreated())
        m_pDispatchBoard->m_wndCards.LayoutCards(-1);
}

void CMainWnd::NoteOwnSave(const std::string& type, const std::string& id)
{
    // The time comes from the same clock that HandleChangeNotice reads when it passes m_ownSaves
    // on.
    m_ownSaves.Note(type, id, kit::NowDateTime());
}

void CMainWnd::UpDataClient(const std::string& id, const std::string& mode)
{
    session::Change change;
    session::ApplyCustomerNotice(id, mode, m_noticeFetches, NoticePageAnswers(*this), change);
    m_presenter.Show(change);
}

void CMainWnd::UpDataPact(const std::string& id, const std::string& mode)
{
    session::Change change;
    session::ApplyContractNotice(id, mode, m_noticeFetches, change);
    m_presenter.Show(change);
}

// Serves "taskConcrete" with the mode of the notice and "tuiliao" always with "update".
void CMainWnd::UpDataTask(const std::string& id, const std::string& mode)
{
    session::Change change;
    NoticePageAnswers pages(*this);
    session::ApplyTaskNotice(id, mode, m_noticeFetches, pages, m_state.nTaskCount, change);
    m_presenter.Show(change);
}

void CMainWnd::UpDataDriver(const std::string& id, const std::string& mode)
{
    session::Change change;
    NoticePageAnswers pages(*this);
    session::ApplyDriverNotice(id, mode, m_noticeFetches, pages, change);
    m_presenter.Show(change);
}

// The mode is left unused: a vehicle notice is applied the same way whatever it says, and a
// deletion arrives as its own type, "vehicleDel".
void CMainWnd::UpdateCarInfo(const std::string& id, const std::string& /*mode*/)
{
    session::Change change;
    session::ApplyVehicleNotice(id, m_noticeFetches, change);
    m_presenter.Show(change);
}

void CMainWnd::UpDataMark(const std::string& id, const std::string& mode)
{
    // The map is refreshed before the record is applied; without the monitor page only the record
    // is updated.
    if (m_pMonitorWnd)
        MapMarkerRefresh(m_pMonitorWnd->m_scriptCaller, &m_pMonitorWnd->m_wndMap, id, mode);
    session::Change change;
    session::ApplyMarkerNotice(id, mode, m_noticeFetches, change);
    m_presenter.Show(change);
}
