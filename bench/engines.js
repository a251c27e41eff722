'use strict';
// One benchmark in both engines: Chromium first, then WebKitGTK (the Linux
// app's engine) through its WebDriver when a display and the driver are there.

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

// chromium(browser, origin) and webkit(driver, origin) run against one page
// server; with no webkit, Chromium alone.
function inBothEngines(chromium, webkit) {
  const run = async () => {
    const { server, origin } = await startServer();
    try {
      const browser = await launchBrowser();
      try {
        await chromium(browser, origin);
      } finally {
        await browser.close();
      }
      if (webkit) await inWebKit(webkit, origin);
    } finally {
      server.close();
    }
  };
  run().catch((e) => {
    console.error(e);
    process.exitCode = 1;
  });
}

module.exports = { inBothEngines };
