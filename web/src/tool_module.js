// The tool's WebAssembly, repr.wasm (wasm_module.js): the dialogue for each session, and the
// explorer's entries for the panel. The glue's factory is `createRepr`.

import createRepr from 'repr-glue';
import embeddedWasm from 'repr-wasm';

import { wasmModule } from './wasm_module.js';

const tool = wasmModule({ file: 'repr.wasm', embedded: embeddedWasm, factory: createRepr });

// Starts compiling the tool (once); resolves to its WebAssembly.Module.
export const compileTool = tool.compile;

// A new module instance of the tool; `options` are the factory's (`reprConsole`...). Rejects when
// the tool cannot be compiled or instantiated.
export const createToolModule = tool.create;
