// The practice's WebAssembly, practice.wasm (src/explore/practice_web.cpp, wasm_module.js), loaded
// with the practice view when the view is first shown: the page's first load has neither. The
// view's instance answers with JSON text (callEntry, explorer_module.js):
//   repr_practice_json(request)      a set of exercises (request: "kind=encode&format=binary32&
//                                    level=2&seed=2026&count=10"), without its answers
//   repr_check_answer_json(request, number, field, answer, given)
//                                    the check of one answer, `given` the student's answers to the
//                                    exercise's other fields as a JSON object
//   repr_practice_key_json(request)  the set's expected answers
// and, for the hints, the explorer's repr_formats_json, repr_working_json and
// repr_steps_range_json, as the tool's module answers them. The glue's factory is
// `createPractice`.

import createPractice from 'repr-practice-glue';
import embeddedWasm from 'repr-practice-wasm';

import { callEntry } from './explorer_module.js';
import { wasmModule } from './wasm_module.js';

const practice = wasmModule({
  file: 'practice.wasm',
  embedded: embeddedWasm,
  factory: createPractice,
});

export class PracticeModule {
  // A new module instance; rejects when the module cannot be compiled or instantiated.
  static async create() {
    return new PracticeModule(await practice.create());
  }

  constructor(module) {
    this.module = module;
    this.formats = Object.freeze(this.call('_repr_formats_json'));
  }

  practiceSet(request) {
    return this.call('_repr_practice_json', request);
  }

  checkAnswer(request, number, field, answer, given = {}) {
    return this.call('_repr_check_answer_json', request, number, field, answer,
      JSON.stringify(given));
  }

  practiceKey(request) {
    return this.call('_repr_practice_key_json', request);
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
