// The web page in headless Chromium, as a person at it meets it: opened
// from its folder and from a static server on 127.0.0.1, the README's
// session typed as keys must leave in base2.output the very bytes base2
// writes for that input, and base2.status 0; Backspace, a pasted block of
// lines, Ctrl-D and a second run after the farewell likewise. Pastes that
// hold Ctrl-D, lines of 130,000 characters and numbers of 140,000 digits
// give what base2 writes for the bytes a terminal hands over; nothing
// typed into one run, before or after its end, reaches the next; Tab and
// Shift+Tab leave the terminal and type nothing; without WebAssembly or
// JavaScript the page says why it cannot run. It fits a phone's screen and
// one 320 px wide, takes what a phone's keyboard sends, installs and runs
// offline over 127.0.0.1, runs under its Content-Security-Policy with no
// violation, and axe-core finds no accessibility violation in it. The page
// may ask for nothing outside its folder. Screenshots of the page after the
// README's session and on a phone are left in ARTEFACTS.
//
//     node page_test.js PAGE_FOLDER CHROMIUM ARTEFACTS
//
// playwright-core is taken from NODE_PATH (the page's npm folder).
"use strict";

const assert = require("assert");
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { pathToFileURL } = require("url");
const { chromium } = require("playwright-core");
const { serve, stopped } = require("./static_server.js");

const [folder, browserPath, artefacts] = process.argv.slice(2).map(p => path.resolve(p));
const source = path.resolve(__dirname, "..", "..");
const deadline = 20000;

// What base2.js writes for INPUT piped to it under node, which the
// transcripts hold to the Linux build's bytes.
function answered(input) {
    return execFileSync("node", [path.join(folder, "base2.js")], { input }).toString("latin1");
}

const readme = JSON.parse(execFileSync("python3",
    [path.join(source, "tests", "docs", "documents.py"), "session", "README.md", "A session"]));

// What PAGE asks for, and its problems: errors thrown or logged, and what
// its Content-Security-Policy refused, which must be nothing.
async function watched(page) {
    const requests = [];
    page.on("request", request => requests.push(request.url()));
    const problems = [];
    page.on("pageerror", error => problems.push(error.message));
    page.on("console", message => {
        if (message.type() === "error") {
            problems.push(message.text());
        }
    });
    await page.addInitScript(() => document.addEventListener("securitypolicyviolation", event =>
        console.error(`refused by the page's policy: ${event.violatedDirective} ${event.blockedURI}`)));
    return { requests, problems };
}

async function opened(browser, url, prepare, options) {
    const context = await browser.newContext(options);
    const page = await context.newPage();
    if (prepare) {
        await prepare(page);
    }
    const { requests, problems } = await watched(page);
    await page.goto(url);
    if (!prepare) {
        await started(page);
    }
    return { page, requests, problems };
}

// Until a run has written its prompt.
async function started(page) {
    await page.waitForFunction(() => window.base2 && window.base2.status === null &&
        window.base2.output.length > 0, null, { timeout: deadline });
}

// Pastes TEXT into the terminal, as a browser hands a paste over.
async function pasted(page, text) {
    await page.evaluate(text => {
        const data = new DataTransfer();
        data.setData("text/plain", text);
        document.querySelector(".xterm-helper-textarea")
            .dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true }));
    }, text);
}

// Starts the next run by the button, and waits for its prompt.
async function ranAgain(page) {
    await page.locator("#again").click();
    await started(page);
}

async function ended(page) {
    await page.waitForFunction(() => window.base2.status !== null, null, { timeout: deadline });
    return page.evaluate(() => ({ output: window.base2.output, status: window.base2.status }));
}

// The run must end as base2.js ends for INPUT under node, with status 0.
async function endsAsFor(page, input) {
    assert.deepStrictEqual(await ended(page), { output: answered(input), status: 0 });
}

// Types TEXT as keys, each line end as Enter.
async function typed(page, text) {
    for (const line of text.split(/(?<=\n)/)) {
        const keys = line.replace(/\n$/, "");
        if (keys) {
            await page.keyboard.type(keys);
        }
        if (line.endsWith("\n")) {
            await page.keyboard.press("Enter");
        }
    }
}

