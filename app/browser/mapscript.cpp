/*
 * Sends map commands to a browser page in two ways. The functions that take only a view build a
 * finished script text and run it, with no result to the caller. Those that take a script caller
 * first bind it to the map's page, then call by function name, and return false when either step
 * is refused. A true from them means the call was handed to the page, not that the page's function
 * exists or succeeded.
 */
#include "app/browser/mapscript.h"

#include "app/browser/pagescript.h"
#include "app/browser/scriptcaller.h"
#include "app/support/scripttext.h"

namespace {

void Run(CHtmlWndCtrl* pView, const std::optional<std::string>& script)
{
    if (script)
        RunPageScript(pView, *script);
}

// Every call binds again, because the caller holds one document at a time and may last have been
// pointed elsewhere. On false the && in the functions below skips the call.
bool Prepare(CScriptCaller& caller, CHtmlWndCtrl* pMap)
{
    return caller.SetDocument(pMap);
}

} // namespace

void MapPosVhcIcon(CHtmlWndCtrl* pView, const std::string& id, const std::string& lat, const std::string& lng,
    const std::string& posinfo, const std::string& code, const std::string& dir)
{
    Run(pView, PosVhcIconScript(id, lat, lng, posinfo, code, dir));
}

void MapRemoveVhc(CHtmlWndCtrl* pView, const std::string& id)
{
    Run(pView, RemoveVhcScript(id));
}

void MapPosCenter2(CHtmlWndCtrl* pView, const std::string& lat, const std::string& lng)
{
    Run(pView, PosCenter2Script(lat, lng));
}

void MapMarkerRefresh(CHtmlWndCtrl* pView, const std::string& markerId, const std::string& notice)
{
    Run(pView,
        BuildScriptCall(
            "markerRefresh", { { markerId }, { std::string() }, { MarkerRefreshAction(notice) }, { "true" } }));
}

void MapDelUserMarker(CHtmlWndCtrl* pView, const std::string& markerId)
{
    Run(pView, DelUserMarkerScript(markerId));
}

bool MapCenterMap(CScriptCaller& caller, CHtmlWndCtrl* pMap, const std::string& vehicleId)
{
    return Prepare(caller, pMap) && caller.CallScript2("centerMap", vehicleId, "2");
}

bool MapOpenMarker(CScriptCaller& caller, CHtmlWndCtrl* pMap, const std::string& scriptId)
{
    return Prepare(caller, pMap) && caller.CallScript1("openMarker", scriptId);
}

bool MapCheckMarkerNode(CScriptCaller& caller, CHtmlWndCtrl* pMap, const std::string& scriptId)
{
    return Prepare(caller, pMap) && caller.CallScript1("checkMarkerNode", scriptId);
}

bool MapUncheckMarkerNode(CScriptCaller& caller, CHtmlWndCtrl* pMap, const std::string& scriptId)
{
    return Prepare(caller, pMap) && caller.CallScript1("uncheckMarkerNode", scriptId);
}

// Passes the same four values in the same order as the view version above: id, empty text, action,
// "true". A change to one belongs in the other too.
bool MapMarkerRefresh(CScriptCaller& caller, CHtmlWndCtrl* pMap, const std::string& markerId, const std::string& notice)
{
    return Prepare(caller, pMap)
        && caller.CallScript4("markerRefresh", markerId, std::string(), MarkerRefreshAction(notice), "true");
}
