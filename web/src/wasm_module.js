// A WebAssembly module of the page, compiled once and instantiated for every module instance made
// of it: the tool's (tool_module.js) for each session and the explorer panel, the practice's
// (practice_view.js) for the practice view. An instance has its own memory; the compiled code
// (and whatever the engine compiles of it later) is shared. The glue's factory is given the
// instance through its `instantiateWasm` option.
//
// The site fetches the file from beside its scripts; the one-file page carries the bytes in its
// script (web/bundle.mjs makes "repr-wasm" and "repr-practice-wasm" those bytes there, and null for
// the site).

async function compileBesideScript(file) {
  const url = new URL(file, import.meta.url);
  const fetched = () => fetch(url, { credentials: 'same-origin' });
  try {
    return await WebAssembly.compileStreaming(fetched());
  } catch {
    // A server that sends the file with another type than application/wasm: compiled from its
    // bytes (a file that cannot be fetched or compiled fails here again, with its own error).
    const response = await fetched();
    if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
    return WebAssembly.compile(await response.arrayBuffer());
  }
}

// The module `file` (its bytes `embedded`, or null to fetch it) with the glue's factory `factory`:
//   compile()          starts compiling it (once); resolves to its WebAssembly.Module
//   create(options)    a new module instance; `options` are the factory's. Rejects when the
//                      module cannot be compiled or instantiated.
export function wasmModule({ file, embedded, factory }) {
  let compiled = null;
  const compile = () => {
    compiled ??= embedded ? WebAssembly.compile(embedded) : compileBesideScript(file);
    return compiled;
  };
  const create = async (options = {}) => {
    const wasm = await compile();
    return new Promise((resolve, reject) => {
      const instantiateWasm = (imports, receive) => {
        WebAssembly.instantiate(wasm, imports)
          .then((instance) => receive(instance, wasm))
          .catch(reject);
        // The exports come later, through `receive`.
        return {};
      };
      factory({ ...options, instantiateWasm }).then(resolve, reject);
    });
  };
  return { compile, create };
}
