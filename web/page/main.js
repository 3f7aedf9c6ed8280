// The dice roller's page: checks that the browser can run the emulator, starts mGBA (WebAssembly)
// on the canvas, loads the image and feeds it the keyboard and the on-screen buttons.
// window.tumbler exposes the page's state and the emulator's frame count, for people debugging
// and for the browser test.

const IMAGE = 'gba_tumbler.mb';
const EMULATOR = './mgba.js';
const SCREEN_WIDTH = 240;
const SCREEN_HEIGHT = 160;
// Shortest press handed to the console: the dice roller samples the keys once a frame, and a press
// that starts and ends between two samples is never seen.
const MIN_HOLD_MS = 80;

// Keyboard keys (KeyboardEvent.key, letters in lower case) and the console buttons they hold.
const KEYBOARD = new Map([
  ['ArrowUp', 'Up'],
  ['ArrowDown', 'Down'],
  ['ArrowLeft', 'Left'],
  ['ArrowRight', 'Right'],
  ['x', 'A'],
  ['z', 'B'],
  ['a', 'L'],
  ['s', 'R'],
  ['Enter', 'Start'],
  ['Backspace', 'Select'],
]);

const page = {
  state: 'loading',
  error: null,
  frames: 0,
  emulator: null,
};
window.tumbler = page;

const canvas = document.getElementById('canvas');
const message = document.getElementById('message');
const statusLine = document.getElementById('status');

class PageError extends Error {
  constructor(kind, title, detail) {
    super(`${title} ${detail}`);
    this.kind = kind;
    this.title = title;
    this.detail = detail;
  }
}

function setState(state, text) {
  page.state = state;
  document.body.dataset.state = state;
  statusLine.textContent = text;
}

// Covers the screen with words that say what went wrong and what to do instead.
function showError(error) {
  if (!(error instanceof PageError)) {
    error = new PageError(
      'emulator',
      'The emulator stopped with an error.',
      String(error?.message ?? error),
    );
  }
  page.error = error.kind;
  document.body.dataset.error = error.kind;
  message.replaceChildren();
  const title = document.createElement('strong');
  title.textContent = error.title;
  const detail = document.createElement('span');
  detail.textContent = error.detail;
  message.append(title, detail);
  message.hidden = false;
  setState('error', error.title);
}

// Scales the screen by the largest whole number of device pixels per console pixel that fits.
function fitScreen() {
  const ratio = window.devicePixelRatio || 1;
  // The page's and the console's padding take 64 pixels of the width.
  const width = Math.min(document.documentElement.clientWidth - 64, 960);
  const height = Math.max(window.innerHeight * 0.6, SCREEN_HEIGHT);
  const scale = Math.max(
    1,
    Math.floor(Math.min((width * ratio) / SCREEN_WIDTH, (height * ratio) / SCREEN_HEIGHT)),
  );
  const root = document.documentElement.style;
  root.setProperty('--screen-width', `${(SCREEN_WIDTH * scale) / ratio}px`);
  root.setProperty('--screen-height', `${(SCREEN_HEIGHT * scale) / ratio}px`);
}

function checkBrowser() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    throw new PageError(
      'no-webassembly',
      'This browser cannot run WebAssembly.',
      'The emulator is compiled to WebAssembly. Open this page in a current Firefox, Chrome, ' +
        'Edge or Safari with WebAssembly allowed, or download the image below and run it in an ' +
        'emulator.',
    );
  }
  if (!window.crossOriginIsolated || typeof SharedArrayBuffer !== 'function') {
    throw new PageError(
      'not-isolated',
      'This page was served without cross-origin isolation.',
      'The emulator runs on threads, which browsers allow only when the page comes with the ' +
        'headers Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: ' +
        'require-corp. Serve it with ./tumbler web, or from a server that sends those headers.',
    );
  }
  if (!document.createElement('canvas').getContext('webgl2')) {
    throw new PageError(
      'no-webgl',
      'This browser cannot draw with WebGL 2.',
      'The emulator draws the screen with WebGL 2. Switch on hardware acceleration or use a ' +
        'current browser, or download the image below and run it in an emulator.',
    );
  }
}

// Static hosts rarely send the isolation headers: a small service worker adds them, after one
// reload. Returns true when the page is about to reload.
async function isolateWithServiceWorker() {
  const tried = 'tumbler-isolation-tried';
  if (window.crossOriginIsolated) {
    sessionStorage.removeItem(tried);
    return false;
  }
  if (!('serviceWorker' in navigator) || !window.isSecureContext || sessionStorage.getItem(tried)) {
    return false;
  }
  try {
    await navigator.serviceWorker.register('isolation-sw.js');
    await navigator.serviceWorker.ready;
  } catch {
    return false;
  }
  sessionStorage.setItem(tried, '1');
  window.location.reload();
  return true;
}

async function fetchImage() {
  let response;
  try {
    response = await fetch(IMAGE, { cache: 'no-cache' });
  } catch (error) {
    throw new PageError(
      'image',
      `The dice roller's image ${IMAGE} could not be loaded.`,
      `${error.message}. Check that the server is still running, then reload the page.`,
    );
  }
  if (!response.ok) {
    throw new PageError(
      'image',
      `The dice roller's image ${IMAGE} could not be loaded.`,
      `The server answered ${`${response.status} ${response.statusText}`.trim()}. Build it with ` +
        './tumbler web, then reload the page.',
    );
  }
  const bytes = new Uint8Array(await response.arrayBuffer());
  if (bytes.length < 0xc0) {
    throw new PageError(
      'image',
      `The dice roller's image ${IMAGE} is damaged.`,
      `It holds ${bytes.length} bytes, fewer than a Game Boy Advance image's header.`,
    );
  }
  return bytes;
}

