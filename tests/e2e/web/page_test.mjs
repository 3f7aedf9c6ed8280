// The web page in a real browser: Debian's chromium, driven by playwright-core. Builds the page
// into a folder, serves it with web/serve.mjs, waits for the dice screen and presses keys and
// on-screen buttons; after each step the canvas must show what the emulator runner shows for the
// same keys (the runner's PNGs are made first, from the same image). Also checks the headers, the
// crisp whole-number scaling, the download link, the words shown when the image cannot be loaded
// or WebAssembly is missing, and a host that sends no isolation headers.
//   node page_test.mjs --image build/gba_tumbler.mb --runner build/tools/runner/gba-runner
//                      [--chromium /usr/bin/chromium]
// Ends with "N passed, N failed"; exit status 1 when a case failed.
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { createReadStream } from 'node:fs';
import { mkdtemp, readFile, rm, stat, writeFile } from 'node:fs/promises';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const WEB = path.resolve(HERE, '../../../web');

const CASE_TIMEOUT_MS = 60_000;
const WAIT_MS = 30_000; // longest wait for one screen state
// Frames the dice roller needs to come up (intro and splash), with room to spare.
const READY_FRAME = 600;

// Console pixels, as x, y, width, height.
const SCREEN = [0, 0, 240, 160];
const CURSOR_COLUMN = [0, 16, 16, 128]; // text column 0 of the eight dice lines: the blinking ">"
const TITLE_ROW = [0, 0, 240, 16];
const ROLLED_TEXT = [0, 144, 128, 16]; // "Rolled: " on the bottom text row
const ROLLED_NUMBER = [128, 144, 112, 16]; // the total after it: random

// The runner's key script and the pictures it takes: the browser must reach the same screens.
// Each step's keys are held for 6 frames; pictures are taken once the label has been redrawn
// (the cursor tick redraws it within half a second).
const KEY_SCRIPT = [
  `${READY_FRAME}:RIGHT:6`, // line 1: 2D4+0
  `${READY_FRAME + 80}:R:6`, // 2D4+1
  `${READY_FRAME + 160}:DOWN:6`, // line 2 selected
  `${READY_FRAME + 200}:RIGHT:6`, // line 2: 2D6+0
  `${READY_FRAME + 280}:A:6`, // roll 2D6+0
  `${READY_FRAME + 360}:B:60`, // hold B: the detail view
].join(';');
const SHOTS = {
  ready: READY_FRAME - 1,
  moreDice: READY_FRAME + 70,
  modifier: READY_FRAME + 150,
  secondLine: READY_FRAME + 270,
  rolled: READY_FRAME + 350,
  detail: READY_FRAME + 400,
  back: READY_FRAME + 480,
};

function parseArgs(argv) {
  const args = { chromium: '/usr/bin/chromium' };
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i]?.replace(/^--/, '');
    if (!['image', 'runner', 'chromium'].includes(name) || i + 1 >= argv.length) {
      throw new Error(`usage: page_test.mjs --image FILE --runner FILE [--chromium FILE]`);
    }
    args[name] = argv[i + 1];
  }
  if (!args.image || !args.runner) throw new Error('--image and --runner are needed');
  return args;
}

async function loadPlaywright() {
  const require = createRequire(path.join(WEB, 'package.json'));
  try {
    const module = await import(require.resolve('playwright-core'));
    return module.chromium ? module : module.default;
  } catch {
    throw new Error(`playwright-core is not installed: run npm ci in ${WEB} (./tumbler test does)`);
  }
}

function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer within ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

const PLAIN_TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
};

// A plain static server with no isolation headers, like most publishing hosts.
function startPlainServer(folder) {
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://localhost').pathname) || 'index.html';
    const file = path.join(folder, name);
    stat(file)
      .then((info) => {
        if (!info.isFile()) throw new Error('not a file');
        response.writeHead(200, {
          'Content-Type': PLAIN_TYPES[path.extname(name)] ?? 'application/octet-stream',
        });
        createReadStream(file)
          .on('error', () => response.destroy())
          .pipe(response);
      })
      .catch(() => {
        response.writeHead(404);
        response.end();
      });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () =>
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }),
    );
  });
}

