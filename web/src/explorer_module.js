// The explorer compiled into the tool's WebAssembly (src/explore/explore_web.cpp), in a module
// instance of the panel's own: the session's instance runs the dialogue and is replaced by every
// new session. Its entries answer with JSON text:
//   repr_formats_json()              the formats, their constants and fields (formats.js)
//   repr_explore_json(format, input) an exploration, or {"refused": {"key": ..., ...}}
//   repr_limits_json(format)         the format's exact limits, computed only when asked
// Inputs go through the module's heap (ccall's string arguments go on a small stack that a long
// input would overflow).

export class ExplorerModule {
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

  constructor(module) {
    this.module = module;
    this.formats = Object.freeze(this.call('_repr_formats_json'));
  }

  explore(format, input) {
    return this.call('_repr_explore_json', format, input);
  }

  limits(format) {
    return this.call('_repr_limits_json', format);
  }

  call(entry, ...texts) {
    const module = this.module;
    const pointers = texts.map((text) => {
      const size = module.lengthBytesUTF8(text) + 1;
      const pointer = module._malloc(size);
      module.stringToUTF8(text, pointer, size);
      return pointer;
    });
    try {
      return JSON.parse(module.UTF8ToString(module[entry](...pointers)));
    } finally {
      for (const pointer of pointers) module._free(pointer);
    }
  }
}