async function main() {
    const args = ["--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync"];
    const browser = await chromium.launch({ executablePath: browserPath, args });
    const server = await serve(folder);
    const folderUrl = pathToFileURL(folder + path.sep).href;
    const served = `http://127.0.0.1:${server.address().port}/`;
    const failures = [];
    fs.mkdirSync(artefacts, { recursive: true });
    async function check(name, base, steps, prepare, options) {
        const { page, requests, problems } = await opened(browser, base + "index.html", prepare,
            options);
        try {
            await steps(page);
            const outside = requests.filter(url => !url.startsWith(base) && !url.startsWith("data:"));
            assert.deepStrictEqual(outside, [], "requests outside the page's folder");
            assert.deepStrictEqual(problems, [], "errors on the page");
            console.log(`ok: ${name}`);
        } catch (error) {
            failures.push(name);
            console.log(`FAILED: ${name}\n${error.message}\nerrors on the page: ${problems}`);
        } finally {
            await page.context().close();
        }
    }

    const readmeSession = async page => {
        await page.locator(".xterm").click();
        await typed(page, readme.typed);
        assert.deepStrictEqual(await ended(page), { output: readme.output, status: 0 });
        assert.match(await page.locator("#status").textContent(), /exit status 0/);
    };
    await check("the README's session, from the folder", folderUrl, async page => {
        await readmeSession(page);
        await page.screenshot({ path: path.join(artefacts, "page.png") });
    });
    await check("the README's session, from a server on 127.0.0.1", served, readmeSession);
    await check("Backspace takes back a typed character", folderUrl, async page => {
        await page.keyboard.type("12");
        await page.keyboard.press("Backspace");
        await typed(page, "3\n-1\n");
        await endsAsFor(page, "13\n-1\n");
    });
    await check("a pasted block of lines, as if typed", folderUrl, async page => {
        await pasted(page, "5\n4095\n-1\n");
        await endsAsFor(page, "5\n4095\n-1\n");
    });
    // Each paste, and the bytes a Linux terminal hands over for it: Ctrl-D
    // hands over what the line holds, and on an empty line ends the input.
    const pastes = [
        ["a Ctrl-D after a line", "5\n\x04", "5\n"],
        ["two Ctrl-Ds after digits", "12\x04\x04", "12"],
        ["a line of 130,000 characters", "7".repeat(130000) + "\n-1\n", "7".repeat(130000) + "\n-1\n"],
        ["a number of 140,000 digits, Ctrl-D halfway", "7".repeat(70000) + "\x04" + "7".repeat(70000) +
            "\n-1\n", "7".repeat(140000) + "\n-1\n"],
    ];
    for (const [name, paste, handed] of pastes) {
        await check(`pasted: ${name}`, folderUrl, async page => {
            await pasted(page, paste);
            await endsAsFor(page, handed);
        });
    }
    await check("a Ctrl-D pasted, then a line: the line is for no run", folderUrl, async page => {
        await pasted(page, "5\n\x04");
        await endsAsFor(page, "5\n");
        await page.locator(".xterm").click();
        await pasted(page, "6\n");
        await typed(page, "7\n");
        await ranAgain(page);
        await typed(page, "-1\n");
        await endsAsFor(page, "-1\n");
    });
    await check("runs kept apart: what one run left unread, or took after it ended", folderUrl,
        async page => {
            await pasted(page, "5\n-1\n" + "4095\n".repeat(900));
            await endsAsFor(page, "5\n-1\n");
            await ranAgain(page);
            await typed(page, "9\n-1\n");
            await endsAsFor(page, "9\n-1\n");
            await ranAgain(page);
            await pasted(page, "-1\n12");
            await endsAsFor(page, "-1\n");
            await ranAgain(page);
            await typed(page, "3\n-1\n");
            await endsAsFor(page, "3\n-1\n");
            assert.match(await page.locator("#status").textContent(), /typed now goes nowhere/);
        });
    await check("Tab and Shift+Tab leave the terminal and type nothing", folderUrl, async page => {
        const inTerminal = () => page.evaluate(() =>
            document.activeElement === document.querySelector(".xterm-helper-textarea"));
        await page.locator(".xterm").click();
        await page.keyboard.type("1");
        for (const key of ["Tab", "Shift+Tab"]) {
            await page.locator(".xterm").click();
            await page.keyboard.press(key);
            assert.strictEqual(await inTerminal(), false, `${key} left the focus in the terminal`);
        }
        await page.locator(".xterm").click();
        await typed(page, "0\n-1\n");
        await endsAsFor(page, "10\n-1\n");
    });
    // A phone's screen, and the narrowest a page must reflow to (WCAG's 320
    // CSS px): the terminal fits its box, nothing scrolls sideways, and the
    // answer to 10 is in view.
    const screens = [
        ["a phone's screen, 390x844, touch", { viewport: { width: 390, height: 844 },
            isMobile: true, hasTouch: true, deviceScaleFactor: 3 }, "phone.png"],
        ["a screen 320 px wide", { viewport: { width: 320, height: 568 } }, null],
    ];
    for (const [name, options, screenshot] of screens) {
        await check(`fits ${name}`, folderUrl, async page => {
            await page.locator(".xterm").click();
            await typed(page, "10\n");
            await page.waitForFunction(() => window.base2.output.includes("000000001010"), null,
                { timeout: deadline });
            const sideways = await page.evaluate(() =>
                document.documentElement.scrollWidth - document.documentElement.clientWidth);
            assert.strictEqual(sideways, 0, "the page scrolls sideways");
            const answer = page.locator(".xterm-rows > div", { hasText: "000000001010" });
            const box = await answer.boundingBox();
            assert.ok(box && box.x >= 0 && box.y >= 0 && box.x + box.width <= options.viewport.width &&
                box.y + box.height <= options.viewport.height, "the answer to 10 is out of view");
            const status = await page.locator("#status").boundingBox();
            const terminal = await page.locator("#terminal").boundingBox();
            assert.ok(status.y >= terminal.y + terminal.height, "the terminal covers the status line");
            if (screenshot) {
                await page.screenshot({ path: path.join(artefacts, screenshot) });
            }
            await typed(page, "-1\n");
            await endsAsFor(page, "10\n-1\n");
        }, null, options);
    }
    // A phone's keyboard: text committed with no key event (dictation, a
    // suggestion tapped), and text inserted after keys that tell nothing
    // (keyCode 229, as Android's keyboards send); Enter as a key. Fifty
    // numbers each, every one answered once, in order.
    const numbers = Array.from({ length: 50 }, (_, index) => String((index * 83 + 5) % 4096));
    const phone = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true };
    const enter = async cdp => {
        await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", key: "Enter", code: "Enter",
            windowsVirtualKeyCode: 13, text: "\r" });
        await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: "Enter", code: "Enter",
            windowsVirtualKeyCode: 13 });
    };
    const untold = { key: "Unidentified", windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 };
    const keyboards = [
        ["text committed with no key event", async (cdp, number) => {
            await cdp.send("Input.insertText", { text: number });
        }],
        ["keyCode 229, then the text inserted", async (cdp, number) => {
            for (const character of number) {
                await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...untold });
                await cdp.send("Input.insertText", { text: character });
                await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...untold });
            }
        }],
    ];
    for (const [name, entered] of keyboards) {
        await check(`a phone's keyboard: ${name}`, folderUrl, async page => {
            await page.locator(".xterm").tap();
            const cdp = await page.context().newCDPSession(page);
            for (const number of [...numbers, "-1"]) {
                await entered(cdp, number);
                await enter(cdp);
            }
            await endsAsFor(page, [...numbers, "-1"].join("\n") + "\n");
        }, null, phone);
    }
    await check("a resize mid-run", folderUrl, async page => {
        await typed(page, "5\n");
        await page.setViewportSize({ width: 360, height: 640 });
        await typed(page, "4095\n");
        await page.setViewportSize({ width: 1280, height: 800 });
        await typed(page, "-1\n");
        await endsAsFor(page, "5\n4095\n-1\n");
    });
    await check("the dialogue copied, and saved as a text file", served, async page => {
        await typed(page, "7\n-1\n");
        const { output } = await ended(page);
        const text = Buffer.from(output, "latin1").toString("utf8");
        await page.locator("#copy").click();
        assert.strictEqual(await page.evaluate(() => navigator.clipboard.readText()), text);
        const [download] = await Promise.all([page.waitForEvent("download"),
            page.locator("#save").click()]);
        assert.strictEqual(download.suggestedFilename(), "base2-dialogue.txt");
        assert.strictEqual(fs.readFileSync(await download.path(), "utf8"), text);
    }, null, { permissions: ["clipboard-read", "clipboard-write"] });
    await check("axe-core finds no accessibility violation, in a run and after it", served,
        async page => {
            // The checker reads the page's style sheets, which the page itself
            // never fetches and its policy refuses: this context sets the
            // policy aside (bypassCSP); the other checks hold the page to it.
            await page.evaluate(fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8"));
            const violations = async () => (await page.evaluate(() => axe.run())).violations
                .map(violation => `${violation.id}: ${violation.nodes.map(node => node.target).join(" ")}`);
            await typed(page, "10\n");
            assert.deepStrictEqual(await violations(), []);
            await typed(page, "-1\n");
            await ended(page);
            assert.deepStrictEqual(await violations(), []);
        }, null, { bypassCSP: true });
    await check("without WebAssembly the page says why base2 cannot run", folderUrl, async page => {
        await page.waitForFunction(() => document.getElementById("status").textContent !== "", null,
            { timeout: deadline });
        assert.match(await page.locator("#status").textContent(), /cannot run in this browser.*WebAssembly/);
    }, page => page.addInitScript(() => {
        delete window.WebAssembly;
    }));
    await check("Ctrl-D on an empty line ends the input", folderUrl, async page => {
        await typed(page, "7\n");
        await page.keyboard.press("Control+d");
        await endsAsFor(page, "7\n");
    });
    await check("a second run after the farewell, started from the keyboard", folderUrl, async page => {
        await typed(page, "-1\n");
        await ended(page);
        // The button has the focus once the run has ended.
        await page.keyboard.press("Enter");
        await started(page);
        await typed(page, "9\n-1\n");
        await endsAsFor(page, "9\n-1\n");
    });

    // Over 127.0.0.1 the page installs as an app (in a profile of its own:
    // a private window never does) and keeps its files: with the server
    // stopped, a reload still answers. A next release's files, served at
    // the same address, replace them on a visit online.
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "base2-profile-"));
    const installed = await chromium.launchPersistentContext(profile, { executablePath: browserPath, args });
    try {
        const own = await serve(folder);
        const page = installed.pages()[0] || await installed.newPage();
        const { problems } = await watched(page);
        await page.goto(`http://127.0.0.1:${own.address().port}/index.html`);
        await started(page);
        // Once the service worker has taken the page over, it has its files.
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
            { timeout: deadline });
        const session = await installed.newCDPSession(page);
        const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
        assert.deepStrictEqual(installabilityErrors, [], "installability errors");
        const port = own.address().port;
        await stopped(own);
        await page.reload();
        await started(page);
        await typed(page, "10\n-1\n");
        await endsAsFor(page, "10\n-1\n");

        const next = fs.mkdtempSync(path.join(os.tmpdir(), "base2-next-"));
        fs.cpSync(folder, next, { recursive: true });
        const worker = path.join(next, "service_worker.js");
        fs.writeFileSync(worker, fs.readFileSync(worker, "utf8").replace(/const cache = "([^"]*)"/,
            "const cache = \"$1-next\""));
        const index = path.join(next, "index.html");
        fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("<h1>base2</h1>", "<h1>base2 next</h1>"));
        const nextServer = await serve(next, port);
        // A visit online finds the new service worker, which takes the page
        // over with the next release's files, dropping the old; the visit
        // after shows them.
        await page.reload();
        await started(page);
        const until = Date.now() + deadline;
        const replaced = names => names.length === 1 && names[0].endsWith("-next");
        while (!replaced(await page.evaluate(() => caches.keys())) && Date.now() < until) {
            await page.waitForTimeout(100);
        }
        await page.reload();
        await started(page);
        const heading = await page.locator("h1").textContent();
        const kept = await page.evaluate(() => caches.keys());
        await stopped(nextServer);
        fs.rmSync(next, { recursive: true, force: true });
        assert.strictEqual(heading, "base2 next", "the next release's page never came");
        assert.strictEqual(kept.length, 1, `caches kept: ${kept}`);
        assert.match(kept[0], /-next$/);
        assert.deepStrictEqual(problems, [], "errors on the page");
        console.log("ok: installable over 127.0.0.1, answers offline once visited, and takes the next release");
    } catch (error) {
        failures.push("installable and offline");
        console.log(`FAILED: installable and offline\n${error.message}`);
    } finally {
        await installed.close();
        fs.rmSync(profile, { recursive: true, force: true });
    }

    const withoutScript = await browser.newContext({ javaScriptEnabled: false });
    try {
        const page = await withoutScript.newPage();
        await page.goto(folderUrl + "index.html");
        assert.match(await page.locator("body").innerText(), /runs base2 with JavaScript, which is turned off/);
        console.log("ok: without JavaScript the page says it needs it");
    } catch (error) {
        failures.push("without JavaScript");
        console.log(`FAILED: without JavaScript\n${error.message}`);
    } finally {
        await withoutScript.close();
    }

    await stopped(server);
    await browser.close();
    if (failures.length) {
        console.log(`${failures.length} failed: ${failures.join("; ")}`);
        process.exit(1);
    }
}

main().catch(error => {
    console.error(error);
    process.exit(1);
});
