// The calls between the console's browser device and the page (Module.browser,
// set by web/site/loader.js). browser_wait and browser_yield suspend the
// program until the page resumes it; they are the build's only
// ASYNCIFY_IMPORTS.
mergeInto(LibraryManager.library, {
  browser_open: function (glyphs, keys_waiting) {
    Module['browser'].open(HEAPU32.subarray(glyphs >> 2, (glyphs >> 2) + 256), keys_waiting);
  },
  browser_present: function (cells, cursor_row, cursor_column, border) {
    Module['browser'].present(HEAPU8.subarray(cells, cells + 4000), cursor_row, cursor_column, border);
  },
  browser_take_key: function () {
    return Module['browser'].take_key();
  },
  browser_take_interrupt: function () {
    return Module['browser'].take_interrupt();
  },
  browser_wait: function (milliseconds) {
    return Asyncify.handleSleep(function (resume) {
      Module['browser'].wait(milliseconds, resume);
    });
  },
  browser_yield: function () {
    return Asyncify.handleSleep(function (resume) {
      Module['browser'].yield(function () { resume(0); });
    });
  },
  // Local time since midnight from the page's fine clock (Date alone counts
  // whole milliseconds, too coarse for a training cycle). The midnight is
  // found again only once a day has passed.
  browser_seconds_since_midnight: function () {
    var now = performance.timeOrigin + performance.now();
    var day = Module['browser_day'];
    if (!day || now >= day.next) {
      var start = new Date(now);
      start.setHours(0, 0, 0, 0);
      var next = new Date(start.getTime());
      next.setDate(next.getDate() + 1);
      day = Module['browser_day'] = { start: start.getTime(), next: next.getTime() };
    }
    return (now - day.start) / 1000;
  },
  browser_print: function (text, length) {
    Module['browser'].print(UTF8ToString(text, length));
  },
  browser_end: function (status) {
    Module['browser'].end(status);
  },
});