function makeReferences(args, folder) {
  const shots = Object.entries(SHOTS).flatMap(([name, frame]) => [
    '--shot',
    `${frame}:${path.join(folder, `${name}.png`)}`,
  ]);
  const last = Math.max(...Object.values(SHOTS)) + 1;
  const run = spawnSync(
    args.runner,
    [args.image, '--frames', String(last), '--keys', KEY_SCRIPT, '--quiet', ...shots],
    {
      encoding: 'utf8',
      timeout: 60_000,
    },
  );
  if (run.status !== 0)
    throw new Error(`gba-runner failed (${run.status ?? run.signal}): ${run.stderr}`);
}

// Runs in the page: decodes PNGs and compares console pixels of the canvas's screenshot with a
// reference picture of the runner (240 x 160) inside `include`, outside every `exclude` rectangle.
// The screenshot is a whole-number multiple of the console's size: the centre of each block is
// read.
async function comparePictures({ actual, reference, include, exclude }) {
  async function decode(base64) {
    const blob = await (await fetch(`data:image/png;base64,${base64}`)).blob();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return {
      width: bitmap.width,
      data: context.getImageData(0, 0, bitmap.width, bitmap.height).data,
    };
  }
  window.referenceCache ??= new Map();
  if (!window.referenceCache.has(reference))
    window.referenceCache.set(reference, await decode(reference));
  const want = window.referenceCache.get(reference);
  const got = await decode(actual);
  const scale = got.width / 240;
  const inside = (x, y, [rx, ry, rw, rh]) => x >= rx && x < rx + rw && y >= ry && y < ry + rh;
  let differing = 0;
  let first = null;
  for (let y = include[1]; y < include[1] + include[3]; y += 1) {
    for (let x = include[0]; x < include[0] + include[2]; x += 1) {
      if (exclude.some((rect) => inside(x, y, rect))) continue;
      const g = ((y * scale + (scale >> 1)) * got.width + x * scale + (scale >> 1)) * 4;
      const w = (y * 240 + x) * 4;
      if ([0, 1, 2].some((c) => got.data[g + c] !== want.data[w + c])) {
        differing += 1;
        const [seen, wanted] = [got.data.slice(g, g + 3), want.data.slice(w, w + 3)];
        first ??= `(${x}, ${y}): ${seen} instead of ${wanted}`;
      }
    }
  }
  return { differing, first };
}

class Browser {
  constructor(playwright, args, references, artefacts) {
    this.playwright = playwright;
    this.args = args;
    this.references = references;
    this.artefacts = artefacts;
    this.base64 = new Map();
  }

  async launch() {
    this.profile = await mkdtemp(path.join(os.tmpdir(), 'tumbler-chromium-'));
    this.context = await this.playwright.chromium.launchPersistentContext(this.profile, {
      executablePath: this.args.chromium,
      headless: true,
      hasTouch: true,
      viewport: { width: 1280, height: 800 },
      deviceScaleFactor: 1,
      timeout: 30_000,
      args: [
        '--headless',
        '--no-sandbox',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--force-color-profile=srgb',
      ],
    });
    this.context.setDefaultTimeout(WAIT_MS);
  }

  async newPage() {
    const page = await this.context.newPage();
    page.errors = [];
    page.on('pageerror', (error) => page.errors.push(error.message));
    return page;
  }

  async reference(name) {
    if (!this.base64.has(name)) {
      this.base64.set(
        name,
        (await readFile(path.join(this.references, `${name}.png`))).toString('base64'),
      );
    }
    return this.base64.get(name);
  }

  // Waits until the canvas shows the reference `name` inside `include` but outside `exclude`.
  async waitForScreen(
    page,
    name,
    { include = SCREEN, exclude = [CURSOR_COLUMN], match = true } = {},
  ) {
    const reference = await this.reference(name);
    const deadline = Date.now() + WAIT_MS;
    let result;
    let shot;
    do {
      shot = await page.locator('#canvas').screenshot();
      result = await page.evaluate(comparePictures, {
        actual: shot.toString('base64'),
        reference,
        include,
        exclude,
      });
      if ((result.differing === 0) === match) return;
      await page.waitForTimeout(100);
    } while (Date.now() < deadline);
    const saved = path.join(this.artefacts, `${name}-browser.png`);
    await writeFile(saved, shot);
    const state = await page.evaluate(() => {
      const { state: now, error, frames } = window.tumbler;
      return JSON.stringify({ state: now, error, frames });
    });
    throw new Error(
      match
        ? `the canvas never showed the runner's "${name}" screen: ${result.differing} pixels ` +
            `differ, first ${result.first}; canvas saved to ${saved}; page ${state}`
        : `the canvas kept showing the runner's "${name}" screen; canvas saved to ${saved}`,
    );
  }

