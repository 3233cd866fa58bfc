// The page around the game: letterboxes the canvas to the game's 9:16 inside the safe area,
// shows the download's progress, says plainly when the browser cannot run the game, and
// registers the service worker that keeps the game for offline starts.
'use strict';
(function () {
  const GAME_ASPECT = 720 / 1280;
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const loadingFill = document.getElementById('loading-fill');
  const loadingText = document.getElementById('loading-text');
  const fault = document.getElementById('fault');

  function fit() {
    const style = getComputedStyle(stage);
    const width = stage.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const height = stage.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    const w = Math.max(1, Math.floor(Math.min(width, height * GAME_ASPECT)));
    const h = Math.max(1, Math.floor(Math.min(height, w / GAME_ASPECT)));
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
  }
  fit();
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);

  function showFault(title, message, canRetry) {
    loading.hidden = true;
    document.getElementById('fault-title').textContent = title;
    document.getElementById('fault-text').textContent = message;
    const retry = document.getElementById('fault-retry');
    retry.hidden = !canRetry;
    retry.onclick = () => location.reload();
    fault.hidden = false;
  }

  // Nothing on the page scrolls, zooms or selects: every touch belongs to the game.
  const stop = (event) => event.preventDefault();
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('dblclick', stop);
  document.addEventListener('contextmenu', stop);
  document.addEventListener('selectstart', stop);
  document.addEventListener('wheel', (event) => { if (event.ctrlKey) event.preventDefault(); }, { passive: false });

  function hasWebGL2() {
    try {
      const gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return false;
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return true;
    } catch (error) {
      return false;
    }
  }
  if (!hasWebGL2()) {
    showFault('This browser cannot show Tobrivanto',
      'The game draws with WebGL 2, which this browser does not offer or has switched off. ' +
      'Open the page in an up-to-date browser, or turn hardware acceleration back on in the browser settings.',
      false);
    return;
  }

  // Progress: the data download reports "(loaded/total)" bytes, then the run dependencies
  // count down while the files are unpacked. The download is most of the wait.
  let dependencies = 0;
  function progress(fraction, text) {
    loadingFill.style.width = Math.round(Math.min(1, Math.max(0, fraction)) * 100) + '%';
    if (text) loadingText.textContent = text;
  }

  function statusOf() {
    try {
      return JSON.parse(Module.ccall('tobrivanto_status', 'string', [], []));
    } catch (error) {
      return null;
    }
  }

  // The loading screen stays until the game has drawn its first frame, so the player never
  // looks at an empty canvas. The times (from the start of the page's navigation) are kept
  // for the measurements.
  function watchStart() {
    const ready = typeof Module._tobrivanto_status === 'function';
    const status = ready ? statusOf() : null;
    const page = window.tobrivantoPage;
    if (!ready || (status && status.frames > 0)) {
      if (page.firstFrameMs === null) {
        progress(1, '');
        loading.hidden = true;
        page.firstFrameMs = performance.now();
        keepForOffline();
      }
    }
    if (status && status.homeScreen) {
      page.homeScreenMs = performance.now();
      return;
    }
    if (ready) requestAnimationFrame(watchStart);
  }

  window.tobrivantoPage = { runtimeReady: false, firstFrameMs: null, homeScreenMs: null };
  window.Module = {
    canvas: canvas,
    setStatus(text) {
      const bytes = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (bytes && Number(bytes[2]) > 0) {
        const mb = (n) => (Number(n) / 1048576).toFixed(1);
        progress(0.9 * Number(bytes[1]) / Number(bytes[2]), 'Downloading ' + mb(bytes[1]) + ' of ' + mb(bytes[2]) + ' MB');
      } else if (text && !bytes) {
        loadingText.textContent = text.replace(/\.\.\.$/, '…');
      }
    },
    monitorRunDependencies(left) {
      dependencies = Math.max(dependencies, left);
      if (dependencies > 0) progress(0.9 + 0.1 * (dependencies - left) / dependencies, 'Getting ready…');
    },
    onRuntimeInitialized() {
      window.tobrivantoPage.runtimeReady = true;
      progress(1, 'Starting…');
      watchStart();
    },
    onAbort(what) {
      showFault('Tobrivanto stopped', 'Something went wrong inside the game (' + String(what) + '). Reloading usually helps.', true);
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
  window.addEventListener('webglcontextlost', stop, true);
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    showFault('Tobrivanto lost its picture', 'The browser took the graphics away from the game. Reload to play on.', true);
  });

  const game = document.createElement('script');
  game.src = 'tobrivanto.js';
  game.async = true;
  game.onerror = () => showFault('Tobrivanto could not be loaded',
    'The game files did not arrive. Check the connection and try again.', true);
  document.body.appendChild(game);

  // Service workers need a secure origin: https, or this machine (localhost). A phone that
  // opens the game over plain http on the local network plays it, but cannot keep it offline.
  // It is registered once the game runs, so its copy of the files does not compete with the
  // first download.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn('service worker: ' + error));
  }
})();