async function importEmulator() {
  try {
    return (await import(EMULATOR)).default;
  } catch (error) {
    throw new PageError(
      'emulator',
      'The emulator could not be loaded.',
      `${error.message}. Check that the server is still running, then reload the page.`,
    );
  }
}

async function startEmulator(mGBA, image) {
  const stopped = (what) =>
    showError(
      new PageError(
        'crashed',
        'The emulator stopped.',
        `${what} Reload the page to start it again.`,
      ),
    );
  const emulator = await mGBA({ canvas, onAbort: (what) => stopped(`It gave up: ${what}.`) });
  page.emulator = emulator;
  await emulator.FSInit();
  // Every power-on starts from the same dice table: no saved states, no rewind.
  emulator.setCoreSettings({
    autoSaveStateEnable: false,
    restoreAutoSaveStateOnLoad: false,
    rewindEnable: false,
  });
  // The page maps the keys itself (see KEYBOARD), so the emulator's own key handling is off.
  emulator.toggleInput(false);
  const path = `${emulator.filePaths().gamePath}/${IMAGE}`;
  emulator.FS.writeFile(path, image);
  if (!emulator.loadGame(path)) {
    throw new PageError(
      'image',
      `The emulator did not accept the image ${IMAGE}.`,
      'It is not a Game Boy Advance image it can run.',
    );
  }
  // The core exists once the image is loaded: only then do its callbacks attach.
  emulator.addCoreCallbacks({
    videoFrameEndedCallback: () => {
      page.frames += 1;
    },
    coreCrashedCallback: () => stopped('The emulated console crashed.'),
  });
}

// Buttons held by any source (a key, a pointer): pressed on the first, released after the last.
const held = new Map();

function press(button, source) {
  const sources = held.get(button) ?? new Map();
  if (sources.has(source)) return;
  sources.set(source, performance.now());
  held.set(button, sources);
  if (sources.size === 1) {
    page.emulator?.buttonPress(button);
    document.querySelector(`[data-button="${button}"]`)?.classList.add('pressed');
  }
}

function release(button, source) {
  const sources = held.get(button);
  const since = sources?.get(source);
  if (since === undefined) return;
  const wait = MIN_HOLD_MS - (performance.now() - since);
  if (wait > 0) {
    setTimeout(() => release(button, source), wait);
    return;
  }
  sources.delete(source);
  if (sources.size === 0) {
    page.emulator?.buttonUnpress(button);
    document.querySelector(`[data-button="${button}"]`)?.classList.remove('pressed');
  }
}

function releaseAll() {
  keysDown.clear();
  for (const [button, sources] of held) {
    for (const source of [...sources.keys()]) release(button, source);
  }
}

// Keys held down (KeyboardEvent.code) and the button each one holds: a key lets go of the button
// it pressed, whatever the modifiers or the layout say when it comes up.
const keysDown = new Map();

function listenToKeyboard() {
  window.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    // Enter on a focused link or button keeps its usual meaning.
    if (event.key === 'Enter' && event.target.closest?.('a, button')) return;
    const button = KEYBOARD.get(event.key.length === 1 ? event.key.toLowerCase() : event.key);
    if (!button) return;
    event.preventDefault();
    if (event.repeat || keysDown.has(event.code)) return;
    keysDown.set(event.code, button);
    press(button, `key:${event.code}`);
  });
  window.addEventListener('keyup', (event) => {
    const button = keysDown.get(event.code);
    if (!button) return;
    event.preventDefault();
    keysDown.delete(event.code);
    release(button, `key:${event.code}`);
  });
  window.addEventListener('blur', releaseAll);
  document.addEventListener('visibilitychange', () => document.hidden && releaseAll());
}

function listenToPad() {
  for (const element of document.querySelectorAll('[data-button]')) {
    const button = element.dataset.button;
    element.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      element.setPointerCapture?.(event.pointerId);
      press(button, `pointer:${event.pointerId}`);
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      element.addEventListener(type, (event) => release(button, `pointer:${event.pointerId}`));
    }
    element.addEventListener('contextmenu', (event) => event.preventDefault());
    // A button activated from the keyboard (Tab to it, then Space) gives one short press.
    element.addEventListener('click', (event) => {
      if (event.detail !== 0) return;
      press(button, 'click');
      release(button, 'click');
    });
  }
}

async function main() {
  fitScreen();
  window.addEventListener('resize', fitScreen);
  try {
    if (await isolateWithServiceWorker()) return;
    checkBrowser();
    listenToKeyboard();
    listenToPad();
    setState('loading', 'Loading the emulator and the dice roller…');
    const image = fetchImage();
    const mGBA = importEmulator();
    mGBA.catch(() => {}); // reported below, after the image
    // An unreadable image is reported first: it is the likelier fault and the one to act on.
    const bytes = await image;
    await startEmulator(await mGBA, bytes);
    if (page.state !== 'error') setState('running', 'Running. Roll with X or the A button.');
  } catch (error) {
    showError(error);
  }
}

main();
