#pragma once

// The script functions of the map pages that the client calls. Each call is
// fire-and-forget; a call whose arguments break its rules is not made.
// The first group runs whole script texts in a view; the second calls
// through the monitor page's script caller on the page of its map host.

#include <string>

class CHtmlWndCtrl;
class CScriptCaller;

void MapPosVhcIcon(CHtmlWndCtrl* pView, const std::string& id, const std::string& lat, const std::string& lng,
    const std::string& posinfo, const std::string& code, const std::string& dir);
void MapRemoveVhc(CHtmlWndCtrl* pView, const std::string& id);
void MapPosCenter2(CHtmlWndCtrl* pView, const std::string& lat, const std::string& lng);
// One call per marker id; an id that is not a number is skipped.
void MapDelUserMarker(CHtmlWndCtrl* pView, const std::string& markerId);
// markerRefresh on a map page of its own (the marker page's), with the
// arguments the monitor's map is given.
void MapMarkerRefresh(CHtmlWndCtrl* pView, const std::string& markerId, const std::string& notice);

bool MapCenterMap(CScriptCaller& caller, CHtmlWndCtrl* pMap, const std::string& vehicleId);
bool MapOpenMarker(CScriptCaller& caller, CHtmlWndCtrl* pMap, const std::string& scriptId);
bool MapCheckMarkerNode(CScriptCaller& caller, CHtmlWndCtrl* pMap, const std::string& scriptId);
bool MapUncheckMarkerNode(CScriptCaller& caller, CHtmlWndCtrl* pMap, const std::string& scriptId);
// notice: the change notice's word ("del", "add", "modify").
bool MapMarkerRefresh(
    CScriptCaller& caller, CHtmlWndCtrl* pMap, const std::string& markerId, const std::string& notice);
