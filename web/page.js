// page.js -- the page's side of the game: sizing the canvas (beside on-screen controls on touch
// screens, whole steps in full screen), keyboard focus and keys, touch controls and gamepads as the
// game's keys, the loading bar, the messages about storage, the progress buttons, and the start:
// downloads first, the WebGL check beside them, offline play through the service worker
'use strict';

(function () {
  const WIDTH = 1010;
  const HEIGHT = 578;
  const GAME_WIDTH = 960;   // the game's picture in the canvas, inside the bands
  const GAME_HEIGHT = 528;
  const VIRTUAL_WIDTH = 320;
  const VIRTUAL_HEIGHT = 176;
  // Where the game keeps its progress (the documents folder is kept in the browser's IndexedDB).
  const SAVE_FOLDER = '/home/web_user/Documents/Zeru game is Tavrin';
  const SAVE_PATH = SAVE_FOLDER + '/slot1';
  // An offered file goes beside the save file first, so that taking it in is one rename (the
  // game's TavrinInstallImport looks for it there).
  const IMPORT_PATH = SAVE_PATH + '.import';
  const MAX_IMPORT_BYTES = 1 << 20;  // a save of every level of many quests is a few kilobytes
  // Fingers need room: no on-screen key smaller than this, in CSS pixels.
  const MIN_KEY = 44;
  // Upright, the game is shown across the screen's width; narrower than the game's own 320 x 176
  // (a virtual pixel under one CSS pixel), its 5-pixel letters are too small to read, and the page
  // asks to turn the device.
  const MIN_PORTRAIT_CANVAS = Math.ceil(WIDTH * VIRTUAL_WIDTH / GAME_WIDTH);

  // The build every file of this page belongs to (scripts/web_stamp.sh): the files are asked for
  // with it, so that no cache can hand this page a file of another build.
  const buildMeta = document.querySelector('meta[name="tavrin-build"]');
  const BUILD = buildMeta && /^[0-9a-f]+$/.test(buildMeta.content) ? buildMeta.content : '';
  const versioned = (name) => (BUILD ? name + '?v=' + BUILD : name);

  const body = document.body;
  const canvas = document.getElementById('canvas');
  const screen = document.getElementById('screen');
  const pad = document.getElementById('pad');
  const actions = document.getElementById('actions');
  const loading = document.getElementById('loading');
  const loadingFill = document.getElementById('loading-fill');
  const loadingText = document.getElementById('loading-text');
  const notice = document.getElementById('notice');
  const focusNotice = document.getElementById('focus-notice');
  const turn = document.getElementById('turn');

  let gameRunning = false;
  let touchScreen = window.matchMedia('(any-pointer: coarse)').matches ||
    (navigator.maxTouchPoints || 0) > 0;

  // ---- size ----
  // Room left beside what stands under the stage (the lines of keys and the buttons).
  function heightBelow() {
    let below = 0;
    for (const line of document.getElementById('page').children) {
      if (line.id === 'stage' || line.hidden || getComputedStyle(line).display === 'none')
        continue;
      const style = getComputedStyle(line);
      below += line.offsetHeight + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
    }
    return below;
  }

  // Shows the canvas at width x height in a frame of frameWidth x frameHeight, centred.
  function showCanvas(width, height, frameWidth, frameHeight) {
    screen.style.width = Math.floor(frameWidth) + 'px';
    screen.style.height = Math.floor(frameHeight) + 'px';
    const frame = document.getElementById('frame');
    frame.style.width = width + 'px';
    frame.style.height = height + 'px';
    frame.style.left = Math.floor((frameWidth - width) / 2) + 'px';
    frame.style.top = Math.floor((frameHeight - height) / 2) + 'px';
  }

  // The canvas at a whole multiple of its size where one fits, else shrunk to fit.
  function fitWindowed(roomWidth, roomHeight) {
    const fit = Math.min(roomWidth / WIDTH, roomHeight / HEIGHT);
    const scale = fit >= 1 ? Math.floor(fit) : Math.max(fit, 0.1);
    const width = Math.floor(WIDTH * scale), height = Math.floor(HEIGHT * scale);
    showCanvas(width, height, width, height);
  }

  // Full screen: every virtual pixel a whole number of CSS pixels, as large as the room allows,
  // as the desktop's full screen does; the bands may fall outside and the page's ground, in their
  // colour, stands in for them.
  function fitWholeSteps(roomWidth, roomHeight) {
    const step = Math.floor(Math.min(roomWidth / VIRTUAL_WIDTH, roomHeight / VIRTUAL_HEIGHT));
    if (step < 1) {
      fitWindowed(roomWidth, roomHeight);
      return;
    }
    const width = WIDTH * step / 3, height = HEIGHT * step / 3;
    showCanvas(width, height, Math.min(width, roomWidth), Math.min(height, roomHeight));
  }

  // On-screen keys for the room they have: at least MIN_KEY, larger where the screen allows.
  function sizeTouchKeys(key) {
    const side = 3 * key;
    pad.style.width = pad.style.height = side + 'px';
    const arrows = { 'pad-up': [1, 0], 'pad-left': [0, 1], 'pad-right': [2, 1], 'pad-down': [1, 2] };
    for (const id in arrows) {
      const arrow = document.getElementById(id);
      arrow.style.width = arrow.style.height = key + 'px';
      arrow.style.left = arrows[id][0] * key + 'px';
      arrow.style.top = arrows[id][1] * key + 'px';
    }
    actions.style.width = side + 'px';
    for (const small of actions.querySelectorAll('.key.small')) {
      small.style.width = Math.floor(key * 0.9) + 'px';
      small.style.height = MIN_KEY + 'px';
    }
    for (const big of actions.querySelectorAll('.key.big')) {
      big.style.width = big.style.height = Math.floor(key * 1.4) + 'px';
    }
  }

  function setLayout(name) {
    for (const layout of ['desktop', 'landscape', 'portrait', 'turn'])
      body.classList.toggle(layout, layout === name);
    const touchShown = name === 'landscape' || name === 'portrait';
    pad.hidden = actions.hidden = !touchShown;
    for (const line of document.querySelectorAll('#controls .touch'))
      line.hidden = !touchScreen;
    for (const line of document.querySelectorAll('#controls .keyboard'))
      line.hidden = touchScreen;
    turn.hidden = name !== 'turn';
    document.getElementById('stage').hidden = name === 'turn';
  }

  function fitCanvas() {
    const full = !!document.fullscreenElement;
    body.classList.toggle('full', full);
    const roomWidth = window.innerWidth, roomHeight = window.innerHeight;
    if (!touchScreen) {
      setLayout('desktop');
      if (full)
        fitWholeSteps(roomWidth, roomHeight);
      else
        fitWindowed(roomWidth, roomHeight - heightBelow());
      return;
    }
    const gap = 10;
    if (roomWidth >= roomHeight) {
      // Landscape: the pad and the keys at the sides, the game between them.
      const key = Math.max(MIN_KEY, Math.min(64, Math.floor(roomHeight / 6)));
      sizeTouchKeys(key);
      setLayout('landscape');
      const side = 3 * key + gap;
      const room = [roomWidth - 2 * side - 8, roomHeight - (full ? 0 : heightBelow()) - 4];
      if (full)
        fitWholeSteps(room[0], room[1]);
      else
        fitWindowed(room[0], room[1]);
      return;
    }
    // Portrait: the game across the width, the pad and the keys below it.
    if (roomWidth < MIN_PORTRAIT_CANVAS) {
      setLayout('turn');
      return;
    }
    const key = Math.max(MIN_KEY, Math.min(64, Math.floor(roomWidth / 7)));
    sizeTouchKeys(key);
    setLayout('portrait');
    const keysHeight = 3 * key + 14;
    const room = [roomWidth, roomHeight - keysHeight - (full ? 0 : heightBelow()) - 4];
    if (full)
      fitWholeSteps(room[0], room[1]);
    else
      fitWindowed(room[0], room[1]);
  }
  window.addEventListener('resize', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);
  // Some browsers change the window's size without a resize event (an emulated screen, say).
  if (window.ResizeObserver)
    new ResizeObserver(fitCanvas).observe(document.documentElement);

  function say(text) {
    notice.textContent = text;
    notice.hidden = !text;
  }

  // ---- keys: the game's keys go to the game and never scroll or act on the page ----
  // Keys without a character are stopped at once; keys with one (Space, letters) must reach the
  // browser's keypress, which gives the game its typed character; Emscripten's SDL stops that one.
  // Tab would take the keyboard away from the game, F1 open the browser's help.
  const STOPPED_KEYS = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'PageUp',
    'PageDown', 'Home', 'End', 'Escape', 'Control', 'Alt', 'Tab', 'F1']);
  canvas.addEventListener('keydown', function (event) {
    if (event.key === 'F11') {
      // Full screen is the page's: the game's own switch would open a new window in the canvas.
      event.preventDefault();
      event.stopImmediatePropagation();
      if (!event.repeat)
        toggleFullScreen();
      return;
    }
    // With Ctrl or Alt held a letter is a browser shortcut (Ctrl+R would reload the page).
    if (STOPPED_KEYS.has(event.key) || event.ctrlKey || event.altKey)
      event.preventDefault();
  });
  canvas.addEventListener('keyup', function (event) {
    if (event.key === 'F11')
      event.stopImmediatePropagation();
  });
  canvas.addEventListener('mousedown', function () { canvas.focus(); });

  function focusGame() { canvas.focus({ preventScroll: true }); }

  // ---- focus: without the keyboard the game holds no key, stops a level, and the page says so ----
  // Emscripten's SDL hears the window's blur itself: it releases every held key and tells the
  // game, which pauses a running level. A click beside the game takes the keyboard away just as
  // well while the window keeps its focus: the page hands the game the same blur.
  function showFocusNotice() {
    focusNotice.hidden = !gameRunning || document.activeElement === canvas && document.hasFocus();
  }
  canvas.addEventListener('blur', function () {
    releaseTouchKeys();
    if (gameRunning && document.hasFocus())
      window.dispatchEvent(new FocusEvent('blur'));
    showFocusNotice();
  });
  canvas.addEventListener('focus', showFocusNotice);
  window.addEventListener('blur', function () {
    releaseTouchKeys();
    showFocusNotice();
  });
  window.addEventListener('focus', showFocusNotice);
  focusNotice.addEventListener('mousedown', function (event) { event.preventDefault(); });
  focusNotice.addEventListener('click', function () {
    focusGame();
    showFocusNotice();
  });

  // ---- on-screen controls: touches as the game's keys ----
  // The key events the game's SDL reads: the DOM key code, and the location that tells the right
  // Ctrl from the left.
  const KEY_CODES = {
    'ArrowLeft': 37, 'ArrowUp': 38, 'ArrowRight': 39, 'ArrowDown': 40, ' ': 32, 'Control': 17,
    'Escape': 27, 'Enter': 13, 'r': 82,
  };
  const DOM_CODES = {
    'ArrowLeft': 'ArrowLeft', 'ArrowUp': 'ArrowUp', 'ArrowRight': 'ArrowRight', 'ArrowDown': 'ArrowDown',
    ' ': 'Space', 'Control': 'ControlLeft', 'Escape': 'Escape', 'Enter': 'Enter', 'r': 'KeyR',
  };
  const heldCounts = new Map();  // key -> how many touches hold it
  const touchKeys = new Map();   // touch identifier -> the keys it holds

  function sendKey(type, key) {
    const event = new KeyboardEvent(type, { key: key, code: DOM_CODES[key], bubbles: true, cancelable: true });
    Object.defineProperty(event, 'keyCode', { get: () => KEY_CODES[key] });
    Object.defineProperty(event, 'which', { get: () => KEY_CODES[key] });
    canvas.dispatchEvent(event);
  }

  function markHeld() {
    for (const element of document.querySelectorAll('.touch [data-key], #pad .arrow'))
      element.classList.remove('held');
    const arrowIds = { 'ArrowUp': 'pad-up', 'ArrowLeft': 'pad-left', 'ArrowRight': 'pad-right', 'ArrowDown': 'pad-down' };
    for (const key of heldCounts.keys()) {
      const element = arrowIds[key] ? document.getElementById(arrowIds[key]) :
        actions.querySelector('[data-key="' + (key === ' ' ? ' ' : key) + '"]');
      if (element)
        element.classList.add('held');
    }
  }

  function holdKeys(id, keys) {
    const before = touchKeys.get(id) || [];
    for (const key of keys)
      if (!before.includes(key)) {
        heldCounts.set(key, (heldCounts.get(key) || 0) + 1);
        if (heldCounts.get(key) === 1)
          sendKey('keydown', key);
      }
    for (const key of before)
      if (!keys.includes(key)) {
        heldCounts.set(key, heldCounts.get(key) - 1);
        if (heldCounts.get(key) === 0) {
          heldCounts.delete(key);
          sendKey('keyup', key);
        }
      }
    if (keys.length)
      touchKeys.set(id, keys);
    else
      touchKeys.delete(id);
    markHeld();
  }

  function releaseTouchKeys() {
    for (const id of [...touchKeys.keys()])
      holdKeys(id, []);
  }

  // The pad's directions under a point: one or two arrows (a diagonal) by the angle from its
  // centre; none in the middle.
  function padKeys(x, y) {
    const box = pad.getBoundingClientRect();
    const dx = x - (box.left + box.width / 2), dy = y - (box.top + box.height / 2);
    if (Math.hypot(dx, dy) < box.width * 0.12)
      return [];
    const keys = [];
    const slope = 0.4142;  // tan 22.5 degrees: eight directions of equal width
    if (Math.abs(dx) > slope * Math.abs(dy))
      keys.push(dx < 0 ? 'ArrowLeft' : 'ArrowRight');
    if (Math.abs(dy) > slope * Math.abs(dx))
      keys.push(dy < 0 ? 'ArrowUp' : 'ArrowDown');
    return keys;
  }

  // A touch that began on the pad steers with the pad wherever it slides; one that began on a key
  // holds whichever key it is on.
  const padTouches = new Set();
  function keysOfTouch(touch) {
    if (padTouches.has(touch.identifier))
      return padKeys(touch.clientX, touch.clientY);
    const under = document.elementFromPoint(touch.clientX, touch.clientY);
    const key = under && under.closest('#actions [data-key]');
    return key ? [key.dataset.key] : [];
  }

  function onTouch(event) {
    event.preventDefault();  // no scroll, no zoom, no mouse events after it, no focus change
    for (const touch of event.changedTouches) {
      if (event.type === 'touchstart' && pad.contains(touch.target))
        padTouches.add(touch.identifier);
      if (event.type === 'touchend' || event.type === 'touchcancel') {
        padTouches.delete(touch.identifier);
        holdKeys(touch.identifier, []);
      } else {
        holdKeys(touch.identifier, keysOfTouch(touch));
      }
    }
  }
  for (const area of [pad, actions])
    for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
      area.addEventListener(type, onTouch, { passive: false });
  // A screen that turns out to be touched gets the controls, whatever it claimed.
  window.addEventListener('touchstart', function () {
    if (!touchScreen) {
      touchScreen = true;
      fitCanvas();
    }
  }, { passive: true });
  // A touch on the game itself gives it the keyboard, as a click does; the page never scrolls.
  screen.addEventListener('touchstart', function (event) {
    if (event.target !== focusNotice && !focusNotice.contains(event.target))
      event.preventDefault();
    focusGame();
    showFocusNotice();
  }, { passive: false });

  // ---- gamepads: a standard gamepad laid out as the desktop reads a controller ----
  // The desktop's mapping: the d-pad or the left stick as the arrows, the first button Space, the
  // second Ctrl, the highest-numbered Escape (the settings file may name others). A browser's
  // standard gamepad has its d-pad as buttons 12 to 15 and its start button at 9: the game is
  // shown such a pad with the d-pad folded into the stick's two axes and the buttons up to start,
  // so that start is the highest. Other pads reach the game as the browser gives them.
  const STANDARD_BUTTONS = 10;
  const DPAD = { up: 12, down: 13, left: 14, right: 15 };
  function pressed(button) {
    return !!button && (typeof button === 'object' ? button.pressed : button > 0.5);
  }
  function asDesktopPad(pad) {
    if (!pad || pad.mapping !== 'standard')
      return pad;
    const b = pad.buttons;
    const dx = (pressed(b[DPAD.right]) ? 1 : 0) - (pressed(b[DPAD.left]) ? 1 : 0);
    const dy = (pressed(b[DPAD.down]) ? 1 : 0) - (pressed(b[DPAD.up]) ? 1 : 0);
    return {
      id: pad.id, index: pad.index, connected: pad.connected, mapping: pad.mapping,
      timestamp: pad.timestamp,
      axes: [dx || pad.axes[0] || 0, dy || pad.axes[1] || 0],
      buttons: Array.prototype.slice.call(b, 0, STANDARD_BUTTONS),
    };
  }
  if (navigator.getGamepads) {
    const getGamepads = navigator.getGamepads.bind(navigator);
    navigator.getGamepads = function () {
      return Array.prototype.map.call(getGamepads(), asDesktopPad);
    };
  }

  // ---- full screen through the Fullscreen API ----
  function toggleFullScreen() {
    const done = () => { focusGame(); fitCanvas(); };
    if (document.fullscreenElement)
      document.exitFullscreen().then(done, done);
    else if (document.documentElement.requestFullscreen)
      document.documentElement.requestFullscreen({ navigationUI: 'hide' }).then(done, done);
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);
  if (!document.fullscreenEnabled)
    document.getElementById('fullscreen').hidden = true;

  // ---- WebGL: warmed up beside the downloads, checked before the game starts ----
  // A browser's first WebGL context takes long to make (its GPU side starts; about a second on
  // software WebGL), and making it on the page stops the page meanwhile. A worker makes one while
  // the page downloads, so that start is paid beside the downloads; the check itself, on the page
  // just before the game starts, then comes quickly. (A worker's word alone is not enough: a
  // browser may give workers WebGL and pages none.)
  function hasWebGl() {
    try {
      const probe = document.createElement('canvas');
      return !!(window.WebGLRenderingContext &&
                (probe.getContext('webgl') || probe.getContext('experimental-webgl')));
    } catch (e) {
      return false;
    }
  }

  function warmUpWebGl() {
    if (!window.WebGLRenderingContext || !window.Worker || !window.OffscreenCanvas || !window.Blob)
      return Promise.resolve();
    return new Promise(function (resolve) {
      let worker;
      try {
        const source = 'try { new OffscreenCanvas(1, 1).getContext("webgl"); } catch (e) {} postMessage(0);';
        const address = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
        worker = new Worker(address);
        URL.revokeObjectURL(address);
      } catch (e) {
        resolve();
        return;
      }
      worker.onmessage = worker.onerror = function () { resolve(); worker.terminate(); };
    });
  }

  function showNoWebGl() {
    loading.hidden = true;
    document.getElementById('no-webgl').hidden = false;
    document.getElementById('progress').hidden = true;
    document.getElementById('controls').hidden = true;
    pad.hidden = actions.hidden = true;
  }

  // ---- the loading bar, fed by the content package's download progress ----
  function setStatus(text) {
    const progress = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (progress) {
      const percent = Math.round(100 * Number(progress[1]) / Number(progress[2]));
      loadingFill.style.width = percent + '%';
      loading.setAttribute('aria-valuenow', String(percent));
      loadingText.textContent = 'Loading ' + percent + ' %';
    } else if (!text) {
      loading.hidden = true;
    }
  }

  // ---- the game's module: what the compiled game asks of the page ----
  const webGlWarm = warmUpWebGl();
  window.Module = {
    canvas: canvas,
    keyboardListeningElement: canvas,
    arguments: [],
    // Every file the game fetches belongs to this page's build.
    locateFile: function (path) { return versioned(path); },
    print: function (text) { console.log(text); },
    // Standard error carries the game's notes (a settings file not there yet, a file it could
    // not read, a save that failed, which the page also says) and Emscripten's own notices: the
    // console's warnings. A failed check of the game's invariants is a fault: an error.
    printErr: function (text) {
      if (/^Assertion failed: /.test(text))
        console.error(text);
      else
        console.warn(text);
      if (/cannot open the window/.test(text))
        showNoWebGl();
    },
    setStatus: setStatus,
    monitorRunDependencies: function (left) {
      if (left === 0)
        setStatus('');
    },
    // The game starts once the page has WebGL.
    preRun: [function () {
      const gate = 'tavrin-webgl';
      window.Module.addRunDependency(gate);
      webGlWarm.then(function () {
        if (hasWebGl())
          window.Module.removeRunDependency(gate);
        else
          showNoWebGl();
      });
    }],
    onRuntimeInitialized: function () {
      gameRunning = true;
      showFocusNotice();
    },
    // A gamepad shows itself once a button is pressed: the game then looks for pads again.
    tavrinGamepadConnections: 0,
    // Called by the game before its first frame, and after every save.
    tavrinStorageUnavailable: function () {
      say('This browser does not let the page keep data, so your progress will not be kept ' +
          'after you leave the page.');
    },
    tavrinSaveFailed: function () {
      say('Your progress could not be stored in this browser; it will be lost when you leave ' +
          'the page.');
    },
  };
  window.addEventListener('gamepadconnected', function () { window.Module.tavrinGamepadConnections++; });

  // ---- progress in the player's hands: export and import of the save file ----
  function readSave() {
    try {
      return window.Module.FS.readFile(SAVE_PATH);
    } catch (e) {
      return null;
    }
  }

  document.getElementById('export').addEventListener('click', function () {
    const bytes = readSave();
    if (!bytes) {
      say('There is no progress to export yet: finish a level first.');
    } else {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      link.download = 'slot1';
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
      say('');
    }
    focusGame();
  });

  const importFile = document.getElementById('import-file');
  document.getElementById('import').addEventListener('click', function () {
    importFile.value = '';
    importFile.click();
  });
  importFile.addEventListener('change', function () {
    const file = importFile.files && importFile.files[0];
    if (file)
      importProgress(file);
    focusGame();
  });

  function importProgress(file) {
    if (file.size > MAX_IMPORT_BYTES) {
      say('Not imported: "' + file.name + '" is far too large to be a Tavrin save file. ' +
          'Your progress is unchanged.');
      return;
    }
    file.arrayBuffer().then(function (buffer) {
      const FS = window.Module.FS;
      FS.mkdirTree(SAVE_FOLDER);
      FS.writeFile(IMPORT_PATH, new Uint8Array(buffer));
      // A direct call: ccall would wait for the sleeping frame loop.
      const reason = window.Module.UTF8ToString(window.Module._TavrinInstallImport());
      if (reason) {
        say('Not imported: "' + file.name + '" ' + reason + '. Your progress is unchanged.');
        return;
      }
      FS.syncfs(false, function (error) {
        if (error) {
          say('"' + file.name + '" could not be stored in this browser; it is your progress ' +
              'until you leave the page.');
          return;
        }
        // The game reads its progress as it starts: start it again on the imported file.
        say('Progress imported; the game starts again with it.');
        setTimeout(function () { window.location.reload(); }, 1500);
      });
    }, function () {
      say('Not imported: "' + file.name + '" could not be read. Your progress is unchanged.');
    });
  }

  // ---- start: the downloads at once, in order of need, the WebGL check beside them ----
  fitCanvas();
  focusGame();
  function load(src) {
    const script = document.createElement('script');
    script.src = versioned(src);
    script.async = false;  // fetched side by side, run in this order: the content's loader first
    script.onerror = function () { say('The game could not be loaded: ' + src + ' is missing.'); };
    document.body.appendChild(script);
  }
  load('tavrin.data.js');
  load('tavrin.js');

  // ---- offline: the service worker keeps this build's files once the game runs ----
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (error) {
        console.warn('The page cannot be kept for offline play: ' + error);
      });
    });
  }
})();
