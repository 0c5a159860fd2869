// The sysop in headless Chromium on the board's web page, driven by the end-to-end test:
//   node admin_board.mjs URL NAME PASSWORD SYSTEM_PASSWORD CALLER SYNC_DIR
// logs on, watches the live nodes page until CALLER shows up on it without a reload (the test
// writes nothing for that: SYNC_DIR/nodes-open tells it the page is up), ends that call,
// waits for SYNC_DIR/caller-gone, then sets CALLER's level to 20 and adds the message base
// "Web Corner" (stem webcor, level 10). Prints what the pages said as JSON.
import fs from "node:fs";
import path from "node:path";
import os from "node:os";
import puppeteer from "puppeteer-core";

const [url, name, password, systemPassword, caller, syncDir] = process.argv.slice(2);
const stepMs = 30000;

function fail(message) {
  throw new Error(message);
}

async function waitForFile(file) {
  const deadline = Date.now() + stepMs;
  while (!fs.existsSync(path.join(syncDir, file))) {
    if (Date.now() > deadline) fail("no " + file + " from the test");
    await new Promise((r) => setTimeout(r, 50));
  }
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tolvan-chromium-"));
const args = [
  "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args,
});

// Submits the form that `selector` finds and waits for the page that answers it.
async function submit(page, selector) {
  await Promise.all([
    page.waitForNavigation({ timeout: stepMs }),
    page.$eval(selector, (form) => form.requestSubmit()),
  ]);
}

async function notice(page) {
  return page.$eval("#notice", (e) => e.textContent).catch(async () => {
    const problem = await page.$eval("#problem", (e) => e.textContent).catch(() => "nothing");
    fail("no notice on " + page.url() + "; the page said: " + problem);
  });
}

try {
  const page = await browser.newPage();
  const said = {};
  await page.goto(url + "login", { waitUntil: "load" });
  await page.type("form.logon input[name=name]", name);
  await page.type("form.logon input[name=password]", password);
  await page.type("form.logon input[name=system]", systemPassword);
  await submit(page, "form.logon");
  if (!page.url().endsWith("/nodes")) fail("the log-on led to " + page.url());
  said.cookie = (await page.cookies()).map((c) => ({ httpOnly: c.httpOnly, sameSite: c.sameSite }));

  // The caller logs on while the page stays as it is: the table refreshes itself.
  await page.evaluate(() => { window.loadedOnce = true; });
  fs.writeFileSync(path.join(syncDir, "nodes-open"), "");
  await page.waitForFunction(
    (who) => document.getElementById("nodes").textContent.includes(who) &&
             document.getElementById("nodes").textContent.includes("Main Menu"),
    { timeout: stepMs }, caller).catch(() => fail("the nodes page never showed " + caller));
  said.sameDocument = await page.evaluate(() => window.loadedOnce === true);
  said.nodes = await page.$eval("#nodes", (e) => e.textContent);

  await Promise.all([
    page.waitForNavigation({ timeout: stepMs }),
    page.evaluate((who) => {
      for (const row of document.querySelectorAll("#nodes tr"))
        if (row.textContent.includes(who)) return row.querySelector("form").requestSubmit();
      throw new Error("no row for " + who);
    }, caller),
  ]);
  said.ended = await notice(page);
  await waitForFile("caller-gone");

  await page.goto(url + "users?q=" + encodeURIComponent(caller.split(" ")[0]), { waitUntil: "load" });
  await Promise.all([
    page.waitForNavigation({ timeout: stepMs }),
    page.$$eval("#users a", (links, who) => links.find((a) => a.textContent === who).click(), caller),
  ]);
  await page.$eval("form[action='/user/level'] input[name=level]", (e) => { e.value = ""; });
  await page.type("form[action='/user/level'] input[name=level]", "20");
  await submit(page, "form[action='/user/level']");
  said.level = await notice(page);

  await page.goto(url + "bases", { waitUntil: "load" });
  await page.type("form.add-base input[name=name]", "Web Corner");
  await page.type("form.add-base input[name=stem]", "webcor");
  await submit(page, "form.add-base");
  said.base = await notice(page);
  console.log(JSON.stringify(said));
} catch (error) {
  console.error("admin_board: " + error.message);
  process.exitCode = 1;
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
