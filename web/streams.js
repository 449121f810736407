// The JavaScript side of base2's standard streams in a page or under node
// (platform/browser_streams.cpp). The page, which defines Module.base2Page,
// hands over what is entered and shows what is written; under node the
// process's own standard streams are read and written as files.
mergeInto(LibraryManager.library, {
    // Reads at most ROOM bytes into BUFFER; returns how many, 0 at the end
    // of input, -1 for a failed read. A page's read waits without blocking
    // the page: the program is unwound and rewound by Asyncify.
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
                    if (error.code !== "EAGAIN") {
                        return -1;
                    }
                    // Standard input that node made non-blocking: wait, then read again.
                    await new Promise(resolve => setTimeout(resolve, 10));
                }
            }
        });
    },

    // Writes COUNT bytes of TEXT to STREAM (1 standard output, 2 standard
    // error); returns COUNT, or -1 where they could not be written.
    base2_write: function (stream, text, count) {
        const bytes = HEAPU8.slice(text, text + count);
        if (Module.base2Page) {
            Module.base2Page.write(stream, bytes);
            return count;
        }
        try {
            let written = 0;
            while (written < count) {
                written += require("fs").writeSync(stream, bytes, written, count - written);
            }
            return count;
        } catch (error) {
            return -1;
        }
    },
});
