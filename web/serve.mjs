// Serves a folder built by build.mjs on the loopback address, with the headers the emulator needs:
// cross-origin isolation (its threads share memory) and the right types for .wasm and .js.
//   node web/serve.mjs DIR [--port N] [--host ADDRESS]
// or, from a script, serve(DIR, { port, host }).
// Prints "Open http://HOST:PORT/ in a browser" once it listens. Without --port it takes 8000, or
// any free port when 8000 is taken.
import { createReadStream } from 'node:fs';
import { realpath, stat } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const DEFAULT_PORT = 8000;

const TYPES = new Map([
  ['.html', 'text/html; charset=utf-8'],
  ['.js', 'text/javascript; charset=utf-8'],
  ['.mjs', 'text/javascript; charset=utf-8'],
  ['.css', 'text/css; charset=utf-8'],
  ['.json', 'application/json'],
  ['.map', 'application/json'],
  ['.wasm', 'application/wasm'],
  ['.mb', 'application/octet-stream'],
  ['.gba', 'application/octet-stream'],
  ['.png', 'image/png'],
  ['.svg', 'image/svg+xml'],
  ['.ico', 'image/x-icon'],
  ['.txt', 'text/plain; charset=utf-8'],
]);

const COMMON_HEADERS = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
  'X-Content-Type-Options': 'nosniff',
  'Cache-Control': 'no-cache',
};

function fail(text) {
  console.error(`web server: ${text}`);
  process.exit(1);
}

function parseArgs(argv) {
  const args = { root: null, port: null, host: '127.0.0.1' };
  for (let i = 0; i < argv.length; i += 1) {
    const option = argv[i];
    if (option === '--port' && i + 1 < argv.length) {
      args.port = Number(argv[(i += 1)]);
      if (!Number.isInteger(args.port) || args.port < 0 || args.port > 65535) {
        fail(`--port takes a number from 0 to 65535, not ${argv[i]}`);
      }
    } else if (option === '--host' && i + 1 < argv.length) {
      args.host = argv[(i += 1)];
    } else if (!option.startsWith('--') && args.root === null) {
      args.root = option;
    } else {
      fail(`unknown argument ${option}; usage: serve.mjs DIR [--port N] [--host ADDRESS]`);
    }
  }
  if (args.root === null) fail('usage: serve.mjs DIR [--port N] [--host ADDRESS]');
  return args;
}

function answer(response, status, text, extra = {}) {
  response.writeHead(status, {
    ...COMMON_HEADERS,
    'Content-Type': 'text/plain; charset=utf-8',
    ...extra,
  });
  response.end(`${status} ${text}\n`);
}

// Maps a request path to a file inside root, or null when it names nothing servable there.
async function resolveFile(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  let file = path.join(root, path.normalize(decoded));
  try {
    if ((await stat(file)).isDirectory()) file = path.join(file, 'index.html');
    file = await realpath(file);
    const info = await stat(file);
    const inside = path.relative(root, file);
    if (!info.isFile() || inside.startsWith('..') || path.isAbsolute(inside)) return null;
    return { file, size: info.size };
  } catch {
    return null;
  }
}

async function handle(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    answer(response, 405, 'Method Not Allowed', { Allow: 'GET, HEAD' });
    return;
  }
  const urlPath = new URL(request.url, 'http://localhost').pathname;
  const found = await resolveFile(root, urlPath);
  if (!found) {
    answer(response, 404, 'Not Found');
    return;
  }
  const extension = path.extname(found.file).toLowerCase();
  const headers = {
    ...COMMON_HEADERS,
    'Content-Type': TYPES.get(extension) ?? 'application/octet-stream',
    'Content-Length': found.size,
  };
  response.writeHead(200, headers);
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  const stream = createReadStream(found.file);
  stream.on('error', () => response.destroy());
  stream.pipe(response);
}

function listen(server, host, port) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve(server.address());
    });
  });
}

// Serves the folder `root` on `host`:`port` (0: any free port; null: 8000, or any free port when
// 8000 is taken). Resolves to the server and its address "http://HOST:PORT/"; rejects when it
// cannot listen.
export async function serve(folder, { host = '127.0.0.1', port = null } = {}) {
  const root = await realpath(folder);
  const server = http.createServer((request, response) => {
    handle(root, request, response).catch(() => {
      if (!response.headersSent) answer(response, 500, 'Internal Server Error');
      else response.destroy();
    });
  });
  let address;
  try {
    address = await listen(server, host, port ?? DEFAULT_PORT);
  } catch (error) {
    if (error.code !== 'EADDRINUSE' || port !== null) throw error;
    address = await listen(server, host, 0);
  }
  const shown = address.family === 'IPv6' ? `[${address.address}]` : address.address;
  return { server, url: `http://${shown}:${address.port}/` };
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const root = await realpath(args.root).catch(() => fail(`no folder ${args.root}`));
  if (!(await stat(path.join(root, 'index.html')).catch(() => null))) {
    fail(`${args.root} holds no index.html: build the page first (./tumbler web --out DIR)`);
  }
  const { server, url } = await serve(root, args).catch((error) =>
    fail(`cannot listen: ${error.message}`),
  );
  console.log(`Open ${url} in a browser (serving ${root}; Ctrl+C stops)`);
  const stop = () => {
    server.close(() => process.exit(0));
    server.closeAllConnections();
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) await main();
