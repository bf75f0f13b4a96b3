// The map page's own script, drawn with Leaflet: the calls the console queues
// (createMap, plotDot, plotDriver, plotFence, drawRoute, createRoute and the
// rest) on a tile map, polling the bridge for them and reporting the view,
// clicks and fence moves back. Tiles come from the template in the page's
// "corvane-tiles" meta element; without a tile server the markers, lines and
// fences still show on a plain background.
(function () {
  'use strict';
  var st = { map: null, started: false, calls: 0, polls: 0, errors: [], reports: [], dots: {}, drivers: {}, fences: {},
             routes: {}, trail: null, crowd: null, driverCanvas: false, driverCount: 0, street: null, traffic: false, control: 'normal', imageWidth: 28,
             locate: false, located: [], tiles: null, tileErrors: 0, tilesLoaded: 0, tileNote: null, zoomControl: null,
             scale: null,
             speedunits: '' };
  window.corvaneMap = st;

  function param(name) {
    var m = new RegExp('[?&]' + name + '=([^&]*)').exec(window.location.search);
    return m ? decodeURIComponent(m[1].replace(/\+/g, ' ')) : '';
  }
  function meta(name) {
    var m = document.querySelector('meta[name="' + name + '"]');
    return m ? m.getAttribute('content') || '' : '';
  }
  // Every request to the bridge carries the token of the page's own address.
  var token = param('token');
  function address(path, query) {
    return path + '?' + (query ? query + '&' : '') + 'token=' + encodeURIComponent(token);
  }
  function request(path, query, done, failed) {
    var r = new XMLHttpRequest();
    r.open('GET', address(path, query), true);
    if (done) r.onload = function () { done(r.responseText); };
    if (failed) r.onerror = failed;
    r.send();
  }
  function report(path, query) {
    st.reports.push(path + '?' + query);
    request(path, query);
  }
  function number(v, fallback) {
    var n = Number(v);
    return isFinite(n) ? n : fallback;
  }
  function position(o) {
    if (!o) return null;
    var lat = Number(o.lat), lon = Number(o.lon);
    if (!isFinite(lat) || !isFinite(lon) || Math.abs(lat) > 90 || Math.abs(lon) > 360) return null;
    return L.latLng(lat, lon);
  }
  // Texts from the console are shown as text, never read as markup.
  function textNode(text, tag) {
    var e = document.createElement(tag || 'span');
    e.textContent = text;
    return e;
  }
  function nonBlank(t) { return typeof t === 'string' && t.trim() !== ''; }
  // A label of several lines, the title first in bold; every line is text.
  function linesNode(title, lines) {
    var e = document.createElement('div');
    if (nonBlank(title)) e.appendChild(textNode(String(title).replace(/<[^>]*>/g, ' ').trim(), 'b'));
    lines.filter(nonBlank).forEach(function (l) {
      if (e.firstChild) e.appendChild(document.createElement('br'));
      e.appendChild(textNode(l));
    });
    return e;
  }
  function tipText(parts) { return parts.filter(nonBlank).join(' '); }

  function addStyle() {
    var s = document.createElement('style');
    s.textContent =
      'html, body { height: 100%; margin: 0; }' +
      '.leaflet-container { background: #e9ecef; font: 11px sans-serif; }' +
      '.corvane-driver { box-sizing: border-box; height: 18px; border: 1px solid #000; border-radius: 4px;' +
      ' color: #fff; font: bold 11px sans-serif; line-height: 16px; text-align: center; overflow: hidden;' +
      ' white-space: nowrap; text-shadow: 0 0 2px #000; }' +
      '.corvane-number { box-sizing: border-box; width: 16px; height: 16px; border: 1px solid #000;' +
      ' border-radius: 8px; font: 9px sans-serif; line-height: 14px; text-align: center; color: #000; }' +
      '.corvane-handle { box-sizing: border-box; width: 12px; height: 12px; border: 2px solid #d06000;' +
      ' background: #fff; border-radius: 6px; }' +
      '.corvane-handle.size { border-radius: 2px; cursor: ew-resize; }' +
      '.corvane-notice { background: rgba(255,255,255,0.9); padding: 3px 6px; border: 1px solid #999;' +
      ' color: #603000; }';
    document.head.appendChild(s);
  }

  function setControl(style) {
    st.control = style;
    if (st.zoomControl) { st.map.removeControl(st.zoomControl); st.zoomControl = null; }
    if (st.scale) { st.map.removeControl(st.scale); st.scale = null; }
    if (style !== 'tiny') st.zoomControl = L.control.zoom().addTo(st.map);
    if (style === 'normal') st.scale = L.control.scale().addTo(st.map);
  }

  function setSize(view, o) {
    view.style.cssFloat = 'none';
    view.style.width = typeof o.width === 'string' && o.width ? o.width : '100%';
    view.style.height = typeof o.height === 'string' && o.height ? o.height : '100%';
  }

  // Returns how many calls the reply held.
  function run(text) {
    var C;
    // The reply is script that declares C, the calls in order.
    try { C = (new Function(text + '\n;return typeof C === "undefined" ? [] : C;'))(); }
    catch (e) { st.errors.push(String(e)); }
    if (!C || !C.length) return 0;
    for (var i = 0; i < C.length; ++i) {
      try { (0, eval)(C[i]); st.calls++; } catch (e) { st.errors.push(String(e) + ': ' + C[i]); }
    }
    settle();
    return C.length;
  }

  // The bridge holds a poll ("wait=1") until it has something for the page
  // and answers it at once when it has, so an idle map asks about once in
  // the bridge's hold instead of twice a second; after a reply the next poll
  // goes at once. A bridge that does not hold answers an empty poll at once:
  // then the page waits before the next, as it always did.
  var pollSeq = 0, reported = '';
  function viewText() {
    var c = st.map.getCenter().wrap();
    return 'lat=' + c.lat.toFixed(6) + '&lon=' + c.lng.toFixed(6) + '&zoom=' + st.map.getZoom();
  }
  function poll() {
    var seq = ++pollSeq, started = Date.now();
    reported = viewText();
    st.polls++;
    request('/updates.php', reported + '&wait=1',
            function (text) {
              var n = run(text);
              if (seq !== pollSeq) return; // a newer poll went out meanwhile
              setTimeout(poll, n === 0 && Date.now() - started < 250 ? 500 : 0);
            },
            function () { if (seq === pollSeq) setTimeout(poll, 2000); });
  }
  // A view the user moved is told at once by a new poll; the bridge answers
  // the one it held, empty.
  function viewMoved() {
    if (reported && viewText() !== reported) poll();
  }

  // With no view of its own yet the map takes in the first things plotted.
  function locate(at) {
    if (st.locate && at) st.located.push(at);
  }
  function settle() {
    if (!st.locate || !st.located.length) return;
    st.locate = false;
    st.map.fitBounds(L.latLngBounds(st.located), { padding: [30, 30], maxZoom: 13 });
    st.located = [];
  }

  // No tile came: say so once, from where, and credit no provider for a
  // map it did not draw.
  function tilesFailed(src) {
    if (st.tileNote) return;
    var host = src;
    try { host = new URL(src, window.location.href).host; } catch (err) { /* keep the address as given */ }
    var note = L.control({ position: 'bottomleft' });
    note.onAdd = function () {
      var e = textNode('Map tiles could not be loaded from ' + host, 'div');
      e.className = 'corvane-notice corvane-tile-note';
      return e;
    };
    st.tileNote = note.addTo(st.map);
    var credit = meta('corvane-attribution');
    if (credit && st.map.attributionControl) st.map.attributionControl.removeAttribution(credit);
  }

  window.createMap = function (o) {
    o = o || {};
    var view = document.getElementById('mapview');
    if (st.started) {
      if (o.control) setControl(o.control);
      if (o.width || o.height) { setSize(view, o); st.map.invalidateSize(); }
      return;
    }
    st.started = true;
    addStyle();
    setSize(view, o);
    if (o.imageWidth) st.imageWidth = number(o.imageWidth, 28);
    if (o.speedunits) st.speedunits = String(o.speedunits);
    var lat = number(o.lat, 0), lon = number(o.lon, 0), zoom = number(o.zoom, 4);
    if (zoom <= 0) zoom = 4;
    st.locate = !!o.locate && lat === 0 && lon === 0;
    st.map = L.map(view, { zoomControl: false, worldCopyJump: true }).setView([lat, lon], zoom);
    var tiles = meta('corvane-tiles');
    if (tiles) {
      st.tiles = L.tileLayer(tiles, { maxZoom: 19, apikey: param('apikey'), attribution: meta('corvane-attribution') });
      st.tiles.on('tileerror', function (e) {
        st.tileErrors++;
        if (!st.tilesLoaded) tilesFailed(e.tile && e.tile.src ? e.tile.src : tiles);
      });
      st.tiles.on('tileload', function () { st.tilesLoaded++; });
      st.tiles.addTo(st.map);
    }
    setControl(o.control || 'normal');
    st.map.on('moveend', viewMoved);
    poll();
  };

  function remove(table, id) {
    if (table[id]) { st.map.removeLayer(table[id]); delete table[id]; }
  }

  function bindDotTip(m, id, o, tip) {
    if (o.lines) m.bindTooltip(linesNode(o.title, String(id).split('|')));
    else if (tip) m.bindTooltip(textNode(tip));
  }
  window.plotDot = function (id, o) {
    var at = position(o);
    if (!at) return;
    locate(at);
    var fill = o.color || 'white';
    var tip = tipText([o.title ? String(o.title).replace(/<[^>]*>/g, ' ') : '', o.name, o.info]);
    var tipKey = (o.lines ? 'lines:' + o.title : 'text:') + tip;
    var m = st.dots[id];
    if (m) {
      // A dot plotted again changes in place, and only in what changed.
      if (!m.getLatLng().equals(at)) m.setLatLng(at);
      if (m.options.fillColor !== fill) m.setStyle({ fillColor: fill });
      if (m.corvaneTip !== tipKey) { m.unbindTooltip(); bindDotTip(m, id, o, tip); m.corvaneTip = tipKey; }
      return;
    }
    m = L.circleMarker(at, { radius: 6, color: '#000', weight: 1, fillColor: fill, fillOpacity: 0.9 });
    bindDotTip(m, id, o, tip);
    m.corvaneTip = tipKey;
    m.on('click', function () { report('/click.php', 'dot=' + encodeURIComponent(id)); });
    st.dots[id] = m.addTo(st.map);
  };
  window.unplotDot = function (id) { remove(st.dots, id); };

  function driverWidth() { return Math.max(20, st.imageWidth); }
  function driverIcon(id, o) {
    var w = driverWidth();
    var e = textNode(id, 'div');
    e.className = 'corvane-driver';
    e.style.width = w + 'px';
    e.style.background = o.color || 'blue';
    return L.divIcon({ html: e, className: '', iconSize: [w, 18], iconAnchor: [w / 2, 9] });
  }

  // A crowd of drivers is drawn on one canvas: an element per driver makes
  // every frame of the page walk them all (thousands on a busy day), where a
  // canvas redraws only the boxes that changed. A few drivers stay elements.
  var CrowdThreshold = 100;
  var DriverBox = L.CircleMarker.extend({
    options: { radius: 9, stroke: false, fill: false, interactive: true },
    initialize: function (latlng, id, colour) {
      L.CircleMarker.prototype.initialize.call(this, latlng, {});
      this.corvaneId = id;
      this.corvaneColour = colour;
    },
    _updateBounds: function () {
      var half = L.point(driverWidth() / 2 + 2, 11);
      this._pxBounds = L.bounds(this._point.subtract(half), this._point.add(half));
    },
    _containsPoint: function (p) {
      return Math.abs(p.x - this._point.x) <= driverWidth() / 2 && Math.abs(p.y - this._point.y) <= 9;
    },
    _updatePath: function () {
      var r = this._renderer;
      if (!r._drawing || this._empty()) return;
      var ctx = r._ctx, w = driverWidth(), cx = Math.round(this._point.x), cy = Math.round(this._point.y),
          x = Math.round(this._point.x - w / 2) + 0.5, y = cy - 9 + 0.5, h = 17, k = 4;
      w -= 1;
      ctx.beginPath();
      ctx.moveTo(x + k, y);
      ctx.arcTo(x + w, y, x + w, y + h, k);
      ctx.arcTo(x + w, y + h, x, y + h, k);
      ctx.arcTo(x, y + h, x, y, k);
      ctx.arcTo(x, y, x + w, y, k);
      ctx.closePath();
      ctx.globalAlpha = 1;
      ctx.fillStyle = 'rgba(0,0,0,0)';
      ctx.fillStyle = this.corvaneColour;
      ctx.fill();
      ctx.lineWidth = 1;
      ctx.strokeStyle = '#000';
      ctx.stroke();
      ctx.font = 'bold 11px sans-serif';
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      if (this.corvaneTextWidth === undefined) this.corvaneTextWidth = ctx.measureText(this.corvaneId).width;
      // Only a number wider than its box is cut at the box's edge; a soft
      // outline keeps the white text readable on a light box.
      var cut = this.corvaneTextWidth > w - 2;
      if (cut) { ctx.save(); ctx.clip(); }
      ctx.lineWidth = 2.5;
      ctx.lineJoin = 'round';
      ctx.strokeStyle = 'rgba(0,0,0,0.55)';
      ctx.strokeText(this.corvaneId, cx, cy + 1);
      ctx.fillStyle = '#fff';
      ctx.fillText(this.corvaneId, cx, cy + 1);
      if (cut) ctx.restore();
    }
  });
  // The crowd's canvas repaints the patches that changed, each on its own:
  // a driver that moved across a town repaints where it was and where it is,
  // not the whole town between, so a change costs the few boxes it touches.
  var MaxPatches = 64;
  var CrowdCanvas = L.Canvas.extend({
    _extendRedrawBounds: function (layer) {
      L.Canvas.prototype._extendRedrawBounds.call(this, layer);
      if (!layer._pxBounds) return;
      var pad = (layer.options.weight || 0) + 1;
      this._patches = this._patches || [];
      this._patches.push(L.bounds(layer._pxBounds.min.subtract([pad, pad]), layer._pxBounds.max.add([pad, pad])));
    },
    _updatePaths: function () {
      this._patches = null;
      L.Canvas.prototype._updatePaths.call(this);
    },
    _redraw: function () {
      var patches = this._patches;
      this._patches = null;
      // A full redraw, or more patches than it is worth keeping apart: one rectangle.
      if (!patches || !this._redrawBounds || patches.length > MaxPatches)
        return L.Canvas.prototype._redraw.call(this);
      this._redrawRequest = null;
      this._redrawBounds = null;
      var ctx = this._ctx, order, layer, i;
      ctx.save();
      ctx.beginPath();
      for (i = 0; i < patches.length; ++i) {
        var p = patches[i], size;
        p.min._floor();
        p.max._ceil();
        size = p.getSize();
        ctx.clearRect(p.min.x, p.min.y, size.x, size.y);
        ctx.rect(p.min.x, p.min.y, size.x, size.y);
      }
      ctx.clip();
      this._drawing = true;
      for (order = this._drawFirst; order; order = order.next) {
        layer = order.layer;
        if (!layer._pxBounds) continue;
        for (i = 0; i < patches.length; ++i)
          if (layer._pxBounds.intersects(patches[i])) { layer._updatePath(); break; }
      }
      this._drawing = false;
      ctx.restore();
    }
  });
  function crowdRenderer() {
    if (!st.crowd) {
      st.map.createPane('corvaneDrivers').style.zIndex = 600;
      st.crowd = new CrowdCanvas({ pane: 'corvaneDrivers' });
    }
    return st.crowd;
  }
  function driverLayer(id, at, o) {
    var colour = o.color || 'blue', name = o.name || id, m;
    if (st.driverCanvas) {
      m = new DriverBox(at, id, colour);
      m.options.renderer = crowdRenderer();
      m.bindTooltip(textNode(name), { direction: 'top', offset: [0, -9] });
      // Over its neighbours while the pointer is on it, as an element would rise.
      m.on('mouseover', function () { m.bringToFront(); });
    } else {
      m = L.marker(at, { icon: driverIcon(id, o), riseOnHover: true });
      m.bindTooltip(textNode(name));
    }
    m.on('click', function () { report('/click.php', 'driver=' + encodeURIComponent(id)); });
    m.corvaneColour = colour;
    m.corvaneName = name;
    return m.addTo(st.map);
  }
  // Past the threshold the drivers on the page move onto the canvas, once.
  function crowdDrivers() {
    if (st.driverCanvas || st.driverCount < CrowdThreshold) return;
    st.driverCanvas = true;
    Object.keys(st.drivers).forEach(function (id) {
      var old = st.drivers[id];
      st.map.removeLayer(old);
      st.drivers[id] = driverLayer(id, old.getLatLng(), { color: old.corvaneColour, name: old.corvaneName });
    });
  }
  window.plotDriver = function (id, o) {
    var at = position(o);
    if (!at) return;
    locate(at);
    var m = st.drivers[id], colour = o.color || 'blue', name = o.name || id;
    if (!m) {
      st.drivers[id] = driverLayer(id, at, o);
      st.driverCount++;
      crowdDrivers();
    } else if (st.driverCanvas) {
      // Only what changed is touched: a moved or recoloured box redraws its own patch.
      var moved = !m.getLatLng().equals(at);
      if (moved || m.corvaneColour !== colour) {
        m.corvaneColour = colour;
        if (moved) m.setLatLng(at); else m.redraw();
      }
      if (m.corvaneName !== name) m.setTooltipContent(textNode(name));
    } else {
      // Only what changed is touched: a new icon element costs a layout.
      if (!m.getLatLng().equals(at)) m.setLatLng(at);
      if (m.corvaneColour !== colour) m.setIcon(driverIcon(id, o));
      if (m.corvaneName !== name) m.setTooltipContent(textNode(name));
    }
    m = st.drivers[id];
    m.corvaneColour = colour;
    m.corvaneName = name;
    if (o.center) st.map.panTo(at);
  };
  window.unplotDriver = function (id) {
    if (st.drivers[id]) st.driverCount--;
    remove(st.drivers, id);
  };

  window.relocateMap = function (o) {
    var at = position(o);
    if (!at) return;
    st.locate = false;
    st.map.setView(at, typeof o.zoom === 'number' && o.zoom > 0 ? o.zoom : st.map.getZoom());
  };
  // No traffic source here: the choice is kept and nothing more.
  window.setTraffic = function (on) { st.traffic = !!on; };
  window.findLocation = function (o) {
    window.deleteStreet();
    var where = o && o.where ? String(o.where) : '';
    var notice = L.control({ position: 'topright' });
    notice.onAdd = function () {
      var e = textNode('Find ' + where + ': this map has no address search', 'div');
      e.className = 'corvane-notice';
      return e;
    };
    st.street = notice.addTo(st.map);
  };
  window.deleteStreet = function () {
    if (st.street) { st.map.removeControl(st.street); st.street = null; }
  };

  function handle(kind) {
    return L.divIcon({ html: '', className: 'corvane-handle ' + kind, iconSize: [12, 12], iconAnchor: [6, 6] });
  }
  // The point due east of the centre at the circle's edge, where the size handle sits.
  function edgeOf(circle) {
    var c = circle.getLatLng();
    var metresPerDegree = 111320 * Math.max(0.01, Math.cos(c.lat * Math.PI / 180));
    return L.latLng(c.lat, c.lng + circle.getRadius() / metresPerDegree);
  }
  window.plotFence = function (id, o) {
    var at = position(o);
    if (!at) return;
    locate(at);
    window.unplotFence(id);
    var circle = L.circle(at, { radius: Math.max(1, number(o.radius, 1)), color: '#d06000', weight: 2,
                                fillColor: '#ff8c00', fillOpacity: 0.25 });
    circle.bindTooltip(textNode(tipText([o.label]) || tipText([o.description]) || id),
                       { permanent: true, direction: 'top', offset: [0, -8], opacity: 0.8 });
    var fence = L.layerGroup([circle]);
    if (o.resizable !== false) {
      var centre = L.marker(at, { draggable: true, icon: handle('move'), title: o.description || '' });
      var size = L.marker(edgeOf(circle), { draggable: true, icon: handle('size') });
      var send = function () {
        var c = circle.getLatLng().wrap();
        report('/updateFence', 'id=' + encodeURIComponent(id) + '&lat=' + c.lat.toFixed(6) + '&lon=' +
               c.lng.toFixed(6) + '&radius=' + circle.getRadius().toFixed(1));
      };
      centre.on('drag', function (e) { circle.setLatLng(e.latlng); size.setLatLng(edgeOf(circle)); });
      centre.on('dragend', send);
      size.on('drag', function (e) { circle.setRadius(Math.max(1, circle.getLatLng().distanceTo(e.latlng))); });
      size.on('dragend', function () { size.setLatLng(edgeOf(circle)); send(); });
      fence.addLayer(centre);
      fence.addLayer(size);
    }
    st.fences[id] = fence.addTo(st.map);
  };
  window.unplotFence = function (id) { remove(st.fences, id); };

  function pointsOf(list) {
    var out = [];
    (list || []).forEach(function (p) {
      var at = position(p);
      if (at) { out.push({ at: at, p: p }); locate(at); }
    });
    return out;
  }
  window.drawRoute = function (list) {
    if (st.trail) { st.map.removeLayer(st.trail); st.trail = null; }
    var points = pointsOf(list);
    if (!points.length) return;
    var group = L.layerGroup();
    L.polyline(points.map(function (q) { return q.at; }), { color: '#2060ff', weight: 3 }).addTo(group);
    // The plain points first, so the coloured ones (a pickup, a drop) stay on top
    // where the driver stood still and his points lie on one another.
    var plain = function (q) { return !q.p.colour || q.p.colour === 'orange'; };
    points.filter(plain).concat(points.filter(function (q) { return !plain(q); })).forEach(function (q) {
      var m = L.circleMarker(q.at, { radius: plain(q) ? 4 : 7, color: '#000', weight: 1,
                                     fillColor: q.p.colour || 'orange', fillOpacity: 0.9 });
      var speed = q.p.speed > 0 ? String(q.p.speed) + (st.speedunits ? ' ' + st.speedunits : '') : '';
      m.bindTooltip(textNode(tipText([q.p.time, speed, q.p.speed > 0 ? q.p.heading : ''])));
      m.addTo(group);
    });
    st.trail = group.addTo(st.map);
    st.locate = false;
    st.map.fitBounds(L.latLngBounds(points.map(function (q) { return q.at; })), { padding: [20, 20], maxZoom: 16 });
  };

  window.createRoute = function (o, list) {
    o = o || {};
    window.clearRoute(o.name);
    var points = pointsOf(list);
    var group = L.layerGroup();
    if (points.length)
      L.polyline(points.map(function (q) { return q.at; }),
                 { color: o.colour || 'blue', opacity: number(o.opacity, 1), weight: 3 }).addTo(group);
    points.forEach(function (q) {
      var e = textNode(q.p.number !== undefined ? String(q.p.number) : '', 'div');
      e.className = 'corvane-number';
      e.style.background = q.p.colour || 'white';
      L.marker(q.at, { icon: L.divIcon({ html: e, className: '', iconSize: [16, 16], iconAnchor: [8, 8] }) })
        .addTo(group);
    });
    st.routes[o.name] = group.addTo(st.map);
  };
  window.clearRoute = function (name) { remove(st.routes, name); };
})();
