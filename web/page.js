// page.js -- the page's side of the game: sizing the canvas, the loading bar, keyboard focus and
// keys, the messages about storage, and the two progress buttons
'use strict';

(function () {
  const WIDTH = 1010;
  const HEIGHT = 578;
  // Where the game keeps its progress (the documents folder is kept in the browser's IndexedDB).
  const SAVE_FOLDER = '/home/web_user/Documents/Zeru game is Tavrin';
  const SAVE_PATH = SAVE_FOLDER + '/slot1';
  // An offered file goes beside the save file first, so that taking it in is one rename (the
  // game's TavrinInstallImport looks for it there).
  const IMPORT_PATH = SAVE_PATH + '.import';
  const MAX_IMPORT_BYTES = 1 << 20;  // a save of every level of many quests is a few kilobytes

  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const loadingFill = document.getElementById('loading-fill');
  const loadingText = document.getElementById('loading-text');
  const notice = document.getElementById('notice');

  // ---- size: the canvas at a whole multiple of its size where one fits, else shrunk to fit ----
  function fitCanvas() {
    const page = document.getElementById('page');
    const screen = document.getElementById('screen');
    // Room left beside the lines under the canvas.
    let below = 0;
    for (const line of page.children) {
      if (line === screen || line.hidden)
        continue;
      const style = getComputedStyle(line);
      below += line.offsetHeight + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
    }
    const fit = Math.min(window.innerWidth / WIDTH, (window.innerHeight - below) / HEIGHT);
    const scale = fit >= 1 ? Math.floor(fit) : Math.max(fit, 0.1);
    // The canvas fills its frame; Emscripten keeps the canvas's own style to itself.
    screen.style.width = Math.floor(WIDTH * scale) + 'px';
    screen.style.height = Math.floor(HEIGHT * scale) + 'px';
  }
  window.addEventListener('resize', fitCanvas);
  // Some browsers change the window's size without a resize event (an emulated screen, say).
  if (window.ResizeObserver)
    new ResizeObserver(fitCanvas).observe(document.documentElement);

  function say(text) {
    notice.textContent = text;
    notice.hidden = !text;
    fitCanvas();
  }

  // ---- keys: the game's keys go to the game and never scroll or act on the page ----
  // Keys without a character are stopped at once; keys with one (Space, letters) must reach the
  // browser's keypress, which gives the game its typed character; Emscripten's SDL stops that one.
  const STOPPED_KEYS = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'PageUp',
    'PageDown', 'Home', 'End', 'Escape', 'Control', 'Alt']);
  canvas.addEventListener('keydown', function (event) {
    // With Ctrl or Alt held a letter is a browser shortcut (Ctrl+R would reload the page).
    if (STOPPED_KEYS.has(event.key) || event.ctrlKey || event.altKey)
      event.preventDefault();
  });
  canvas.addEventListener('mousedown', function () { canvas.focus(); });

  function focusGame() { canvas.focus({ preventScroll: true }); }

  // ---- WebGL: without it the page says so instead of starting the game ----
  function hasWebGl() {
    try {
      const probe = document.createElement('canvas');
      return !!(window.WebGLRenderingContext &&
                (probe.getContext('webgl') || probe.getContext('experimental-webgl')));
    } catch (e) {
      return false;
    }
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
  window.Module = {
    canvas: canvas,
    keyboardListeningElement: canvas,
    arguments: [],
    print: function (text) { console.log(text); },
    // Standard error carries the game's notes (a settings file not there yet, a file it could
    // not read, a save that failed, which the page also says) and Emscripten's own notices: the
    // console's warnings. A failed check of the game's invariants is a fault: an error.
    printErr: function (text) {
      if (/^Assertion failed: /.test(text))
        console.error(text);
      else
        console.warn(text);
    },
    setStatus: setStatus,
    monitorRunDependencies: function (left) {
      if (left === 0)
        setStatus('');
    },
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

  // ---- start ----
  fitCanvas();
  if (!hasWebGl()) {
    loading.hidden = true;
    document.getElementById('no-webgl').hidden = false;
    document.getElementById('progress').hidden = true;
    document.getElementById('controls').hidden = true;
    return;
  }
  focusGame();
  // The content package's loader first (it joins the module's run dependencies), then the game.
  function load(src, then) {
    const script = document.createElement('script');
    script.src = src;
    script.onload = then || null;
    script.onerror = function () { say('The game could not be loaded: ' + src + ' is missing.'); };
    document.body.appendChild(script);
  }
  load('tavrin.data.js', function () { load('tavrin.js'); });
})();
