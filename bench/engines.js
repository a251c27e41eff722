'use strict';
// Where a benchmark runs: Chromium alone, or both engines: Chromium first,
// then WebKitGTK (the Linux app's engine) through its WebDriver when a
// display and the driver are there.

const { startServer, launchBrowser } = require('../tests/drivers/harness');
const { startWebKit } = require('../tests/drivers/webdriver');

async function inWebKit(webkit, origin) {
  if (!process.env.DISPLAY) {
    console.log('\nWebKitGTK: left out (no display; run under tests/drivers/with-xvfb.sh)');
    return;
  }
  let wk;
  try {
    wk = await startWebKit();
  } catch (e) {
    console.log('\nWebKitGTK: left out (' + e.message.split('\n')[0] + ')');
    return;
  }
  try {
    await webkit(wk, origin);
  } finally {
    await wk.close();
  }
}

async function withServer(run) {
  const { server, origin } = await startServer();
  try {
    await run(origin);
  } finally {
    server.close();
  }
}

async function inChromiumAt(origin, chromium) {
  const browser = await launchBrowser();
  try {
    await chromium(browser, origin);
  } finally {
    await browser.close();
  }
}

function reportFailure(running) {
  running.catch((e) => {
    console.error(e);
    process.exitCode = 1;
  });
}

// chromium(browser, origin) against a page server, both closed after; a
// failure is printed and makes the exit status 1.
function inChromium(chromium) {
  reportFailure(withServer((origin) => inChromiumAt(origin, chromium)));
}

// chromium(browser, origin) and webkit(driver, origin) run against one page
// server; with no webkit, Chromium alone.
function inBothEngines(chromium, webkit) {
  reportFailure(withServer(async (origin) => {
    await inChromiumAt(origin, chromium);
    if (webkit) await inWebKit(webkit, origin);
  }));
}

module.exports = { inChromium, inBothEngines };
