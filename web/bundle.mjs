// Bundles the page's modules (web/src/main.js), the terminal (xterm.js and its fit addon), the
// catalogues of words (src/explore/words/*.json) and the tool's module factory (Emscripten's glue,
// an ES module) into the page's one script, minified:
//
//   node web/bundle.mjs GLUE OUTPUT
//
// GLUE is the glue that main.js imports as "repr-glue": the site's (which fetches repr.wasm from
// beside the script) or the one-file page's (its WebAssembly inside). Run by cmake/web.cmake.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { build } from 'esbuild';

const [glue, output] = process.argv.slice(2);
if (!glue || !output) {
  console.error('usage: node web/bundle.mjs GLUE OUTPUT');
  process.exit(2);
}
const here = path.dirname(fileURLToPath(import.meta.url));

// "repr-glue" names the glue given on the command line.
const gluePlugin = {
  name: 'repr-glue',
  setup(builder) {
    builder.onResolve({ filter: /^repr-glue$/ }, () => ({ path: path.resolve(glue) }));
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
  plugins: [gluePlugin],
  logLevel: 'warning',
});
