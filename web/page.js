// The page: base2.js run behind a terminal (xterm.js) with a terminal's
// line discipline (line_discipline.js), a fresh one for each run, so that
// nothing typed for one run, or left unread by it, reaches the next. What
// base2 writes to standard output is kept byte for byte, one character a
// byte, in base2.output, and its exit status in base2.status (null while it
// runs), for tests and for pages that embed it.
// The page keeps its names to itself: it shares the global scope with the
// scripts it loads.
(() => {
    "use strict";

    const base2 = { output: "", status: null };
    window.base2 = base2;

    const status = document.getElementById("status");
    const again = document.getElementById("again");
    const box = document.getElementById("terminal");

    // The terminal's colours follow the page's scheme; its cursor blinks
    // only where motion is welcome.
    const light = window.matchMedia("(prefers-color-scheme: light)");
    const still = window.matchMedia("(prefers-reduced-motion: reduce)");
    const themes = {
        dark: { background: "#000000", foreground: "#eeeeee", cursor: "#eeeeee" },
        light: { background: "#ffffff", foreground: "#111111", cursor: "#111111",
            selectionBackground: "#b5d5ff" },
    };
    const terminal = new Terminal({ screenReaderMode: true, cursorBlink: !still.matches,
        theme: light.matches ? themes.light : themes.dark });
    light.addEventListener("change", () => {
        terminal.options.theme = light.matches ? themes.light : themes.dark;
    });
    still.addEventListener("change", () => {
        terminal.options.cursorBlink = !still.matches;
    });
    // Its columns and rows are those its box holds, on load, on resize and
    // on rotation: the long prompt wraps as a terminal wraps it.
    const fit = new FitAddon.FitAddon();
    terminal.loadAddon(fit);
    terminal.open(box);
    fit.fit();
    new ResizeObserver(() => fit.fit()).observe(box);
    // Keys the terminal is not to take. There is no process for Ctrl-C to
    // end here; a selection is still copied. Tab and Shift+Tab are the
    // browser's: they move the focus on. A character typed comes as the text
    // the browser inserts (below), as does what a phone's keyboard sends,
    // whose keys tell nothing (229).
    terminal.attachCustomKeyEventHandler(key => {
        const plain = !key.ctrlKey && !key.altKey && !key.metaKey;
        const interrupt = key.ctrlKey && !key.altKey && !key.metaKey && key.key === "c" &&
            !terminal.hasSelection();
        return !(interrupt || plain && (key.key === "Tab" || key.key.length === 1) ||
            key.keyCode === 229);
    });

    let line = null; // the line discipline of the last run
    let running = false;
    let errors = ""; // what the run wrote to standard error

    function show(bytes) {
        terminal.write(bytes);
    }

    // Bytes as a string of one character a byte, in pieces: a long number's
    // echo is more than a call's arguments can hold.
    function asText(bytes) {
        let text = "";
        for (let start = 0; start < bytes.length; start += 8192) {
            text += String.fromCharCode.apply(null, bytes.subarray(start, start + 8192));
        }
        return text;
    }

    function write(stream, bytes) {
        if (stream === 1) {
            base2.output += asText(bytes);
        } else {
            errors += asText(bytes);
        }
        line.write(bytes);
    }

    // What C's standard error says, the out-of-memory line among it, a line a call.
    function printErr(text) {
        errors += text + "\n";
        line.write(new TextEncoder().encode(text + "\n"));
    }

    function finished(said) {
        running = false;
        line.close();
        const told = errors.trim().split("\n").pop();
        status.textContent = said + (told ? ` It said: ${told}` : "") +
            " What is typed now goes nowhere: Run base2 again starts a new run.";
        again.hidden = false;
        again.focus();
    }

    function ended(code) {
        base2.status = code;
        finished(`base2 ended with exit status ${code}.`);
    }

    function failed(error) {
        if (running) {
            finished(`base2 stopped: ${error && error.message || error}.`);
        }
    }

    function typed(data) {
        if (running) {
            line.type(data);
        }
    }

    // What the terminal makes of its keys: Enter, Backspace, Ctrl-D, a
    // paste, and the text an input method composed.
    terminal.onData(typed);

    // Text the browser inserts, from any keyboard, with key events or with
    // none (dictation, a suggestion tapped), once each and in order. While
    // an input method composes, the terminal takes the text it commits.
    const entered = {
        insertText: event => event.data,
        insertReplacementText: event => event.data,
        insertLineBreak: () => "\r",
        insertParagraph: () => "\r",
        deleteContentBackward: () => "\x7f",
    };
    const input = box.querySelector(".xterm-helper-textarea");
    input.setAttribute("enterkeyhint", "enter");
    input.addEventListener("input", event => {
        if (event.isComposing || !entered[event.inputType]) {
            return;
        }
        const text = entered[event.inputType](event);
        input.value = "";
        if (text) {
            typed(text);
        }
    });

    // Each run is a fresh instance of base2.js, which index.html has loaded,
    // with a fresh line discipline.
    function run() {
        base2.output = "";
        base2.status = null;
        errors = "";
        status.textContent = "";
        again.hidden = true;
        line = lineDiscipline(show);
        running = true;
        const read = room => line.read(room);
        base2Program({ base2Page: { read, write }, onExit: ended, print() {}, printErr })
            .catch(failed);
        terminal.focus();
    }

    // base2 ends by exit(), which Emscripten tells by throwing ExitStatus out
    // of the read that was waiting: that is the end of a run, not an error.
    // Any other error ends the run, and says so.
    window.addEventListener("unhandledrejection", event => {
        event.preventDefault();
        if (!(event.reason && event.reason.name === "ExitStatus")) {
            failed(event.reason);
        }
    });

    // The dialogue as text, to take away: what base2.output holds.
    function dialogue() {
        const bytes = Uint8Array.from(base2.output, character => character.charCodeAt(0));
        return new TextDecoder().decode(bytes);
    }

    document.getElementById("copy").addEventListener("click", async () => {
        try {
            await navigator.clipboard.writeText(dialogue());
            status.textContent = "The dialogue is copied.";
        } catch (error) {
            status.textContent = `The dialogue could not be copied: ${error.message}`;
        }
    });

    document.getElementById("save").addEventListener("click", () => {
        const link = document.createElement("a");
        link.href = URL.createObjectURL(new Blob([dialogue()], { type: "text/plain" }));
        link.download = "base2-dialogue.txt";
        link.click();
        URL.revokeObjectURL(link.href);
    });

    again.addEventListener("click", () => {
        // The farewell has no line end: the next run starts on a line of its own.
        terminal.write("\r\n");
        run();
    });

    // Served over http(s), the page installs as an app and keeps its files
    // for when the network is gone; opened from a folder it needs neither.
    if (location.protocol === "http:" || location.protocol === "https:") {
        const manifest = document.createElement("link");
        manifest.rel = "manifest";
        manifest.href = "manifest.webmanifest";
        document.head.appendChild(manifest);
        if ("serviceWorker" in navigator) {
            navigator.serviceWorker.register("service_worker.js").catch(error => {
                console.warn(`base2 will not be kept for offline use: ${error.message}`);
            });
        }
    }

    if (typeof WebAssembly !== "object") {
        status.textContent = "base2 cannot run in this browser: it needs WebAssembly, " +
            "which is turned off or missing here.";
    } else if (typeof base2Program !== "function") {
        status.textContent = "base2 cannot run: base2.js did not load.";
    } else {
        run();
    }
})();
