// The practice compiled into a WebAssembly module of its own (src/explore/practice_web.cpp), which
// the practice view loads when it is first shown (practice.wasm beside the page's scripts, or in
// the one-file page's script); the page's first load has neither. The view's module instance
// answers with JSON text, called as the explorer's are (WorkingEntries, explorer_module.js):
//   repr_practice_json(request)      a set of exercises (request: "kind=encode&format=binary32&
//                                    level=2&seed=2026&count=10"), without its answers
//   repr_check_answer_json(request, number, field, answer, given)
//                                    the check of one answer, `given` the student's answers to the
//                                    exercise's other fields as a JSON object
//   repr_practice_key_json(request)  the set's expected answers
// and, for the hints, the explorer's repr_formats_json, repr_working_json and
// repr_steps_range_json, as the tool's module answers them.

import { WorkingEntries } from './explorer_module.js';

export class PracticeModule extends WorkingEntries {
  // `createModule`: the practice's module factory (wasm_module.js).
  static async create(createModule) {
    return new PracticeModule(await createModule());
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
}
