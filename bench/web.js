// Measures the web page (the web preset's build-web/): the size of its
// files, with and without the terminal widget; the time from opening the
// page from its folder to base2's prompt in headless Chromium; and the time
// from Enter to base2's whole answer. Medians of ROUNDS page loads.
//
//     NODE_PATH=build-web/npm/node_modules node bench/web.js [CHROMIUM] [ROUNDS]
"use strict";

const fs = require("fs");
const path = require("path");
const { pathToFileURL } = require("url");
const { chromium } = require("playwright-core");

const folder = path.resolve(__dirname, "..", "build-web");
const browserPath = process.argv[2] || "/usr/bin/chromium-headless-shell";
const rounds = Number(process.argv[3] || 21);
const terminal = ["xterm.js", "xterm.css", "addon-fit.js"];
const page = ["index.html", "page.js", "line_discipline.js", "page.css", "base2.js", ...terminal];

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

async function main() {
    const size = names => names.reduce((sum, name) => sum + fs.statSync(path.join(folder, name)).size, 0);
    const browser = await chromium.launch({ executablePath: browserPath,
        args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update"] });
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
    console.log(`opening the page to the prompt, median of ${rounds}: ${median(toPrompt)} ms ` +
        `(${Math.min(...toPrompt)} to ${Math.max(...toPrompt)})`);
    console.log(`Enter to the answer, median of ${rounds}: ${median(toAnswer)} ms ` +
        `(${Math.min(...toAnswer)} to ${Math.max(...toAnswer)})`);
}

main().catch(error => {
    console.error(error);
    process.exit(1);
});
