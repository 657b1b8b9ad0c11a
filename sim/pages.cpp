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

// The marker map: the plant areas (blue) and sites (orange) of markers.json,
// what the client asks to draw (crile: a circle, crile2: a rectangle) and
// what the user picks: a click places a point, whose centre goes to the
// element "lat" as "中心点：" longitude "," latitude; a drag draws a
// rectangle, whose north-west and south-east corners go to "zuoshang" and
// "youxia" as longitude "," latitude. markerRefresh drops a deleted marker
// or asks for the markers again.
const char* const kMarkerMap = R"html(<canvas id="map" style="display:block;width:100vw;height:100vh;cursor:crosshair"></canvas>
<input type="hidden" id="lat" value="">
<input type="hidden" id="zuoshang" value="">
<input type="hidden" id="youxia" value="">
<script>
(function () {
  var canvas = document.getElementById('map');
  var markers = [], circle = null, shown = null, point = null, rect = null, drag = null;
  var view = { lng: 104.0, lat: 30.7, scale: 0.001 };
  function box(lng1, lat1, lng2, lat2) {
    return { lng1: Math.min(lng1, lng2), lat1: Math.max(lat1, lat2), lng2: Math.max(lng1, lng2), lat2: Math.min(lat1, lat2) };
  }
  function circleBox(c) {
    var dLat = c.r / 111000, dLng = c.r / (111000 * Math.cos(c.lat * Math.PI / 180));
    return box(c.lng - dLng, c.lat + dLat, c.lng + dLng, c.lat - dLat);
  }
  // The view holds every marker and whatever the client asked to draw.
  function layout(w, h) {
    var boxes = markers.map(function (m) { return box(m.lng1, m.lat1, m.lng2, m.lat2); });
    if (circle) boxes.push(circleBox(circle));
    if (shown) boxes.push(shown);
    if (!boxes.length) return;
    var b = boxes.reduce(function (a, c) { return box(Math.min(a.lng1, c.lng1), Math.max(a.lat1, c.lat1), Math.max(a.lng2, c.lng2), Math.min(a.lat2, c.lat2)); });
    var spanLng = Math.max(b.lng2 - b.lng1, 0.002) * 1.2, spanLat = Math.max(b.lat1 - b.lat2, 0.002) * 1.2;
    var scale = Math.max(spanLng / w, spanLat / h);
    view = { lng: (b.lng1 + b.lng2) / 2 - scale * w / 2, lat: (b.lat1 + b.lat2) / 2 + scale * h / 2, scale: scale };
  }
  function x(lng) { return (lng - view.lng) / view.scale; }
  function y(lat) { return (view.lat - lat) / view.scale; }
  function lngAt(px) { return view.lng + px * view.scale; }
  function latAt(py) { return view.lat - py * view.scale; }
  function strokeBox(g, b, fill, line) {
    var px = x(b.lng1), py = y(b.lat1), pw = Math.max(4, x(b.lng2) - px), ph = Math.max(4, y(b.lat2) - py);
    if (fill) { g.fillStyle = fill; g.fillRect(px, py, pw, ph); }
    g.strokeStyle = line; g.strokeRect(px, py, pw, ph);
    return { x: px, y: py };
  }
  function draw() {
    var w = canvas.width = canvas.clientWidth, h = canvas.height = canvas.clientHeight;
    if (!drag) layout(w, h);
    var g = canvas.getContext('2d');
    g.fillStyle = '#f4f1e8'; g.fillRect(0, 0, w, h);
    g.lineWidth = 1;
    g.font = '12px sans-serif';
    markers.forEach(function (m) {
      var plant = m.flag == 0;
      var at = strokeBox(g, box(m.lng1, m.lat1, m.lng2, m.lat2), plant ? 'rgba(47,111,176,0.3)' : 'rgba(224,138,32,0.3)', plant ? '#2f6fb0' : '#e08a20');
      // Names only where there is room for them.
      if (h >= 120) { g.fillStyle = '#333'; g.fillText(m.name, at.x, Math.max(12, at.y - 2)); }
    });
    if (shown) { g.lineWidth = 2; strokeBox(g, shown, 'rgba(220,40,40,0.15)', '#d22'); g.lineWidth = 1; }
    if (circle) {
      var r = Math.max(2, circle.r / (111000 * view.scale));
      g.strokeStyle = '#1a8f3c'; g.fillStyle = 'rgba(26,143,60,0.2)';
      g.beginPath(); g.arc(x(circle.lng), y(circle.lat), r, 0, 2 * Math.PI); g.fill(); g.stroke();
    }
    if (point) { g.fillStyle = '#1a8f3c'; g.beginPath(); g.arc(x(point.lng), y(point.lat), 3, 0, 2 * Math.PI); g.fill(); }
    if (rect) { g.setLineDash([4, 2]); strokeBox(g, rect, null, '#7a2fb0'); g.setLineDash([]); }
    if (drag && drag.moved) {
      g.setLineDash([4, 2]); g.strokeStyle = '#7a2fb0';
      g.strokeRect(Math.min(drag.x0, drag.x1), Math.min(drag.y0, drag.y1), Math.abs(drag.x1 - drag.x0), Math.abs(drag.y1 - drag.y0));
      g.setLineDash([]);
    }
  }
  function at(e) { var r = canvas.getBoundingClientRect(); return { x: e.clientX - r.left, y: e.clientY - r.top }; }
  function six(v) { return v.toFixed(6); }
  canvas.addEventListener('mousedown', function (e) {
    var p = at(e); drag = { x0: p.x, y0: p.y, x1: p.x, y1: p.y, moved: false };
  });
  window.addEventListener('mousemove', function (e) {
    if (!drag) return;
    var p = at(e); drag.x1 = p.x; drag.y1 = p.y;
    if (Math.abs(drag.x1 - drag.x0) >= 4 || Math.abs(drag.y1 - drag.y0) >= 4) drag.moved = true;
    draw();
  });
  window.addEventListener('mouseup', function (e) {
    if (!drag) return;
    var p = at(e), d = drag; d.x1 = p.x; d.y1 = p.y;
    if (Math.abs(d.x1 - d.x0) >= 4 || Math.abs(d.y1 - d.y0) >= 4) d.moved = true;
    if (d.moved) {
      rect = box(lngAt(d.x0), latAt(d.y0), lngAt(d.x1), latAt(d.y1));
      document.getElementById('zuoshang').value = six(rect.lng1) + ',' + six(rect.lat1);
      document.getElementById('youxia').value = six(rect.lng2) + ',' + six(rect.lat2);
    } else {
      point = { lng: lngAt(d.x0), lat: latAt(d.y0) };
      document.getElementById('lat').value = '中心点：' + six(point.lng) + ',' + six(point.lat);
    }
    drag = null;
    draw();
  });
  function load() {
    return fetch('markers.json').then(function (r) { return r.json(); })
      .then(function (d) { markers = d.markers || []; draw(); window.quorlenMapReady = true; })
      .catch(function () { window.quorlenMapReady = true; });
  }
  window.crile = function (lng, lat, r) {
    quorlenKeep('crile', arguments);
    circle = { lng: +lng, lat: +lat, r: +r }; draw();
  };
  window.crile2 = function (lng1, lat1, lng2, lat2) {
    quorlenKeep('crile2', arguments);
    shown = box(+lng1, +lat1, +lng2, +lat2); draw();
  };
  window.markerRefresh = function (id, name, action) {
    quorlenKeep('markerRefresh', arguments);
    if (action === 'delete') {
      markers = markers.filter(function (m) { return String(m.id) !== String(id); }); draw();
    } else {
      load();
    }
  };
  // For tests: the page's point of a longitude and latitude, and the markers drawn.
  window.quorlenMap = {
    pixel: function (lng, lat) { var r = canvas.getBoundingClientRect(); return [r.left + x(lng), r.top + y(lat)]; },
    markers: function () { return markers.map(function (m) { return m.id; }); }
  };
  window.addEventListener('resize', draw);
  load();
})();
</script>)html";

