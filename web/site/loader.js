// The web edition's page: a chooser, then one program at a time in a fresh
// WebAssembly instance. The page side of the console's browser device lives
// here: the 80x25 screen as a grid of text cells, the keyboard, the working
// directory in the browser's storage, and the printer.
//
// The program runs on the page's own thread. It is suspended only where it
// waits for a key or a time (`wait`), where a frame is due (`yield`) and
// while a save is stored; the page resumes it when a key arrives, the time
// has passed, it has had its turn, or the storage has the file.
'use strict';

(() => {
  const rows = 25, columns = 80, cells = rows * columns;
  const programs = ['factwell', 'glyphron', 'expert'];
  const working_directory = '/home/web_user';
  const longest_key_queue = 65536;  // a paste beyond this is cut

  const $ = (id) => document.getElementById(id);
  const page = document.documentElement;

  // ---- the screen ---------------------------------------------------------

  // One span a cell, one div a row, so that text can be selected, copied and
  // read. Cells are redrawn from the changes only, at most once a frame.
  const screen = {
    element: null,
    spans: [],
    shown: new Uint16Array(cells),
    wanted: new Uint8Array(cells * 2),
    glyphs: [],
    cursor: -1, wanted_cursor: -1,
    border: 0, wanted_border: 0,
    frame_requested: false,
    classes: Array.from({ length: 256 }, (_, a) =>
      `f${a & 15} b${(a >> 4) & 7}` + (a & 128 ? ' k' : '')),

    build() {
      this.element = $('screen');
      for (let r = 0; r < rows; ++r) {
        const row = document.createElement('div');
        for (let c = 0; c < columns; ++c) {
          const span = document.createElement('span');
          row.appendChild(span);
          this.spans.push(span);
        }
        this.element.appendChild(row);
      }
      this.reset();
    },

    reset() {
      this.wanted.fill(0);
      for (let i = 0; i < cells; ++i) this.wanted[2 * i + 1] = 0x07;
      this.shown.fill(0xffff);
      this.wanted_cursor = -1;
      this.wanted_border = 0;
      this.request_frame();
    },

    // `bytes`: 2000 (character, attribute) pairs; row 0 hides the cursor.
    present(bytes, cursor_row, cursor_column, border) {
      this.wanted.set(bytes);
      this.wanted_border = border;
      this.wanted_cursor = cursor_row > 0 ? (cursor_row - 1) * columns + (cursor_column - 1) : -1;
      this.request_frame();
    },

    request_frame() {
      if (this.frame_requested) return;
      this.frame_requested = true;
      requestAnimationFrame(() => this.draw());
    },

    draw() {
      this.frame_requested = false;
      const glyphs = this.glyphs.length ? this.glyphs : null;
      for (let i = 0; i < cells; ++i) {
        const character = this.wanted[2 * i], attribute = this.wanted[2 * i + 1];
        const value = character | (attribute << 8);
        if (value === this.shown[i]) continue;
        this.shown[i] = value;
        const span = this.spans[i];
        span.textContent = glyphs ? glyphs[character] : ' ';
        span.className = this.classes[attribute];
      }
      if (this.cursor !== this.wanted_cursor) {
        if (this.cursor >= 0) this.spans[this.cursor].classList.remove('cursor');
        this.cursor = this.wanted_cursor;
      }
      if (this.cursor >= 0) this.spans[this.cursor].classList.add('cursor');
      if (this.border !== this.wanted_border) {
        this.border = this.wanted_border;
        this.element.style.background = `var(--c${this.border})`;
      }
      // When the first screen that waits for a key is drawn, the page is
      // ready for keys (milliseconds since the page was opened).
      if (current && current.ready_at === 'at the next frame') {
        current.ready_at = performance.now();
        page.dataset.readyMs = current.ready_at.toFixed(1);
      }
    },

    text() {
      return Array.from(this.element.children, (row) => row.textContent).join('\n');
    },

    // Cells of whole device pixels, as wide as the window allows up to a
    // comfortable size; the font's advance is 1233/2048 of its size and its
    // line 2384/2048.
    fit() {
      const ratio = window.devicePixelRatio || 1;
      const room = Math.max(document.documentElement.clientWidth - 48, 200);
      const width = Math.min(Math.max(Math.floor((room / columns) * ratio), 4), Math.round(12 * ratio)) / ratio;
      const font = width / (1233 / 2048);
      const height = Math.round(font * (2384 / 2048) * ratio) / ratio;
      const style = this.element.style;
      style.setProperty('--cell-width', `${width}px`);
      style.setProperty('--cell-height', `${height}px`);
      style.setProperty('--cell-font', `${font}px`);
    },
  };

  // ---- keys -----------------------------------------------------------------

  // A key goes to the program as a Unicode character (the console turns it
  // into code page 437) or as extended_key + the PC's scan code.
  const extended_key = 0x110000;
  const scan = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79,
    PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
  };
  const ctrl_scan = {
    ArrowLeft: 115, ArrowRight: 116, End: 117, PageDown: 118, Home: 119, PageUp: 132,
    ArrowUp: 141, ArrowDown: 145, Insert: 146, Delete: 147,
  };
  const alt_scan = {
    Home: 151, ArrowUp: 152, PageUp: 153, ArrowLeft: 155, ArrowRight: 157, End: 159,
    ArrowDown: 160, PageDown: 161, Insert: 162, Delete: 163, Backspace: 14,
  };
  // Alt with a letter gives the scan code of the letter's key.
  const letter_scan = Object.fromEntries(
    [...'QWERTYUIOP'].map((l, i) => [l, 16 + i]).concat(
      [...'ASDFGHJKL'].map((l, i) => [l, 30 + i]),
      [...'ZXCVBNM'].map((l, i) => [l, 44 + i])));
  const plain = { Enter: 13, Backspace: 8, Tab: 9, Escape: 27 };

  function key_of(event) {
    const k = event.key;
    if (event.metaKey) return null;  // the system's and the browser's (Cmd-C copies)
    if (event.ctrlKey && !event.altKey) {
      if (k in ctrl_scan) return extended_key + ctrl_scan[k];
      if (k.length === 1) {
        const c = k.toUpperCase().charCodeAt(0);
        if (c >= 64 && c <= 95) return c & 0x1f;  // Ctrl-A is 1, Ctrl-[ is Esc
      }
      return null;
    }
    if (event.altKey && !event.ctrlKey) {
      if (k in alt_scan) return extended_key + alt_scan[k];
      const letter = event.code.startsWith('Key') ? event.code.slice(3) : '';
      if (letter in letter_scan) return extended_key + letter_scan[letter];
      return null;
    }
    if (k === 'Tab' && event.shiftKey) return extended_key + 15;
    if (k in plain) return plain[k];
    if (k in scan) return extended_key + scan[k];
    if ([...k].length === 1) return k.codePointAt(0);
    return null;
  }

  // Keys reach the program wherever the focus is, but for the page's own
  // controls below the screen. Text that comes without its key (an input
  // method, a dead key, a touch keyboard) arrives as input in the keyboard
  // field, which has the focus while a program runs.
  function for_program(event) {
    return current && !(event.target instanceof Element && event.target.closest('#tools'));
  }

  function text_keys(text) {
    return Array.from(text.replace(/\r\n?/g, '\n'), (ch) => (ch === '\n' ? 13 : ch.codePointAt(0)));
  }

  function focus_keyboard() {
    $('keyboard').focus({ preventScroll: true });
  }

  function on_key(event) {
    if (!for_program(event) || event.isComposing) return;
    const run = current;
    if (run.after_end) {  // a stopped program: any key returns to the chooser
      event.preventDefault();
      leave_program();
      return;
    }
    // Copy and paste stay the browser's: Ctrl-C copies a selection (without
    // one it is the program's Ctrl-C), Ctrl-V pastes through the paste event.
    if (event.ctrlKey && !event.altKey && (event.key === 'c' || event.key === 'C') &&
        String(window.getSelection()).length > 0) return;
    if (event.ctrlKey && !event.altKey && (event.key === 'v' || event.key === 'V')) return;
    const value = key_of(event);
    if (value === null) return;
    event.preventDefault();
    run.push_keys([value]);
  }

  function on_paste(event) {
    if (!for_program(event) || current.after_end) return;
    event.preventDefault();
    current.push_keys(text_keys(event.clipboardData.getData('text/plain')));
  }

  function on_text(event) {
    if (event.isComposing) return;
    const field = event.target, text = field.value;
    field.value = '';
    if (current && !current.after_end && text) current.push_keys(text_keys(text));
  }

  // ---- files ------------------------------------------------------------------

  // The working directory is an IndexedDB file system, loaded before the
  // program starts. A save's fsync stores it (the program waits for the
  // storage), and whatever else changed is stored when the program next
  // waits for a key. A store writes only what this page changed and removes
  // only what this page removed, so that the files another page of the site
  // stored meanwhile stay; emscripten's own store would make the storage a
  // copy of this page's directory.
  function mount_files(run, module) {
    const FS = module.FS;
    if (!has_files(module)) return;  // a program that uses no files
    const IDBFS = FS.filesystems.IDBFS;
    const load = IDBFS.syncfs;
    IDBFS.syncfs = (mount, populate, done) => (populate ? load(mount, true, done) : store_changes(run, mount, done));
    FS.mkdirTree(working_directory);
    FS.mount(IDBFS, {}, working_directory);
    module.addRunDependency('files');
    FS.syncfs(true, (error) => {
      if (error) notice(`The browser's storage could not be read (${error}); files start empty.`);
      IDBFS.getLocalSet(FS.lookupPath(working_directory).node.mount, (e, local) => {
        if (!e) run.stored = change_times(local.entries);
        FS.chdir(working_directory);
        module.removeRunDependency('files');
      });
    });
  }

  function change_times(entries) {
    return Object.fromEntries(Object.entries(entries).map(([path, e]) => [path, e.timestamp.getTime()]));
  }

  // `run.stored`: the paths this page knows the storage to hold, with their
  // change times.
  function store_changes(run, mount, done) {
    const IDBFS = run.module.FS.filesystems.IDBFS;
    IDBFS.getLocalSet(mount, (error, local) => {
      if (error) return done(error);
      const changed = {};
      for (const [path, entry] of Object.entries(local.entries)) {
        if (run.stored[path] !== entry.timestamp.getTime()) changed[path] = entry;
      }
      const gone = Object.keys(run.stored).filter((path) => !(path in local.entries));
      IDBFS.getRemoteSet(mount, (e, remote) => {
        if (e) return done(e);
        // The storage's side of just these paths: reconcile writes what
        // changed and removes what is gone, and touches nothing else.
        const before = {};
        for (const path of [...Object.keys(changed), ...gone]) {
          if (path in remote.entries) before[path] = remote.entries[path];
        }
        IDBFS.reconcile({ type: 'local', entries: changed }, { type: 'remote', db: remote.db, entries: before }, (failed) => {
          if (!failed) {
            Object.assign(run.stored, change_times(changed));
            for (const path of gone) delete run.stored[path];
          }
          done(failed);
        });
      });
    });
  }

  function has_files(module) {
    return Boolean(module && module.FS && module.FS.filesystems && module.FS.filesystems.IDBFS);
  }

  function file_names(FS) {
    return FS.readdir(working_directory).filter((name) => {
      if (name === '.' || name === '..') return false;
      return FS.isFile(FS.stat(`${working_directory}/${name}`).mode);
    }).sort();
  }

  // What the directory holds, cheaply: names, sizes and change times.
  function files_signature(FS) {
    return file_names(FS).map((name) => {
      const st = FS.stat(`${working_directory}/${name}`);
      return `${name}\0${st.size}\0${+st.mtime}\0${st.ino}`;
    }).join('\n');
  }

  function persist(run) {
    if (!has_files(run.module)) return run.persisting;
    const FS = run.module.FS;
    const signature = files_signature(FS);
    if (signature === run.files_signature) return run.persisting;
    run.files_signature = signature;
    show_files(run);
    run.persisting = run.persisting.then(() => new Promise((resolve) => {
      FS.syncfs(false, (error) => {
        if (error) notice(`The browser's storage refused the files (${error}); they last only until this page closes.`);
        resolve();
      });
    }));
    return run.persisting;
  }

  function show_files(run) {
    const list = $('file-list');
    list.replaceChildren();
    const FS = run.module.FS;
    for (const name of file_names(FS)) {
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.textContent = 'Download';
      button.addEventListener('click', () => {
        const bytes = FS.readFile(`${working_directory}/${name}`);
        download(name, new Blob([bytes], { type: 'application/octet-stream' }));
      });
      item.append(name, button);
      list.appendChild(item);
    }
  }

  async function upload(run, files) {
    for (const file of files) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      const name = file.name.replace(/[/\0]/g, '_');
      try {
        run.module.FS.writeFile(`${working_directory}/${name}`, bytes);
      } catch (error) {
        notice(`${name} could not be stored: ${error}`);
      }
    }
    await persist(run);
    focus_keyboard();
  }

  function download(name, blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // ---- the printer ----------------------------------------------------------------

  // One LIST is one job: a printable page, or a download where the browser
  // blocks the page.
  let print_jobs = 0;
  function print_job(run, text) {
    ++print_jobs;
    const title = `${run.name} listing ${print_jobs}`;
    const sheet = window.open('', '_blank');
    if (!sheet) {
      download(`${run.name}-listing-${print_jobs}.txt`, new Blob([text], { type: 'text/plain' }));
      notice(`Printer: ${title} was downloaded.`);
      return;
    }
    const doc = sheet.document;
    doc.title = title;
    const style = doc.createElement('style');
    style.textContent = 'body{margin:2em}pre{font:12pt/1.3 monospace}@media print{button{display:none}}';
    const button = doc.createElement('button');
    button.textContent = 'Print';
    button.addEventListener('click', () => sheet.print());
    const pre = doc.createElement('pre');
    pre.textContent = text;
    doc.head.appendChild(style);
    doc.body.append(button, pre);
    notice(`Printer: ${title} opened in a new page.`);
  }

  // ---- one program run ---------------------------------------------------------------

  let current = null;

  function notice(text) { $('notice').textContent = text; }

  function set_state(state) { page.dataset.state = state; }

  class program_run {
    constructor(name) {
      this.name = name;
      this.keys = [];
      this.keys_waiting = 0;   // address in the module's memory, or 0
      this.waiter = null;
      this.module = null;
      this.after_end = false;
      this.files_signature = null;
      this.stored = {};        // path: change time of what the storage holds
      this.persisting = Promise.resolve();
      this.channel = new MessageChannel();
      this.channel.port1.onmessage = () => {
        const resume = this.yielded;
        this.yielded = null;
        if (resume && current === this) resume();
      };
      this.yielded = null;
    }

    live() { return current === this && !this.after_end; }

    update_keys_waiting() {
      if (this.keys_waiting) this.module.HEAP32[this.keys_waiting >> 2] = this.keys.length;
    }

    push_keys(values) {
      if (!this.live()) return;
      const room = longest_key_queue - this.keys.length;
      if (values.length > room) notice('Too much typed ahead; the rest was dropped.');
      this.keys.push(...values.slice(0, Math.max(room, 0)));
      this.update_keys_waiting();
      this.wake(1);
    }

    wake(result) {
      const waiter = this.waiter;
      if (!waiter) return;
      this.waiter = null;
      clearTimeout(waiter.timer);
      set_state('running');
      waiter.resume(result);
    }

    // The calls of the console's browser device (console/browser_device.js).
    bridge() {
      return {
        open: (glyphs, keys_waiting) => {
          screen.glyphs = Array.from(glyphs, (c) => String.fromCodePoint(c));
          this.keys_waiting = keys_waiting;
          this.update_keys_waiting();
          screen.reset();
        },
        present: (bytes, cursor_row, cursor_column, border) => {
          if (current === this) screen.present(bytes, cursor_row, cursor_column, border);
        },
        take_key: () => {
          if (!this.live() || this.keys.length === 0) return -1;
          const value = this.keys.shift();
          this.update_keys_waiting();
          return value;
        },
        // Takes the first Ctrl-C of the keys typed ahead, leaving the others.
        take_interrupt: () => {
          const at = this.keys.indexOf(3);
          if (!this.live() || at < 0) return 0;
          this.keys.splice(at, 1);
          this.update_keys_waiting();
          return 1;
        },
        // Resumes with 1 once a key is waiting, 0 when `ms` (>= 0) have passed.
        wait: (ms, resume) => {
          if (!this.live()) return;
          if (this.keys.length > 0) { resume(1); return; }
          persist(this);
          this.waiter = { resume, timer: ms >= 0 ? setTimeout(() => this.wake(0), ms) : 0 };
          set_state('waiting');
          if (!this.ready_at) this.ready_at = 'at the next frame';
        },
        yield: (resume) => {
          if (!this.live()) return;
          this.yielded = resume;
          this.channel.port2.postMessage(0);
        },
        print: (text) => { if (this.live()) print_job(this, text); },
        end: (status) => this.ended(status),
      };
    }

    // The end of the program, its fatal report included (that report had its
    // key already), returns to the chooser once the files are stored; an
    // internal error stays on the screen with its message.
    ended(status) {
      if (current !== this) return;
      persist(this);
      if (status !== 0 && this.errors) {
        this.stopped(this.errors);
        return;
      }
      this.after_end = true;
      this.persisting.then(() => { if (current === this) leave_program(); });
    }

    // A program that cannot go on: its last screen stays with the reason, and
    // a key returns to the chooser.
    stopped(reason) {
      this.after_end = true;
      this.wake(0);
      set_state('stopped');
      notice(`${reason ? reason + ' ' : ''}Press a key to return to the programs.`);
    }
  }

  function load_script(src) {
    return new Promise((resolve, reject) => {
      const existing = document.querySelector(`script[src="${src}"]`);
      if (existing) { resolve(); return; }
      const script = document.createElement('script');
      script.src = src;
      script.onload = () => resolve();
      script.onerror = () => reject(new Error(`${src} could not be loaded`));
      document.head.appendChild(script);
    });
  }

  async function start_program(name) {
    const run = new program_run(name);
    current = run;
    run.errors = '';
    $('chooser').hidden = true;
    $('program').hidden = false;
    document.title = `${name} - SYNAPTRIX`;
    notice('');
    set_state('loading');
    screen.glyphs = [];
    screen.reset();
    focus_keyboard();
    try {
      await load_script(`${name}.js`);
      if (current !== run) return;
      await window[`create_${name}`]({
        browser: run.bridge(),
        preRun: [(module) => { run.module = module; mount_files(run, module); }],
        print: (text) => console.log(`${name}: ${text}`),
        printErr: (text) => { run.errors += (run.errors ? ' ' : '') + text; console.warn(`${name}: ${text}`); },
        onAbort: (what) => { if (current === run) run.stopped(`The program stopped (${what}).`); },
      });
      if (current === run) {
        $('files').hidden = !has_files(run.module);
        if (has_files(run.module)) show_files(run);
      }
    } catch (error) {
      if (current === run) run.stopped(`The program could not start (${error.message || error}).`);
    }
  }

  function show_chooser() {
    current = null;
    $('program').hidden = true;
    $('chooser').hidden = false;
    document.title = 'SYNAPTRIX: three classic AI demonstrations';
    set_state('chooser');
    const first = document.querySelector('#chooser a');
    if (first) first.focus();
  }

  // The program's end (or a key after a stop) returns to the chooser; the
  // chooser replaces the program's address so that a reload shows it.
  function leave_program() {
    history.replaceState(null, '', location.pathname + location.search);
    show_chooser();
  }

  function route() {
    const name = location.hash.slice(1);
    if (programs.includes(name)) start_program(name);
    else show_chooser();
  }

  window.addEventListener('DOMContentLoaded', () => {
    screen.build();
    screen.fit();
    window.addEventListener('resize', () => screen.fit());
    document.addEventListener('keydown', on_key);
    document.addEventListener('paste', on_paste);
    $('keyboard').addEventListener('input', on_text);
    $('keyboard').addEventListener('compositionend', on_text);
    screen.element.addEventListener('click', () => {
      if (String(window.getSelection()).length === 0) focus_keyboard();
    });
    $('upload').addEventListener('change', (event) => {
      if (current && current.module) upload(current, Array.from(event.target.files));
      event.target.value = '';
    });
    $('leave').addEventListener('click', (event) => { event.preventDefault(); leave_program(); });
    window.addEventListener('hashchange', route);
    route();
  });

  // For the browser tests and the curious: the screen as text, and the key
  // a key event gives the program.
  window.synaptrix = { screen_text: () => screen.text(), key_of };
})();
