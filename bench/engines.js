'use strict';
// Where a benchmark runs: Chromium alone, or both engines: Chromium first,
// then WebKitGTK (the Linux app's engine) through its WebDriver when a
// display and the driver are there. Each engine gets a page server and a
// browser of its own (tests/drivers/session.js), closed after it.

const { startServer, launchBrowser } = require('../tests/drivers/harness');
const { startWebKit } = require('../tests/drivers/webdriver');
const { startSession } = require('../tests/drivers/session');

// run(browser, origin) in `session`, closed after.
async function inSession(session, run) {
  try {
    await run(session.browser, session.origin);
  } finally {
    await session.close();
  }
}

async function inChromiumSession(chromium) {
  await inSession(await startSession(startServer, launchBrowser), chromium);
}

async function inWebKit(webkit) {
  if (!process.env.DISPLAY) {
    console.log('\nWebKitGTK: left out (no display; run under tests/drivers/with-xvfb.sh)');
    return;
  }
  let session;
  try {
    session = await startSession(startServer, startWebKit);
  } catch (e) {
    console.log('\nWebKitGTK: left out (' + e.message.split('\n')[0] + ')');
    return;
  }
  await inSession(session, webkit);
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
  reportFailure(inChromiumSession(chromium));
}

// chromium(browser, origin), then webkit(driver, origin); with no webkit,
// Chromium alone.
function inBothEngines(chromium, webkit) {
  reportFailure((async () => {
    await inChromiumSession(chromium);
    if (webkit) await inWebKit(webkit);
  })());
}

module.exports = { inChromium, inBothEngines };
