// A caller in headless Chromium, driven by the end-to-end tests:
//   node call_board.mjs call URL SCREENSHOT NAME OTHER_NAME SYNC_DIR
// opens the board's web terminal, passes the banner, keeps a screenshot of the welcome
// screen, applies as a new user, meets another caller in who's online and logs off.
// SYNC_DIR/web-online is written once it has seen OTHER_NAME in who's online; it then waits
// for SYNC_DIR/telnet-done before it logs off.
//   node call_board.mjs busy URL SYNC_DIR
// opens the page, writes SYNC_DIR/page-open and holds its script until SYNC_DIR/node-taken
// appears (the test has taken the only node meanwhile); then the page must say it is busy.
import fs from "node:fs";
import path from "node:path";
import os from "node:os";
import puppeteer from "puppeteer-core";

const mode = process.argv[2];
const [url, screenshot, name, otherName, syncDir] =
  mode === "busy" ? [process.argv[3], "", "", "", process.argv[4]] : process.argv.slice(3);
const stepMs = 15000;

// Failures are thrown, so the browser is closed whatever happens.
function fail(message) {
  throw new Error(message);
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tolvan-chromium-"));
const args = [
  "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
  "--window-size=1000,720",
];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");

async function waitForFile(file) {
  const deadline = Date.now() + stepMs;
  while (!fs.existsSync(path.join(syncDir, file))) {
    if (Date.now() > deadline) fail("no " + file + " from the test");
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The page comes from the free node; its scripts (fetched beforehand, so no request of
// theirs can meet the taken node) run only once the node is taken.
async function busyPage(page) {
  const scripts = {};
  for (const name of ["/xterm/xterm.js", "/tolvan.js"])
    scripts[name] = await (await fetch(new URL(name, url))).text();
  await page.setRequestInterception(true);
  page.on("request", async (request) => {
    const name = new URL(request.url()).pathname;
    if (!scripts[name]) return request.continue();
    if (name === "/tolvan.js") {
      fs.writeFileSync(path.join(syncDir, "page-open"), "");
      await waitForFile("node-taken");
    }
    request.respond({ status: 200, contentType: "text/javascript", body: scripts[name] });
  });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(
    () => /Every node is busy/.test(document.getElementById("status").textContent),
    { timeout: stepMs }).catch(() => fail("the page did not say the board is busy"));
  console.log(JSON.stringify({ busy: await page.$eval("#status", (e) => e.textContent) }));
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args,
});

try {
  const page = await browser.newPage();
  // Everything the board sends, decoded as the terminal decodes it, for waits that move
  // forward through the call.
  await page.evaluateOnNewDocument(() => {
    const Native = window.WebSocket;
    window.transcript = "";
    const decoder = new TextDecoder();
    window.WebSocket = function (address) {
      const socket = new Native(address);
      socket.addEventListener("message", (event) => {
        window.transcript += typeof event.data === "string"
          ? event.data : decoder.decode(event.data, { stream: true });
      });
      return socket;
    };
    window.WebSocket.OPEN = Native.OPEN;
  });
  if (mode === "busy") await busyPage(page);
  else await fullCall(page);
} catch (error) {
  console.error("call_board: " + error.message);
  process.exitCode = 1;
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

async function fullCall(page) {
  await page.goto(url, { waitUntil: "load" });
  const title = await page.title();

  let mark = 0;
  async function waitFor(text) {
    const at = await page.waitForFunction(
      (t, from) => { const i = window.transcript.indexOf(t, from); return i >= 0 ? i + t.length : 0; },
      { timeout: stepMs }, text, mark).catch(async () => {
        const got = await page.evaluate(() => window.transcript);
        fail("no \"" + text + "\"; the browser last got: " + JSON.stringify(got.slice(-400)));
      });
    mark = await at.jsonValue();
  }
  const screen = () => page.evaluate(() => document.querySelector(".xterm-rows").innerText);
  async function answer(prompt, text) {
    await waitFor(prompt);
    await page.keyboard.type(text);
    await page.keyboard.press("Enter");
  }
  async function key(prompt, k) {
    await waitFor(prompt);
    await page.keyboard.type(k);
  }

  await waitFor("...[Hit Enter]...");
  await page.keyboard.press("Enter");
  await waitFor("ANSI Enabled!");
  await waitFor("Press Any Key");
  await new Promise((r) => setTimeout(r, 300));  // let the screen paint
  await page.screenshot({ path: screenshot });
  const welcome = await screen();
  await page.keyboard.type("x");

  await answer("[Name/User #]", name);
  await key("Press Any Key", "x");
  await key("Apply As A New User?", "y");
  await key("Press Any Key", "x");
  await answer("[Enter Your REAL FULL Name]", name);
  await key("Enter Your VOICE Phone Number", "5551234567");
  await key("? [y/N] ", "y");
  await key("[A/B]: ", "a");
  await answer("[Enter Your Computer Type]", "Browser");
  await answer("[Enter Your Address (PO/Box/House#)]", "1 Web Way");
  await answer("[Please Enter Your City, State]", "Bergen, Norway");
  await answer("[Enter Your ZipCode]", "5003");
  await answer("[Enter Your Occupation]", "Tester");
  await answer("[Please Enter Your Birthdate]", "01-02-1970");
  await answer("[Where Did You Get This Number?]", "The Web");
  await answer("[Please Enter A Note About Yourself]", "Clicks Links");
  await answer("[Enter Your Password]", "WEBPASS7");
  await key("Is This Correct? [y/N] ", "y");
  await key("Can You Display IBM Characters? [y/N] ", "y");
  await key("[Choice]:", "q");
  await key("Press Any Key...", "x");
  await key("Press Any Key", "x");  // FEEDBACK
  // The new member's note to the sysop, who is the board's first account here.
  await key("Use The Full-Screen Editor?", "y");
  await answer("Please Enter The [", "Hello");
  await waitFor("For Menu!");
  await page.keyboard.type("Hello from the browser");
  await page.keyboard.press("Enter");
  await page.keyboard.press("Escape");
  await key("Options", "s");
  await waitFor("Saving Your Message");
  await key("Press Any Key", "x");  // LOGON
  await waitFor("Logging You In");
  await key("Press Any Key", "x");
  await key("Hit A Key", "x");
  await key("Hit A Key", "x");
  await key("Hit A Key", "x");
  await waitFor("Mins Left");

  await page.keyboard.type("w");
  await waitFor(otherName);
  await waitFor("Mins Left");
  fs.writeFileSync(path.join(syncDir, "web-online"), "");
  await waitForFile("telnet-done");
  await page.keyboard.type("g");
  await key("Are You Sure? [Y/n] ", "y");
  await page.waitForFunction(() => /call has ended/.test(document.getElementById("status").textContent),
                             { timeout: stepMs }).catch(() => fail("the call did not end"));
  console.log(JSON.stringify({ title, welcome }));
}
