// The explorer compiled into the tool's WebAssembly (src/explore/explore_web.cpp), in a module
// instance of the panel's own: the session's instance runs the dialogue and is replaced by every
// new session. Its entries answer with JSON text:
//   repr_formats_json()              the formats, their constants and fields (formats.js)
//   repr_explore_json(format, input) an exploration, or {"refused": {"key": ..., ...}}
//   repr_limits_json(format)         the format's exact limits, computed only when asked
//   repr_working_json(format, input) the exploration with its worked conversion ("steps")
//   repr_steps_range_json(format, input, run, start, count)
//                                    steps start to start + count - 1 of the run "division" or
//                                    "doubling" of that conversion
//   repr_every_format_json(input)    the value in every named format, the widest first, or the
//                                    refusal of the text (a bit pattern: bits_in_all)
//   repr_code_table_json(format)     every code of a format of at most 8 bits, or its refusal
// (The practice's entries are in a WebAssembly module of their own, practice_module.js, called
// through callEntry too.)
// Inputs go through the module's heap (ccall's string arguments go on a small stack that a long
// input would overflow), encoded and decoded by the browser's own UTF-8 coders, which are faster
// than the glue's loops on an input or answer of many thousand characters.

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The answer of the module instance's entry `entry` (its name on the module, "_repr_explore_json")
// to `args`: its texts go through the heap, its numbers (a range's start and count) as they are.
export function callEntry(module, entry, ...args) {
  const texts = args.filter((arg) => typeof arg === 'string');
  const pointers = texts.map((text) => {
    const bytes = encoder.encode(text);
    const pointer = module._malloc(bytes.length + 1);
    // (The heap's view is taken after the allocation, which may have grown the memory.)
    module.HEAPU8.set(bytes, pointer);
    module.HEAPU8[pointer + bytes.length] = 0;
    return pointer;
  });
  // After a trap the instance is not called again, not even to free the inputs: the error that
  // reaches the caller is the trap's, and the caller makes a new instance.
  let next = 0;
  const answer = module[entry](...args.map((arg) =>
    (typeof arg === 'string' ? pointers[next++] : arg)));
  for (const pointer of pointers) module._free(pointer);
  const heap = module.HEAPU8;
  return JSON.parse(decoder.decode(heap.subarray(answer, heap.indexOf(0, answer))));
}

// What the tool's module and the practice's both answer: the formats, a value's worked
// conversion and a range of its steps.
export class WorkingEntries {
  constructor(module) {
    this.module = module;
    this.formats = Object.freeze(this.call('_repr_formats_json'));
  }

  working(format, input) {
    return this.call('_repr_working_json', format, input);
  }

  stepsRange(format, input, run, start, count) {
    return this.call('_repr_steps_range_json', format, input, run, start, count);
  }

  call(entry, ...args) {
    return callEntry(this.module, entry, ...args);
  }
}

export class ExplorerModule extends WorkingEntries {
  // `createModule`: the tool's module factory.
  static async create(createModule) {
    // The instance runs no dialogue: its console functions are never called.
    const inert = {
      read: () => Promise.resolve(new Uint8Array(0)),
      write: () => {},
      waitForKey: () => Promise.resolve(),
    };
    return new ExplorerModule(await createModule({ reprConsole: inert }));
  }

  explore(format, input) {
    return this.call('_repr_explore_json', format, input);
  }

  limits(format) {
    return this.call('_repr_limits_json', format);
  }

  everyFormat(input) {
    return this.call('_repr_every_format_json', input);
  }

  codeTable(format) {
    return this.call('_repr_code_table_json', format);
  }
}
