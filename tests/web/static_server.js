// A static host of the page's folder on 127.0.0.1 alone, for its browser test
// and its benchmark: files as they are, a folder's address as its
// index.html, anything else 404.
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css",
    ".png": "image/png", ".webmanifest": "application/manifest+json" };

// Serves ROOT on PORT (by default any free one); resolves to the server.
function serve(root, port = 0) {
    const server = http.createServer((request, response) => {
        const asked = decodeURIComponent(new URL(request.url, "http://x").pathname);
        const file = path.join(root, asked.endsWith("/") ? asked + "index.html" : asked);
        if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { "Content-Type": types[path.extname(file)] || "text/plain" });
        fs.createReadStream(file).pipe(response);
    });
    return new Promise(resolve => server.listen(port, "127.0.0.1", () => resolve(server)));
}

// Stops SERVER, its open connections too.
function stopped(server) {
    server.closeAllConnections();
    return new Promise(resolve => server.close(resolve));
}

module.exports = { serve, stopped };
