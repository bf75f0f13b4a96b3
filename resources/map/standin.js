// The stand-in map: draws the queued calls (dots, drivers, fences, routes) on
// a plain SVG with a Mercator grid, polls for calls and reports clicks and
// fence moves as the real map does, without any outside library. Tests use it.
(function () {
  'use strict';
  // Every request to the bridge carries the token of the page's own address.
  var token = (function () {
    var m = /[?&]token=([^&]*)/.exec(window.location.search);
    return m ? decodeURIComponent(m[1]) : '';
  })();
  function address(path, query) {
    return path + '?' + (query ? query + '&' : '') + 'token=' + encodeURIComponent(token);
  }
  var NS = 'http://www.w3.org/2000/svg';
  var st = { lat: 0, lon: 0, zoom: 4, control: 'normal', imageWidth: 28, channel: '',
             dots: {}, drivers: {}, fences: {}, routes: {}, trail: [], street: null,
             traffic: false, calls: 0, errors: [], reports: [], svg: null, started: false, drag: null };
  window.standInMap = st;

  function worldSize() { return 256 * Math.pow(2, st.zoom); }
  function project(lat, lon) {
    var s = Math.sin(Math.max(-85, Math.min(85, lat)) * Math.PI / 180);
    var w = worldSize();
    return { x: (lon + 180) / 360 * w,
             y: (0.5 - Math.log((1 + s) / (1 - s)) / (4 * Math.PI)) * w };
  }
  function unproject(x, y) {
    var w = worldSize();
    var n = Math.PI - 2 * Math.PI * y / w;
    return { lat: 180 / Math.PI * Math.atan(0.5 * (Math.exp(n) - Math.exp(-n))), lon: x / w * 360 - 180 };
  }
  function size() { return { w: window.innerWidth, h: window.innerHeight }; }
  function toScreen(lat, lon) {
    var c = project(st.lat, st.lon), p = project(lat, lon), s = size();
    return { x: p.x - c.x + s.w / 2, y: p.y - c.y + s.h / 2 };
  }
  function metresPerPixel(lat) {
    return 40075016.686 * Math.cos(lat * Math.PI / 180) / worldSize();
  }
  function el(name, attrs, parent) {
    var e = document.createElementNS(NS, name);
    for (var k in attrs) e.setAttribute(k, attrs[k]);
    if (parent) parent.appendChild(e);
    return e;
  }
  function text(parent, x, y, t, attrs) {
    var e = el('text', attrs || {}, parent);
    e.setAttribute('x', x); e.setAttribute('y', y);
    e.textContent = t;
    return e;
  }
  function report(path, query) {
    st.reports.push(path + '?' + query);
    var r = new XMLHttpRequest();
    r.open('GET', address(path, query), true);
    r.send();
  }

  function drawGrid(g) {
    var s = size();
    var step = 360 / Math.pow(2, Math.max(0, Math.round(st.zoom) - 1));
    var tl = unproject(project(st.lat, st.lon).x - s.w / 2, project(st.lat, st.lon).y - s.h / 2);
    var br = unproject(project(st.lat, st.lon).x + s.w / 2, project(st.lat, st.lon).y + s.h / 2);
    for (var lon = Math.floor(tl.lon / step) * step; lon <= br.lon; lon += step) {
      var a = toScreen(0, lon);
      el('line', { x1: a.x, y1: 0, x2: a.x, y2: s.h, stroke: '#c8d4c0' }, g);
      text(g, a.x + 2, s.h - 4, lon.toFixed(3), { fill: '#8a9a80', 'font-size': 10 });
    }
    for (var lat = Math.floor(br.lat / step) * step; lat <= tl.lat; lat += step) {
      var b = toScreen(lat, 0);
      el('line', { x1: 0, y1: b.y, x2: s.w, y2: b.y, stroke: '#c8d4c0' }, g);
      text(g, 2, b.y - 2, lat.toFixed(3), { fill: '#8a9a80', 'font-size': 10 });
    }
  }

  function render() {
    if (!st.svg) return;
    var svg = st.svg, s = size(), id, p;
    svg.setAttribute('width', s.w); svg.setAttribute('height', s.h);
    while (svg.firstChild) svg.removeChild(svg.firstChild);
    el('rect', { x: 0, y: 0, width: s.w, height: s.h, fill: st.traffic ? '#eef0e0' : '#e8f0e4' }, svg);
    drawGrid(el('g', {}, svg));
    for (id in st.fences) {
      var f = st.fences[id]; p = toScreen(f.lat, f.lon);
      var c = el('circle', { cx: p.x, cy: p.y, r: Math.max(4, f.radius / metresPerPixel(f.lat)),
                             fill: 'rgba(255,140,0,0.25)', stroke: '#d06000', 'data-fence': id }, svg);
      el('title', {}, c).textContent = (f.label || '') + ' ' + (f.description || '');
      text(svg, p.x + 4, p.y, f.label || id, { 'font-size': 11, fill: '#803000' });
    }
    function polyline(points, colour) {
      var pts = points.map(function (q) { var o = toScreen(q.lat, q.lon); return o.x + ',' + o.y; });
      el('polyline', { points: pts.join(' '), fill: 'none', stroke: colour || 'blue', 'stroke-width': 3 }, svg);
    }
    if (st.trail.length) {
      polyline(st.trail, '#2060ff');
      // Plain points first: the coloured ones stay on top where points lie on one another.
      var plain = function (q) { return !q.colour || q.colour === 'orange'; };
      st.trail.filter(plain).concat(st.trail.filter(function (q) { return !plain(q); })).forEach(function (q) {
        var o = toScreen(q.lat, q.lon);
        var c = el('circle', { cx: o.x, cy: o.y, r: plain(q) ? 3 : 6, fill: q.colour || 'orange', stroke: 'black' }, svg);
        el('title', {}, c).textContent = [q.time, q.speed > 0 ? q.speed : '', q.speed > 0 ? q.heading : ''].join(' ');
      });
    }
    for (id in st.routes) {
      var r = st.routes[id];
      polyline(r.points, r.opts.colour);
      r.points.forEach(function (q) {
        var o = toScreen(q.lat, q.lon);
        el('circle', { cx: o.x, cy: o.y, r: 7, fill: q.colour || 'white', stroke: 'black' }, svg);
        text(svg, o.x - 3, o.y + 4, q.number || '', { 'font-size': 9 });
      });
    }
    for (id in st.dots) {
      var d = st.dots[id]; p = toScreen(d.lat, d.lon);
      var dot = el('circle', { cx: p.x, cy: p.y, r: 6, fill: d.color || 'white', stroke: 'black',
                               'data-dot': id, style: 'cursor:pointer' }, svg);
      el('title', {}, dot).textContent = d.lines ? [d.title || ''].concat(String(id).split('|')).join('\n')
                                                 : id + ' ' + (d.name || '');
    }
    for (id in st.drivers) {
      var v = st.drivers[id]; p = toScreen(v.lat, v.lon);
      var w = Math.max(20, st.imageWidth), h = 18;
      var g = el('g', { 'data-driver': id, style: 'cursor:pointer' }, svg);
      el('rect', { x: p.x - w / 2, y: p.y - h / 2, width: w, height: h, rx: 4,
                   fill: v.color || 'blue', stroke: 'black' }, g);
      text(g, p.x, p.y + 4, id, { 'text-anchor': 'middle', 'font-size': 11, fill: 'white',
                                  'font-family': 'sans-serif', 'font-weight': 'bold' });
      el('title', {}, g).textContent = v.name || id;
    }
    if (st.street) {
      text(svg, 10, 40, 'Find: ' + st.street + ' (address search needs the map provider)',
           { 'font-size': 12, fill: '#603000' });
    }
    text(svg, 10, 18, 'Stand-in map: ' + st.lat.toFixed(4) + ', ' + st.lon.toFixed(4) + '  zoom ' + st.zoom +
         (st.traffic ? '  traffic' : '') + (st.channel ? '  ' + st.channel : ''),
         { 'font-size': 12, fill: '#405030', 'font-family': 'sans-serif' });
  }

  // The bridge holds a poll ("wait=1") until it has something for the page,
  // so an idle map asks about once in the bridge's hold. A bridge that does
  // not hold answers an empty poll at once: then the page waits before the next.
  var pollSeq = 0, reported = '';
  function poll() {
    var seq = ++pollSeq, started = Date.now();
    reported = st.lat.toFixed(6) + ',' + st.lon.toFixed(6) + ',' + st.zoom;
    st.polls = (st.polls || 0) + 1;
    var r = new XMLHttpRequest();
    r.open('GET', address('/updates.php', 'lat=' + st.lat.toFixed(6) + '&lon=' + st.lon.toFixed(6) +
                          '&zoom=' + st.zoom + '&wait=1'), true);
    r.onload = function () {
      var C;
      // The reply is script that declares C, the calls in order.
      try { C = (new Function(r.responseText + '\n; return typeof C === "undefined" ? [] : C;'))(); }
      catch (e) { st.errors.push(String(e)); }
      var n = C && C.length ? C.length : 0;
      if (n) {
        for (var i = 0; i < C.length; ++i) {
          try { (0, eval)(C[i]); st.calls++; } catch (e) { st.errors.push(String(e) + ': ' + C[i]); }
        }
        render();
      }
      if (seq !== pollSeq) return; // a newer poll went out meanwhile
      setTimeout(poll, n === 0 && Date.now() - started < 250 ? 500 : 0);
    };
    r.onerror = function () { if (seq === pollSeq) setTimeout(poll, 2000); };
    r.send();
  }
  // A view the user moved is told at once by a new poll, not at the end of the hold.
  function viewMoved() {
    if (st.started && reported !== st.lat.toFixed(6) + ',' + st.lon.toFixed(6) + ',' + st.zoom) poll();
  }

  function centreOn(lat, lon, zoom) {
    st.lat = lat; st.lon = lon;
    if (typeof zoom === 'number') st.zoom = zoom;
  }

  window.createMap = function (o) {
    o = o || {};
    if (o.control) st.control = o.control;
    if (st.started) { render(); return; }
    st.started = true;
    if (typeof o.lat === 'number') st.lat = o.lat;
    if (typeof o.lon === 'number') st.lon = o.lon;
    if (typeof o.zoom === 'number' && o.zoom > 0) st.zoom = o.zoom;
    if (o.imageWidth) st.imageWidth = o.imageWidth;
    if (o.channel) st.channel = o.channel;
    st.locate = !!o.locate && st.lat === 0 && st.lon === 0;
    var view = document.getElementById('mapview');
    view.style.width = '100%'; view.style.height = '100%';
    document.body.style.margin = '0';
    st.svg = el('svg', {}, view);
    st.svg.style.display = 'block';
    st.svg.addEventListener('click', function (ev) {
      var t = ev.target;
      while (t && t !== st.svg) {
        if (t.getAttribute && t.getAttribute('data-dot')) {
          report('/click.php', 'dot=' + encodeURIComponent(t.getAttribute('data-dot'))); return;
        }
        if (t.getAttribute && t.getAttribute('data-driver')) {
          report('/click.php', 'driver=' + encodeURIComponent(t.getAttribute('data-driver'))); return;
        }
        t = t.parentNode;
      }
    });
    st.svg.addEventListener('mousedown', function (ev) {
      var fence = ev.target.getAttribute && ev.target.getAttribute('data-fence');
      st.drag = { x: ev.clientX, y: ev.clientY, fence: fence, resize: ev.shiftKey };
    });
    window.addEventListener('mousemove', function (ev) {
      if (!st.drag) return;
      var dx = ev.clientX - st.drag.x, dy = ev.clientY - st.drag.y;
      st.drag.x = ev.clientX; st.drag.y = ev.clientY;
      if (st.drag.fence) {
        var f = st.fences[st.drag.fence];
        if (st.drag.resize) { f.radius = Math.max(1, f.radius + dx * metresPerPixel(f.lat)); }
        else { var p = project(f.lat, f.lon), q = unproject(p.x + dx, p.y + dy); f.lat = q.lat; f.lon = q.lon; }
        st.drag.moved = true;
      } else {
        var c = project(st.lat, st.lon), n = unproject(c.x - dx, c.y - dy);
        st.lat = n.lat; st.lon = n.lon;
      }
      render();
    });
    window.addEventListener('mouseup', function () {
      var d = st.drag; st.drag = null;
      if (d && !d.fence) viewMoved();
      if (d && d.fence && d.moved) {
        var f = st.fences[d.fence];
        report('/updateFence', 'id=' + d.fence + '&lat=' + f.lat.toFixed(6) + '&lon=' + f.lon.toFixed(6) +
               '&radius=' + f.radius.toFixed(1));
      }
    });
    st.svg.addEventListener('wheel', function (ev) {
      st.zoom = Math.max(1, Math.min(20, st.zoom + (ev.deltaY < 0 ? 1 : -1)));
      ev.preventDefault(); render(); viewMoved();
    });
    window.addEventListener('resize', render);
    render();
    poll();
  };
  // With no view of its own yet the map finds its place at the first thing plotted.
  function locate(o) {
    if (!st.locate) return;
    st.locate = false;
    centreOn(o.lat, o.lon, Math.max(st.zoom, 11));
  }
  window.plotDot = function (id, o) { locate(o); st.dots[id] = o; };
  window.unplotDot = function (id) { delete st.dots[id]; };
  window.plotDriver = function (id, o) {
    locate(o);
    st.drivers[id] = o;
    if (o.center) centreOn(o.lat, o.lon);
  };
  window.unplotDriver = function (id) { delete st.drivers[id]; };
  window.relocateMap = function (o) { centreOn(o.lat, o.lon, o.zoom); };
  window.setTraffic = function (on) { st.traffic = !!on; };
  window.findLocation = function (o) { st.street = o.where; };
  window.deleteStreet = function () { st.street = null; };
  window.plotFence = function (id, o) { st.fences[id] = o; };
  window.unplotFence = function (id) { delete st.fences[id]; };
  window.drawRoute = function (points) { st.trail = points || []; };
  window.createRoute = function (o, points) { st.routes[o.name] = { opts: o, points: points || [] }; };
  window.clearRoute = function (name) { delete st.routes[name]; };
})();
