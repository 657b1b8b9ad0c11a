/*
 * Builds the HTML pages and JSON texts of the simulated server as plain strings. The two map pages
 * are constant text: their scripts run in the browser and fetch markers.json or positions.json,
 * reading the keys that MarkerMapData and PlantPositions write. The report is instead rendered
 * from the fixture on each call, with its chart data embedded. The pages go through Page, on whose
 * order of stubs, head and body the scripts depend. The fixture is only read here.
 */
#include "sim/pages.h"
#include "sim/numbers.h"

#include "sim/documents.h"
#include "sim/fixture.h"

#include <json/json.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

namespace sim {
namespace {

// Gives the page's global functions a default that just logs the call, so posCenter2(30.5, 104)
// leaves "posCenter2(30.5,104)" in window.quorlenCalls. A script that takes one over keeps the log
// going: the marker map's crile, crile2 and markerRefresh call quorlenKeep themselves, and the
// monitor map's wrap() calls the old function first. A wrapped name missing here would fail when
// the client calls it.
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

// Leaflet as Debian installs it, served by this server (sim/scriptfiles.h);
// the maps have no tiles: the plant's own markers on a plain ground are the
// map.
const char* const kLeaflet = R"(<link rel="stylesheet" href="/javascript/leaflet/leaflet.css">
<script src="/javascript/leaflet/leaflet.js"></script>
<script>
// The map's tool bar, top right: one button a tool ([name, text, tip]), each
// an element "tool-" + name that calls choose(name).
function quorlenTools(map, tools, choose) {
  if (!window.L) return;
  var Tools = L.Control.extend({
    options: { position: 'topright' },
    onAdd: function () {
      var bar = L.DomUtil.create('div', 'leaflet-bar quorlen-tools');
      tools.forEach(function (t) {
        var a = L.DomUtil.create('a', '', bar);
        a.id = 'tool-' + t[0]; a.href = '#'; a.textContent = t[1]; a.title = t[2];
        L.DomEvent.on(a, 'click', function (e) { L.DomEvent.preventDefault(e); choose(t[0]); });
      });
      L.DomEvent.disableClickPropagation(bar);
      L.DomEvent.disableScrollPropagation(bar);
      return bar;
    }
  });
  new Tools().addTo(map);
}
</script>
<style>
.leaflet-container { background: #f4f1e8; font-family: sans-serif; }
.leaflet-tooltip.quorlen-name { background: transparent; border: 0; box-shadow: none; padding: 0;
  font-size: 12px; font-weight: bold; color: #333; }
.leaflet-tooltip-top.quorlen-name:before { display: none; }
.quorlen-missing { padding: 8px; color: #b00; }
</style>)";

// Puts kScript before the head and the head before the body, because the body scripts run as soon
// as they are parsed and need the stubs, quorlenTools and the library by then. The three strings
// go in unchanged, so record text has to be escaped by the caller.
std::string Page(const std::string& title, const std::string& head, const std::string& body)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title + "</title>\n" + kScript + "\n" + head
        + "\n</head>\n<body style=\"margin:0;font-family:sans-serif;background:#e8eef2\">\n" + body
        + "\n</body></html>\n";
}

} // namespace

// The marker map: the plant areas (blue) and sites (orange) of markers.json,
// what the client asks to draw (crile: a circle, crile2: a rectangle) and
// what the user picks with the map's tools: the first pans (as the mouse
// wheel zooms with every tool), the second picks a point with a click, whose
// centre goes to the element "lat" as "中心点：" longitude "," latitude, the
// third draws a rectangle with a drag, whose north-west and south-east
// corners go to "zuoshang" and "youxia" as longitude "," latitude.
// markerRefresh drops a deleted marker or asks for the markers again.
const char* const kMarkerMap = R"html(<div id="map" style="position:absolute;left:0;top:0;right:0;bottom:0"></div>
<input type="hidden" id="lat" value="">
<input type="hidden" id="zuoshang" value="">
<input type="hidden" id="youxia" value="">
<style>
.quorlen-tools a { float: left; width: 26px; height: 26px; line-height: 26px; text-align: center; font-size: 13px;
  color: #333; text-decoration: none; background: #fff; cursor: pointer; }
.quorlen-tools a + a { border-left: 1px solid #ccc; }
.quorlen-tools a.on { background: #cfe3f7; }
</style>
<script>
(function () {
  var box = document.getElementById('map');
  if (!window.L) {
    box.className = 'quorlen-missing';
    box.textContent = '地图库未安装（libjs-leaflet），地图不能显示';
    return;
  }
  var map = L.map(box, { attributionControl: false, minZoom: 3, maxZoom: 19, zoomSnap: 0.25, boxZoom: false });
  map.setView([30.65, 104.06], 12);
  L.control.scale({ imperial: false }).addTo(map);
  var markers = [], layer = L.layerGroup().addTo(map), fitted = false;
  var circle = null, shown = null, point = null, rect = null, drawing = null, tool = 'pan';
  function bounds(lng1, lat1, lng2, lat2) { return L.latLngBounds([lat1, lng1], [lat2, lng2]); }
  function six(v) { return v.toFixed(6); }
  function label(text) { var s = document.createElement('span'); s.textContent = text; return s; }
  function drawMarkers() {
    layer.clearLayers();
    // Names only where there is room for them.
    var named = box.clientHeight >= 120;
    markers.forEach(function (m) {
      var plant = m.flag == 0;
      var r = L.rectangle(bounds(m.lng1, m.lat1, m.lng2, m.lat2),
        { color: plant ? '#2f6fb0' : '#e08a20', weight: 1, fillOpacity: 0.3, interactive: false });
      if (named) r.bindTooltip(label(m.name), { permanent: true, direction: 'top', className: 'quorlen-name' });
      layer.addLayer(r);
    });
    if (!fitted) fitAll();
  }
  // The view holds every marker until the user or the client moves it.
  function fitAll() {
    if (!markers.length || !box.clientHeight) return;
    fitted = true;
    var all = markers.reduce(function (b, m) { return b.extend(bounds(m.lng1, m.lat1, m.lng2, m.lat2)); },
      bounds(markers[0].lng1, markers[0].lat1, markers[0].lng2, markers[0].lat2));
    map.fitBounds(all.pad(0.1), { animate: false });
  }
  var touched = false;
  box.addEventListener('mousedown', function () { touched = true; }, true);
  box.addEventListener('wheel', function () { touched = true; }, true);
  map.on('resize', function () { if (!touched) fitAll(); });
  quorlenTools(map, [['pan', '拖', '拖动地图'], ['point', '点', '标注中心点'], ['rect', '框', '绘制矩形']], choose);
  function choose(name) {
    tool = name;
    ['pan', 'point', 'rect'].forEach(function (n) { document.getElementById('tool-' + n).className = n === name ? 'on' : ''; });
    if (name === 'rect') map.dragging.disable(); else map.dragging.enable();
    box.style.cursor = name === 'pan' ? '' : 'crosshair';
  }
  choose('pan');
  function at(e) { return map.mouseEventToContainerPoint(e); }
  function moved(d) { return Math.abs(d.to.x - d.from.x) >= 4 || Math.abs(d.to.y - d.from.y) >= 4; }
  // Seen before the map's own handlers, so that the rectangle tool draws
  // instead of panning.
  box.addEventListener('mousedown', function (e) {
    if (tool === 'pan' || e.button !== 0 || (e.target.closest && e.target.closest('.leaflet-control'))) return;
    var p = at(e);
    drawing = { from: p, to: p, shape: null };
    if (tool === 'rect') { e.preventDefault(); e.stopPropagation(); }
  }, true);
  window.addEventListener('mousemove', function (e) {
    if (!drawing) return;
    drawing.to = at(e);
    if (tool !== 'rect' || !moved(drawing)) return;
    var b = L.latLngBounds(map.containerPointToLatLng(drawing.from), map.containerPointToLatLng(drawing.to));
    if (drawing.shape) drawing.shape.setBounds(b);
    else drawing.shape = L.rectangle(b, { color: '#7a2fb0', weight: 1, dashArray: '4 2', fill: false, interactive: false }).addTo(map);
  });
  window.addEventListener('mouseup', function (e) {
    if (!drawing) return;
    var d = drawing;
    drawing = null;
    d.to = at(e);
    if (d.shape) map.removeLayer(d.shape);
    if (tool === 'rect' && moved(d)) {
      var nw = map.containerPointToLatLng(L.point(Math.min(d.from.x, d.to.x), Math.min(d.from.y, d.to.y)));
      var se = map.containerPointToLatLng(L.point(Math.max(d.from.x, d.to.x), Math.max(d.from.y, d.to.y)));
      if (rect) map.removeLayer(rect);
      rect = L.rectangle(L.latLngBounds(nw, se), { color: '#7a2fb0', weight: 1, dashArray: '4 2', fill: false, interactive: false }).addTo(map);
      document.getElementById('zuoshang').value = six(nw.lng) + ',' + six(nw.lat);
      document.getElementById('youxia').value = six(se.lng) + ',' + six(se.lat);
    } else if (tool === 'point' && !moved(d)) {
      var ll = map.containerPointToLatLng(d.from);
      if (point) map.removeLayer(point);
      point = L.circleMarker(ll, { radius: 4, color: '#1a8f3c', fillOpacity: 1, interactive: false }).addTo(map);
      document.getElementById('lat').value = '中心点：' + six(ll.lng) + ',' + six(ll.lat);
    }
  });
  function load() {
    return fetch('markers.json').then(function (r) { return r.json(); })
      .then(function (d) { markers = d.markers || []; drawMarkers(); window.quorlenMapReady = true; })
      .catch(function () { window.quorlenMapReady = true; });
  }
  function show(shape) { touched = true; map.fitBounds(shape.getBounds().pad(0.5), { animate: false }); }
  window.crile = function (lng, lat, r) {
    quorlenKeep('crile', arguments);
    if (!isFinite(+lng) || !isFinite(+lat) || !isFinite(+r)) return;
    if (circle) map.removeLayer(circle);
    circle = L.circle([+lat, +lng], { radius: Math.max(1, +r), color: '#1a8f3c', weight: 1, fillOpacity: 0.2, interactive: false }).addTo(map);
    show(circle);
  };
  window.crile2 = function (lng1, lat1, lng2, lat2) {
    quorlenKeep('crile2', arguments);
    if (![lng1, lat1, lng2, lat2].every(function (v) { return isFinite(+v); })) return;
    if (shown) map.removeLayer(shown);
    shown = L.rectangle(bounds(+lng1, +lat1, +lng2, +lat2), { color: '#d22', weight: 2, fillOpacity: 0.15, interactive: false }).addTo(map);
    show(shown);
  };
  window.markerRefresh = function (id, name, action) {
    quorlenKeep('markerRefresh', arguments);
    if (action === 'delete') {
      markers = markers.filter(function (m) { return String(m.id) !== String(id); });
      drawMarkers();
    } else {
      load();
    }
  };
  // For tests: the page's point of a longitude and latitude, the markers
  // drawn, and a tool chosen.
  window.quorlenMap = {
    pixel: function (lng, lat) {
      var p = map.latLngToContainerPoint([lat, lng]), r = box.getBoundingClientRect();
      return [r.left + p.x, r.top + p.y];
    },
    markers: function () { return markers.map(function (m) { return m.id; }); },
    tool: choose
  };
  var high = box.clientHeight >= 120;
  window.addEventListener('resize', function () {
    if ((box.clientHeight >= 120) !== high) { high = !high; drawMarkers(); }
  });
  load();
})();
</script>)html";

// Two flags of the page script guard the view. fitAll sets fitted once it has framed the markers,
// and drawMarkers does not frame them again; touched is set by a mouse press, the wheel, crile or
// crile2, and from then on a resize no longer reframes. fitAll does nothing while the box has no
// height, so a page loaded hidden is framed at a later resize. Crossing 120 pixels of height
// redraws the markers with or without names.
std::string MapPage()
{
    // A press with the point or rectangle tool is caught in the capture phase, before Leaflet's
    // handlers, and the release is listened for on the window, so a drag that ends outside the map
    // still finishes. Movement of 4 pixels on either axis makes it a drag: 3 by 3 still sets a
    // point, 5 by 0 draws a rectangle. The corners come from the smaller and larger pixel values,
    // so the direction of the drag does not matter.
    return Page("地图", kLeaflet, kMarkerMap);
}

// The monitor map: plant areas in blue, sites in orange, with their names,
// and the vehicles the client puts on it (posVhcIcon) as arrows pointing
// their way, with their plate, followed live from positions.json, which the
// page reads every two seconds (green idle, blue on a trip, grey under
// repair, red with an alarm). The map pans and zooms with the mouse and
// keeps its view; removeVhc takes a vehicle off, posCenter2 and centerMap
// centre the view (centerMap shows the vehicle, also one not put on the
// map, and keeps the view on it until the map is dragged), delUserMarker hides a marker. The line below the map names
// the vehicles shown with their places. The map's tools draw a new plant area or site: the first pans, the second and
// third draw a rectangle with a drag, which the form then names; its "保存" sends the marker to addMarker.json, and the
// server adds it to the plant and tells every desk.
const char* const kMonitorMap = R"html(<div id="map" style="position:absolute;left:0;top:0;right:0;bottom:26px"></div>
<div id="shown" style="position:absolute;left:0;right:0;bottom:0;height:25px;line-height:25px;padding:0 8px;font-size:12px;overflow:hidden;white-space:nowrap;background:#fff;border-top:1px solid #ccc"></div>
<div id="newmarker" style="display:none;position:absolute;right:10px;top:48px;z-index:1000;padding:6px 8px;font-size:12px;background:#fff;border:1px solid #999;border-radius:3px">
<span id="newmarker-kind"></span> 名称：<input id="newmarker-name" size="14" maxlength="50">
<button id="newmarker-save">保存</button> <button id="newmarker-cancel">取消</button>
<div id="newmarker-msg" style="margin-top:4px;color:#a22"></div></div>
<style>
.quorlen-tools a { float: left; width: 26px; height: 26px; line-height: 26px; text-align: center; font-size: 13px;
  color: #333; text-decoration: none; background: #fff; cursor: pointer; }
.quorlen-tools a + a { border-left: 1px solid #ccc; }
.quorlen-tools a.on { background: #cfe3f7; }
.quorlen-vhc { position: relative; width: 20px; height: 20px; }
.quorlen-vhc svg { display: block; }
.quorlen-vhc span { position: absolute; left: 21px; top: 2px; white-space: nowrap; font: 12px sans-serif; color: #111;
  background: rgba(255, 255, 255, 0.85); padding: 0 3px; border-radius: 2px; }
</style>
<script>
(function () {
  var box = document.getElementById('map');
  var plant = null, shown = {}, hiddenMarkers = {}, follow = null;
  window.quorlenShown = shown;
  function num(t) { var n = parseFloat(t); return isFinite(n) ? n : null; }
  function live(id) {
    if (!plant) return null;
    for (var i = 0; i < plant.vehicles.length; ++i) if (plant.vehicles[i].id === id) return plant.vehicles[i];
    return null;
  }
  function listShown() {
    var line = document.getElementById('shown');
    while (line.firstChild) line.removeChild(line.firstChild);
    Object.keys(shown).forEach(function (id) {
      var item = document.createElement('span');
      item.style.marginRight = '16px';
      item.textContent = shown[id].code + ' ' + shown[id].posinfo;
      line.appendChild(item);
    });
  }
  var map = null, layer = null, icons = {}, markerKey = '', fitted = false, touched = false;
  if (window.L) {
    map = L.map(box, { attributionControl: false, minZoom: 3, maxZoom: 19, zoomSnap: 0.25 });
    map.setView([30.65, 104.06], 12);
    L.control.scale({ imperial: false }).addTo(map);
    layer = L.layerGroup().addTo(map);
    map.on('dragstart', function () { follow = null; });
    box.addEventListener('mousedown', function () { touched = true; }, true);
    box.addEventListener('wheel', function () { touched = true; }, true);
    map.on('resize', function () { if (!touched) fitAll(); });
  } else {
    box.className = 'quorlen-missing';
    box.textContent = '地图库未安装（libjs-leaflet），地图不能显示';
  }
  function bounds(m) { return L.latLngBounds([m.lat1, m.lng1], [m.lat2, m.lng2]); }
  function drawMarkers() {
    if (!map || !plant) return;
    var key = JSON.stringify(plant.markers) + JSON.stringify(hiddenMarkers);
    if (key === markerKey) return;
    markerKey = key;
    layer.clearLayers();
    plant.markers.forEach(function (m) {
      if (hiddenMarkers[String(m.id)]) return;
      var name = document.createElement('span');
      name.textContent = m.name;
      layer.addLayer(L.rectangle(bounds(m), { color: m.flag == 0 ? '#2f6fb0' : '#e08a20', weight: 1, fillOpacity: 0.25,
        interactive: false }).bindTooltip(name, { permanent: true, direction: 'top', className: 'quorlen-name' }));
    });
    if (!fitted) fitAll();
  }
  // The view holds the whole plant until the user or the client moves it.
  function fitAll() {
    if (!plant || !plant.markers.length || !box.clientHeight) return;
    fitted = true;
    var all = plant.markers.reduce(function (b, m) { return b.extend(bounds(m)); }, bounds(plant.markers[0]));
    map.fitBounds(all.pad(0.1), { animate: false });
  }
  function colour(id) {
    var v = live(id);
    return !v ? '#2a9d4b' : v.state == '维修中' ? '#888' : v.states.indexOf('报警') >= 0 ? '#d33'
      : v.state == '执行中' ? '#2f6fb0' : '#2a9d4b';
  }
  function icon(s, c) {
    var el = document.createElement('div');
    el.className = 'quorlen-vhc';
    el.innerHTML = '<svg width="20" height="20" viewBox="-10 -10 20 20"><path d="M0,-9 L6,7 L0,3 L-6,7 Z" fill="' + c
      + '" stroke="#fff" stroke-width="1"/></svg>';
    el.firstChild.style.transform = 'rotate(' + s.heading + 'deg)';
    var plate = document.createElement('span');
    plate.textContent = s.code;
    el.appendChild(plate);
    return L.divIcon({ html: el, className: '', iconSize: [20, 20], iconAnchor: [10, 10] });
  }
  function drawVehicles() {
    if (!map) return;
    Object.keys(icons).forEach(function (id) {
      var s = shown[id];
      if (!s || s.lat === null || s.lng === null) { map.removeLayer(icons[id].marker); delete icons[id]; }
    });
    Object.keys(shown).forEach(function (id) {
      var s = shown[id];
      if (s.lat === null || s.lng === null) return;
      var c = colour(id), look = s.code + '|' + s.heading + '|' + c, it = icons[id];
      if (!it) {
        icons[id] = { marker: L.marker([s.lat, s.lng], { icon: icon(s, c), keyboard: false }).addTo(map), look: look };
      } else {
        it.marker.setLatLng([s.lat, s.lng]);
        if (it.look !== look) { it.marker.setIcon(icon(s, c)); it.look = look; }
      }
    });
    var f = follow !== null && shown[follow];
    if (f && f.lat !== null && f.lng !== null) map.panTo([f.lat, f.lng], { animate: false });
  }
  function draw() { drawMarkers(); drawVehicles(); }
  function centre(lat, lng) {
    if (!map || lat === null || lng === null) return;
    touched = true;
    map.panTo([lat, lng], { animate: false });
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
  wrap('posCenter2', function (lat, lng) { follow = null; centre(num(lat), num(lng)); });
  // The vehicle the client centres on is drawn too, ticked in its tree or
  // not, as soon as the plant's positions name it.
  function showFollowed() {
    if (follow === null || shown[follow]) return;
    var v = live(follow);
    if (!v) return;
    shown[follow] = { code: String(v.code), posinfo: String(v.posinfo || ''), lat: num(v.lat), lng: num(v.lng),
      heading: num(v.dir) || 0 };
    listShown();
  }
  wrap('centerMap', function (id) {
    follow = String(id);
    touched = true;
    showFollowed();
    var v = live(follow);
    if (v) centre(v.lat, v.lng);
  });
  wrap('delUserMarker', function (a, b, c, d, id) { hiddenMarkers[String(id)] = true; });
  function poll() {
    fetch('positions.json').then(function (r) { return r.json(); })
      .then(function (p) {
        plant = p;
        var waiting = follow !== null && !shown[follow];
        showFollowed();
        if (waiting && shown[follow]) centre(shown[follow].lat, shown[follow].lng);
        Object.keys(shown).forEach(function (id) {
          var v = live(id);
          if (v) { shown[id].lat = v.lat; shown[id].lng = v.lng; shown[id].heading = v.dir; }
        });
        draw();
      }).catch(function () {});
  }
  // Drawing a new marker.
  var tool = 'pan', drawing = null, drawn = null, kinds = { plant: '厂区', site: '工地' };
  function byId(id) { return document.getElementById(id); }
  function choose(name) {
    tool = name;
    ['pan', 'plant', 'site'].forEach(function (n) { byId('tool-' + n).className = n === name ? 'on' : ''; });
    if (name === 'pan') map.dragging.enable(); else map.dragging.disable();
    box.style.cursor = name === 'pan' ? '' : 'crosshair';
  }
  function dropDrawn() {
    if (drawn) map.removeLayer(drawn.shape);
    drawn = null;
    byId('newmarker').style.display = 'none';
  }
  function say(text, ok) { var m = byId('newmarker-msg'); m.textContent = text; m.style.color = ok ? '#1a7f37' : '#a22'; }
  if (map) {
    quorlenTools(map, [['pan', '拖', '拖动地图'], ['plant', '厂', '绘制厂区'], ['site', '工', '绘制工地']], choose);
    choose('pan');
    var at = function (e) { return map.mouseEventToContainerPoint(e); };
    var moved = function (d) { return Math.abs(d.to.x - d.from.x) >= 4 && Math.abs(d.to.y - d.from.y) >= 4; };
    var bounded = function (d) {
      return L.latLngBounds(map.containerPointToLatLng(d.from), map.containerPointToLatLng(d.to));
    };
    // Seen before the map's own handlers, so that a drawing tool draws
    // instead of panning.
    box.addEventListener('mousedown', function (e) {
      if (tool === 'pan' || e.button !== 0 || (e.target.closest && e.target.closest('.leaflet-control'))) return;
      var p = at(e);
      drawing = { from: p, to: p, shape: null, kind: tool };
      e.preventDefault(); e.stopPropagation();
    }, true);
    window.addEventListener('mousemove', function (e) {
      if (!drawing) return;
      drawing.to = at(e);
      if (!moved(drawing)) return;
      if (drawing.shape) drawing.shape.setBounds(bounded(drawing));
      else drawing.shape = L.rectangle(bounded(drawing), { color: '#7a2fb0', weight: 1, dashArray: '4 2', fill: false,
        interactive: false }).addTo(map);
    });
    window.addEventListener('mouseup', function (e) {
      if (!drawing) return;
      var d = drawing;
      drawing = null;
      d.to = at(e);
      if (d.shape) map.removeLayer(d.shape);
      if (!moved(d)) return;
      dropDrawn();
      drawn = { kind: d.kind, bounds: bounded(d) };
      drawn.shape = L.rectangle(drawn.bounds, { color: d.kind === 'plant' ? '#2f6fb0' : '#e08a20', weight: 2,
        dashArray: '4 2', fillOpacity: 0.15, interactive: false }).addTo(map);
      byId('newmarker-kind').textContent = '新' + kinds[d.kind];
      byId('newmarker-name').value = '';
      say('', true);
      byId('newmarker').style.display = '';
      byId('newmarker-name').focus();
    });
  }
  byId('newmarker-cancel').addEventListener('click', dropDrawn);
  byId('newmarker-save').addEventListener('click', function () {
    if (!drawn) return;
    var name = byId('newmarker-name').value.trim();
    if (!name) { say('请输入名称', false); return; }
    var b = drawn.bounds, f = function (v) { return v.toFixed(6); };
    var marker = { name: name, flag: drawn.kind === 'plant' ? 0 : 1, lng1: f(b.getWest()), lat1: f(b.getNorth()),
      lng2: f(b.getEast()), lat2: f(b.getSouth()) };
    fetch('addMarker.json', { method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(marker) })
      .then(function (r) { return r.json(); })
      .then(function (d) {
        if (d.result !== 'success') { say(d.msg || '增加失败', false); return; }
        dropDrawn();
        say('', true);
        poll();
      }).catch(function () { say('连接服务器失败', false); });
  });
  // For tests: the page's point of a longitude and latitude, and a tool
  // chosen.
  window.quorlenMap = {
    pixel: function (lng, lat) {
      var p = map.latLngToContainerPoint([lat, lng]), r = box.getBoundingClientRect();
      return [r.left + p.x, r.top + p.y];
    },
    tool: choose
  };
  poll(); setInterval(poll, 2000);
})();
</script>)html";

// The script works on plant, the last answer of positions.json, and shown, the vehicles on the map
// by text id. posVhcIcon fills shown, and each poll overwrites place and heading; a vehicle the
// answer does not name keeps its last place. centerMap sets follow even before an answer has come,
// and the poll that first names the vehicle adds it and centres on it. Dragging the map,
// posCenter2 or removing that vehicle ends the following.
std::string GpsLoginPage()
{
    // drawMarkers compares the markers and hidden ids as JSON text with the last drawing, so a
    // poll does not rebuild unchanged rectangles. The two drawing tools need 4 pixels on both
    // axes: a stroke of 50 by 2 draws nothing. Saving sends lng1 and lat1 as west and north, lng2
    // and lat2 as east and south, each as text with six decimals; a refusal leaves the form and
    // the rectangle in place for another try.
    return Page("车辆监控", kLeaflet, kMonitorMap);
}

namespace {

// "300", "12.5", "0.25": at most two decimals, none that are zero.
std::string VolumeText(double value)
{
    char buf[64];
    const auto [end, error] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    // A value too long for the buffer, such as 1e70 with its 71 digits, makes to_chars report an
    // error and is shown as 0.
    if (error != std::errc())
        return "0";
    std::string text(buf, end);
    // Two decimals are always asked for, so a finite number has a point that stops this loop
    // before its whole digits: "300.00" becomes "300." and then "300", while "12.50" becomes
    // "12.5".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    // A small negative such as -0.001 is rounded to "-0.00" and trimmed to "-0"; it is shown
    // without the sign.
    return text == "-0" ? "0" : text;
}

// Looks at each input character once, so the ampersand of an entity just written is not escaped
// again. Text passed through twice would show its entities, so it must be applied exactly once.
// The bytes of a Chinese character in UTF-8 match no case and pass unchanged.
std::string Escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Escapes the text itself, so callers pass it as it stands in the record. The number flag adds the
// class that kReportStyle aligns to the right.
std::string Cell(const std::string& text, bool number = false)
{
    return std::string(number ? "<td class=\"n\">" : "<td>") + Escaped(text) + "</td>";
}

// Goes from the task's ht_num to the contract, and from its kh_num to the first customer with that
// number. When either step finds nothing the result is empty and the report shows a blank cell.
std::string CustomerOf(const Fixture& fixture, const Task& task)
{
    if (const Contract* contract = fixture.FindContract(task.ht_num)) {
        for (const Customer& c : fixture.customers)
            if (c.number == contract->kh_num)
                return c.information.name;
    }
    return std::string();
}

// Serves as one vehicle's tally and as the running total of the vehicle table. Both uses rely on
// the zero initializers, as does the row of a vehicle without trips.
struct VehicleDay {
    int trips = 0;
    double volume = 0;
};

// The trips of the day (its dispatches not cancelled) of every vehicle;
// a trip under way that has no date counts as today's.
std::map<std::string, VehicleDay> TripsOfDay(const Fixture& fixture, const std::string& day)
{
    // Keyed by vhcID, which ReportPage looks up as the vehicle's id. The first use of a key
    // creates an entry of zeros, so a vehicle without a trip has no entry at all.
    std::map<std::string, VehicleDay> trips;
    for (const NoteRecord& r : fixture.history) {
        // The day is compared with the start of creatertime, so the time after it does not matter,
        // and a text shorter than the day does not match.
        if (r.flag != 2 && r.creatertime.compare(0, day.size(), day) == 0) {
            ++trips[r.note.vhcID].trips;
            trips[r.note.vhcID].volume += r.note.fangliang;
        }
    }
    for (const TransportNote& n : fixture.notes) {
        // The search runs over the whole history, not just the day's records. A note counted above
        // is therefore not counted twice, and one whose record was passed over for its day or its
        // flag stays out here as well. Only a note with no record adds a trip.
        const bool known = std::any_of(fixture.history.begin(), fixture.history.end(),
            [&](const NoteRecord& r) { return r.note.bianhao == n.bianhao; });
        if (!known) {
            ++trips[n.vhcID].trips;
            trips[n.vhcID].volume += n.fangliang;
        }
    }
    return trips;
}

// JSON for a script block: no "<" that could end it.
std::string ScriptJson(const Json::Value& value)
{
    std::string out;
    for (const char c : FastWrite(value)) {
        if (c == '<')
            out += "\\u003c";
        else
            out += c;
    }
    return out;
}

// Goes into the head, so Chart.js has been loaded when the chart script in the body tests
// window.Chart. The fixed height of #chartBox matters: the chart is drawn with maintainAspectRatio
// off and takes its height from its container.
const char* const kReportStyle = R"(<style>
body { padding: 10px 16px; color: #222; font-size: 13px; }
h1 { font-size: 18px; margin: 0 0 4px; }
h2 { font-size: 15px; margin: 16px 0 6px; }
.when { color: #555; }
table { border-collapse: collapse; background: #fff; }
th, td { border: 1px solid #c8d0d8; padding: 3px 8px; white-space: nowrap; }
th { background: #dde6ee; font-weight: normal; }
td.n { text-align: right; }
tfoot td { font-weight: bold; background: #f1f4f7; }
#chartBox { background: #fff; border: 1px solid #c8d0d8; max-width: 900px; height: 280px; padding: 6px; }
.quorlen-missing { padding: 8px; color: #b00; }
</style>
<script src="/javascript/chart.js/chart.min.js"></script>)";

// Draws the bars of delivered against planned volume per task.
const char* const kReportChart = R"(<script>
(function () {
  var box = document.getElementById('chartBox');
  if (!window.Chart) {
    box.className = 'quorlen-missing';
    box.textContent = '图表库未安装（libjs-chart.js），图表不能显示';
    return;
  }
  var data = window.quorlenReport;
  window.quorlenChart = new Chart(document.getElementById('chart'), {
    type: 'bar',
    data: {
      labels: data.tasks,
      datasets: [
        { label: '计划方量', data: data.planned, backgroundColor: 'rgba(47,111,176,0.35)', borderColor: '#2f6fb0', borderWidth: 1 },
        { label: '已送方量', data: data.delivered, backgroundColor: 'rgba(42,157,75,0.7)', borderColor: '#2a9d4b', borderWidth: 1 }
      ]
    },
    options: {
      animation: false, maintainAspectRatio: false,
      scales: { y: { beginAtZero: true, title: { display: true, text: '方' } } }
    }
  });
})();
</script>)";

} // namespace

// Writes each table row while adding to the totals, so a foot sums exactly the rows above it. The
// task table uses the figures held in the tasks, whatever their day; the vehicle table uses the
// dispatch records counted by TripsOfDay. These are separate sources, so the delivered volume of
// one need not equal the volume of the other.
std::string ReportPage(const Fixture& fixture, const std::string& now)
{
    // The text now has to be a ten-character date, one separator and the time. With fewer than 11
    // characters the substr(11) below throws std::out_of_range.
    const std::string day = now.substr(0, 10);
    std::ostringstream html;
    // Built again from the records every minute.
    html << "<meta http-equiv=\"refresh\" content=\"60\">\n" << kReportStyle;
    // The stream is used again for the body, so the head is copied out before str("") empties it;
    // otherwise the refresh tag and the styles would be written a second time.
    const std::string head = html.str();
    html.str("");

    html << "<h1>" << Escaped(fixture.company) << " 生产日报</h1>\n";
    html << "<div class=\"when\">日期 <span id=\"day\">" << Escaped(day) << "</span>，更新于 "
         << Escaped(now.substr(11)) << "，每分钟刷新</div>\n";

    Json::Value chart;
    // Set as arrays up front, so a plant without tasks gives the chart script empty lists; a
    // Json::Value left untouched would be written as null.
    chart["tasks"] = Json::arrayValue;
    chart["planned"] = Json::arrayValue;
    chart["delivered"] = Json::arrayValue;
    html << "<h2>任务单</h2>\n<table id=\"tasks\">\n<thead><tr><th>任务单号</th><th>客户</th><th>工地</th><th>标号</th>"
            "<th>计划方量</th><th>已送方量</th><th>车次</th></tr></thead>\n<tbody>\n";
    double planned = 0, delivered = 0, taskTrips = 0;
    for (const Task& t : fixture.tasks) {
        // These fields are texts, read by their leading number: "60方" counts as 60, and a blank
        // one as 0, which still keeps the task's row. The trips here are the task's own altime,
        // unrelated to the map of that name further down.
        const double plan = LeadingNumber(t.guliang), done = LeadingNumber(t.Complete), trips = LeadingNumber(t.altime);
        // The totals add unrounded values while a cell shows at most two decimals, so they can
        // differ from the sum of the cells: three tasks of 0.333 show 0.33 each and a total of 1.
        planned += plan;
        delivered += done;
        taskTrips += trips;
        // The cells follow the seven headings, and the foot's colspan of 4 covers the text
        // columns. A new column has to be added in all three places.
        html << "<tr>" << Cell(t.bianhao) << Cell(CustomerOf(fixture, t)) << Cell(t.gd_name) << Cell(t.biaohao)
             << Cell(VolumeText(plan), true) << Cell(VolumeText(done), true) << Cell(VolumeText(trips), true)
             << "</tr>\n";
        // Each task adds one entry to each list, so the same index means the same task for the
        // labels and both sets of bars.
        chart["tasks"].append(t.bianhao);
        chart["planned"].append(plan);
        chart["delivered"].append(done);
    }
    html << "</tbody>\n<tfoot><tr><td colspan=\"4\">合计 " << fixture.tasks.size() << " 单</td>"
         << "<td class=\"n\" id=\"plannedTotal\">" << VolumeText(planned) << "</td>"
         << "<td class=\"n\" id=\"deliveredTotal\">" << VolumeText(delivered) << "</td>"
         << "<td class=\"n\" id=\"taskTripsTotal\">" << VolumeText(taskTrips) << "</td></tr></tfoot>\n</table>\n";

    // The canvas has to come before kReportChart, which looks up both ids as soon as it is parsed.
    html << "<h2>送货量对比</h2>\n<div id=\"chartBox\"><canvas id=\"chart\"></canvas></div>\n";

    const std::map<std::string, VehicleDay> trips = TripsOfDay(fixture, day);
    html << "<h2>车辆（今日）</h2>\n<table id=\"vehicles\">\n<thead><tr><th>车牌</th><th>自编号</th><th>车队</th>"
            "<th>车次</th><th>方量</th></tr></thead>\n<tbody>\n";
    VehicleDay total;
    for (const Vehicle& v : fixture.vehicles) {
        // A vehicle without an entry gets a row of zeros. A trip whose vhcID belongs to no vehicle
        // of the fixture has no row and so is missing from the total too.
        const auto it = trips.find(v.id);
        const VehicleDay today = it == trips.end() ? VehicleDay() : it->second;
        total.trips += today.trips;
        total.volume += today.volume;
        html << "<tr>" << Cell(v.code) << Cell(v.nb_ID) << Cell(v.groupname) << Cell(std::to_string(today.trips), true)
             << Cell(VolumeText(today.volume), true) << "</tr>\n";
    }
    html << "</tbody>\n<tfoot><tr><td colspan=\"3\">合计 " << fixture.vehicles.size() << " 辆</td>"
         << "<td class=\"n\" id=\"vehicleTripsTotal\">" << total.trips << "</td>"
         << "<td class=\"n\" id=\"vehicleVolumeTotal\">" << VolumeText(total.volume)
         << "</td></tr></tfoot>\n</table>\n";

    // The data must be assigned before kReportChart, which reads window.quorlenReport at once and
    // does not wait for the page to finish loading.
    html << "<script>window.quorlenReport = " << ScriptJson(chart) << ";</script>\n" << kReportChart;
    return Page("生产日报", head, html.str());
}

// Writes the keys that the marker map's load() and drawMarkers read. The corners may be any two
// opposite ones, since Leaflet's latLngBounds orders them itself: longitudes 5 and 2 cover 2 to 5.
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

// Gives the whole plant in one answer, since each poll of the monitor page replaces its copy. The
// marker objects have the same keys as in MarkerMapData but are built separately, so a field that
// both maps need has to be added in both places.
std::string PlantPositions(const Fixture& fixture)
{
    Json::Value plant;
    // Both lists must be arrays even when empty: the monitor script calls forEach on the markers
    // and reads the length of the vehicles unchecked, and an error there ends in the poll's empty
    // catch, with nothing redrawn.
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
        // The page compares this by === with text ids, so it has to go out as a JSON string; a
        // number would match no vehicle, and its live place and colour would not be found.
        item["id"] = v.id;
        item["code"] = v.code;
        item["nb"] = v.nb_ID;
        // The page leaves a vehicle undrawn only when its lat or lng is null, so a 0 is drawn as a
        // real place.
        item["lat"] = v.lat;
        item["lng"] = v.lng;
        // The page picks the arrow's colour by these exact words, in this order: state 维修中 is
        // grey, 报警 within states red, state 执行中 blue, the rest green. A vehicle under repair with
        // an alarm is therefore grey, and an unknown word turns green without an error.
        item["state"] = v.state;
        item["veo"] = v.veo;
        // Used as degrees clockwise for an arrow that points up at 0, so 90 points to the right.
        item["dir"] = v.dir;
        item["states"] = v.states;
        item["posinfo"] = v.posinfo;
        plant["vehicles"].append(item);
    }
    return FastWrite(plant);
}

} // namespace sim
