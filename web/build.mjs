// Builds the dice roller's static page into a folder: the page, the emulator from its npm package
// and the image, ready for serve.mjs or any web server that sends the isolation headers.
//   node web/build.mjs --image build/gba_tumbler.mb --out DIR
import { copyFile, mkdir, readFile, stat, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const PAGE = path.join(HERE, 'page');
const EMULATOR_PACKAGE = '@thenick775/mgba-wasm';
const PAGE_FILES = ['style.css', 'main.js', 'isolation-sw.js'];
const IMAGE_NAME = 'gba_tumbler.mb';

// Header rules for hosts that read a _headers file; other hosts get them from isolation-sw.js.
const HEADERS_FILE = `/*
  Cross-Origin-Opener-Policy: same-origin
  Cross-Origin-Embedder-Policy: require-corp
  Cross-Origin-Resource-Policy: same-origin
`;

function fail(text) {
  console.error(`web build: ${text}`);
  process.exit(1);
}

function parseArgs(argv) {
  const args = { image: null, out: null };
  for (let i = 0; i < argv.length; i += 1) {
    const option = argv[i];
    if ((option === '--image' || option === '--out') && i + 1 < argv.length) {
      args[option.slice(2)] = argv[(i += 1)];
    } else {
      fail(`unknown argument ${option}; usage: build.mjs --image FILE.mb --out DIR`);
    }
  }
  if (!args.image || !args.out) fail('usage: build.mjs --image FILE.mb --out DIR');
  return args;
}

async function emulatorPackage() {
  const require = createRequire(import.meta.url);
  let manifestPath;
  try {
    manifestPath = require.resolve(`${EMULATOR_PACKAGE}/package.json`);
  } catch {
    fail(`the npm package ${EMULATOR_PACKAGE} is not installed: run npm ci in ${HERE}`);
  }
  const manifest = JSON.parse(await readFile(manifestPath, 'utf8'));
  const source = String(manifest.homepage ?? manifest.repository?.url ?? '').replace(/^git\+/, '');
  return { dist: path.join(path.dirname(manifestPath), 'dist'), version: manifest.version, source };
}

function sizeText(bytes) {
  return bytes < 1024 ? `${bytes} bytes` : `${Math.round(bytes / 1024)} KiB`;
}

function escapeHtml(text) {
  return text.replace(
    /[&<>"]/g,
    (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c],
  );
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const image = await stat(args.image).catch(() => null);
  if (!image?.isFile())
    fail(`the image ${args.image} does not exist: build it with ./tumbler build`);
  const emulator = await emulatorPackage();
  const out = path.resolve(args.out);
  await mkdir(out, { recursive: true });

  const values = {
    IMAGE_SIZE: sizeText(image.size),
    MGBA_PACKAGE: EMULATOR_PACKAGE,
    MGBA_VERSION: emulator.version,
    MGBA_SOURCE: emulator.source,
  };
  const html = (await readFile(path.join(PAGE, 'index.html'), 'utf8')).replace(
    /@([A-Z_]+)@/g,
    (whole, name) => (name in values ? escapeHtml(values[name]) : whole),
  );
  await writeFile(path.join(out, 'index.html'), html);
  await writeFile(path.join(out, '_headers'), HEADERS_FILE);
  for (const name of PAGE_FILES) await copyFile(path.join(PAGE, name), path.join(out, name));
  for (const name of ['mgba.js', 'mgba.wasm']) {
    await copyFile(path.join(emulator.dist, name), path.join(out, name));
  }
  await copyFile(args.image, path.join(out, IMAGE_NAME));
  console.log(`web build: page written to ${out}`);
}

await main();
