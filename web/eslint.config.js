// ESLint's checks of the page's modules (web/src/), the scripts beside them, the unit tests of the
// pure modules (tests/web/) and the browser tests (tests/e2e/*.mjs). Run from the repository's
// root, as .ci/static does:
//   web/node_modules/.bin/eslint --config web/eslint.config.js --max-warnings 0 \
//     web tests/web tests/e2e bench
import js from '@eslint/js';
import globals from 'globals';

// Code style beyond ESLint's recommended rules: what a reader of these files may rely on.
const style = {
  'no-var': 'error',
  'prefer-const': 'error',
  eqeqeq: 'error',
  'no-shadow': 'error',
  'no-implicit-coercion': 'error',
  'no-unused-vars': ['error', { caughtErrors: 'none' }],
  'object-shorthand': 'error',
  'prefer-template': 'error',
  curly: ['error', 'multi-line'],
  'max-len': ['error', { code: 100, ignoreUrls: true, ignoreStrings: false }],
};

// The page's modules hand nothing to each other through globals or custom events: they import
// what they use. (The one global, the browser tests' terminal, is set in main.js with its reason.)
const modulesOnly = {
  'no-restricted-syntax': [
    'error',
    {
      selector: "AssignmentExpression > MemberExpression.left[object.name='window']",
      message: 'A module exports what it shares: no window.* hand-offs.',
    },
    {
      selector: "NewExpression[callee.name='CustomEvent']",
      message: 'Modules call each other: no custom events as glue.',
    },
  ],
};

export default [
  { ignores: ['web/node_modules/**', 'build*/**'] },
  js.configs.recommended,
  {
    files: ['web/src/**/*.js'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: globals.browser },
    rules: { ...style, ...modulesOnly },
  },
  {
    files: ['web/eslint.config.js', 'web/*.mjs', 'tests/web/**/*.mjs'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: globals.node },
    rules: style,
  },
  {
    // An Emscripten library (--js-library): its functions are copied into the glue as text, where
    // the runtime's names are in scope; method shorthand would not survive the copy.
    files: ['web/console_imports.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'script',
      globals: {
        ...globals.browser,
        mergeInto: 'readonly',
        LibraryManager: 'readonly',
        Asyncify: 'readonly',
        Module: 'readonly',
        HEAPU8: 'readonly',
      },
    },
    rules: { ...style, 'object-shorthand': 'off' },
  },
  {
    // The browser tests and the page's benchmark run functions in the page as well as in Node.
    files: ['tests/e2e/*.mjs', 'bench/*.mjs'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'module',
      globals: { ...globals.node, ...globals.browser },
    },
    rules: style,
  },
];
