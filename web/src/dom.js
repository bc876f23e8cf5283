// Element helpers. Everything the page shows that comes from the user, the address or the
// WebAssembly module goes in through these as text or attribute values, never parsed as markup.

// A new HTML element: attributes set as values, children appended as nodes or as text.
export function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, String(value));
  node.append(...children);
  return node;
}

export function byId(id) {
  return document.getElementById(id);
}

// Calls `call` once the page is idle (at the latest after half a second), for work that can wait
// until what the reader waits for is on the screen.
export function whenIdle(call) {
  if (window.requestIdleCallback) requestIdleCallback(call, { timeout: 500 });
  else setTimeout(call, 0);
}

// A loader of what a section shows once the page is idle: load(key, wanted, call) calls `call`
// when the page is idle if `wanted()` says it is still wanted then, and not again for the same
// `key` while that call waits.
export function idleLoader() {
  let waiting = null;
  return (key, wanted, call) => {
    if (waiting === key) return;
    waiting = key;
    whenIdle(() => {
      waiting = null;
      if (wanted()) call();
    });
  };
}
