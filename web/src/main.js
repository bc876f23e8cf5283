// The browser edition's page: the session's terminal and the explorer panel beside it, in the
// page's language. This module only wires them: the panel follows the values that each session's
// dialogue shows or refuses.

import { byId, whenIdle } from './dom.js';
import { startLanguage } from './language.js';
import { ExplorerPanel } from './panel.js';
import { startSessionPage } from './session_page.js';
import { compileTool, createToolModule } from './tool_module.js';

// The one-file page carries the licence's text in a template (make_single_page.py): its link
// opens that text as a page of its own, made here (a data: URL would not open).
function linkEmbeddedLicence() {
  const text = byId('licence-text');
  if (!text) return;
  const licence = new Blob([text.content.textContent], { type: 'text/plain;charset=utf-8' });
  byId('licence').href = URL.createObjectURL(licence);
}

// The tool compiles while the page lays itself out.
compileTool();
startLanguage();
linkEmbeddedLicence();
// The dialogue comes first: the panel's module instance, and with it the panel's first
// exploration, wait until the session's first prompt is on the screen and the page is idle (the
// panel says it is loading until then).
let firstPromptShown;
const firstPrompt = new Promise((resolve) => {
  firstPromptShown = () => whenIdle(resolve);
});
const panel = new ExplorerPanel(byId('explorer'), (options) =>
  firstPrompt.then(() => createToolModule(options)));
const terminal = startSessionPage({
  createModule: createToolModule,
  values: {
    shown: (kind, text, hex) => panel.followShown(kind, text, hex),
    refused: (kind, text) => panel.followRefused(kind, text),
  },
  onFirstPrompt: firstPromptShown,
});

// The page's one global, for the browser tests: the terminal, whose buffer (the whole scrollback,
// each row's wrapping, the cursor) they compare with the console tool's output. That buffer is
// xterm's own and is not in the DOM, which holds only the rows on the screen. Every other state
// the tests wait on is in attributes: the session's (session_view.js) and the panel's (panel.js).
// eslint-disable-next-line no-restricted-syntax
window.reprTerminal = terminal;
