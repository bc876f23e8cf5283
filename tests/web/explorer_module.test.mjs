// The panel's calls into the module (web/src/explorer_module.js), against a small stand-in of the
// module: its heap, malloc and free, and entries that answer from the heap or trap. After a trap
// the instance is dead, and a call into it (free) throws too: the error that reaches the caller
// must be the trap's.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { ExplorerModule } from '../../web/src/explorer_module.js';

function standIn(exploreAnswer) {
  const heap = new Uint8Array(4096);
  let next = 8;
  const module = {
    HEAPU8: heap,
    dead: false,
    inputs: [],
    freed: [],
    _malloc: (size) => {
      const pointer = next;
      next += size;
      return pointer;
    },
    _free: (pointer) => {
      if (module.dead) throw new Error('a call into a dead instance');
      module.freed.push(pointer);
    },
    answer: (text) => {
      const bytes = new TextEncoder().encode(`${text}\0`);
      const pointer = module._malloc(bytes.length);
      heap.set(bytes, pointer);
      return pointer;
    },
    text: (pointer) => new TextDecoder().decode(heap.subarray(pointer, heap.indexOf(0, pointer))),
    _repr_formats_json: () => module.answer('[{"name":"binary16"}]'),
    _repr_explore_json: (format, input) => {
      module.inputs.push([module.text(format), module.text(input)]);
      return exploreAnswer(module);
    },
  };
  return module;
}

test('an answer read from the heap, the inputs written there and freed after the call', () => {
  const module = standIn((m) => m.answer('{"exact":"0.5","text":"½ ș"}'));
  const explorer = new ExplorerModule(module);
  assert.deepEqual(explorer.formats, [{ name: 'binary16' }]);
  assert.deepEqual(explorer.explore('binary16', '0.5 ș'), { exact: '0.5', text: '½ ș' });
  assert.deepEqual(module.inputs, [['binary16', '0.5 ș']]);
  assert.equal(module.freed.length, 2);
});

test("a trap's own error reaches the caller, the dead instance not called again", () => {
  const module = standIn((m) => {
    m.dead = true;
    throw new WebAssembly.RuntimeError('unreachable');
  });
  const explorer = new ExplorerModule(module);
  assert.throws(() => explorer.explore('binary16', '1'), WebAssembly.RuntimeError);
});
