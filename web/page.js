// The page: base2.js run behind a terminal (xterm.js) with a terminal's
// line discipline (xterm-pty): echo, line editing, Ctrl-D, as a terminal on
// Linux gives them. What base2 writes to standard output is kept byte for
// byte, one character a byte, in base2.output, and its exit status in
// base2.status (null while it runs), for tests and for pages that embed it.
// The page keeps its names to itself: it shares the global scope with the
// scripts it loads.
(() => {
    "use strict";

    const base2 = { output: "", status: null };
    window.base2 = base2;

    const terminal = new Terminal({ screenReaderMode: true, cursorBlink: true, rows: 24 });
    const { master, slave } = openpty();
    terminal.loadAddon(master);
    terminal.open(document.getElementById("terminal"));
    // There is no process for Ctrl-C to end here; a selection is still copied.
    terminal.attachCustomKeyEventHandler(key =>
        !(key.ctrlKey && !key.altKey && !key.metaKey && key.key === "c" && !terminal.hasSelection()));

    const status = document.getElementById("status");
    const again = document.getElementById("again");

    // The next bytes entered, ROOM at most: a line, or what Ctrl-D handed over;
    // none at the end of input (Ctrl-D on an empty line).
    function read(room) {
        return new Promise(resolve => {
            const take = () => resolve(Uint8Array.from(slave.read(room)));
            if (slave.readable) {
                take();
                return;
            }
            const waiting = slave.onReadable(() => {
                waiting.dispose();
                take();
            });
        });
    }

    function write(stream, bytes) {
        if (stream === 1) {
            base2.output += String.fromCharCode(...bytes);
        }
        slave.write(Array.from(bytes));
    }

    function ended(code) {
        base2.status = code;
        status.textContent = `base2 ended with exit status ${code}.`;
        again.hidden = false;
        again.focus();
    }

    // Each run is a fresh instance of base2.js, which index.html has loaded.
    function run() {
        base2.output = "";
        base2.status = null;
        status.textContent = "";
        again.hidden = true;
        base2Program({ base2Page: { read, write }, onExit: ended, print() {}, printErr() {} });
        terminal.focus();
    }

    // base2 ends by exit(), which Emscripten tells by throwing ExitStatus out
    // of the read that was waiting: that is the end of a run, not an error.
    window.addEventListener("unhandledrejection", event => {
        if (event.reason && event.reason.name === "ExitStatus") {
            event.preventDefault();
        }
    });

    again.addEventListener("click", () => {
        // The farewell has no line end: the next run starts on a line of its own.
        slave.write("\n");
        run();
    });

    run();
})();
