// Bundles the page's modules (web/src/main.js), the terminal (xterm.js and its fit addon), the
// catalogues of words (src/explore/words/*.json) and the module factories of the tool and of the
// practice (Emscripten's glue, ES modules), minified:
//
//   node web/bundle.mjs TOOL_GLUE PRACTICE_GLUE SITE_DIR
//   node web/bundle.mjs TOOL_GLUE PRACTICE_GLUE OUTPUT TOOL_WASM PRACTICE_WASM
//
// TOOL_GLUE is the glue that the page imports as "repr-glue", PRACTICE_GLUE the one the practice
// imports as "repr-practice-glue".
//
// For the site, three scripts in SITE_DIR: page.js, the page's (web/src/main.js), practice.js, the
// practice view's (web/src/practice_view.js: its modules, its module's glue and the catalogues'
// section "practice"), which page.js imports only when the view is first shown, and shared.js, the
// modules both use (the catalogues, the explorer's views, the working), which page.js imports at
// once (and web/index.html preloads beside it). "repr-wasm" and
// "repr-practice-wasm" are null there: the scripts fetch repr.wasm and practice.wasm from beside
// themselves (web/src/wasm_module.js).
//
// For the one-file page, one script OUTPUT that carries both WebAssembly files ("repr-wasm" and
// "repr-practice-wasm": their bytes, decoded from base64, the practice's only when the view is
// first shown), the practice view's code inside it too. Run by cmake/web.cmake.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { build } from 'esbuild';

const [toolGlue, practiceGlue, output, toolWasm, practiceWasm, ...extra] = process.argv.slice(2);
const oneFile = toolWasm !== undefined;
if (!toolGlue || !practiceGlue || !output || (oneFile && !practiceWasm) || extra.length > 0) {
  console.error('usage: node web/bundle.mjs TOOL_GLUE PRACTICE_GLUE SITE_DIR\n' +
    '       node web/bundle.mjs TOOL_GLUE PRACTICE_GLUE OUTPUT TOOL_WASM PRACTICE_WASM');
  process.exit(2);
}
const here = path.dirname(fileURLToPath(import.meta.url));
const wordsDir = path.join(here, '../src/explore/words');

// The glues given on the command line; the WebAssembly files, or nothing.
const virtualModules = {
  'repr-glue': toolGlue,
  'repr-practice-glue': practiceGlue,
  'repr-wasm': toolWasm,
  'repr-practice-wasm': practiceWasm,
};
const toolPlugin = {
  name: 'repr-tool',
  setup(builder) {
    builder.onResolve({ filter: /^repr-(practice-)?(glue|wasm)$/ }, ({ path: name }) =>
      virtualModules[name]
        ? { path: path.resolve(virtualModules[name]) }
        : { path: name, namespace: 'repr-none' });
    builder.onLoad({ filter: /.*/, namespace: 'repr-none' }, () => ({
      contents: 'export default null;',
      loader: 'js',
    }));
  },
};

// The catalogues' section "practice", the words of the practice's exercises, is the practice
// view's alone: the catalogues that language.js imports leave it out, and the view adds it from
// "repr-practice-words" ({LANGUAGE: the section}) when it loads.
const wordsPlugin = {
  name: 'repr-words',
  setup(builder) {
    const catalogues = () => fs.readdirSync(wordsDir).filter((name) => name.endsWith('.json'))
      .map((name) => JSON.parse(fs.readFileSync(path.join(wordsDir, name), 'utf8')));
    builder.onLoad({ filter: /[\\/]src[\\/]explore[\\/]words[\\/][a-z]+\.json$/ }, (file) => {
      const { practice, ...words } = JSON.parse(fs.readFileSync(file.path, 'utf8'));
      if (practice === undefined) throw new Error(`${file.path} has no section "practice"`);
      return { contents: JSON.stringify(words), loader: 'json' };
    });
    builder.onResolve({ filter: /^repr-practice-words$/ }, () =>
      ({ path: 'practice', namespace: 'repr-words' }));
    builder.onLoad({ filter: /.*/, namespace: 'repr-words' }, () => ({
      contents: JSON.stringify(Object.fromEntries(catalogues()
        .map((words) => [words.language, words.practice]))),
      loader: 'json',
    }));
  },
};

const common = {
  bundle: true,
  format: 'esm',
  // The three engines of the browser tests, and the browsers of the last years.
  target: ['chrome109', 'firefox115', 'safari16'],
  minify: true,
  legalComments: 'eof',
  loader: { '.wasm': 'binary' },
  plugins: [toolPlugin, wordsPlugin],
  logLevel: 'warning',
};

if (oneFile) {
  await build({ ...common, entryPoints: [path.join(here, 'src/main.js')], outfile: output });
} else {
  await build({
    ...common,
    entryPoints: {
      page: path.join(here, 'src/main.js'),
      practice: path.join(here, 'src/practice_view.js'),
    },
    splitting: true,
    outdir: output,
    // The code that both scripts use goes into one chunk (esbuild makes one for each set of
    // entries that share code; two entries make at most one): named, not hashed, as the site's
    // other files are, and as web/index.html preloads it.
    chunkNames: 'shared',
  });
}
