// The tool's WebAssembly, compiled once and instantiated for every module instance the page makes:
// each session's and the explorer panel's. An instance has its own memory and in-memory file
// system; the compiled code (and whatever the engine compiles of it later) is shared. The glue's
// factory `createRepr` is given the instance through its `instantiateWasm` option.
//
// The site fetches repr.wasm from beside its script; the one-file page carries the bytes in its
// script (web/bundle.mjs makes "repr-wasm" those bytes there, and null for the site).

import createRepr from 'repr-glue';
import embeddedWasm from 'repr-wasm';

let compiled = null;

async function compileBesideScript() {
  const url = new URL('repr.wasm', import.meta.url);
  const fetched = () => fetch(url, { credentials: 'same-origin' });
  try {
    return await WebAssembly.compileStreaming(fetched());
  } catch {
    // A server that sends the file with another type than application/wasm: compiled from its
    // bytes (a file that cannot be fetched or compiled fails here again, with its own error).
    const response = await fetched();
    if (!response.ok) throw new Error(`repr.wasm: HTTP ${response.status}`);
    return WebAssembly.compile(await response.arrayBuffer());
  }
}

// Starts compiling the tool (once); resolves to its WebAssembly.Module.
export function compileTool() {
  if (!compiled) {
    compiled = embeddedWasm ? WebAssembly.compile(embeddedWasm) : compileBesideScript();
  }
  return compiled;
}

// A new module instance of the tool; `options` are the factory's (`reprConsole`...). Rejects when
// the tool cannot be compiled or instantiated.
export async function createToolModule(options) {
  const wasm = await compileTool();
  return new Promise((resolve, reject) => {
    const instantiateWasm = (imports, receive) => {
      WebAssembly.instantiate(wasm, imports)
        .then((instance) => receive(instance, wasm))
        .catch(reject);
      // The exports come later, through `receive`.
      return {};
    };
    createRepr({ ...options, instantiateWasm }).then(resolve, reject);
  });
}