  async close() {
    await this.context?.close().catch(() => {});
    if (this.profile) await rm(this.profile, { recursive: true, force: true });
  }
}

// Holds a key for a few emulated frames, then lets go: the dice roller acts on the release.
async function pressKey(page, key) {
  const start = await page.evaluate(() => window.tumbler.frames);
  await page.keyboard.down(key);
  await page.waitForFunction((from) => window.tumbler.frames >= from + 4, start);
  await page.keyboard.up(key);
}

const FOLLOWS = true;

// Runs [name, body, follows] cases in order. A case that `follows` starts from the screen the
// case before it left, so it is not run (and fails) when that one failed.
async function runCases(cases) {
  let passed = 0;
  let failed = 0;
  let previousFailed = false;
  for (const [name, body, follows] of cases) {
    try {
      if (follows && previousFailed) throw new Error('not run: the step before it failed');
      await withTimeout(body(), CASE_TIMEOUT_MS, name);
      console.log(`ok      ${name}`);
      passed += 1;
      previousFailed = false;
    } catch (error) {
      console.log(`FAILED  ${name}\n        ${error.message.replaceAll('\n', '\n        ')}`);
      failed += 1;
      previousFailed = true;
    }
  }
  return { passed, failed };
}

function check(condition, text) {
  if (!condition) throw new Error(text);
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const playwright = await loadPlaywright();
  const work = await mkdtemp(path.join(os.tmpdir(), 'tumbler-web-test-'));
  const site = path.join(work, 'site');
  const build = spawnSync(
    process.execPath,
    [path.join(WEB, 'build.mjs'), '--image', args.image, '--out', site],
    {
      encoding: 'utf8',
      timeout: 30_000,
    },
  );
  if (build.status !== 0) throw new Error(`build.mjs failed: ${build.stderr}`);
  makeReferences(args, work);

  const { serve } = await import(path.join(WEB, 'serve.mjs'));
  const { server, url } = await withTimeout(serve(site, { port: 0 }), 15_000, 'serve.mjs');
  const browser = new Browser(playwright, args, work, work);
  let outcome = { passed: 0, failed: 1 };
  try {
    await browser.launch();
    const page = await browser.newPage();

    outcome = await runCases([
      [
        'the server sends the isolation headers and the right types',
        async () => {
          for (const [file, type] of [
            ['', 'text/html'],
            ['main.js', 'text/javascript'],
            ['mgba.wasm', 'application/wasm'],
          ]) {
            const response = await fetch(url + file);
            check(response.ok, `${file || 'index'}: status ${response.status}`);
            check(
              response.headers.get('content-type').startsWith(type),
              `${file}: type ${response.headers.get('content-type')}`,
            );
            check(
              response.headers.get('cross-origin-opener-policy') === 'same-origin',
              `${file}: no COOP`,
            );
            check(
              response.headers.get('cross-origin-embedder-policy') === 'require-corp',
              `${file}: no COEP`,
            );
          }
          const outside = await fetch(`${url}..%2f..%2fpackage.json`);
          check(outside.status === 404, `a path out of the folder answered ${outside.status}`);
        },
      ],

      [
        'the page starts the emulator, isolated, with the screen scaled by a whole number',
        async () => {
          await page.goto(url);
          await page.waitForFunction(() => window.tumbler.state !== 'loading');
          const state = await page.evaluate(() => ({
            state: window.tumbler.state,
            isolated: window.crossOriginIsolated,
            width: document.getElementById('canvas').getBoundingClientRect().width,
            height: document.getElementById('canvas').getBoundingClientRect().height,
            rendering: getComputedStyle(document.getElementById('canvas')).imageRendering,
          }));
          check(
            state.state === 'running',
            `page state ${state.state}: ${await page.textContent('#message')}`,
          );
          check(state.isolated, 'the page is not cross-origin isolated');
          const scale = state.width / 240;
          check(
            Number.isInteger(scale) && scale >= 2 && state.height === 160 * scale,
            `screen ${state.width} x ${state.height}`,
          );
          check(state.rendering === 'pixelated', `image-rendering ${state.rendering}`);
        },
      ],

      [
        'the dice screen comes up as in the runner',
        async () => {
          await browser.waitForScreen(page, 'ready');
        },
        FOLLOWS,
      ],

      [
        'Right adds a die and S (the R button) raises the modifier of line 1',
        async () => {
          await pressKey(page, 'ArrowRight');
          await browser.waitForScreen(page, 'moreDice');
          await pressKey(page, 's');
          await browser.waitForScreen(page, 'modifier');
        },
        FOLLOWS,
      ],

      [
        'Down and a touch on the on-screen Right button change line 2',
        async () => {
          await pressKey(page, 'ArrowDown');
          await page.locator('[data-button="Right"]').tap();
          await browser.waitForScreen(page, 'secondLine');
        },
        FOLLOWS,
      ],

      [
        'the on-screen A button rolls and holding Z (B) shows the detail view',
        async () => {
          await page.locator('[data-button="A"]').tap();
          await browser.waitForScreen(page, 'rolled', { exclude: [CURSOR_COLUMN, ROLLED_NUMBER] });
          await page.keyboard.down('z');
          try {
            await browser.waitForScreen(page, 'detail', { include: ROLLED_TEXT, exclude: [] });
            await browser.waitForScreen(page, 'ready', {
              include: TITLE_ROW,
              exclude: [],
              match: false,
            });
          } finally {
            await page.keyboard.up('z');
          }
          await browser.waitForScreen(page, 'back', { exclude: [CURSOR_COLUMN, ROLLED_NUMBER] });
          check(page.errors.length === 0, `errors in the page: ${page.errors.join('; ')}`);
        },
        FOLLOWS,
      ],

      [
        'the download link serves the image',
        async () => {
          const href = await page.getAttribute('#download', 'href');
          const bytes = Buffer.from(await (await fetch(new URL(href, url))).arrayBuffer());
          const image = await readFile(args.image);
          const digest = (data) => createHash('sha256').update(data).digest('hex');
          check(
            digest(bytes) === digest(image),
            `${href} is not the image (${bytes.length} bytes)`,
          );
        },
      ],

      [
        'an image that cannot be loaded or run is reported in words',
        async () => {
          // What the server answers for the image | words the page must show over the screen.
          const answers = [
            [{ status: 404, body: 'gone' }, /gba_tumbler\.mb could not be loaded.*404 Not Found/],
            [{ status: 200, body: Buffer.alloc(100) }, /gba_tumbler\.mb is damaged.*100 bytes/],
            [{ status: 200, body: Buffer.alloc(4096, 0x55) }, /did not accept the image/],
          ];
          for (const [answer, words] of answers) {
            const broken = await browser.newPage();
            await broken.route('**/gba_tumbler.mb', (route) => route.fulfill(answer));
            await broken.goto(url);
            await broken.waitForFunction(() => window.tumbler.state === 'error');
            const text = await broken.textContent('#message');
            check(await broken.isVisible('#message'), 'the message is hidden');
            check(
              words.test(text),
              `answer ${answer.status}, ${answer.body.length} bytes: ${text}`,
            );
            await broken.close();
          }
        },
      ],

      [
        'a browser without WebAssembly is told so',
        async () => {
          const plain = await browser.newPage();
          await plain.addInitScript(() => delete globalThis.WebAssembly);
          await plain.goto(url);
          await plain.waitForFunction(() => window.tumbler.state === 'error');
          const text = await plain.textContent('#message');
          check(
            (await plain.evaluate(() => window.tumbler.error)) === 'no-webassembly',
            `error ${text}`,
          );
          check(/cannot run WebAssembly/.test(text), `message: ${text}`);
          await plain.close();
        },
      ],

      [
        'a host without isolation headers gets them from the service worker',
        async () => {
          const { server: plainServer, url: plainUrl } = await startPlainServer(site);
          const hosted = await browser.newPage();
          try {
            await hosted.goto(plainUrl);
            await hosted.waitForFunction(
              () => window.crossOriginIsolated && window.tumbler?.state === 'running',
            );
          } finally {
            await hosted.close();
            plainServer.closeAllConnections();
            plainServer.close();
          }
        },
      ],
    ]);
  } finally {
    await browser.close();
    server.closeAllConnections();
    server.close();
  }
  if (outcome.failed === 0) await rm(work, { recursive: true, force: true });
  else console.log(`pictures kept in ${work}`);
  console.log(`${outcome.passed} passed, ${outcome.failed} failed`);
  process.exitCode = outcome.failed === 0 ? 0 : 1;
}

try {
  await main();
} catch (error) {
  console.log(`FAILED  setting up the browser test\n        ${error.message}`);
  console.log('0 passed, 1 failed');
  process.exitCode = 1;
}
