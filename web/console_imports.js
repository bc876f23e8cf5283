// The functions through which the tool's console reaches the page's terminal in a browser
// (src/dialogue/console_web.cpp declares them). The page passes an object `reprConsole` to the
// module factory:
//   read(capacity)  -> Promise<Uint8Array>  typed input, at most `capacity` bytes; empty at its end
//   write(stream, bytes)                     output (1) or error (2) bytes, shown in the terminal
//   waitForKey()    -> Promise               settles on a key press that ends the final wait
//   valueShown(kind, text, hex)              the dialogue has shown a value of kind 4, 8 or 16,
//                                            read from `text` (blank-padded), stored as `hex`
//   valueRefused(kind, text)                 the dialogue has refused `text` (blank-padded) as a
//                                            value of kind 4, 8 or 16
// A read and the key wait suspend the program (Asyncify) until their promise settles.
mergeInto(LibraryManager.library, {
  repr_console_read: function (buffer, capacity) {
    return Asyncify.handleAsync(async function () {
      const bytes = await Module['reprConsole'].read(capacity);
      HEAPU8.set(bytes, buffer);
      return bytes.length;
    });
  },
  repr_console_write: function (stream, bytes, count) {
    Module['reprConsole'].write(stream, HEAPU8.slice(bytes, bytes + count));
  },
  repr_console_value_shown: function (kind, text, length, hex) {
    const decode = (start, end) => new TextDecoder().decode(HEAPU8.slice(start, end));
    const hexEnd = HEAPU8.indexOf(0, hex);
    const listener = Module['reprConsole'].valueShown;
    if (listener) listener(kind, decode(text, text + length), decode(hex, hexEnd));
  },
  repr_console_value_refused: function (kind, text, length) {
    const listener = Module['reprConsole'].valueRefused;
    if (listener) listener(kind, new TextDecoder().decode(HEAPU8.slice(text, text + length)));
  },
  repr_console_wait_for_key: function () {
    return Asyncify.handleAsync(function () {
      return Module['reprConsole'].waitForKey();
    });
  },
});
