#include "sim/pages.h"

namespace sim {
namespace {

const char* const kScript = R"(<script>
window.quorlenCalls = [];
function quorlenKeep(name, args) {
  window.quorlenCalls.push(name + '(' + Array.prototype.slice.call(args).join(',') + ')');
}
function posVhcIcon() { quorlenKeep('posVhcIcon', arguments); }
function removeVhc() { quorlenKeep('removeVhc', arguments); }
function posCenter2() { quorlenKeep('posCenter2', arguments); }
function delUserMarker() { quorlenKeep('delUserMarker', arguments); }
function centerMap() { quorlenKeep('centerMap', arguments); }
function openMarker() { quorlenKeep('openMarker', arguments); }
function checkMarkerNode() { quorlenKeep('checkMarkerNode', arguments); }
function uncheckMarkerNode() { quorlenKeep('uncheckMarkerNode', arguments); }
function markerRefresh() { quorlenKeep('markerRefresh', arguments); }
function crile() { quorlenKeep('crile', arguments); }
function crile2() { quorlenKeep('crile2', arguments); }
</script>)";

std::string Page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title + "</title>\n" + kScript
        + "\n</head>\n<body style=\"margin:0;font-family:sans-serif;background:#e8eef2\">\n" + body
        + "\n</body></html>\n";
}

} // namespace

std::string MapPage()
{
    return Page("地图",
        "<div id=\"map\" style=\"padding:8px\">地图</div>\n"
        "<input id=\"lat\" value=\"中心点：30.660000,104.041000\">\n"
        "<input id=\"zuoshang\" value=\"30.662000,104.038000\">\n"
        "<input id=\"youxia\" value=\"30.658000,104.044000\">");
}

std::string GpsLoginPage()
{
    return Page("车辆监控", "<div id=\"map\" style=\"padding:8px\">车辆监控地图</div>");
}

std::string ReportLoginPage()
{
    return Page("报表", "<div style=\"padding:8px\">报表系统</div>");
}

} // namespace sim
