// The JavaScript side of base2's standard streams in a page or under node
// (platform/browser_streams.cpp). The page, which defines Module.base2Page,
// hands over what is entered and shows what is written; under node the
// process's own standard streams are read and written as files.
mergeInto(LibraryManager.library, {
    // The C errno of node's error, negated, as the streams return it: the
    // reason base2 then names is the system's own.
    $base2_failure__deps: ["$ERRNO_CODES"],
    $base2_failure: function (error) {
        return -(ERRNO_CODES[error.code] || ERRNO_CODES.EIO);
    },

    // Reads at most ROOM bytes into BUFFER; returns how many, 0 at the end
    // of input, or the negated errno of a failed read. A page's read waits
    // without blocking the page: the program is unwound and rewound by
    // Asyncify.
    base2_read__deps: ["$base2_failure"],
    base2_read: function (buffer, room) {
        return Asyncify.handleAsync(async () => {
            if (Module.base2Page) {
                const bytes = await Module.base2Page.read(room);
                HEAPU8.set(bytes, buffer);
                return bytes.length;
            }
            const fs = require("fs");
            const into = Buffer.alloc(room);
            for (;;) {
                try {
                    const count = fs.readSync(0, into, 0, room, null);
                    HEAPU8.set(into.subarray(0, count), buffer);
                    return count;
                } catch (error) {
                    // Node on Windows ends a pipe so.
                    if (error.code === "EOF") {
                        return 0;
                    }
                    if (error.code === "EAGAIN") {
                        // Standard input that node made non-blocking: wait, then read again.
                        await new Promise(resolve => setTimeout(resolve, 10));
                    } else if (error.code !== "EINTR") {
                        return base2_failure(error);
                    }
                }
            }
        });
    },

    // Writes COUNT bytes of TEXT to STREAM (1 standard output, 2 standard
    // error); returns COUNT, or the negated errno of a failed write. A
    // reader that left the pipe ends base2 silently with the status a shell
    // gives a program that SIGPIPE ended, which node itself cannot be.
    base2_write__deps: ["$base2_failure"],
    base2_write: function (stream, text, count) {
        const bytes = HEAPU8.slice(text, text + count);
        if (Module.base2Page) {
            Module.base2Page.write(stream, bytes);
            return count;
        }
        let written = 0;
        while (written < count) {
            try {
                written += require("fs").writeSync(stream, bytes, written, count - written);
            } catch (error) {
                if (error.code === "EPIPE") {
                    process.exit(128 + 13);
                }
                if (error.code !== "EINTR" && error.code !== "EAGAIN") {
                    return base2_failure(error);
                }
            }
        }
        return count;
    },
});
