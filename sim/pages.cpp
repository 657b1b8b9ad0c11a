#include "sim/pages.h"

#include "sim/documents.h"
#include "sim/fixture.h"

#include <json/json.h>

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

// The monitor map: plant areas in blue, sites in orange, every vehicle as a
// dot with its internal number (green idle, blue on a trip, grey under
// repair, red with an alarm), redrawn from positions.json every two seconds.
const char* const kMonitorMap = R"html(<div id="map" style="padding:8px">车辆监控地图</div>
<canvas id="plant" style="display:block;width:100%;height:calc(100vh - 40px)"></canvas>
<script>
(function () {
  var canvas = document.getElementById('plant');
  var plant = null;
  function draw() {
    var w = canvas.width = canvas.clientWidth, h = canvas.height = canvas.clientHeight;
    var g = canvas.getContext('2d');
    g.fillStyle = '#f4f1e8'; g.fillRect(0, 0, w, h);
    if (!plant || !plant.markers.length) return;
    var lat1 = 1e9, lat2 = -1e9, lng1 = 1e9, lng2 = -1e9;
    plant.markers.forEach(function (m) {
      lat1 = Math.min(lat1, m.lat2); lat2 = Math.max(lat2, m.lat1);
      lng1 = Math.min(lng1, m.lng1); lng2 = Math.max(lng2, m.lng2);
    });
    var pad = 0.01; lat1 -= pad; lat2 += pad; lng1 -= pad; lng2 += pad;
    function x(lng) { return (lng - lng1) / (lng2 - lng1) * w; }
    function y(lat) { return (lat2 - lat) / (lat2 - lat1) * h; }
    g.font = '13px sans-serif';
    plant.markers.forEach(function (m) {
      var px = x(m.lng1), py = y(m.lat1), pw = Math.max(8, x(m.lng2) - px), ph = Math.max(8, y(m.lat2) - py);
      g.fillStyle = m.flag == 0 ? 'rgba(47,111,176,0.25)' : 'rgba(224,138,32,0.25)';
      g.strokeStyle = m.flag == 0 ? '#2f6fb0' : '#e08a20';
      g.fillRect(px - 6, py - 6, pw + 12, ph + 12); g.strokeRect(px - 6, py - 6, pw + 12, ph + 12);
      g.fillStyle = '#333'; g.fillText(m.name, px - 6, py - 10);
    });
    plant.vehicles.forEach(function (v) {
      var colour = v.state == '维修中' ? '#888' : v.states.indexOf('报警') >= 0 ? '#d33'
        : v.state == '执行中' ? '#2f6fb0' : '#2a9d4b';
      g.fillStyle = colour; g.beginPath(); g.arc(x(v.lng), y(v.lat), 6, 0, 2 * Math.PI); g.fill();
      g.fillStyle = '#111'; g.fillText(v.nb, x(v.lng) + 8, y(v.lat) + 4);
    });
  }
  function poll() {
    fetch('positions.json').then(function (r) { return r.json(); })
      .then(function (p) { plant = p; draw(); }).catch(function () {});
  }
  window.addEventListener('resize', draw);
  poll(); setInterval(poll, 2000);
})();
</script>)html";

std::string GpsLoginPage()
{
    return Page("车辆监控", kMonitorMap);
}

std::string ReportLoginPage()
{
    return Page("报表", "<div style=\"padding:8px\">报表系统</div>");
}

std::string PlantPositions(const Fixture& fixture)
{
    Json::Value plant;
    plant["markers"] = Json::arrayValue;
    plant["vehicles"] = Json::arrayValue;
    for (const Marker& m : fixture.markers) {
        Json::Value item;
        item["name"] = m.name;
        item["flag"] = m.flag;
        item["lat1"] = m.lat1;
        item["lng1"] = m.lng1;
        item["lat2"] = m.lat2;
        item["lng2"] = m.lng2;
        plant["markers"].append(item);
    }
    for (const Vehicle& v : fixture.vehicles) {
        Json::Value item;
        item["code"] = v.code;
        item["nb"] = v.nb_ID;
        item["lat"] = v.lat;
        item["lng"] = v.lng;
        item["state"] = v.state;
        item["veo"] = v.veo;
        item["states"] = v.states;
        plant["vehicles"].append(item);
    }
    return FastWrite(plant);
}

} // namespace sim
