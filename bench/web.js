// Measures the web page (the web preset's build-web/): the size of its
// files, with and without the terminal widget; the time from opening the
// page from its folder to base2's prompt in headless Chromium; the time
// from Enter to base2's whole answer; and over 127.0.0.1, the time to the
// prompt on a first visit and on a reload that its service worker serves.
// Medians of ROUNDS page loads.
//
//     NODE_PATH=build-web/npm/node_modules node bench/web.js [CHROMIUM] [ROUNDS]
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { pathToFileURL } = require("url");
const { chromium } = require("playwright-core");
const { serve, stopped } = require("../tests/web/static_server.js");

const folder = path.resolve(__dirname, "..", "build-web");
const browserPath = process.argv[2] || "/usr/bin/chromium-headless-shell";
const rounds = Number(process.argv[3] || 21);
const terminal = ["xterm.js", "xterm.css", "addon-fit.js"];
const page = ["index.html", "page.js", "line_discipline.js", "page.css", "base2.js", "service_worker.js",
    "manifest.webmanifest", "icon-192.png", "icon-512.png", ...terminal];
const args = ["--disable-gpu", "--disable-background-networking", "--disable-component-update"];

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

async function timedToPrompt(tab, url) {
    const opened = Date.now();
    await tab.goto(url);
    await tab.waitForFunction(() => window.base2 && window.base2.output.length > 0, null,
        { polling: "raf" });
    return Date.now() - opened;
}

// A first visit over 127.0.0.1, in a profile of its own, then a reload
// once the service worker keeps the files.
async function served() {
    const server = await serve(folder);
    const url = `http://127.0.0.1:${server.address().port}/index.html`;
    const cold = [], kept = [];
    for (let round = 0; round < rounds; ++round) {
        const profile = fs.mkdtempSync(path.join(os.tmpdir(), "base2-bench-"));
        const context = await chromium.launchPersistentContext(profile, { executablePath: browserPath, args });
        const tab = context.pages()[0] || await context.newPage();
        cold.push(await timedToPrompt(tab, url));
        await tab.waitForFunction(() => navigator.serviceWorker.controller !== null);
        kept.push(await timedToPrompt(tab, url));
        await context.close();
        fs.rmSync(profile, { recursive: true, force: true });
    }
    await stopped(server);
    return { cold, kept };
}

function spread(name, values) {
    return `${name}, median of ${rounds}: ${median(values)} ms (${Math.min(...values)} to ${Math.max(...values)})`;
}

async function main() {
    const size = names => names.reduce((sum, name) => sum + fs.statSync(path.join(folder, name)).size, 0);
    const browser = await chromium.launch({ executablePath: browserPath, args });
    const toPrompt = [], toAnswer = [];
    for (let round = 0; round < rounds; ++round) {
        const tab = await browser.newPage();
        const opened = Date.now();
        await tab.goto(pathToFileURL(path.join(folder, "index.html")).href);
        // base2 writes its prompt in one piece, and after an answer asks again.
        await tab.waitForFunction(() => window.base2 && window.base2.output.length > 0, null,
            { polling: "raf" });
        toPrompt.push(Date.now() - opened);
        const prompt = await tab.evaluate(() => window.base2.output);
        await tab.keyboard.type("10");
        const entered = Date.now();
        await tab.keyboard.press("Enter");
        await tab.waitForFunction(text => window.base2.output.length > text.length &&
            window.base2.output.endsWith(text), prompt, { polling: "raf" });
        toAnswer.push(Date.now() - entered);
        await tab.close();
    }
    await browser.close();
    console.log(`page files: ${size(page)} bytes; without the terminal widget ` +
        `(${terminal.join(", ")}): ${size(page) - size(terminal)} bytes; base2.js ${size(["base2.js"])}`);
    console.log(spread("opening the page to the prompt", toPrompt));
    console.log(spread("Enter to the answer", toAnswer));
    const { cold, kept } = await served();
    console.log(spread("over 127.0.0.1, a first visit to the prompt", cold));
    console.log(spread("over 127.0.0.1, a reload from the service worker to the prompt", kept));
}

main().catch(error => {
    console.error(error);
    process.exit(1);
});
