// A terminal's line discipline for base2 on the page, as a Linux terminal's
// canonical mode gives it (ICANON, ECHO, ECHOE, ECHOK, ECHOCTL, ICRNL,
// IUTF8, ONLCR): what is typed or pasted is echoed and edited on the line,
// and handed to base2 a line at a time; Ctrl-D hands over what the line
// holds, or, on an empty line, ends the input. Pasted text is taken key by
// key, in order, a Ctrl-D in it too, and a line of any length is held
// whole. One is made for each run, so that nothing typed for one reaches
// the next; once closed, it takes no more keys.
//
//     const line = lineDiscipline(show);   // show(bytes): to the screen
//     line.type(text)       what the terminal's keys or a paste gave
//     await line.read(room) the next bytes for base2, [] at the end of input
//     line.write(bytes)     base2's output, to the screen
//     line.close()
// eslint-disable-next-line no-unused-vars
function lineDiscipline(show) {
    "use strict";

    const encoder = new TextEncoder();
    const erase = 0x7f; // Backspace, as xterm.js sends it (VERASE)
    const kill = 0x15; // Ctrl-U (VKILL)
    const endOfInput = 0x04; // Ctrl-D (VEOF)
    const literalNext = 0x16; // Ctrl-V (VLNEXT)
    // Keys that a Linux terminal acts on and never hands over, which do
    // nothing here: Ctrl-C, Ctrl-\ and Ctrl-Z (signals, with no process to
    // reach), Ctrl-Q and Ctrl-S (flow control), Ctrl-R, Ctrl-W and Ctrl-O
    // (its rarer editing).
    const actedOn = new Set([0x03, 0x1c, 0x1a, 0x11, 0x13, 0x12, 0x17, 0x0f]);

    let editing = []; // the line being edited, as bytes
    let echoed = []; // what the keys being taken show, shown once they are
    let literal = false;
    let closed = false;
    const handed = []; // lines handed over: Uint8Arrays, an empty one the end of input
    let waiting = null; // the read that waits for the next line

    function echo(bytes) {
        echoed.push(...bytes);
    }

    // How the screen shows a byte typed: a control character as ^X.
    function shown(byte) {
        if (byte < 0x20 && byte !== 0x09 || byte === 0x7f) {
            return [0x5e, byte ^ 0x40];
        }
        return [byte];
    }

    function handOver(bytes) {
        handed.push(Uint8Array.from(bytes));
        if (waiting) {
            const resolve = waiting;
            waiting = null;
            resolve();
        }
    }

    // The bytes of the last character of the line: one, or a UTF-8 sequence.
    function lastCharacterLength() {
        let length = 1;
        while (length < editing.length && (editing[editing.length - length] & 0xc0) === 0x80) {
            length += 1;
        }
        return length;
    }

    // Takes back the last character, and the columns its echo took.
    function eraseLast() {
        if (!editing.length) {
            return;
        }
        const length = lastCharacterLength();
        const first = editing[editing.length - length];
        editing.length -= length;
        for (let column = 0; column < shown(first).length; column += 1) {
            echo([0x08, 0x20, 0x08]);
        }
    }

    function take(byte) {
        if (literal) {
            literal = false;
            editing.push(byte);
            echo(shown(byte));
        } else if (byte === 0x0d || byte === 0x0a) {
            editing.push(0x0a);
            echo([0x0d, 0x0a]);
            handOver(editing);
            editing = [];
        } else if (byte === erase) {
            eraseLast();
        } else if (byte === kill) {
            while (editing.length) {
                eraseLast();
            }
        } else if (byte === endOfInput) {
            // What the line holds, without a line end; on an empty line,
            // the end of input.
            handOver(editing);
            editing = [];
        } else if (byte === literalNext) {
            literal = true;
        } else if (!actedOn.has(byte)) {
            editing.push(byte);
            echo(shown(byte));
        }
    }

    return {
        type(text) {
            if (closed) {
                return;
            }
            for (const byte of encoder.encode(text)) {
                take(byte);
            }
            show(Uint8Array.from(echoed));
            echoed = [];
        },

        // At most ROOM bytes of the first line handed over, the rest of it
        // left for the next read, as a terminal's read returns them.
        async read(room) {
            while (!handed.length) {
                await new Promise(resolve => {
                    waiting = resolve;
                });
            }
            const line = handed[0];
            if (line.length <= room) {
                handed.shift();
                return line;
            }
            handed[0] = line.subarray(room);
            return line.subarray(0, room);
        },

        // Each line feed shown as CR LF, as the terminal's ONLCR does.
        write(bytes) {
            const screen = [];
            for (const byte of bytes) {
                if (byte === 0x0a) {
                    screen.push(0x0d);
                }
                screen.push(byte);
            }
            show(Uint8Array.from(screen));
        },

        close() {
            closed = true;
        },
    };
}
