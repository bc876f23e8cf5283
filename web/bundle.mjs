// Bundles the page's modules (web/src/main.js), the terminal (xterm.js and its fit addon), the
// catalogues of words (src/explore/words/*.json) and the tool's module factory (Emscripten's glue,
// an ES module) into the page's one script, minified:
//
//   node web/bundle.mjs GLUE OUTPUT [WASM]
//
// GLUE is the glue that the page imports as "repr-glue". WASM, given for the one-file page, is the
// tool's WebAssembly, which the script then carries ("repr-wasm": its bytes, decoded from base64
// when the script starts); without it "repr-wasm" is null, and the site's script fetches repr.wasm
// from beside itself (web/src/tool_module.js). Run by cmake/web.cmake.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { build } from 'esbuild';

const [glue, output, wasm, ...extra] = process.argv.slice(2);
if (!glue || !output || extra.length > 0) {
  console.error('usage: node web/bundle.mjs GLUE OUTPUT [WASM]');
  process.exit(2);
}
const here = path.dirname(fileURLToPath(import.meta.url));

// "repr-glue" names the glue given on the command line, "repr-wasm" the WebAssembly or nothing.
const toolPlugin = {
  name: 'repr-tool',
  setup(builder) {
    builder.onResolve({ filter: /^repr-glue$/ }, () => ({ path: path.resolve(glue) }));
    builder.onResolve({ filter: /^repr-wasm$/ }, () =>
      wasm ? { path: path.resolve(wasm) } : { path: 'repr-wasm', namespace: 'repr-none' });
    builder.onLoad({ filter: /.*/, namespace: 'repr-none' }, () => ({
      contents: 'export default null;',
      loader: 'js',
    }));
  },
};

await build({
  entryPoints: [path.join(here, 'src/main.js')],
  bundle: true,
  format: 'esm',
  // The three engines of the browser tests, and the browsers of the last years.
  target: ['chrome109', 'firefox115', 'safari16'],
  minify: true,
  legalComments: 'eof',
  outfile: output,
  loader: { '.wasm': 'binary' },
  plugins: [toolPlugin],
  logLevel: 'warning',
});