std::string MapPage()
{
    return Page("地图", kMarkerMap);
}

// The monitor map: plant areas in blue, sites in orange, and the vehicles
// the client puts on it (posVhcIcon) as arrows with their plate, followed
// live from positions.json, which the page reads every two seconds (green
// idle, blue on a trip, grey under repair, red with an alarm). removeVhc
// takes a vehicle off, posCenter2 and centerMap centre the view (centerMap
// keeps it on the vehicle), delUserMarker clears a drawn marker. The list
// below the map names the vehicles shown with their places.
const char* const kMonitorMap = R"html(<div id="map" style="padding:8px">车辆监控地图</div>
<canvas id="plant" style="display:block;width:100%;height:calc(100vh - 72px)"></canvas>
<div id="shown" style="padding:4px 8px;font-size:12px;height:24px;overflow:hidden;white-space:nowrap"></div>
<script>
(function () {
  var canvas = document.getElementById('plant');
  var plant = null, shown = {}, hiddenMarkers = {}, centre = null, follow = null;
  window.quorlenShown = shown;
  function num(t) { var n = parseFloat(t); return isFinite(n) ? n : null; }
  function live(id) {
    if (!plant) return null;
    for (var i = 0; i < plant.vehicles.length; ++i) if (plant.vehicles[i].id === id) return plant.vehicles[i];
    return null;
  }
  function listShown() {
    var box = document.getElementById('shown');
    while (box.firstChild) box.removeChild(box.firstChild);
    Object.keys(shown).forEach(function (id) {
      var item = document.createElement('span');
      item.style.marginRight = '16px';
      item.textContent = shown[id].code + ' ' + shown[id].posinfo;
      box.appendChild(item);
    });
  }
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
    if (follow !== null && shown[follow] && shown[follow].lat !== null && shown[follow].lng !== null)
      centre = { lat: shown[follow].lat, lng: shown[follow].lng };
    if (centre && centre.lat !== null && centre.lng !== null) {
      var dLat = centre.lat - (lat1 + lat2) / 2, dLng = centre.lng - (lng1 + lng2) / 2;
      lat1 += dLat; lat2 += dLat; lng1 += dLng; lng2 += dLng;
    }
    function x(lng) { return (lng - lng1) / (lng2 - lng1) * w; }
    function y(lat) { return (lat2 - lat) / (lat2 - lat1) * h; }
    g.font = '13px sans-serif';
    plant.markers.forEach(function (m) {
      if (hiddenMarkers[String(m.id)]) return;
      var px = x(m.lng1), py = y(m.lat1), pw = Math.max(8, x(m.lng2) - px), ph = Math.max(8, y(m.lat2) - py);
      g.fillStyle = m.flag == 0 ? 'rgba(47,111,176,0.25)' : 'rgba(224,138,32,0.25)';
      g.strokeStyle = m.flag == 0 ? '#2f6fb0' : '#e08a20';
      g.fillRect(px - 6, py - 6, pw + 12, ph + 12); g.strokeRect(px - 6, py - 6, pw + 12, ph + 12);
      g.fillStyle = '#333'; g.fillText(m.name, px - 6, py - 10);
    });
    Object.keys(shown).forEach(function (id) {
      var s = shown[id];
      if (s.lat === null || s.lng === null) return;
      var v = live(id);
      var colour = !v ? '#2a9d4b' : v.state == '维修中' ? '#888' : v.states.indexOf('报警') >= 0 ? '#d33'
        : v.state == '执行中' ? '#2f6fb0' : '#2a9d4b';
      g.save();
      g.translate(x(s.lng), y(s.lat));
      g.rotate(s.heading * Math.PI / 180);
      g.fillStyle = colour; g.beginPath(); g.moveTo(0, -9); g.lineTo(6, 7); g.lineTo(0, 3); g.lineTo(-6, 7);
      g.closePath(); g.fill();
      g.restore();
      g.fillStyle = '#111'; g.fillText(s.code, x(s.lng) + 9, y(s.lat) + 4);
    });
  }
  function wrap(name, act) {
    var keep = window[name];
    window[name] = function () {
      keep.apply(null, arguments);
      act.apply(null, arguments);
      draw();
    };
  }
  wrap('posVhcIcon', function (id, lat, lng, posinfo, code, a, b, c, d, heading) {
    shown[String(id)] = { code: String(code), posinfo: String(posinfo), lat: num(lat), lng: num(lng),
      heading: num(heading) || 0 };
    listShown();
  });
  wrap('removeVhc', function (id) { delete shown[String(id)]; if (follow === String(id)) follow = null; listShown(); });
  wrap('posCenter2', function (lat, lng) { follow = null; centre = { lat: num(lat), lng: num(lng) }; });
  wrap('centerMap', function (id) {
    follow = String(id);
    var v = live(follow);
    if (v) centre = { lat: v.lat, lng: v.lng };
  });
  wrap('delUserMarker', function (a, b, c, d, id) { hiddenMarkers[String(id)] = true; });
  function poll() {
    fetch('positions.json').then(function (r) { return r.json(); })
      .then(function (p) {
        plant = p;
        Object.keys(shown).forEach(function (id) {
          var v = live(id);
          if (v) { shown[id].lat = v.lat; shown[id].lng = v.lng; shown[id].heading = v.dir; }
        });
        draw();
      }).catch(function () {});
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

std::string MarkerMapData(const Fixture& fixture)
{
    Json::Value data;
    data["markers"] = Json::arrayValue;
    for (const Marker& m : fixture.markers) {
        Json::Value item;
        item["id"] = m.id;
        item["name"] = m.name;
        item["flag"] = m.flag;
        item["lat1"] = m.lat1;
        item["lng1"] = m.lng1;
        item["lat2"] = m.lat2;
        item["lng2"] = m.lng2;
        data["markers"].append(item);
    }
    return FastWrite(data);
}

std::string PlantPositions(const Fixture& fixture)
{
    Json::Value plant;
    plant["markers"] = Json::arrayValue;
    plant["vehicles"] = Json::arrayValue;
    for (const Marker& m : fixture.markers) {
        Json::Value item;
        item["id"] = m.id;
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
        item["id"] = v.id;
        item["code"] = v.code;
        item["nb"] = v.nb_ID;
        item["lat"] = v.lat;
        item["lng"] = v.lng;
        item["state"] = v.state;
        item["veo"] = v.veo;
        item["dir"] = v.dir;
        item["states"] = v.states;
        plant["vehicles"].append(item);
    }
    return FastWrite(plant);
}

} // namespace sim
